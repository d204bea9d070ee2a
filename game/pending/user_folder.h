#pragma once
// Stand-in until the data-folder module offers it: opens the user folder in
// the desktop's file manager; 1 on success.
int data_open_user_folder();
