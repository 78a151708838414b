// SPDX-License-Identifier: MIT
#pragma once

#include <cstring>
#include <fstream>
#include <string>

// A field of /proc/self/status ("VmRSS", "VmHWM") in bytes, or -1 where there is none:
// how the memory benchmarks measure the resident set and its high-water mark.
inline long long ProcStatusBytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t n = std::strlen(field);
    while (std::getline(status, line))
        if (line.compare(0, n, field) == 0 && line.size() > n && line[n] == ':')
            return std::stoll(line.substr(n + 1)) * 1024;  // the kernel gives kB
    return -1;
}
