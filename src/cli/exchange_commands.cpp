// SPDX-License-Identifier: MIT

#include "cli/exchange_commands.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <ostream>

#include "cli/states_beside.h"
#include "exchange/tables.h"
#include "gxt/bytefile.h"
#include "gxt/platform.h"
#include "gxt/savefile.h"
#include "text/keynames.h"

using exchange::Mode;

// Converts a GXT table set to a PO or CSV file and back for the command line. RunExport and
// RunImport both sort their arguments first, then load their input and convert it; RunImport opens
// its output only after the errors have been judged. The helpers print the reason on err
// themselves and report failure through their result, so a caller only has to return. A status of
// 1 stands for a failed read, conversion or write, and a bad file name gives 2. Entry states are
// kept outside the GXT file and are loaded and saved next to it.
bool ReadTextFile(const std::string& path, std::string& text, std::ostream& err)
{
    try {
        text = ReadWholeFile(path);
        return true;
    } catch (const FileError& e) {
        // An errnum of zero means there is no system error to name, so the exception's own words
        // are printed.
        err << "tekimo-cli: " << path << ": cannot read: " << (e.errnum() ? std::strerror(e.errnum()) : e.what())
            << '\n';
    } catch (const std::bad_alloc&) {
        err << "tekimo-cli: " << path << ": cannot read: out of memory\n";
    }
    return false;
}

// Parse reports the place of a mistake through problem, which is printed as path:line: reason.
// Either failure, in reading or in parsing, comes back as nullopt with its message already
// printed.
std::optional<entrytext::KeyNames> LoadNamesFile(const std::string& path, std::ostream& err)
{
    std::string text;
    if (!ReadTextFile(path, text, err))
        return std::nullopt;
    entrytext::NamesProblem problem;
    std::optional<entrytext::KeyNames> names = entrytext::KeyNames::Parse(text, &problem);
    if (!names)
        err << "tekimo-cli: " << path << ':' << problem.line << ": " << problem.what << '\n';
    return names;
}

std::string FileName(const std::string& path)
{
    // Without a separator the whole path is the name. With '/' as separator, "dir/a.gxt" finds it
    // at 3 and gives "a.gxt"; a path that ends in a separator gives an empty name.
    const size_t slash = path.find_last_of(platform::kPathSeparators);
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

int RunExport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, const UsageError& usage)
{
    std::vector<std::string> files;
    std::string originalPath, namesPath;
    exchange::ExportRequest request;
    // Starts at 1 because args[0] is the command itself. An option that lacks its value as the
    // last argument fails the size test, falls to the '-' branch and ends in usage; a lone "-"
    // counts as a file name.
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--japanese") {
            request.mode = Mode::Subtitle;
        } else if (args[i] == "--no-wrap") {
            request.wrap = false;
        } else if ((args[i] == "--original" || args[i] == "--names") && i + 1 < args.size()) {
            (args[i] == "--original" ? originalPath : namesPath) = args[i + 1];
            ++i;
        } else if (!args[i].empty() && args[i][0] == '-' && args[i] != "-") {
            return usage();
        } else {
            files.push_back(args[i]);
        }
    }
    if (files.size() != 2)
        return usage();
    // The output name alone decides the format, and it is checked before any file is loaded.
    const std::optional<exchange::Format> format = exchange::FormatOfPath(files[1]);
    if (!format) {
        err << "tekimo-cli: " << files[1] << ": the name must end in .po, .pot or .csv\n";
        return 2;
    }
    request.format = *format;

    // request holds plain pointers to original, names and states, so these locals must stay alive
    // and in place until ExportTables has returned.
    GXT gxt, original;
    if (!LoadGxtFile(files[0], gxt, err))
        return 1;
    if (!originalPath.empty()) {
        if (!LoadGxtFile(originalPath, original, err))
            return 1;
        request.original = &original;
    }
    std::optional<entrytext::KeyNames> names;
    if (!namesPath.empty()) {
        names = LoadNamesFile(namesPath, err);
        if (!names)
            return 1;
        request.names = &*names;
    }
    request.project = FileName(files[0]);
    request.date = exchange::HeaderDate();
    request.generator = exchange::Generator();
    exchange::EntryStates states;
    if (LoadStatesBeside(files[0], gxt, states, err) == StatesBeside::Read)
        request.states = &states;

    exchange::ExportCounts counts;
    try {
        // Whole or not at all: a failed or killed export leaves the old file as it was.
        SaveFile file(files[1]);
        // Each piece goes to the file as it is produced. The callback returns nothing, so a failed
        // write can show only as an exception, which keeps Commit from being reached.
        counts = exchange::ExportTables(gxt, request,
                                        [&file](std::string_view bytes) { file.Write(bytes.data(), bytes.size()); });
        file.Commit();
    } catch (const FileError& e) {
        // Without an errno the writer's own words are the whole reason.
        err << "tekimo-cli: " << files[1] << ": "
            << (e.errnum() ? std::string("cannot write: ") + std::strerror(e.errnum()) : std::string(e.what())) << '\n';
        return 1;
    }
    out << counts.translated << " translated, " << counts.untranslated << " untranslated, " << counts.noOriginal
        << " without original\n";
    if (names)
        out << counts.named << " keys named from " << names->Size() << " names, " << names->Collisions()
            << " collisions\n";
    return 0;
}

