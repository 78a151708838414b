// SPDX-License-Identifier: MIT

#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// tekimo-cli over the table set, without Qt: the commands info, dump and resave.
// args are the command line without the program name. Returns the exit status:
// 0 on success, 1 when a file cannot be read or written, 2 on a usage error.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
