// SPDX-License-Identifier: MIT

#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "cli/exchange_commands.h"

namespace memory {
class TranslationMemory;
}

// tekimo-cli memory add, import and export: the translation memory from GXT pairs,
// TMX and PO files, and to TMX. args start with "memory"; returns the exit status.
int RunMemory(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, const UsageError& usage);

// Opens the database that --memory names (memoryOption), else the one in the default
// place (memory/location.h), and gives what run returns; a database that cannot be
// opened or fails while run uses it is told on err, exit status 1.
int WithMemory(const std::string& memoryOption, std::ostream& err,
               const std::function<int(memory::TranslationMemory&)>& run);

// tekimo-cli pretranslate (pretranslate_command.cpp): the untranslated entries of a
// file filled from the memory. args start with "pretranslate".
int RunPretranslate(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                    const UsageError& usage);
