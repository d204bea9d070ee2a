// The client's per-step entry from the step input: game clock, platform
// clock and the fake lag and loss options.
#include "game/net/client.h"

#include "game/frame_timing.h"
#include "game/options.h"
#include "game/shell.h"

void net_update()
{
    net_client_step(program.game_clock, frame_time_now(), options.net_fake_lag,
                    options.net_fake_loss);
}
