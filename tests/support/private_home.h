#pragma once
// For tests that run the program in process: the environment of a clean
// machine, `home` as the user's home and data folder, the log in it.
#include <cstdlib>
#include <string>

inline void private_home_env(const std::string& home)
{
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    setenv("RV_HOME", RV_RUN_DIR, 1);
    setenv("RV_NO_MESSAGE_BOX", "1", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
    setenv("BRAM_LOGFILE", (home + "/log.txt").c_str(), 1);
}
