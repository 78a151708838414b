// SPDX-License-Identifier: MIT
// The writer's round trip. The input is a recipe rather than a file: tables, keys
// and texts, one of the layouts that files in the wild use, and edits. The file so
// built must read as the recipe's tables; after the edits, the writer must lay it
// out as a fresh file of the edited tables, which reads back to the same tables
// and writes the same bytes again.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "check.h"
#include "gxt/gxt.h"
#include "gxtimage.h"

using namespace gxttest;

namespace {

std::string Text(FuzzedDataProvider& in, size_t maxLength)
{
    std::string text = in.ConsumeRandomLengthString(maxLength);
    std::erase(text, '\0');  // a text ends at its first zero byte
    return text;
}

std::vector<uint8_t> Bytes(FuzzedDataProvider& in, size_t maxLength)
{
    return in.ConsumeBytes<uint8_t>(in.ConsumeIntegralInRange<size_t>(0, maxLength));
}

std::vector<Table> Tables(FuzzedDataProvider& in)
{
    std::vector<Table> tables(in.ConsumeIntegralInRange<size_t>(0, 6));
    for (Table& table : tables) {
        table.name = in.ConsumeIntegralInRange(0, 3) == 0 ? "MAIN" : Text(in, 8).substr(0, 8);
        table.entries.resize(in.ConsumeIntegralInRange<size_t>(0, 24));
        for (Entry& entry : table.entries) {
            entry.key = in.ConsumeIntegral<uint32_t>();
            // Short texts from a few bytes, so that equal texts (which a layout may
            // store once) are common.
            entry.text = in.ConsumeBool() ? std::string(in.ConsumeIntegralInRange(0, 2), 'a') : Text(in, 48);
        }
    }
    return tables;
}

Layout Arrangement(FuzzedDataProvider& in, size_t tableCount)
{
    Layout layout;
    if (in.ConsumeBool())
        layout.magic = in.ConsumeIntegral<uint32_t>();
    // The words that name another layout are refused, not read: the earlier games'
    // tags at offset 0 and 16 bits per character.
    if (layout.magic == kTagTABL || layout.magic == kTagTKEY || layout.magic >> 16 == 16)
        layout.magic = kMagicSanAndreas;
    layout.recordOrder.resize(tableCount);
    for (size_t t = 0; t < tableCount; ++t)
        layout.recordOrder[t] = t;
    for (size_t t = tableCount; t > 1; --t)
        std::swap(layout.recordOrder[t - 1], layout.recordOrder[in.ConsumeIntegralInRange<size_t>(0, t - 1)]);
    layout.align = uint32_t(1) << in.ConsumeIntegralInRange(0, 4);
    layout.padCountedInText = in.ConsumeBool();
    layout.textsReversed = in.ConsumeBool();
    layout.shareEqualTexts = in.ConsumeBool();
    if (in.ConsumeBool())
        layout.unusedText = Text(in, 16);
    layout.lastTextOpen = in.ConsumeBool();
    layout.dirExtra = Bytes(in, 11);
    layout.keyExtra = Bytes(in, 7);
    for (size_t t = 0; t < tableCount; ++t)
        if (in.ConsumeIntegralInRange(0, 7) == 0)
            layout.recordNames[t] = in.ConsumeBytesAsString(8);
    return layout;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    std::vector<Table> tables = Tables(in);
    const Layout layout = Arrangement(in, tables.size());
    if (layout.lastTextOpen)  // an empty text without its zero would be no text at all
        for (Table& table : tables)
            for (Entry& entry : table.entries)
                if (entry.text.empty())
                    entry.text = "~";

    GXT gxt;
    Check(ReadBytes(gxt, BuildFile(tables, layout)) != 0, "a file laid out as files are is read");
    Check(Contents(gxt) == tables, "it reads as the tables it was built from");

    const size_t edits = in.ConsumeIntegralInRange(0, 8);
    for (size_t e = 0; e < edits && !tables.empty(); ++e) {
        const size_t t = in.ConsumeIntegralInRange<size_t>(0, tables.size() - 1);
        if (tables[t].entries.empty())
            continue;
        const size_t i = in.ConsumeIntegralInRange<size_t>(0, tables[t].entries.size() - 1);
        tables[t].entries[i].text = Text(in, 64);
        gxt.SetText(t, i, tables[t].entries[i].text);
    }

    // Records back to back in directory order, texts in entry order each stored
    // once; what the file keeps beyond the tables (leading word, extra bytes,
    // record names) kept.
    const std::vector<uint8_t> first = WriteBytes(gxt);
    Check(first == BuildFile(tables, {.magic = layout.magic,
                                      .dirExtra = layout.dirExtra,
                                      .keyExtra = layout.keyExtra,
                                      .recordNames = layout.recordNames}),
          "the writer lays the edited tables out as a fresh file");

    GXT again;
    Check(ReadBytes(again, first) != 0, "what was written is read");
    Check(Contents(again) == tables, "what was written reads as the edited tables");
    Check(WriteBytes(again) == first, "written again, the same bytes");
    return 0;
}
