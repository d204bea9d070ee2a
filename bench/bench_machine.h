#pragma once
// The machine a bench ran on, for its report: the CPU model, the cores and
// the load average while it ran (benches are often run beside other work).
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

inline std::string bench_machine()
{
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string line, model = "unknown CPU";
    while (std::getline(cpuinfo, line))
        if (line.rfind("model name", 0) == 0) {
            model = line.substr(line.find(':') + 2);
            break;
        }
    double load[3] = {};
    getloadavg(load, 3);
    char text[256];
    std::snprintf(text, sizeof text, "%s, %ld cores, load average %.2f", model.c_str(),
                  sysconf(_SC_NPROCESSORS_ONLN), load[0]);
    return text;
}
