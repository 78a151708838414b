// SPDX-License-Identifier: MIT

#include "memory/transfer.h"

#include <optional>
#include <string_view>

#include "gxt/gxt.h"
#include "gxt/savefile.h"
#include "text/key.h"
#include "text/pairing.h"

namespace memory {

// Moves translations between GXT files, TMX files and the memory. UnitsOfPair pairs two GXT files
// and returns units without touching the memory, while ImportTmxFile turns each TMX pair into a
// unit in one batch. ExportTmxFile goes the other way, from the memory through TmxWriter into a
// SaveFile.
std::string PlainUtf8(std::string_view bytes)
{
    std::string shown, utf8;
    entrytext::ToShownBytes(bytes, Mode::Plain, shown);
    entrytext::AppendShownUtf8(shown, utf8);
    return utf8;
}

PairUnits UnitsOfPair(const GXT& translation, const GXT& original, Mode mode, const std::string& file, int64_t when)
{
    entrytext::Pairing pairing;
    pairing.Build(translation, original);
    PairUnits out;
    for (size_t t = 0; t < translation.TableCount(); ++t) {
        const std::string table = PlainUtf8(translation.TableName(t));
        for (size_t i = 0; i < translation.EntryCount(t); ++i) {
            const std::optional<std::string_view> from = pairing.OriginalText(original, t, i);
            const std::string_view text = translation.Text(t, i);
            // An entry without a counterpart in the original is not counted as untranslated
            // either.
            if (!from)
                continue;
            if (*from == text || from->empty() || text.empty()) {
                ++out.untranslated;
                continue;
            }
            out.units.push_back(
                UnitFromBytes(*from, text, mode, {file, table, entrytext::FormatKey(translation.Key(t, i))}, when));
        }
    }
    return out;
}

TmxImport ImportTmxFile(TranslationMemory& memory, const std::string& path, Mode mode, const std::string& file)
{
    // Taken once, so all units without a date of their own share one time.
    const int64_t now = Now();
    TranslationMemory::Batch batch(memory);
    TmxImport out;
    out.result = ReadTmxFile(path, kSourceLanguage, [&](const TmxPair& pair) {
        Origin origin = pair.origin;
        if (origin.file.empty())
            origin.file = file;
        Unit unit = UnitFromText(pair.source, pair.target, pair.mode.value_or(mode), std::move(origin),
                                 pair.when.value_or(now));
        unit.language = pair.language;
        if (!unit.bytes)
            ++out.unstorable;
        batch.Add(unit);
    });
    if (!out.result.ok) {
        // Returning without Commit stores nothing, so the count gathered so far is dropped too.
        out.unstorable = 0;
        return out;
    }
    batch.Commit();
    out.added = batch.Count();
    return out;
}

size_t ExportTmxFile(TranslationMemory& memory, const std::string& path)
{
    size_t units = 0;
    SaveFile file(path);
    TmxWriter writer([&file](std::string_view bytes) { file.Write(bytes.data(), bytes.size()); }, kSourceLanguage);
    memory.ForEach([&](const Unit& unit) {
        writer.Add(unit);
        ++units;
    });
    // Must come before the commit, as it writes the last buffered piece and the closing tags.
    writer.Finish();
    file.Commit();
    return units;
}

}  // namespace memory
