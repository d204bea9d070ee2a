// Message layouts: the client's datagrams to the byte, and server
// datagrams too short for their kind or with records past the end refused.
#include "game/net/messages.h"
#include "game/net/rider_string.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using bytes = std::vector<uint8_t>;

// Turns spaced hex text into bytes, so an expected datagram can be laid out field by field. Spaces
// may stand only between bytes: the digits are taken two at a time, and each byte needs both of
// its digits.
bytes hex(const char* h)
{
    bytes out;
    for (const char* p = h; *p;) {
        if (*p == ' ') {
            ++p;
            continue;
        }
        out.push_back(uint8_t(std::stoi(std::string(p, 2), nullptr, 16)));
        p += 2;
    }
    return out;
}

// Copies only the first d.length bytes, so a comparison checks the length along with the content
// and ignores whatever lies behind it in the buffer.
bytes of(const net_datagram& d)
{
    return bytes(d.bytes.begin(), d.bytes.begin() + d.length);
}

TEST(NetMessages, ClientDatagramsToTheByte)
{
    EXPECT_EQ(of(net_pack_hello(0)), hex("00 00000000 00000000 03000000"));
    EXPECT_EQ(of(net_pack_hello(1)), hex("00 01000000 00000000 03000000"));
    // Numbers go out with the low byte first: 0x12345678 becomes 78 56 34 12. The second ack
    // changes only the last argument, to 40 (0x28), which proves that the two final fields are not
    // swapped or written from one value.
    EXPECT_EQ(of(net_pack_bike_ack(3, 0x12345678, 7, 7)),
              hex("07 03000000 78563412 07000000 07000000"));
    EXPECT_EQ(of(net_pack_bike_ack(3, 0x12345678, 7, 40)),
              hex("07 03000000 78563412 07000000 28000000"));
    EXPECT_EQ(of(net_pack_leave(3, 0x12345678)), hex("0f 03000000 78563412"));
    EXPECT_EQ(of(net_pack_short(net_msg_ack, 3, 0x12345678, 9)),
              hex("12 03000000 78563412 09000000"));

    net_datagram chat;
    std::string text = "hello";
    ASSERT_EQ(net_pack_reliable(&chat, 3, 0x12345678, 0, net_reliable_text,
                                {reinterpret_cast<const uint8_t*>(text.data()), text.size()}),
              1);
    // The text follows the 14 bytes written here without a length or a terminator, so a receiver
    // has to take its end from the datagram's size.
    bytes want = hex("11 03000000 78563412 00000000 13");
    want.insert(want.end(), text.begin(), text.end());
    EXPECT_EQ(of(chat), want);
    // One byte more than the maximum leaves after the header. The packer reports this with 0
    // instead of cutting the payload.
    bytes too_long(net_reliable_max - net_reliable_header + 1);
    EXPECT_EQ(net_pack_reliable(&chat, 3, 1, 0, net_reliable_text, too_long), 0);

    std::array<uint8_t, net_bike_state_size> state{};
    // A marker in the first state byte shows where the state begins: one kind byte and five 4-byte
    // numbers put it at offset 21, and 21 + 39 state bytes give the length of 60.
    state[0] = 0xab;
    net_datagram s = net_pack_state(3, 0x12345678, 7, 100, 200, state);
    ASSERT_EQ(s.length, 60);
    EXPECT_EQ(bytes(s.bytes.begin(), s.bytes.begin() + 22),
              hex("0b 03000000 78563412 07000000 64000000 c8000000 ab"));
}

TEST(NetMessages, ClientInfoWithDefaults)
{
    net_rider r{"crf250(2009)", "", "", "", "", "999", "Joe Motocross"};
    std::string text = net_format_rider_info(r, net_client_info_room);
    // An empty path still writes its bar, so the four defaults leave four bars and later fields
    // cannot shift. That makes 12 + 4 + 1 + 3 + 1 + 13 = 34 characters, and with the text starting
    // at offset 41 the datagram is 75 long.
    EXPECT_EQ(text, "crf250(2009)||||\n999\nJoe Motocross");
    net_datagram d = net_pack_client_info(3, 0x12345678, {0, 0, 0, 0}, text);
    EXPECT_EQ(d.length, 75);
    bytes want = hex("03 03000000 78563412 00000000");
    // Pads the 13 bytes above with zeros up to the fixed offset where the text starts.
    want.resize(41, 0);
    want.insert(want.end(), text.begin(), text.end());
    EXPECT_EQ(of(d), want);
}

