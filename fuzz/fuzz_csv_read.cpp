// Feeds arbitrary bytes to the CSV reader and the matcher. Every text the reader
// hands on is valid UTF-8, and a file it accepts, written again from what it read,
// reads back to the same tables, keys and texts.

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "exchange/csv.h"
#include "exchange/exchange.h"

namespace {

struct Kept {
    std::string table, key, text;
    std::optional<std::string> original;
    bool operator==(const Kept&) const = default;
};

std::vector<Kept> ReadAll(std::string_view file, exchange::ReadResult& result, exchange::Matcher* matcher)
{
    std::vector<Kept> kept;
    result = exchange::ReadCsv(file, [&](const exchange::Record& r) {
        for (std::string_view s : {r.table, r.key, r.text, r.original.value_or("")})
            if (exchange::FindInvalidUtf8(s) != std::string_view::npos)
                std::abort();
        if (matcher)
            matcher->Add(r);
        if (r.identified && exchange::ParseKey(r.key))
            kept.push_back({std::string(r.table), std::string(r.key), std::string(r.text),
                            r.original ? std::optional<std::string>(*r.original) : std::nullopt});
    });
    return kept;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    exchange::Matcher matcher({{"MAIN", {1, 2, 3}}, {"SIDE", {0xFFFFFFFF}}}, false);
    exchange::ReadResult result;
    const std::vector<Kept> kept = ReadAll(file, result, &matcher);
    matcher.Finish();
    if (!result.ok)
        return 0;

    exchange::Header header;
    header.mode = result.mode;
    std::string again;
    exchange::CsvWriter writer(header, [&again](std::string_view bytes) { again.append(bytes); });
    for (const Kept& k : kept) {
        exchange::Entry entry;
        entry.table = k.table;
        entry.key = k.key;
        entry.original = k.original;
        entry.text = k.text;
        entry.status = k.original ? exchange::Status::Translated : exchange::Status::NoOriginal;
        writer.Add(entry);
    }
    writer.Finish();
    exchange::ReadResult second;
    if (ReadAll(again, second, nullptr) != kept || !second.ok || second.mode != result.mode)
        std::abort();
    return 0;
}
