// SPDX-License-Identifier: MIT

#include "gxtimage.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace gxttest {

namespace {

// The field is always 8 bytes: longer names are cut, shorter ones filled with zeros, and a name of
// exactly 8 has no closing zero.
void AppendName(std::vector<uint8_t>& out, const std::string& name)
{
    std::string field = name.substr(0, 8);
    field.resize(8, '\0');
    AppendText(out, field);
}

// Builds one table's record: its name, the key block, then the text block. The texts are laid out
// first because the key entries need their offsets. index is the table's place in the directory,
// by which recordNames is looked up; a padTo of 1 means no padding.
std::vector<uint8_t> Record(const Table& table, size_t index, const Layout& layout, size_t padTo)
{
    std::string data;
    if (!layout.unusedText.empty())
        data += layout.unusedText + '\0';
    // Indexed by entry, not by storage order, so the key entries below stay in entry order however
    // the texts are stored.
    std::vector<uint32_t> offsets(table.entries.size());
    std::vector<size_t> order(table.entries.size());
    std::iota(order.begin(), order.end(), size_t(0));
    if (layout.textsReversed)
        std::reverse(order.begin(), order.end());
    std::map<std::string, uint32_t> stored;
    for (size_t i : order) {
        const std::string& text = table.entries[i].text;
        if (layout.shareEqualTexts && stored.count(text)) {
            offsets[i] = stored[text];
            continue;
        }
        // A text starts where the data ends so far: in the worked example Hi gets 0 and OK gets 3.
        // Unused text in front shifts them all.
        offsets[i] = uint32_t(data.size());
        stored[text] = offsets[i];
        data += text + '\0';
    }
    // If the last text stored is empty, this leaves its offset equal to the data size, which is
    // outside the data.
    if (layout.lastTextOpen && !data.empty())
        data.pop_back();

    std::vector<uint8_t> out;
    // Goes by the directory name, so a recordNames entry for MAIN has no effect.
    if (table.name != "MAIN") {
        const auto own = layout.recordNames.find(index);
        AppendName(out, own != layout.recordNames.end() ? own->second : table.name);
    }
    AppendText(out, "TKEY");
    AppendWord(out, uint32_t(8 * table.entries.size() + layout.keyExtra.size()));
    for (size_t i = 0; i < table.entries.size(); ++i) {
        AppendWord(out, offsets[i]);
        AppendWord(out, table.entries[i].key);
    }
    out.insert(out.end(), layout.keyExtra.begin(), layout.keyExtra.end());
    AppendText(out, "TDAT");
    if (padTo > 1) {
        // The 4 is the size word not yet appended. MAIN of the worked example has 28 + 4 + 6 = 38
        // bytes, so padding to 4 adds 2 zeros and T becomes 8; the outer remainder gives 0 when
        // the length already fits. These zeros also close a last text left open above.
        const size_t length = out.size() + 4 + data.size();
        data.resize(data.size() + (padTo - length % padTo) % padTo, '\0');
    }
    AppendWord(out, uint32_t(data.size()));
    AppendText(out, data);
    return out;
}

}  // namespace

// Lowest byte first whatever the machine's own order: 0x00080004 becomes 04 00 08 00.
void AppendWord(std::vector<uint8_t>& bytes, uint32_t word)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(uint8_t(word >> (8 * i)));
}

void AppendText(std::vector<uint8_t>& bytes, std::string_view text)
{
    bytes.insert(bytes.end(), text.begin(), text.end());
}

// Writes the directory with offsets of 0 and fills in each one when its record is placed, since
// alignment and record order decide the offset only then.
std::vector<uint8_t> BuildFile(const std::vector<Table>& tables, const Layout& layout)
{
    // An order that is given must list every table once: a table left out keeps offset 0 and has
    // no record in the file.
    std::vector<size_t> order = layout.recordOrder;
    if (order.empty()) {
        order.resize(tables.size());
        std::iota(order.begin(), order.end(), size_t(0));
    }
    std::vector<std::vector<uint8_t>> records(tables.size());
    for (size_t t = 0; t < tables.size(); ++t)
        records[t] = Record(tables[t], t, layout, layout.padCountedInText ? layout.align : 1);

    std::vector<uint8_t> out;
    AppendWord(out, layout.magic);
    AppendText(out, "TABL");
    AppendWord(out, uint32_t(12 * tables.size() + layout.dirExtra.size()));
    const size_t directory = out.size();
    for (const Table& table : tables) {
        AppendName(out, table.name);
        AppendWord(out, 0);  // filled in below
    }
    out.insert(out.end(), layout.dirExtra.begin(), layout.dirExtra.end());
    for (size_t t : order) {
        // align must not be 0, as it is a divisor here. With an align of 4, a record due at 0x4A
        // moves to 0x4C.
        while (out.size() % layout.align)
            out.push_back(0);
        // The offset follows the 8-byte name in its 12-byte entry: for table 1 that is 12 + 12 + 8
        // = 0x20.
        PutWord(out, directory + 12 * t + 8, uint32_t(out.size()));
        out.insert(out.end(), records[t].begin(), records[t].end());
    }
    return out;
}

