// SPDX-License-Identifier: MIT
// The TMX reader on arbitrary bytes, streamed in pieces whose size the input's first
// byte picks: the same pairs, or the same error at the same line, as in one piece;
// and what it read, written by the writer, reads back as the same texts.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "check.h"
#include "memory/tmx.h"

namespace {

struct Read {
    memory::TmxResult result;
    std::vector<memory::TmxPair> pairs;
};

Read ReadInPieces(std::string_view bytes, size_t piece)
{
    Read read;
    size_t at = 0;
    read.result = memory::ReadTmx(
        [&](char* buffer, size_t size) {
            const size_t n = std::min({size, piece, bytes.size() - at});
            std::copy_n(bytes.data() + at, n, buffer);
            at += n;
            return n;
        },
        "en", [&read](const memory::TmxPair& pair) { read.pairs.push_back(pair); });
    return read;
}

bool SamePair(const memory::TmxPair& a, const memory::TmxPair& b)
{
    return a.line == b.line && a.source == b.source && a.target == b.target && a.language == b.language &&
           a.mode == b.mode && a.origin.file == b.origin.file && a.origin.table == b.origin.table &&
           a.origin.key == b.origin.key && a.when == b.when;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t piece = 1 + data[0] % 64;
    const std::string_view file(reinterpret_cast<const char*>(data) + 1, size - 1);
    const Read whole = ReadInPieces(file, file.size() + 1);
    const Read pieces = ReadInPieces(file, piece);
    Check(whole.result.ok == pieces.result.ok, "the pieces do not change the verdict");
    Check(whole.result.ok || whole.result.line == pieces.result.line, "nor the line of the error");
    if (whole.result.ok) {
        Check(whole.pairs.size() == pieces.pairs.size(), "nor the number of pairs");
        for (size_t i = 0; i < whole.pairs.size(); ++i)
            Check(SamePair(whole.pairs[i], pieces.pairs[i]), "nor a pair");
    }
    // An empty language (the old lang="" attribute) is read, but xml:lang="" is
    // refused, so such a file does not make the round trip.
    if (!whole.result.ok || std::any_of(whole.pairs.begin(), whole.pairs.end(),
                                        [](const memory::TmxPair& p) { return p.language.empty(); }))
        return 0;

    std::string written;
    memory::TmxWriter writer([&written](std::string_view bytes) { written += bytes; }, "en");
    for (const memory::TmxPair& pair : whole.pairs) {
        memory::Unit unit;
        unit.original = pair.source;
        unit.target = pair.target;
        unit.language = pair.language;
        unit.mode = pair.mode.value_or(memory::Mode::Plain);
        unit.origin = pair.origin;
        unit.when = pair.when.value_or(0);
        writer.Add(unit);
    }
    writer.Finish();
    const Read back = ReadInPieces(written, written.size() + 1);
    Check(back.result.ok, "what the writer writes reads");
    Check(back.pairs.size() == whole.pairs.size(), "every pair comes back");
    for (size_t i = 0; i < back.pairs.size(); ++i)
        Check(back.pairs[i].source == whole.pairs[i].source && back.pairs[i].target == whole.pairs[i].target,
              "its texts come back");
    return 0;
}
