/*
 * Checks the mapping between key names and integer codes in both directions, then how devices
 * added to a window take part in it. The key_fixture tests run on the fixture's window, while the
 * device tests build a bare bram_window and add a device struct that lives in the test function. A
 * name lookup on such a device also opens its buttons, and reading events polls it once it is
 * active. Those tests clear win->devices at the end, because the window record is destroyed after
 * the device.
 */
#include "platform/input/device_internal.h"
#include "platform/input/input.h"
#include "platform/input/key_table.h"
#include "platform/window/window.h"
#include "platform/window/window_internal.h"
#include "support/test_window.h"

#include <cstring>
#include <memory>
#include <string>

namespace {

using key_fixture = test_window_fixture;

TEST_F(key_fixture, NamesLookUpToCodes)
{
    struct row {
        const char* name;
        int code; // 0: the lookup fails
    };
    // A hex name is a scan code below 0x200 added to 0x1000, so "0x1ff" gives 0x11ff while "0x200"
    // is out of range. Built-in names ignore letter case and treat an underscore as a space, but
    // two spaces do not match one.
    const row rows[] = {
        {"0x1e", 0x101e}, {"0x1ff", 0x11ff}, {"0x200", 0}, {"0x", 0}, {"0x1g", 0},
        {"page up", 0x1149}, {"Page_Down", 0x1151}, {"keypad enter", 0x111c},
        {"right ctrl", 0x111d}, {"Right_Ctrl", 0x111d}, {"pause", 0x1045},
        {"Mouse Left", 0x2000}, {"mouse middle", 0x2001}, {"Mouse Right", 0x2002},
        {"Close", 0xDEAD}, {"cursor-left", 0x2000}, {"cursor-right", 0x2002},
        {"N", 0x1031}, {"M", 0x1032}, {"n", 0x1031},
        {"Space", 0x1039}, {"space", 0x1039}, {"SPACE", 0x1039}, {" ", 0x1039},
        {"Esc", 0x1001}, {"esc", 0x1001}, {"enter", 0x101c}, {"up", 0x1148},
        {"left", 0x114b}, {"Num Lock", 0x1145}, {"Keypad /", 0x1135},
        {"Page  Down", 0}, {"Nonsense", 0}, {"", 0}, {"Mouse.key[0]", 0},
    };
    for (const row& r : rows) {
        // Starting from -1 makes a lookup that reports success without storing a code fail the
        // comparison below.
        int code = -1;
        int ok = input_key_lookup(win, &code, r.name);
        EXPECT_EQ(ok, r.code != 0) << '"' << r.name << '"';
        if (ok && r.code) {
            EXPECT_EQ(code, r.code) << '"' << r.name << '"';
        }
    }
}

TEST_F(key_fixture, CodesHaveNames)
{
    struct row {
        int code;
        const char* name; // null: no name
    };
    // A scan code without a built-in name is shown as hex text with the base taken off: 0x1054 -
    // 0x1000 gives "0x54". Character codes such as 'A', and codes that belong to no device, have
    // no name.
    const row rows[] = {
        {0xDEAD, "Close"}, {0x2000, "Mouse Left"}, {0x2001, "Mouse Middle"},
        {0x2002, "Mouse Right"}, {0x1039, "Space"}, {0x1054, "0x54"}, {0x11ff, "0x1ff"},
        {'A', nullptr}, {0, nullptr}, {0x2003, nullptr}, {0x10001, nullptr},
    };
    for (const row& r : rows) {
        const char* name = input_key_name(win, r.code);
        if (!r.name) {
            EXPECT_EQ(name, nullptr) << std::hex << r.code;
        } else {
            EXPECT_STREQ(name, r.name) << std::hex << r.code;
        }
    }
    // EXPECT_EQ on two char pointers compares addresses, so the made-up name "0x54" must come from
    // the same storage on both calls.
    EXPECT_EQ(input_key_name(win, 0x1054), input_key_name(win, 0x1054)); // pooled
}

// A shown name looks up to a key of that same name: the same code unless an
// earlier key carries the name too.
TEST_F(key_fixture, EveryScanCodeNameLooksUpAgain)
{
    for (int pc = 0; pc < 0x200; ++pc) {
        const char* name = input_key_name(win, key_scan_base + pc);
        ASSERT_TRUE(name) << std::hex << pc;
        int code = 0;
        ASSERT_EQ(input_key_lookup(win, &code, name), 1) << name;
        EXPECT_STREQ(input_key_name(win, code), name) << std::hex << pc;
        // When two keys share a name, the lookup stops at the lower code, so a different result
        // may only be a smaller one.
        if (code != key_scan_base + pc) {
            EXPECT_LT(code, key_scan_base + pc) << name;
        }
    }
}

TEST(KeyTable, BuiltInNamesFollowThePcScanCodes)
{
    // Returns the code of the first row that matches exactly, or -1. The table holds plain scan
    // codes: "Keypad Enter" is 0x11c here and 0x111c through the lookup.
    auto scan = [](const char* name) {
        for (const key_name_row& r : key_builtin_names)
            if (strcmp(r.name, name) == 0)
                return r.code;
        return -1;
    };
    EXPECT_EQ(scan("N"), 0x31);
    EXPECT_EQ(scan("M"), 0x32);
    EXPECT_EQ(scan("A"), 0x1e);
    EXPECT_EQ(scan("Space"), 0x39);
    EXPECT_EQ(scan(" "), 0x39);
    EXPECT_EQ(scan("Keypad Enter"), 0x11c);
    EXPECT_EQ(scan("Pause"), 0x45);
    EXPECT_EQ(scan("Num Lock"), 0x145);
}

// dev must stay the first member, since the callback casts the input_device pointer back to the
// whole struct.
struct fake_mouse {
    input_device dev;
    int opened = 0;
};

TEST(KeyDevices, DeviceButtonsByNameAndBack)
{
    window_test_env env;
    auto win = std::make_unique<bram_window>(); // no SDL window needed
    fake_mouse mouse;
    mouse.dev.name = "Mouse";
    mouse.dev.id = 0x50000;
    mouse.dev.button_count = 3;
    mouse.dev.open_buttons = [](input_device* d) {
        reinterpret_cast<fake_mouse*>(d)->opened++;
        return 1;
    };
    input_device_add(win.get(), &mouse.dev);

    struct row {
        const char* name;
        int code; // 0: the lookup fails
    };
    // A device button's code is the device id plus its index, so index 2 gives 0x50002. With
    // button_count 3 the valid indexes are 0 to 2. Device names, unlike built-in ones, must match
    // in letter case.
    const row rows[] = {
        {"Mouse.key[1]", 0x50001}, {"Mouse button 2", 0x50002}, {"Mouse.key[0]", 0x50000},
        {"Mouse.key[3]", 0},       {"Mouse.key[300]", 0},       {"Mouse.key[-1]", 0},
        {"mouse.key[1]", 0},       {"Joystick.key[0]", 0},      {"Mouse button", 0},
    };
    for (const row& r : rows) {
        int code = -1;
        int ok = input_key_lookup(win.get(), &code, r.name);
        EXPECT_EQ(ok, r.code != 0) << r.name;
        if (ok && r.code) {
            EXPECT_EQ(code, r.code) << r.name;
        }
    }
    // Each of the three successful lookups calls open_buttons and the failing ones do not. The
    // callback only counts, so active is set by the lookup itself.
    EXPECT_EQ(mouse.opened, 3);
    EXPECT_EQ(mouse.dev.active, 1);
    EXPECT_STREQ(input_key_name(win.get(), 0x50002), "Mouse button 2");
    EXPECT_EQ(input_key_name(win.get(), 0x60002), nullptr);
    win->devices = nullptr; // the fake lives on the stack
}

struct polled_device {
    input_device dev;
    int polls = 0;
};

TEST(KeyDevices, EmptyQueuePollsActiveDevicesOnce)
{
    auto win = std::make_unique<bram_window>();
    polled_device pad;
    pad.dev.name = "Pad";
    pad.dev.id = 0x30000;
    pad.dev.poll = [](input_device* d) {
        auto* p = reinterpret_cast<polled_device*>(d);
        // The first poll queues one press with code 0x30000 | 4, and later polls queue nothing.
        if (p->polls++ == 0)
            evq_push(d->window->queue, d->id | 4, 1, 1, 0);
    };
    input_device_add(win.get(), &pad.dev);
    int code, pressed;
    EXPECT_EQ(input_get_event(win.get(), &code, &pressed), 0); // inactive: not polled
    EXPECT_EQ(pad.polls, 0);
    pad.dev.active = 1;
    ASSERT_EQ(input_get_event(win.get(), &code, &pressed), 1);
    EXPECT_EQ(code, 0x30004);
    EXPECT_EQ(input_get_event(win.get(), &code, &pressed), 0);
    // One poll came from the call that found the event and one from the call that returned 0, so
    // an empty queue is polled once per call and not in a loop.
    EXPECT_EQ(pad.polls, 2);
    win->devices = nullptr;
}

} // namespace
