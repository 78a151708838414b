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
#include "gxt/savefile.h"
#include "memory/location.h"
#include "memory/memory.h"
#include "memory/tmx.h"
#include "text/key.h"
#include "text/pairing.h"

namespace {

using memory::Mode;
using memory::TranslationMemory;

// The originals of a game's GXT files are English.
constexpr const char* kSourceLanguage = "en";

struct MemoryArgs {
    std::string subcommand;
    std::vector<std::string> files;
    std::string memoryPath;
    std::string original;
    bool japanese = false;
};

std::string MemoryPath(const MemoryArgs& a)
{
    if (!a.memoryPath.empty())
        return a.memoryPath;
    return memory::DefaultMemoryPath(memory::ProgramPath(), TEKIMO_INSTALL_BINDIR,
                                     [](const char* name) { return std::getenv(name); });
}

std::string Plural(size_t n, const char* one, const char* many)
{
    return std::to_string(n) + ' ' + (n == 1 ? one : many);
}

std::string ShownUtf8(std::string_view bytes)
{
    std::string shown, utf8;
    entrytext::ToShownBytes(bytes, Mode::Plain, shown);
    entrytext::AppendShownUtf8(shown, utf8);
    return utf8;
}

// The translated entries of a pair of GXT files: an entry whose bytes differ from its
// original's, neither of them empty.
int Add(const MemoryArgs& a, TranslationMemory& tm, std::ostream& out, std::ostream& err)
{
    GXT translation, original;
    if (!LoadGxtFile(a.files[0], translation, err) || !LoadGxtFile(a.original, original, err))
        return 1;
    entrytext::Pairing pairing;
    pairing.Build(translation, original);
    const Mode mode = a.japanese ? Mode::Subtitle : Mode::Plain;
    const std::string file = FileName(a.files[0]);
    const int64_t now = memory::Now();
    TranslationMemory::Batch batch(tm);
    size_t untranslated = 0;
    for (size_t t = 0; t < translation.TableCount(); ++t) {
        const std::string table = ShownUtf8(translation.TableName(t));
        for (size_t i = 0; i < translation.EntryCount(t); ++i) {
            const std::optional<std::string_view> from = pairing.OriginalText(original, t, i);
            const std::string_view text = translation.Text(t, i);
            if (!from)
                continue;
            if (*from == text || from->empty() || text.empty()) {
                ++untranslated;
                continue;
            }
            batch.Add(memory::UnitFromBytes(*from, text, mode,
                                            {file, table, entrytext::FormatKey(translation.Key(t, i))}, now));
        }
    }
    batch.Commit();
    out << Plural(batch.Count(), "unit", "units") << " added, " << untranslated << " untranslated\n";
    return 0;
}

int ImportTmx(const MemoryArgs& a, TranslationMemory& tm, std::ostream& out, std::ostream& err)
{
    const std::string& in = a.files[0];
    const Mode mode = a.japanese ? Mode::Subtitle : Mode::Plain;
    const int64_t now = memory::Now();
    const std::string file = FileName(in);
    TranslationMemory::Batch batch(tm);
    size_t unstorable = 0;
    const memory::TmxResult result = memory::ReadTmxFile(in, kSourceLanguage, [&](const memory::TmxPair& pair) {
        memory::Origin origin = pair.origin;
        if (origin.file.empty())
            origin.file = file;
        memory::Unit unit = memory::UnitFromText(pair.source, pair.target, pair.mode.value_or(mode), std::move(origin),
                                                 pair.when.value_or(now));
        unit.language = pair.language;
        if (!unit.bytes)
            ++unstorable;
        batch.Add(unit);
    });
    if (!result.ok) {
        if (result.line)
            err << in << ':' << result.line << ": error: " << result.error << '\n';
        else
            err << "tekimo-cli: " << in << ": " << result.error << '\n';
        err << "tekimo-cli: " << in << ": nothing imported\n";
        return 1;
    }
    batch.Commit();
    out << Plural(batch.Count(), "unit", "units") << " imported, " << unstorable << " not storable in their mode\n";
    return 0;
}

int ImportPo(const MemoryArgs& a, TranslationMemory& tm, std::ostream& out, std::ostream& err)
{
    const std::string& in = a.files[0];
    std::string text;
    if (!ReadTextFile(in, text, err))
        return 1;
    const int64_t now = memory::Now();
    const std::string file = FileName(in);
    std::vector<memory::Unit> units;
    size_t skipped = 0;
    const exchange::ReadResult result = exchange::ReadPo(text, [&](const exchange::Record& r) {
        if (r.fuzzy || r.text.empty() || !r.original || r.original->empty()) {
            ++skipped;
            return;
        }
        memory::Origin origin{file, r.identified ? std::string(r.table) : std::string(),
                              r.identified ? std::string(r.key) : std::string()};
        units.push_back(
            memory::UnitFromText(std::string(*r.original), std::string(r.text), r.mode, std::move(origin), now));
    });
    if (!result.ok) {
        err << in << ':' << result.line << ": error: " << result.error << '\n'
            << "tekimo-cli: " << in << ": nothing imported\n";
        return 1;
    }
    text = std::string();
    tm.Add(units);
    out << Plural(units.size(), "unit", "units") << " imported, " << skipped << " fuzzy or untranslated skipped\n";
    return 0;
}

int Export(const MemoryArgs& a, TranslationMemory& tm, std::ostream& out, std::ostream& err)
{
    const std::string& path = a.files[0];
    size_t units = 0;
    try {
        SaveFile file(path);
        memory::TmxWriter writer([&file](std::string_view bytes) { file.Write(bytes.data(), bytes.size()); },
                                 kSourceLanguage);
        tm.ForEach([&](const memory::Unit& unit) {
            writer.Add(unit);
            ++units;
        });
        writer.Finish();
        file.Commit();
    } catch (const FileError& e) {
        err << "tekimo-cli: " << path << ": cannot write: " << (e.errnum() ? std::strerror(e.errnum()) : e.what())
            << '\n';
        return 1;
    }
    out << Plural(units, "unit", "units") << " exported\n";
    return 0;
}

bool EndsWith(const std::string& s, std::string_view tail)
{
    if (s.size() < tail.size())
        return false;
    for (size_t i = 0; i < tail.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - tail.size() + i])) != tail[i])
            return false;
    return true;
}

}  // namespace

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
    const bool tmx = EndsWith(a.files[0], ".tmx"), po = EndsWith(a.files[0], ".po");
    if ((import && !tmx && !po) || (exporting && !tmx)) {
        err << "tekimo-cli: " << a.files[0] << ": the name must end in " << (import ? ".tmx or .po" : ".tmx") << '\n';
        return 2;
    }
    const std::string path = MemoryPath(a);
    if (path.empty()) {
        err << "tekimo-cli: no place for the translation memory (no HOME); name one with --memory\n";
        return 1;
    }
    try {
        TranslationMemory tm(path);
        if (add)
            return Add(a, tm, out, err);
        if (import)
            return tmx ? ImportTmx(a, tm, out, err) : ImportPo(a, tm, out, err);
        return Export(a, tm, out, err);
    } catch (const memory::MemoryError& e) {
        err << "tekimo-cli: " << e.what() << '\n';
    } catch (const std::bad_alloc&) {
        err << "tekimo-cli: " << path << ": out of memory\n";
    }
    return 1;
}
