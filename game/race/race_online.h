#pragma once
// The network race's part of the race step: remote riders are posed from
// their received states (watching: as they were a second ago; racing:
// carried ahead of their last state), and the local rider meets only the
// remote riders heard from within the last second.

// 1 while connected to a race server.
int race_online();
// 1 for the own slot, or a remote slot whose last state is under a second old.
int race_heard_lately(int slot);
void race_place_remote_riders();
void race_contacts_online();
