#pragma once
// A rider as text: "model|gear|bike graphics|wheel graphics|helmet\nnumber\nname"
// (the long form), or "model\nnumber\nname" when the long form does not
// fit the room. The per-slot tables own their texts.
#include <string>
#include <string_view>

struct net_rider {
    std::string model, gear, bike_graphics, wheel_graphics, helmet;  // "" = default
    std::string number, name;
};

// The long form when its length is below room, else the short form.
std::string net_format_rider_info(const net_rider& rider, size_t room);

// Stores a received rider string: the first line split at '|' into model,
// gear, bike, wheel and helmet graphics (missing fields keep their value);
// when there is a '\n', the next line's first 3 characters are the number
// and the line after (to the next '\n' or the end) the name.
void net_parse_rider_info(net_rider& rider, std::string_view text);
