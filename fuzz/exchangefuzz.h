// SPDX-License-Identifier: MIT

#pragma once

// What the PO and CSV fuzz targets hold a reader to, on arbitrary bytes: every text
// it hands on is valid UTF-8; the import into a small table set counts each record
// once and changes only entries that exist, into texts without a zero byte; and a
// file it accepts, written again from what it read, reads back to the same tables,
// keys and texts.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "check.h"
#include "exchange/csv.h"
#include "exchange/po.h"
#include "exchange/tables.h"
#include "gxtimage.h"
#include "text/utf8.h"

namespace exchangefuzz {

struct Kept {
    std::string table, key, text;
    std::optional<std::string> original;
    bool operator==(const Kept&) const = default;
};

inline exchange::ReadResult Read(exchange::Format format, std::string_view file, const exchange::RecordSink& sink)
{
    return format == exchange::Format::Csv ? exchange::ReadCsv(file, sink) : exchange::ReadPo(file, sink);
}

inline std::vector<Kept> ReadAll(exchange::Format format, std::string_view file, exchange::ReadResult& result,
                                 exchange::Importer* importer, size_t& records)
{
    std::vector<Kept> kept;
    result = Read(format, file, [&](const exchange::Record& r) {
        for (std::string_view s : {r.table, r.key, r.text, r.original.value_or("")})
            Check(entrytext::FindInvalidUtf8(s) == std::string_view::npos, "a text is valid UTF-8");
        ++records;
        if (importer)
            importer->Add(r);
        if (r.identified && exchange::ParseFileKey(r.key))  // what a writer is given
            kept.push_back({std::string(r.table), std::string(r.key), std::string(r.text),
                            r.original ? std::optional<std::string>(*r.original) : std::nullopt});
    });
    return kept;
}

// Tables the records may name, with texts that show losslessly and texts that do not.
inline const GXT& Target()
{
    static const GXT gxt = [] {
        GXT g;
        gxttest::ReadBytes(g, gxttest::BuildFile({
                                  {"MAIN", {{1, "ABC"}, {2, "\x80\x81~r~"}, {3, "\xB0\xDF"}}},
                                  {"A/$B", {{0xFFFFFFFF, ""}}},
                                  {"SIDE", {{0, "\x82\xA0"}}},
                              }));
        return g;
    }();
    return gxt;
}

inline int Run(exchange::Format format, const uint8_t* data, size_t size)
{
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    const GXT& target = Target();
    exchange::Importer importer(target, size);
    exchange::ReadResult result;
    size_t records = 0;
    const std::vector<Kept> kept = ReadAll(format, file, result, &importer, records);
    const exchange::ImportResult imported = importer.Finish(result);
    if (!result.ok) {
        Check(imported.changes.empty() && imported.problems.empty(), "a refused file changes nothing");
        return 0;
    }
    Check(imported.changes.size() + imported.unchanged + imported.skipped == records, "each record counted once");
    for (const exchange::Change& c : imported.changes) {
        Check(c.table < target.TableCount() && c.entry < target.EntryCount(c.table), "a change names an entry");
        const std::string_view bytes = imported.Bytes(c);
        Check(!bytes.empty() && bytes.find('\0') == std::string_view::npos, "a change's text has no zero byte");
        Check(bytes != target.Text(c.table, c.entry), "a change changes something");
    }

    exchange::Header header;
    header.mode = result.mode;
    header.withOriginal = true;
    std::string again;
    const auto writer = exchange::MakeWriter(format, header, [&again](std::string_view bytes) { again.append(bytes); });
    for (const Kept& k : kept) {
        exchange::Entry entry;
        entry.table = k.table;
        entry.key = k.key;
        entry.original = k.original;
        entry.text = k.text;
        entry.status = k.original ? exchange::Status::Translated : exchange::Status::NoOriginal;
        writer->Add(entry);
    }
    writer->Finish();
    exchange::ReadResult second;
    size_t ignored = 0;
    Check(ReadAll(format, again, second, nullptr, ignored) == kept, "a file written again reads back the same");
    Check(second.ok && second.mode == result.mode, "a file written again is accepted in the same mode");
    return 0;
}

}  // namespace exchangefuzz
