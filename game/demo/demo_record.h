#pragma once
// Recording the race as a demo: a time-trial attempt to the track's
// "lastlap.rvdemo", any other race to "demos/default.rvdemo".

// Starts a recording of the riders now on the grid; when the file cannot
// be made nothing is recorded.
void demo_record_open();
// Appends the current step's frame and flushes it, so a recording cut off
// plays to its last step. A failed write ends the recording.
void demo_record_frame();
// Ends the recording and gives "demos/default.rvdemo" the pending name.
void demo_record_close();
int demo_recording();
// The name the recording gets when it ends (".rvdemo" included); empty
// keeps "default.rvdemo".
void demo_set_save_name(const char* name);
const char* demo_save_name();
