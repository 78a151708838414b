// SPDX-License-Identifier: MIT
// tekimo-gen: writes a synthetic GXT file (see gxtgen.h).
#include <cerrno>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>
#include <string_view>

#include "bench/gxtgen.h"

namespace {

// Turns the command line into generator options and writes one file to the path given. Arguments
// are read left to right, a repeated option overriding the earlier one, and nothing is generated
// until all of them have parsed. The exit status is 2 for a bad command line and 1 when generating
// or writing throws; bench_startup takes either as a failure.
int Usage()
{
    std::cerr << "usage: tekimo-gen [--scale S] [--entries N] [--tables N] [--table-entries N] OUT\n"
                 "       tekimo-gen --sample OUT\n"
                 "  --scale S          S times a real file's size (default 1)\n"
                 "  --entries N        table 0 (MAIN) holds N entries; alone unless --tables is given\n"
                 "  --tables N         N mission tables behind MAIN\n"
                 "  --table-entries N  every mission table holds N entries\n"
                 "  --sample           the small katakana sample file\n";
    return 2;
}

bool ParseCount(const char* text, int64_t& value)
{
    char* end = nullptr;
    // strtoll leaves errno alone on success, so an old error would otherwise pass for an overflow.
    errno = 0;
    long long v = std::strtoll(text, &end, 10);
    // "12x" stops at the x and "" has no digits; both are refused, and value stays as it was.
    if (errno != 0 || end == text || *end != '\0' || v < 0)
        return false;
    value = v;
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    gxtgen::Options options;
    bool sample = false;
    bool entriesGiven = false;
    std::string out;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        int64_t value = 0;
        // Steps past the option's value only once it has parsed.
        auto number = [&](int64_t& field) {
            if (i + 1 >= argc || !ParseCount(argv[i + 1], value))
                return false;
            field = value;
            ++i;
            return true;
        };
        if (arg == "--sample") {
            sample = true;
        } else if (arg == "--scale") {
            int64_t scale = 0;
            // The range is checked in 64 bits, so the cast to int below cannot truncate.
            if (!number(scale) || scale < 1 || scale > 1000)
                return Usage();
            options.scale = static_cast<int>(scale);
        } else if (arg == "--entries") {
            if (!number(options.mainEntries))
                return Usage();
            entriesGiven = true;
        } else if (arg == "--tables") {
            if (!number(options.missionTables))
                return Usage();
        } else if (arg == "--table-entries") {
            if (!number(options.missionEntries))
                return Usage();
        } else if (!arg.empty() && arg[0] != '-' && out.empty()) {
            out = arg;
        } else {
            return Usage();
        }
    }
    if (out.empty())
        return Usage();
    // Done after the loop so that the order of options doesn't matter. ParseCount refuses
    // negatives, so one here means --tables was not given: "--entries 5" sets 0 mission tables,
    // "--tables 3 --entries 5" keeps 3.
    if (entriesGiven && options.missionTables < 0)
        options.missionTables = 0;

    try {
        gxtgen::WriteBytes(out, sample ? gxtgen::GenerateSample() : gxtgen::Generate(options));
    } catch (const std::exception& e) {
        std::cerr << "tekimo-gen: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
