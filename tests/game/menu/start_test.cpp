// Starting a race from a page: the order of closing the menu, leaving the
// server and the race set-up, and the values handed on.
#include "game/menu/menu.h"

#include "foundation/core/console.h"
#include "game/net/client.h"
#include "support/test_support.h"

#include <string>
#include <vector>

namespace {

struct reset_call {
    menu_page mode;
    int socket;
    std::vector<std::string> console;
    menu_race_start start;
};
std::vector<reset_call> calls;

void record_reset(const menu_race_start& s)
{
    calls.push_back({menu_mode, net_socket, console_lines_since_clear(), s});
}

TEST(MenuStart, ClosesTheMenuLeavesTheServerThenSetsUpTheRace)
{
    test_log log;
    const int lineup_values[40] = {2, 1};
    for (int socket : {7, -1}) {
        SCOPED_TRACE(socket);
        calls.clear();
        console_clear();
        menu_set_race_reset(record_reset);
        menu_open(menu_page::new_race);
        menu_selection = 3;
        // Online: a real socket towards a loopback port, so the leave goes out.
        net_socket = socket == -1 ? -1 : net_udp_open();
        ASSERT_EQ(net_resolve(&net_client.server, "127.0.0.1:9", 19800), 1);
        menu_start_race({lineup_values, 1, 1, 7680, 6, 2});
        menu_set_race_reset(nullptr);
        ASSERT_EQ(calls.size(), 1u);
        const reset_call& c = calls[0];
        EXPECT_EQ(c.mode, menu_page::none);
        EXPECT_EQ(menu_selection, 0);
        EXPECT_EQ(c.socket, -1);
        if (socket != -1)
            EXPECT_EQ(c.console, std::vector<std::string>{"Disconnecting\n"});
        else
            EXPECT_TRUE(c.console.empty());
        EXPECT_EQ(c.start.lineup, lineup_values);
        EXPECT_EQ(c.start.play_demo, 1);
        EXPECT_EQ(c.start.record, 1);
        EXPECT_EQ(c.start.time_limit, 7680);
        EXPECT_EQ(c.start.laps, 6);
        EXPECT_EQ(c.start.skill, 2);
    }
}

}  // namespace
