/*
 * Writes a rider as one text and reads such a text back into a rider, accepting both the long and
 * the short form.
 */
#include "game/net/rider_string.h"

#include <array>

std::string net_format_rider_info(const net_rider& r, size_t room)
{
    std::string s = r.model + "|" + r.gear + "|" + r.bike_graphics + "|" + r.wheel_graphics +
                    "|" + r.helmet + "\n" + r.number + "\n" + r.name;
    // The length must be strictly below room: with room 465, a text of 464 characters stays long
    // and one of 465 falls back to the short form.
    if (s.size() < room)
        return s;
    return r.model + "\n" + r.number + "\n" + r.name;
}

void net_parse_rider_info(net_rider& r, std::string_view text)
{
    size_t end = text.find('\n');
    std::string_view first = text.substr(0, end);
    std::array<std::string*, 5> fields = {&r.model, &r.gear, &r.bike_graphics,
                                          &r.wheel_graphics, &r.helmet};
    for (std::string* f : fields) {
        size_t bar = first.find('|');
        *f = first.substr(0, bar);
        // Leaving here keeps the later fields: "A|B" sets model and gear only, while "A||C"
        // empties the gear.
        if (bar == std::string_view::npos)
            break;
        first.remove_prefix(bar + 1);
    }
    if (end == std::string_view::npos)
        return;
    std::string_view rest = text.substr(end + 1);
    size_t second = rest.find('\n');
    // The inner minimum turns a missing newline's npos into the remaining length; "1234" is stored
    // as "123".
    r.number = rest.substr(0, std::min<size_t>(3, std::min(second, rest.size())));
    if (second == std::string_view::npos) {
        r.name.clear();
        return;
    }
    rest.remove_prefix(second + 1);
    r.name = rest.substr(0, rest.find('\n'));
}
