#pragma once
// The track's marshals as the race goes: the start flagger walks off the
// line, the lap board shows the leader's lap and each checkpoint flagger
// raises its alert while a rider with a mishap has one of its gates next.

// Sets the flaggers' billboards for this race step; nothing on a track
// without timing. A changed texture restarts its animation.
void render_flaggers();
