// SPDX-License-Identifier: MIT

#include "cli/memory_commands.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <ostream>

#include "exchange/po.h"
#include "gxt/bytefile.h"
#include "gxt/gxt.h"
#include "memory/location.h"
#include "memory/memory.h"
#include "memory/tmx.h"
#include "memory/transfer.h"

namespace {

using memory::Mode;
using memory::TranslationMemory;

// Fills the translation memory from GXT pairs, TMX and PO files, and writes it out as TMX.
// RunMemory gathers the arguments into a MemoryArgs and checks them, and only then lets WithMemory
// open the memory and run the handler for the subcommand. Handlers print counts on out and reasons
// on err, and their status passes through WithMemory unchanged. Errors of the memory itself are
// caught in WithMemory, so a handler deals only with its own files.
struct MemoryArgs {
    std::string subcommand;
    std::vector<std::string> files;
    std::string memoryPath;
    // Accepted for add alone, which cannot run without it.
    std::string original;
    bool japanese = false;
};

// Plural(1, "unit", "units") gives "1 unit"; zero takes the plural, "0 units".
std::string Plural(size_t n, const char* one, const char* many)
{
    return std::to_string(n) + ' ' + (n == 1 ? one : many);
}

// The translated entries of a pair of GXT files.
int Add(const MemoryArgs& a, TranslationMemory& tm, std::ostream& out, std::ostream& err)
{
    GXT translation, original;
    if (!LoadGxtFile(a.files[0], translation, err) || !LoadGxtFile(a.original, original, err))
        return 1;
    // Both files are loaded before this, so a failed read leaves the memory untouched. The units
    // name the translation's file without its directories.
    const memory::PairUnits pair = memory::UnitsOfPair(translation, original, a.japanese ? Mode::Subtitle : Mode::Plain,
                                                       FileName(a.files[0]), memory::Now());
    tm.Add(pair.units);
    out << Plural(pair.units.size(), "unit", "units") << " added, " << pair.untranslated << " untranslated\n";
    return 0;
}

int ImportTmx(const MemoryArgs& a, TranslationMemory& tm, std::ostream& out, std::ostream& err)
{
    const std::string& in = a.files[0];
    const memory::TmxImport imported =
        memory::ImportTmxFile(tm, in, a.japanese ? Mode::Subtitle : Mode::Plain, FileName(in));
    const memory::TmxResult& result = imported.result;
    if (!result.ok) {
        // Line zero means the failure has no place in the file, so the message takes the program's
        // prefix instead of file:line.
        if (result.line)
            err << in << ':' << result.line << ": error: " << result.error << '\n';
        else
            err << "tekimo-cli: " << in << ": " << result.error << '\n';
        err << "tekimo-cli: " << in << ": nothing imported\n";
        return 1;
    }
    out << Plural(imported.added, "unit", "units") << " imported, " << imported.unstorable
        << " not storable in their mode\n";
    return 0;
}

// Units are collected while ReadPo runs and reach the memory only after the whole file has been
// read. A syntax error halfway through therefore adds nothing, though the callback has already
// seen earlier records.
int ImportPo(const MemoryArgs& a, TranslationMemory& tm, std::ostream& out, std::ostream& err)
{
    const std::string& in = a.files[0];
    std::string text;
    if (!ReadTextFile(in, text, err))
        return 1;
    // Taken once, so that the units of one import share the same time.
    const int64_t now = memory::Now();
    const std::string file = FileName(in);
    std::vector<memory::Unit> units;
    size_t skipped = 0;
    const exchange::ReadResult result = exchange::ReadPo(text, [&](const exchange::Record& r) {
        // Only a finished pair is worth storing: a fuzzy record, an empty translation, or a
        // missing or empty original is counted and passed over.
        if (r.fuzzy || r.text.empty() || !r.original || r.original->empty()) {
            ++skipped;
            return;
        }
        // Table and key are filled in only for an identified record; otherwise both stay empty and
        // the origin names just the file.
        memory::Origin origin{file, r.identified ? std::string(r.table) : std::string(),
                              r.identified ? std::string(r.key) : std::string()};
        // Original and translation are copied into strings of their own, and the mode comes from
        // the record.
        units.push_back(
            memory::UnitFromText(std::string(*r.original), std::string(r.text), r.mode, std::move(origin), now));
    });
    if (!result.ok) {
        err << in << ':' << result.line << ": error: " << result.error << '\n'
            << "tekimo-cli: " << in << ": nothing imported\n";
        return 1;
    }
    // The units no longer need the file's text, so it is released before the memory grows.
    text = std::string();
    tm.Add(units);
    out << Plural(units.size(), "unit", "units") << " imported, " << skipped << " fuzzy or untranslated skipped\n";
    return 0;
}

// Only FileError is handled here, since it concerns the TMX file; a MemoryError goes on to
// WithMemory.
int Export(const MemoryArgs& a, TranslationMemory& tm, std::ostream& out, std::ostream& err)
{
    const std::string& path = a.files[0];
    size_t units = 0;
    try {
        units = memory::ExportTmxFile(tm, path);
    } catch (const FileError& e) {
        err << "tekimo-cli: " << path << ": cannot write: " << (e.errnum() ? std::strerror(e.errnum()) : e.what())
            << '\n';
        return 1;
    }
    out << Plural(units, "unit", "units") << " exported\n";
    return 0;
}

// Only s is lowered, so tail must be given in lower case: "A.TMX" ends with ".tmx", but nothing
// ends with ".TMX".
bool EndsWith(const std::string& s, std::string_view tail)
{
    // Without this test the subtraction below would wrap round for a name shorter than tail.
    if (s.size() < tail.size())
        return false;
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // bytes of UTF-8 names can have.
    for (size_t i = 0; i < tail.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - tail.size() + i])) != tail[i])
            return false;
    return true;
}

}  // namespace

