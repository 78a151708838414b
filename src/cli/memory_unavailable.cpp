// SPDX-License-Identifier: MIT
// The memory's commands in a build without the translation memory (no SQLite or expat
// for the system it is built for).

#include <ostream>

#include "cli/memory_commands.h"

namespace {

int Unavailable(const std::vector<std::string>& args, std::ostream& err)
{
    err << "tekimo-cli: " << args[0] << ": the translation memory is not available in this build\n";
    return 1;
}

}  // namespace

int RunMemory(const std::vector<std::string>& args, std::ostream&, std::ostream& err, const UsageError&)
{
    return Unavailable(args, err);
}

int RunPretranslate(const std::vector<std::string>& args, std::ostream&, std::ostream& err, const UsageError&)
{
    return Unavailable(args, err);
}