// The three files are the GXT to start from, the PO or CSV to read and the GXT to write. Changes
// are first gathered in outcome and go into gxt only once the errors have been judged.
int RunImport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, const UsageError& usage)
{
    std::vector<std::string> files;
    bool skipBad = false, force = false;
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--fuzzy")
            continue;  // what it asked for is what every import does now
        else if (args[i] == "--force")
            force = true;
        else if (args[i] == "--skip-bad")
            skipBad = true;
        else if (!args[i].empty() && args[i][0] == '-' && args[i] != "-")
            return usage();
        else
            files.push_back(args[i]);
    }
    if (files.size() != 3)
        return usage();
    const std::string& in = files[1];
    const std::optional<exchange::Format> format = exchange::FormatOfPath(in);
    if (!format) {
        err << "tekimo-cli: " << in << ": the name must end in .po, .pot or .csv\n";
        return 2;
    }
    GXT gxt;
    std::string text;
    // The order matters: CheckNothingDropped needs the loaded table set, and the short circuit
    // stops at the first failure, so one reason is printed and not three.
    if (!LoadGxtFile(files[0], gxt, err) || !CheckNothingDropped(gxt, files[0], force, err) ||
        !ReadTextFile(in, text, err))
        return 1;

    exchange::ImportResult outcome = exchange::ImportTables(gxt, text, *format);
    text = std::string();  // let go of the file before the table set grows
    if (!outcome.read.ok) {
        err << in << ':' << outcome.read.line << ": error: " << outcome.read.error << '\n'
            << "tekimo-cli: " << in << ": nothing imported\n";
        return 1;
    }
    if (outcome.read.encoding != "UTF-8")
        out << "read as " << outcome.read.encoding << '\n';
    for (const exchange::Problem& p : outcome.problems)
        err << in << ':' << p.line << ": " << (exchange::IsWarning(p.kind) ? "warning: " : "error: ") << p.text << '\n';
    out << outcome.changes.size() << " changed, " << outcome.unchanged << " unchanged, " << outcome.skipped
        << " skipped\n";
    // Without --skip-bad one error ends the command before the first SetText, though the problems
    // and counts have been shown by then.
    if (const size_t errors = outcome.Errors(); errors > 0 && !skipBad) {
        err << "tekimo-cli: " << in << ": " << errors << (errors == 1 ? " error" : " errors")
            << ", nothing written (--skip-bad writes the rest)\n";
        return 1;
    }
    // Bytes reads from outcome, so this loop has to run before outcome is emptied below.
    for (const exchange::Change& change : outcome.changes)
        gxt.SetText(change.table, change.entry, outcome.Bytes(change));
    exchange::EntryStates states;
    LoadStatesBeside(files[0], gxt, states, err);
    // Laid over the loaded states: a mark or comment that the import does not carry leaves the
    // present one as it is.
    for (exchange::StateImport& s : outcome.states) {
        if (s.mark)
            states.SetMark(s.table, s.entry, *s.mark);
        if (s.comment)
            states.SetComment(s.table, s.entry, std::move(*s.comment));
    }
    // The changes are in gxt and the comments have been moved out, so their memory is released
    // before saving.
    outcome = {};
    // The GXT goes first; if the states then fail, the new GXT is already written and the status
    // is still 1.
    if (!SaveGxtFile(gxt, files[2], err))
        return 1;
    return SaveStatesBeside(files[2], states, err) ? 0 : 1;
}
