// Input devices and axes against SDL virtual joysticks, attached before the
// window opens as real ones would be. Runs under Xvfb.
#include "platform/input/axes.h"
#include "platform/input/devices_internal.h"
#include "platform/input/input.h"
#include "platform/input/joystick.h"
#include "platform/window/window.h"
#include "platform/window/window_internal.h"
#include "support/window_test_env.h"

#include <SDL.h>

#include <string>
#include <vector>

namespace {

struct pad {
    std::string name;
    int axes;
    int buttons;
};

// Holds the virtual joysticks and the window that finds them. A test calls open_with once, then
// drives pads[i], which stands for the i-th entry of its list, and reads the effect through the
// window's devices.
struct devices_fixture : testing::Test {
    window_test_env env;
    std::vector<SDL_Joystick*> pads;
    bram_window* win = nullptr;

    void SetUp() override
    {
        // SDL otherwise drops joystick changes while the program has no keyboard focus, which a
        // test window may not have.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    }
    void TearDown() override
    {
        // The window goes first, while the joysticks its devices stand for still exist; then the
        // test's own handles, the virtual devices and SDL's joystick part.
        close_window();
        for (SDL_Joystick* j : pads)
            SDL_JoystickClose(j);
        while (SDL_NumJoysticks() > 0)
            SDL_JoystickDetachVirtual(0);
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    }

    // Attaches the pads in order, then opens the window that finds them.
    void open_with(const std::vector<pad>& list)
    {
        for (const pad& p : list) {
            SDL_VirtualJoystickDesc desc{};
            desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
            desc.type = SDL_JOYSTICK_TYPE_UNKNOWN;
            desc.naxes = Uint16(p.axes);
            desc.nbuttons = Uint16(p.buttons);
            desc.name = p.name.c_str();
            int index = SDL_JoystickAttachVirtualEx(&desc);
            ASSERT_GE(index, 0) << SDL_GetError();
            // The test keeps its own handle, because SDL's calls that set virtual axes and buttons
            // need an open joystick.
            pads.push_back(SDL_JoystickOpen(index));
            ASSERT_NE(pads.back(), nullptr);
        }
        // Opened last, since devices are collected while the window opens and a pad attached later
        // would not be in the roll call.
        win = gl_open("Rutvale test", 320, 240, 24, 0, 16, 0, 0);
        ASSERT_NE(win, nullptr);
    }
    void close_window()
    {
        if (win)
            gl_close(win);
        // Cleared so that TearDown does not close the window again after a test that closed it
        // itself.
        win = nullptr;
    }

    input_device* device(const char* name) { return input_device_find(win, name); }

    std::vector<std::string> axis_names()
    {
        std::vector<std::string> names;
        // The list ends with a null pointer and carries no count.
        for (const char* const* n = win_axis_names(win); *n; ++n)
            names.push_back(*n);
        return names;
    }

    std::string text() { return env.text(); }

    // Every event waiting (devices polled when the queue runs dry).
    std::vector<std::pair<int, int>> events()
    {
        std::vector<std::pair<int, int>> got;
        int code, pressed;
        while (input_get_event(win, &code, &pressed))
            got.emplace_back(code, pressed);
        return got;
    }
};

TEST_F(devices_fixture, RollCallCleansNamesAndNumbersClashes)
{
    // Spaces and the dot are dropped, so "Game Pad 1.0" becomes "GamePad10", and the second and
    // third of that name get "#2" and "#3" in the order they were attached.
    open_with({{"Game Pad 1.0", 2, 3}, {"Game Pad 1.0", 2, 3}, {"Game Pad 1.0", 1, 0}});
    ASSERT_NE(device("GamePad10"), nullptr);
    ASSERT_NE(device("GamePad10#2"), nullptr);
    ASSERT_NE(device("GamePad10#3"), nullptr);
    EXPECT_EQ(device("GamePad10")->button_count, 3);
    EXPECT_EQ(device("GamePad10#3")->axis_count, 1);
    ASSERT_NE(device("cursor"), nullptr);
    EXPECT_EQ(device("cursor")->axis_count, 2);

    // Joystick axes in roll-call order; the cursor's are not listed.
    EXPECT_EQ(axis_names(),
              (std::vector<std::string>{"GamePad10 axis 0", "GamePad10 axis 1", "GamePad10#2 axis 0",
                                        "GamePad10#2 axis 1", "GamePad10#3 axis 0"}));

    std::string log = text();
    for (const char* line : {"DirectInput roll call...\n", "Game Pad 1.0 (", "2 axes, 3 keys\n",
                             "axis 1 is absolute\n", "Adding axis \"GamePad10#2 axis 1\"\n",
                             "End of DirectInput roll call\n"})
        EXPECT_NE(log.find(line), std::string::npos) << line;
    EXPECT_LT(log.find("DirectInput roll call..."), log.find("Adding axis \"GamePad10 axis 0\""));
    EXPECT_LT(log.find("Adding axis \"GamePad10#3 axis 0\""), log.find("End of DirectInput roll call"));

    close_window();
    // The log is fetched again because the lines about removed devices appear only when the window
    // closes.
    log = text();
    for (const char* line : {"Killing GamePad10\n", "Killing GamePad10#2\n", "Killing GamePad10#3\n"})
        EXPECT_NE(log.find(line), std::string::npos) << line;
}

// Names longer than a binding can hold are cut, "#n" included, so every
// listed name opens its axis and names buttons that look up again.
TEST_F(devices_fixture, LongNamesAreCutSoTheyCanBeBound)
{
    // 70 letters are cut to 63 bytes. For the second pad the cut falls two bytes earlier, so that
    // 61 letters and "#2" make 63 again.
    std::string long_name(70, 'W');
    // A character of two bytes across the cut is dropped whole.
    std::string accented = std::string(62, 'V') + "\xc3\xa9";
    open_with({{long_name, 1, 2}, {long_name, 1, 2}, {accented, 1, 0}});
    std::string first(63, 'W');
    std::string second = std::string(61, 'W') + "#2";
    ASSERT_NE(device(first.c_str()), nullptr);
    ASSERT_NE(device(second.c_str()), nullptr);
    EXPECT_NE(device(std::string(62, 'V').c_str()), nullptr);

    std::vector<std::string> names = axis_names();
    ASSERT_EQ(names.size(), 3u);
    for (const std::string& n : names) {
        axis_handle* a = input_axis_open(win, n.c_str());
        EXPECT_NE(a, nullptr) << n;
        input_axis_close(a);
    }
    for (const std::string& n : {first, second}) {
        input_device* d = device(n.c_str());
        // A button's code is the device id with the button number in the low bits. The name shown
        // for button 1 must lead back to the same code, or a saved binding would be lost.
        const char* shown = input_key_name(win, d->id | 1);
        ASSERT_NE(shown, nullptr);
        int code = 0;
        EXPECT_EQ(input_key_lookup(win, &code, shown), 1) << shown;
        EXPECT_EQ(code, d->id | 1);
    }
}

TEST_F(devices_fixture, IdsComeFromNameSumsAndSkipTakenOnes)
{
    // Equal sums at even (a+c) and odd (b+d) positions: the same candidate.
    open_with({{"abcd", 1, 1}, {"cbad", 1, 1}});
    // For "abcd" the sums are 198 and 196, so 198 * 256 + 196 = 50884; the mask leaves 18116, and
    // the factor moves it above the low 16 bits, which hold button numbers. "cbad" gives the same
    // sums and so takes the next id.
    int candidate = ((('b' + 'd') * 256 + ('a' + 'c')) & 0x7fff) * 65536;
    EXPECT_EQ(device("abcd")->id, candidate);
    EXPECT_EQ(device("cbad")->id, candidate + 65536);
    // Candidate 0 is never given.
    EXPECT_EQ(input_device_id(win, ""), 65536);
    // Asking again for a name in use gives a new id: the candidate and the one after it are taken,
    // so the search stops two steps on.
    EXPECT_EQ(input_device_id(win, "abcd"), candidate + 2 * 65536);
}

TEST_F(devices_fixture, AxesOpenByEitherFormAndByAlias)
{
    open_with({{"Joystick 1", 2, 2}, {"Pad", 3, 0}});
    struct {
        const char* name;
        const char* device;
        int index;
    } cases[] = {
        {"Pad axis 0", "Pad", 0},
        {"Pad.axis[2]", "Pad", 2},
        {"Joystick1 axis 1", "Joystick1", 1},
        {"joystick-a-x", "Joystick1", 0},
        {"joystick-a-y", "Joystick1", 1},
        {"cursor-x", "cursor", 0},
        {"cursor.axis[1]", "cursor", 1},
        {"Pad axis 3", nullptr, 0},     // index equal to the axis count
        {"Pad.axis[-1]", nullptr, 0},
        {"pad axis 0", nullptr, 0},     // names are case-sensitive
        {"Nothing axis 0", nullptr, 0},
        {"Pad", nullptr, 0},
        {"joystick-b-x", nullptr, 0},   // no Joystick2
    };
    for (const auto& c : cases) {
        axis_handle* a = input_axis_open(win, c.name);
        if (!c.device) {
            EXPECT_EQ(a, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(a, nullptr) << c.name;
        // The open handle is counted on the device and the close takes the count back, so each
        // case starts from zero.
        EXPECT_EQ(device(c.device)->axis_refs, 1) << c.name;
        input_axis_close(a);
        EXPECT_EQ(device(c.device)->axis_refs, 0) << c.name;
    }
}

TEST_F(devices_fixture, AxisValuesReadBackLimitedToTheSymmetricRange)
{
    open_with({{"Pad", 2, 0}});
    axis_handle* x = input_axis_open(win, "Pad axis 0");
    axis_handle* y = input_axis_open(win, "Pad.axis[1]");
    ASSERT_NE(x, nullptr);
    ASSERT_NE(y, nullptr);
    struct {
        Sint16 set;
        // Only -32768 changes on the way: it reads as -32767, so that both directions reach
        // equally far.
        int read;
    } cases[] = {{0, 0}, {1234, 1234}, {-1, -1}, {32767, 32767}, {-32767, -32767}, {-32768, -32767}};
    for (const auto& c : cases) {
        SDL_JoystickSetVirtualAxis(pads[0], 0, c.set);
        // The second axis gets a different value, so mixed-up axes would show. For -32768 it is
        // 16384, which still fits, and for 1234 it is -617.
        SDL_JoystickSetVirtualAxis(pads[0], 1, Sint16(-c.set / 2));
        EXPECT_EQ(input_axis_read(x), c.read) << c.set;
        // No event is fetched between setting and reading, so the read itself must bring the
        // device up to date.
        EXPECT_EQ(input_axis_read(y), -c.set / 2) << c.set;
    }
    input_axis_close(x);
    input_axis_close(y);
}

// A device of our own counts its axis opens and closes.
struct counting_device : input_device {
    int opens = 0;
    int closes = 0;
    // What the open callback reports; 0 plays a device that refuses.
    int open_result = 1;
};

TEST_F(devices_fixture, FirstHandleOpensAndLastHandleClosesTheAxes)
{
    open_with({});
    // The device lives on the test's stack, so its destroy callback frees nothing and it must
    // leave the window's list before the test returns.
    counting_device dev;
    dev.name = "Counter";
    dev.id = input_device_id(win, dev.name);
    dev.axis_count = 2;
    dev.open_axes = [](input_device* d) {
        // Callbacks get the base type, so the counters are reached by casting back to the type the
        // test made.
        auto* c = static_cast<counting_device*>(d);
        ++c->opens;
        return c->open_result;
    };
    dev.close_axes = [](input_device* d) { ++static_cast<counting_device*>(d)->closes; };
    dev.read_axis = [](input_device*, int index) { return index * 10; };
    dev.destroy = [](input_device*) {};
    input_device_add(win, &dev);

    dev.open_result = 0;
    EXPECT_EQ(input_axis_open(win, "Counter axis 0"), nullptr);
    // A refused open must not count a handle, or the next one would not be seen as the first and
    // the device would stay closed.
    EXPECT_EQ(dev.axis_refs, 0);
    dev.open_result = 1;

    axis_handle* a = input_axis_open(win, "Counter axis 0");
    axis_handle* b = input_axis_open(win, "Counter.axis[1]");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(dev.opens, 2); // the refused one and the first handle
    // Axis 1 returns 1 * 10, which shows that the index in the name reaches the callback.
    EXPECT_EQ(input_axis_read(b), 10);
    input_axis_close(a);
    // One handle is still open, so the device must stay open as well.
    EXPECT_EQ(dev.closes, 0);
    input_axis_close(b);
    EXPECT_EQ(dev.closes, 1);
    EXPECT_EQ(dev.axis_refs, 0);

    axis_handle* c = input_axis_open(win, "Counter axis 1");
    // After the last close the count is back at zero, so a new handle opens the device again.
    EXPECT_EQ(dev.opens, 3);
    input_axis_close(c);
    EXPECT_EQ(dev.closes, 2);
    input_axis_close(nullptr);
    // Takes the head off the list, which is the device added above. Left in place, it would be
    // visited when TearDown closes the window, after its life on the stack has ended.
    win->devices = win->devices->next; // the window does not own it
}

TEST_F(devices_fixture, ButtonsPostOnlyOnceLookedUp)
{
    // Five buttons: the last one lies in the raw state's final int.
    open_with({{"Pad", 1, 5}});
    input_device* pad = device("Pad");
    // Pressed and released before any button has been looked up: the device stays inactive, and
    // neither change may turn up as an event later.
    SDL_JoystickSetVirtualButton(pads[0], 4, 1);
    axis_handle* a = input_axis_open(win, "Pad axis 0");
    input_axis_read(a);
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(pad->active, 0);
    SDL_JoystickSetVirtualButton(pads[0], 4, 0);
    input_axis_read(a);

    int code = 0;
    ASSERT_EQ(input_key_lookup(win, &code, "Pad button 4"), 1);
    EXPECT_EQ(code, pad->id | 4);
    ASSERT_EQ(input_key_lookup(win, &code, "Pad.key[0]"), 1);
    EXPECT_EQ(code, pad->id | 0);
    // Looking up a button is what switches the device to posting. Nothing is held at this point,
    // so no event follows from the lookup itself.
    EXPECT_NE(pad->active, 0);
    EXPECT_TRUE(events().empty());

    SDL_JoystickSetVirtualButton(pads[0], 4, 1);
    SDL_JoystickSetVirtualButton(pads[0], 0, 1);
    // Button 4 was pressed first, yet button 0 comes first: one poll compares the buttons in
    // number order.
    EXPECT_EQ(events(), (std::vector<std::pair<int, int>>{{pad->id | 0, 1}, {pad->id | 4, 1}}));
    // Held buttons are not posted again; only a change against the previous state makes an event.
    EXPECT_TRUE(events().empty());
    SDL_JoystickSetVirtualButton(pads[0], 4, 0);
    input_axis_read(a); // an axis read polls too
    // The release was posted by the axis read, and the poll made while fetching events does not
    // add it a second time.
    EXPECT_EQ(events(), (std::vector<std::pair<int, int>>{{pad->id | 4, 0}}));
    input_axis_close(a);
}

TEST_F(devices_fixture, ManyAxesAndButtonsKeepTheFirstOnes)
{
    // More than the limits on both counts: 100 axes, numbers 0 to 99, and 256 buttons, 0 to 255,
    // are kept.
    open_with({{"Big", 120, 300}});
    input_device* big = device("Big");
    EXPECT_EQ(big->axis_count, joy_axes_max);
    EXPECT_EQ(big->button_count, joy_buttons_max);
    EXPECT_EQ(axis_names().size(), size_t(joy_axes_max));
    EXPECT_EQ(axis_names().back(), "Big axis 99");
    std::string log = text();
    // The log gives the joystick's full counts, while the device offers only the kept ones.
    EXPECT_NE(log.find("120 axes, 300 keys\n"), std::string::npos);
    EXPECT_NE(log.find("The first ignored axis is called \"axis 100\"\n"), std::string::npos);
    EXPECT_NE(log.find("The first ignored button is called \"button 256\"\n"), std::string::npos);

    int code = 0;
    EXPECT_EQ(input_key_lookup(win, &code, "Big button 255"), 1);
    EXPECT_EQ(code, big->id | 255);
    // The first number past the limit is refused for buttons, as it is for axes below, so a code
    // cannot name a button without a place in the state block.
    EXPECT_EQ(input_key_lookup(win, &code, "Big button 256"), 0);
    EXPECT_EQ(input_axis_open(win, "Big axis 100"), nullptr);
}

TEST_F(devices_fixture, CursorAxesFollowTheWarpedPointer)
{
    open_with({});
    axis_handle* x = input_axis_open(win, "cursor-x");
    axis_handle* y = input_axis_open(win, "cursor-y");
    ASSERT_NE(x, nullptr);
    ASSERT_NE(y, nullptr);
    int wx = 0, wy = 0;
    // The warp takes screen coordinates but the axes count from the window's corner, so the
    // window's position is added to each point.
    SDL_GetWindowPosition(win->window, &wx, &wy);
    struct {
        int x, y;
    } points[] = {{37, 55}, {0, 0}, {319, 239}, {400, 10}}; // the last outside the window
    for (const auto& p : points) {
        SDL_WarpMouseGlobal(wx + p.x, wy + p.y);
        // The last point lies beyond the 320 by 240 window and must still read 400, so the
        // cursor's values are not cut at the edge.
        EXPECT_EQ(input_axis_read(x), p.x);
        EXPECT_EQ(input_axis_read(y), p.y);
    }
    input_axis_close(x);
    input_axis_close(y);
}

TEST_F(devices_fixture, WithoutJoysticksOnlyTheCursorIsThere)
{
    open_with({});
    ASSERT_NE(win->devices, nullptr);
    EXPECT_STREQ(win->devices->name, "cursor");
    EXPECT_EQ(win->devices->next, nullptr);
    // The cursor has two axes but is left out of the names, so the list holds nothing but its
    // closing null.
    EXPECT_EQ(win_axis_names(win)[0], nullptr);
}

// The state block holds the axis values, the previous buttons rounded up
// to whole ints and the raw state of the data size, for any button count.
TEST(JoyLayout, BlockHoldsEveryPartForAnyButtonCount)
{
    // With 2 axes and 5 buttons the data need 13 bytes, which the multiple of four makes at least
    // 16. Button counts from 0 to 9 pass through every remainder of four, where a missing round-up
    // would let the parts overlap.
    for (int axes : {0, 1, 2, 6, 100})
        for (int buttons = 0; buttons <= 9; ++buttons) {
            joy_layout l = joy_layout_for(axes, buttons);
            size_t data = joy_data_size(axes, buttons);
            EXPECT_EQ(data % 4, 0u);
            EXPECT_GE(data, size_t(4 * axes + buttons));
            EXPECT_GE(l.previous, size_t(4 * axes));
            EXPECT_GE(l.raw_axes, l.previous + buttons);
            EXPECT_EQ(l.raw_buttons, l.raw_axes + 4 * axes);
            // The raw state is the last part, so the block ends where its data end.
            EXPECT_EQ(l.size, l.raw_axes + data) << axes << " " << buttons;
            EXPECT_GE(l.size, l.raw_buttons + buttons);
        }
    // Without axes the block is 256 bytes of previous buttons and 256 of raw ones.
    EXPECT_EQ(joy_layout_for(0, 256).size, 512u);
}

} // namespace
