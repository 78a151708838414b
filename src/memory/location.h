// SPDX-License-Identifier: MIT

#pragma once

#include <functional>
#include <string>

// Where the translation memory lives when no --memory names it: the rule of the
// settings file, shared by the editor and tekimo-cli. A program run from a folder it
// may write to (the build tree, a portable copy) keeps it beside itself, as
// kPortableName; an installed one (in installedFolder, or in a folder it may not
// write to) in $XDG_DATA_HOME/tekimo/memory.sqlite, ~/.local/share without it.
namespace memory {

inline constexpr const char* kPortableName = "tekimo-memory.sqlite";

// getenv, for tests to replace.
using Environment = std::function<const char*(const char* name)>;

// The path, and the folder made for it where it is missing. Empty when there is no
// home to put it in.
std::string DefaultMemoryPath(const std::string& programPath, const std::string& installedFolder,
                              const Environment& environment);

// The running program's own path (empty where the system does not say).
std::string ProgramPath();

}  // namespace memory