// Opens the memory for the length of one call to run; tm closes when the try block is left, so run
// must not keep the reference. Exceptions from opening and from run are caught alike and end in
// status 1.
int WithMemory(const std::string& memoryOption, std::ostream& err,
               const std::function<int(memory::TranslationMemory&)>& run)
{
    // A path given with --memory wins; the default is worked out only without one.
    const std::string path = !memoryOption.empty()
                                 ? memoryOption
                                 : memory::DefaultMemoryPath(memory::ProgramPath(), TEKIMO_INSTALL_BINDIR,
                                                             [](const char* name) { return std::getenv(name); });
    if (path.empty()) {
        err << "tekimo-cli: no place for the translation memory (no HOME); name one with --memory\n";
        return 1;
    }
    try {
        TranslationMemory tm(path);
        return run(tm);
    } catch (const memory::MemoryError& e) {
        err << "tekimo-cli: " << e.what() << '\n';
    } catch (const std::bad_alloc&) {
        err << "tekimo-cli: " << path << ": out of memory\n";
    }
    return 1;
}

int RunMemory(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, const UsageError& usage)
{
    MemoryArgs a;
    if (args.size() < 2)
        return usage();
    a.subcommand = args[1];
    const bool add = a.subcommand == "add", import = a.subcommand == "import", exporting = a.subcommand == "export";
    if (!add && !import && !exporting)
        return usage();
    for (size_t i = 2; i < args.size(); ++i) {
        // The empty() tests let a value option be given once: a second --memory falls through to
        // the '-' branch and ends in usage. So do --original outside add and --japanese with
        // export.
        if (args[i] == "--memory" && i + 1 < args.size() && a.memoryPath.empty())
            a.memoryPath = args[++i];
        else if (args[i] == "--original" && add && i + 1 < args.size() && a.original.empty())
            a.original = args[++i];
        else if (args[i] == "--japanese" && !exporting)
            a.japanese = true;
        else if (!args[i].empty() && args[i][0] == '-' && args[i] != "-")
            return usage();
        else
            a.files.push_back(args[i]);
    }
    if (a.files.size() != 1 || (add && a.original.empty()))
        return usage();
    // The endings matter only for import and export; add takes a file of any name.
    const bool tmx = EndsWith(a.files[0], ".tmx"), po = EndsWith(a.files[0], ".po");
    if ((import && !tmx && !po) || (exporting && !tmx)) {
        err << "tekimo-cli: " << a.files[0] << ": the name must end in " << (import ? ".tmx or .po" : ".tmx") << '\n';
        return 2;
    }
    return WithMemory(a.memoryPath, err, [&](TranslationMemory& tm) {
        if (add)
            return Add(a, tm, out, err);
        // The check above has made sure that an import which is not TMX is PO.
        if (import)
            return tmx ? ImportTmx(a, tm, out, err) : ImportPo(a, tm, out, err);
        return Export(a, tm, out, err);
    });
}