TEST(NetMessages, PasswordProofChangesWithTheConnection)
{
    // The two connection numbers differ in a single bit, yet the whole proof differs, so one made
    // for one connection does not fit the other.
    EXPECT_EQ(net_password_proof("secret", 0x12345678), (std::array<uint8_t, 4>{0x5c, 0x87, 0x6f, 0xdc}));
    EXPECT_EQ(net_password_proof("secret", 0x12345679), (std::array<uint8_t, 4>{0xea, 0x1c, 0xe8, 0xb3}));
}

TEST(NetRiderString, LongAndShortForms)
{
    net_rider r{"crf250(2009)", "gear/a.png", "bikes/b.png", "wheels/c.png", "helmets/d.png",
                "12", "Ann"};
    std::string full = net_format_rider_info(r, net_client_info_room);
    // This form is 69 characters long, so below a room of 70 gives it in full, while a room of
    // exactly 69 falls back to the short form without the four paths and their bars.
    EXPECT_EQ(full, "crf250(2009)|gear/a.png|bikes/b.png|wheels/c.png|helmets/d.png\n12\nAnn");
    // The long form only when its length is below the room.
    EXPECT_EQ(net_format_rider_info(r, full.size() + 1), full);
    EXPECT_EQ(net_format_rider_info(r, full.size()), "crf250(2009)\n12\nAnn");
    // With this name the long form would take 1048 characters and the short one takes 998, so the
    // paths are given up and the name stays whole. The 465-character name below does the same for
    // the update's room, with 531 against 481.
    r.name = std::string(982, 'n');
    EXPECT_EQ(net_format_rider_info(r, net_client_info_room), "crf250(2009)\n12\n" + r.name);
    r.name = std::string(465, 'n');
    EXPECT_EQ(net_format_rider_info(r, net_rider_update_room), "crf250(2009)\n12\n" + r.name);
}

TEST(NetRiderString, Parsing)
{
    struct row {
        const char* text;
        net_rider want;
    } rows[] = {
        {"m|g|b|w|h\n12\nAnn", {"m", "g", "b", "w", "h", "12", "Ann"}},
        {"m2\n7\nBo", {"m2", "G", "B", "W", "H", "7", "Bo"}},           // short form keeps graphics
        {"m|g\n1234\nCy\nrest", {"m", "g", "B", "W", "H", "123", "Cy"}},  // number cut to 3
        {"m|g|b", {"m", "g", "b", "W", "H", "N", "Name"}},               // no newline: number, name kept
        {"m|g|b|w|h|extra\n5", {"m", "g", "b", "w", "h", "5", ""}},  // extra fields ignored
        {"", {"", "G", "B", "W", "H", "N", "Name"}},
    };
    for (const row& r : rows) {
        // Capitals mark what the rider held before, so a capital left over means the parser did
        // not touch that field. The model is replaced even by empty text. One newline without a
        // second sets the number and empties the name, while no newline keeps both.
        net_rider got{"M", "G", "B", "W", "H", "N", "Name"};
        net_parse_rider_info(got, r.text);
        EXPECT_EQ(got.model, r.want.model) << r.text;
        EXPECT_EQ(got.gear, r.want.gear) << r.text;
        EXPECT_EQ(got.bike_graphics, r.want.bike_graphics) << r.text;
        EXPECT_EQ(got.wheel_graphics, r.want.wheel_graphics) << r.text;
        EXPECT_EQ(got.helmet, r.want.helmet) << r.text;
        EXPECT_EQ(got.number, r.want.number) << r.text;
        EXPECT_EQ(got.name, r.want.name) << r.text;
    }
}

