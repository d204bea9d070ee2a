#pragma once
// Connects the race client to the race: installed once at start-up.
void net_install_race_hooks();
// The local rider's texts from the settings, before a send.
void net_fill_local_rider();
