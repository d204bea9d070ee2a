// The client's per-step entry from the step input: game clock, platform
// clock and the fake lag and loss options.
#include "game/net/client.h"
#include "game/net/race_link.h"

#include "game/frame_timing.h"
#include "game/options.h"
#include "game/shell.h"

void net_update()
{
    if (net_server_name.empty())
        return;
    net_fill_local_rider();
    net_client_step(program.game_clock, frame_time_now(), options.net_fake_lag,
                    options.net_fake_loss);
}