// Each kind one byte short is refused; so is a welcome or rider slot outside 0..39.
TEST(NetMessages, MalformedServerDatagramsRefused)
{
    // Fills everything after the kind with zeros, which pass the slot range checks, so that the
    // length alone decides the result.
    auto full = [](uint8_t kind, int length) {
        bytes d(size_t(length), 0);
        d[0] = kind;
        return d;
    };
    struct row {
        bytes d;
        int ok;
    } rows[] = {
        {full(2, 13), 1}, {full(2, 12), 0}, {full(4, 37), 1}, {full(4, 36), 0},
        {full(6, 9), 1},  {full(6, 8), 0},  {full(8, 9), 1},  {full(8, 8), 0},
        {full(10, 13), 1}, {full(10, 12), 0}, {full(11, 17), 1}, {full(11, 16), 0},
        {full(14, 5), 1}, {full(14, 4), 0}, {full(17, 6), 1}, {full(17, 5), 0},
        {full(18, 5), 1}, {full(18, 4), 0}, {bytes{}, 0},
        {hex("02 28000000 00000000 04000000"), 0},  // slot 40
        {hex("02 ffffffff 00000000 04000000"), 0},  // slot -1
        {hex("02 27000000 00000000 04000000"), 1},
        {hex("06 00000000 28000000"), 0},           // rider slot 40
        {hex("06 00000000 ffffffff"), 0},
    };
    for (const row& r : rows) {
        int got = 0;
        // An empty datagram has no first byte to read. It takes kind 0 and reaches the default
        // case, where the welcome reader has to refuse it.
        uint8_t kind = r.d.empty() ? 0 : r.d[0];
        net_welcome w;
        net_race_message race;
        net_rider_message rider;
        net_your_bike yb;
        net_clock_message c;
        net_state_header sh;
        net_reliable_message rel;
        uint32_t u;
        switch (kind) {
        case 2: got = net_read_welcome(r.d, &w); break;
        case 4: got = net_read_race(r.d, &race); break;
        case 6: got = net_read_rider_info(r.d, &rider); break;
        case 8: got = net_read_your_bike(r.d, &yb); break;
        case 10: got = net_read_clock(r.d, &c); break;
        case 11: got = net_read_state_header(r.d, &sh); break;
        case 14: got = net_read_restart(r.d, &u); break;
        case 17: got = net_read_reliable(r.d, &rel); break;
        case 18: got = net_read_ack(r.d, &u); break;
        default: got = net_read_welcome(r.d, &w); break;
        }
        EXPECT_EQ(got, r.ok) << "kind " << int(kind) << " length " << r.d.size();
    }
    // Kinds without a fixed server length give -1. Among them are 0, 3 and 7, which the client
    // itself sends, and 255, the highest a kind byte can hold.
    for (int k : {0, 3, 5, 7, 9, 12, 19, 127, 128, 255})
        EXPECT_EQ(net_server_fixed_length(k), -1) << k;
}

TEST(NetMessages, RecordsOnlyInsideTheDatagram)
{
    // A state message claiming 5 records with one and a half present.
    bytes d = hex("0b 07000000 00010000 00000000 05000000");
    bytes record(net_state_record_size, 0);
    // 0xc5 is 11000101 in binary: the low six bits, 000101, are slot 5 and the two above them are
    // ping 3.
    record[0] = 0xc5;  // slot 5, ping 3
    record[4] = 9;
    d.insert(d.end(), record.begin(), record.end());
    d.insert(d.end(), record.begin(), record.begin() + 20);
    // A span of fixed size cannot be default constructed, so the record needs some state to point
    // at before it is read.
    net_state_record r{0, 0, 0, std::span<const uint8_t, net_bike_state_size>(record.data() + 8, 39)};
    ASSERT_EQ(net_read_state_record(d, 0, &r), 1);
    EXPECT_EQ(r.slot, 5);
    EXPECT_EQ(r.ping, 3u);
    EXPECT_EQ(r.step, 9u);
    // The count of 5 in the header does not matter here: only 20 bytes of the second record are
    // present.
    EXPECT_EQ(net_read_state_record(d, 1, &r), 0);
    // Multiplied by the record size in 32 bits, this index would wrap round to just before the
    // first record, so the bounds check must hold without wrapping.
    EXPECT_EQ(net_read_state_record(d, 0xffffffffu, &r), 0);

    // A gate table: count says 3, one whole record and a cut one.
    bytes p = hex("07000000 03000000 05000000 02000000 64000000 0100");
    uint32_t race;
    int count;
    // The count comes back as claimed, not as present, so a loop over it must also heed the result
    // of net_read_gate_record for each index.
    ASSERT_EQ(net_read_gate_table(p, &race, &count), 1);
    EXPECT_EQ(race, 7u);
    EXPECT_EQ(count, 3);
    net_gate_record g;
    ASSERT_EQ(net_read_gate_record(p, 0, &g), 1);
    EXPECT_EQ(g.slot, 5);
    EXPECT_EQ(g.gate, 2);
    EXPECT_EQ(g.step, 100);
    EXPECT_EQ(net_read_gate_record(p, 1, &g), 0);
    EXPECT_EQ(net_read_gate_record(p, -1, &g), 0);
    // The two leading numbers need eight bytes and only six are here.
    EXPECT_EQ(net_read_gate_table(hex("07000000 0300"), &race, &count), 0);
}

TEST(NetMessages, PrintableText)
{
    // Each control byte, 0x7f and 0xff becomes one question mark, so the text keeps its length of
    // seven.
    EXPECT_EQ(net_printable(std::string_view("a\nb\x1b\x7f\xffz", 7)), "a?b???z");
}

}  // namespace