// Copies every text into a string of its own, so the result stays valid when gxt is changed or
// destroyed.
std::vector<Table> Contents(const GXT& gxt)
{
    std::vector<Table> tables;
    for (size_t t = 0; t < gxt.TableCount(); ++t) {
        Table table{gxt.TableName(t), {}};
        for (size_t i = 0; i < gxt.EntryCount(t); ++i)
            table.entries.push_back({gxt.Key(t, i), std::string(gxt.Text(t, i))});
        tables.push_back(std::move(table));
    }
    return tables;
}

int ReadBytes(GXT& gxt, const std::vector<uint8_t>& bytes, const WarningSink& warn)
{
    MemoryFile file(bytes);
    return gxt.Read(file, warn);
}

std::vector<uint8_t> WriteBytes(GXT& gxt)
{
    MemoryFile file;
    gxt.Write(file);
    return file.bytes();
}

// Takes the highest byte first and shifts it up, so 4A 00 00 00 gives 0x4A. at() throws if the
// word runs past the end.
uint32_t WordAt(const std::vector<uint8_t>& bytes, size_t offset)
{
    uint32_t word = 0;
    for (int i = 3; i >= 0; --i)
        word = (word << 8) | bytes.at(offset + i);
    return word;
}

// Overwrites in place and never grows the vector; at() throws past the end, with the bytes before
// that already changed.
void PutWord(std::vector<uint8_t>& bytes, size_t offset, uint32_t word)
{
    for (int i = 0; i < 4; ++i)
        bytes.at(offset + i) = uint8_t(word >> (8 * i));
}

// Must describe the same tables as ExampleBytes, byte for byte once built; change the two
// together.
std::vector<Table> ExampleTables()
{
    return {{"MAIN", {{0x11111111, "Hi"}, {0x22222222, "OK"}}}, {"ABC", {{0x33333333, "Yes"}}}};
}

const std::vector<uint8_t>& ExampleBytes()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference;
    // tests that damage the file copy it first. A change of any length moves the offsets behind
    // it: MAIN's record takes 38 bytes from 0x24, which puts ABC at 0x4A.
    static const std::vector<uint8_t> bytes = {
        0x04, 0x00, 0x08, 0x00,                          // 0x00 dwMagic
        0x54, 0x41, 0x42, 0x4C,                          // 0x04 "TABL"
        0x18, 0x00, 0x00, 0x00,                          // 0x08 D = 24
        0x4D, 0x41, 0x49, 0x4E, 0x00, 0x00, 0x00, 0x00,  // 0x0C MAIN
        0x24, 0x00, 0x00, 0x00,                          // 0x14 its offset
        0x41, 0x42, 0x43, 0x00, 0x00, 0x00, 0x00, 0x00,  // 0x18 ABC
        0x4A, 0x00, 0x00, 0x00,                          // 0x20 its offset
        0x54, 0x4B, 0x45, 0x59,                          // 0x24 "TKEY"
        0x10, 0x00, 0x00, 0x00,                          // 0x28 K = 16
        0x00, 0x00, 0x00, 0x00, 0x11, 0x11, 0x11, 0x11,  // 0x2C
        0x03, 0x00, 0x00, 0x00, 0x22, 0x22, 0x22, 0x22,  // 0x34
        0x54, 0x44, 0x41, 0x54,                          // 0x3C "TDAT"
        0x06, 0x00, 0x00, 0x00,                          // 0x40 T = 6
        0x48, 0x69, 0x00, 0x4F, 0x4B, 0x00,              // 0x44 Hi, OK
        0x41, 0x42, 0x43, 0x00, 0x00, 0x00, 0x00, 0x00,  // 0x4A ABC
        0x54, 0x4B, 0x45, 0x59,                          // 0x52 "TKEY"
        0x08, 0x00, 0x00, 0x00,                          // 0x56 K = 8
        0x00, 0x00, 0x00, 0x00, 0x33, 0x33, 0x33, 0x33,  // 0x5A
        0x54, 0x44, 0x41, 0x54,                          // 0x62 "TDAT"
        0x04, 0x00, 0x00, 0x00,                          // 0x66 T = 4
        0x59, 0x65, 0x73, 0x00,                          // 0x6A Yes
    };
    return bytes;
}

}  // namespace gxttest
