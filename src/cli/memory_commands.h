// SPDX-License-Identifier: MIT

#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "cli/exchange_commands.h"

// tekimo-cli memory add, import and export: the translation memory from GXT pairs,
// TMX and PO files, and to TMX. args start with "memory"; returns the exit status.
int RunMemory(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, const UsageError& usage);
