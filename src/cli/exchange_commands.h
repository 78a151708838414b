// SPDX-License-Identifier: MIT

#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "gxt/gxt.h"
#include "text/keynames.h"

// tekimo-cli export and import: a GXT file to PO or CSV and back.

// Shows the command's usage on the error stream and gives the exit status of a usage error.
using UsageError = std::function<int()>;

// args start with "export" or "import"; returns the exit status.
int RunExport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, const UsageError& usage);
int RunImport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, const UsageError& usage);

// From cli.cpp: reading and saving a GXT file as the other commands do, reasons on err.
bool LoadGxtFile(const std::string& path, GXT& gxt, std::ostream& err);
bool SaveGxtFile(GXT& gxt, const std::string& path, std::ostream& err);
// False, with the reason on err, when a write would drop bytes of the file read that
// no table holds; with force only a warning.
bool CheckNothingDropped(const GXT& gxt, const std::string& path, bool force, std::ostream& err);

// A names file for --names; none, with the reason on err, when it cannot be read or
// is no list of names.
std::optional<entrytext::KeyNames> LoadNamesFile(const std::string& path, std::ostream& err);

// A whole text file; false, with the reason on err, when it cannot be read.
bool ReadTextFile(const std::string& path, std::string& text, std::ostream& err);

// The last component of a path.
std::string FileName(const std::string& path);
