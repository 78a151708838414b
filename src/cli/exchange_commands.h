#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/exchange.h"
#include "exchange/keynames.h"
#include "gxt/gxt.h"

// tekimo-cli export and import: a GXT file to PO or CSV and back.

// Shows the command's usage on the error stream and gives the exit status of a usage error.
using UsageError = std::function<int()>;

// args start with "export" or "import"; returns the exit status.
int RunExport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, const UsageError& usage);
int RunImport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, const UsageError& usage);

struct ExportRequest {
    exchange::Format format = exchange::Format::Po;
    exchange::Mode mode = exchange::Mode::Plain;
    const GXT* original = nullptr;              // none: no original
    const exchange::KeyNames* names = nullptr;  // none: no names
    std::string project;                        // the file's name, for the header
    std::string date;                           // "YYYY-MM-DD HH:MM+ZZZZ"
};

struct ExportCounts {
    size_t untranslated = 0, translated = 0, noOriginal = 0, named = 0;
};

// Every entry of gxt, tables in file order and entries in key order, to sink.
ExportCounts ExportEntries(const GXT& gxt, const ExportRequest& request, const exchange::Sink& sink);

struct ImportOutcome {
    exchange::ReadResult read;                // when !read.ok nothing else counts and gxt is untouched
    std::vector<exchange::Problem> problems;  // by line
    size_t changed = 0, unchanged = 0, skipped = 0;

    size_t Errors() const;  // problems that are not warnings
};

// Reads a PO or CSV file and stores its translations in gxt (in memory only). The
// file's text is let go of once it is read.
ImportOutcome ImportEntries(GXT& gxt, std::string&& file, exchange::Format format, bool takeFuzzy);

// From cli.cpp: reading and saving a GXT file as the other commands do, reasons on err.
bool LoadGxtFile(const std::string& path, GXT& gxt, std::ostream& err);
bool SaveGxtFile(GXT& gxt, const std::string& path, std::ostream& err);
