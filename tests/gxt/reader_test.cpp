// SPDX-License-Identifier: MIT

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "allocprobe.h"
#include "gxt/gxt.h"
#include "gxtimage.h"

using namespace gxttest;

namespace {

std::string Name(const char (&field)[8])
{
    return std::string(field, strnlen(field, 8));
}

// Three tables with the things real files hold: empty texts, equal texts, an 8-byte
// name, tokens, bytes above 0x7F, keys out of order.
std::vector<Table> SampleTables()
{
    return {
        {"MAIN", {{0x0100, "Hello ~r~world~n~"}, {0x0200, ""}, {0x0300, "same"}, {0x0050, "same"}}},
        {"INTRO", {{0x1000, "~k~~PED_FIREWEAPON~"}, {0x2000, "\x81\x9f\xe0\xfc"}}},
        {"ABCDEFGH", {{0xFFFFFFFF, "last"}}},
    };
}

// A file of one MAIN table: these text data bytes, and a key entry of each
// (text offset, key), as they are.
std::vector<uint8_t> MainTableFile(const std::string& data,
                                   const std::vector<std::pair<uint32_t, uint32_t>>& offsetKeys)
{
    std::vector<uint8_t> bytes;
    AppendWord(bytes, kMagicSanAndreas);
    AppendText(bytes, "TABL");
    AppendWord(bytes, 12);
    AppendText(bytes, std::string("MAIN\0\0\0\0", 8));
    AppendWord(bytes, 24);
    AppendText(bytes, "TKEY");
    AppendWord(bytes, uint32_t(8 * offsetKeys.size()));
    for (const auto& [offset, key] : offsetKeys) {
        AppendWord(bytes, offset);
        AppendWord(bytes, key);
    }
    AppendText(bytes, "TDAT");
    AppendWord(bytes, uint32_t(data.size()));
    AppendText(bytes, data);
    return bytes;
}

}  // namespace

TEST(GxtRead, WorkedExample)
{
    ASSERT_EQ(BuildFile(ExampleTables()), ExampleBytes());  // the builder agrees with the bytes by hand
    GXT gxt;
    std::vector<std::string> warnings;
    ASSERT_NE(ReadBytes(gxt, ExampleBytes(), [&](const std::string& w) { warnings.push_back(w); }), 0);
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(gxt.dwMagic, kMagicSanAndreas);
    EXPECT_EQ(Contents(gxt), ExampleTables());
    EXPECT_EQ(gxt.tabl.pEntry[1].dwOffset, 0x4Au);
    EXPECT_EQ(Name(gxt.pTkey[0].szName), "MAIN");
    EXPECT_EQ(Name(gxt.pTkey[1].szName), "ABC");
    EXPECT_EQ(gxt.pTkey[0].pEntry[1].dwOffset, 3u);
    EXPECT_EQ(gxt.pTdat[0].dwSize, 6u);
    EXPECT_EQ(gxt.LastFailure().error, ReadError::None);
}

// Whatever the layout quirks of a file, the table set read is the same, and so is
// the file written from it: only the leading word and the records' own names, which
// the writer keeps as read, may differ.
TEST(GxtRead, LayoutQuirksGiveTheSameTableSet)
{
    const std::vector<Table> tables = SampleTables();
    struct Case {
        const char* what;
        Layout layout;
    };
    const std::vector<Case> cases = {
        {"as written", {}},
        {"records 4-byte aligned", {.align = 4}},
        {"padding counted in the text data", {.align = 4, .padCountedInText = true}},
        {"records in reverse order, 16-byte aligned", {.recordOrder = {2, 1, 0}, .align = 16}},
        {"texts stored out of entry order", {.textsReversed = true}},
        {"equal texts stored once", {.shareEqualTexts = true}},
        {"bytes no entry uses", {.unusedText = "stale text"}},
        {"last text without its zero", {.lastTextOpen = true}},
        {"records named apart from the directory", {.recordNames = {{1, "intro"}, {2, "ABCDEFG"}}}},
        {"another leading word", {.magic = 0x00080005}},
        {"everything at once",
         {.magic = 0x0008000A,
          .recordOrder = {1, 2, 0},
          .align = 4,
          .padCountedInText = true,
          .textsReversed = true,
          .shareEqualTexts = true,
          .unusedText = "x",
          .lastTextOpen = true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GXT gxt;
        ASSERT_NE(ReadBytes(gxt, BuildFile(tables, c.layout)), 0) << DescribeReadError(gxt.LastFailure().error);
        EXPECT_EQ(Contents(gxt), tables);
        EXPECT_EQ(gxt.dwMagic, c.layout.magic);
        EXPECT_EQ(WriteBytes(gxt), BuildFile(tables, {.magic = c.layout.magic, .recordNames = c.layout.recordNames}));
    }
}

// The reader finds text ends a block of 64 bytes at a time and takes texts stored in
// entry order and texts stored in any other order by different paths: texts of every
// length around the block size, ending on, before and after a block's end and at the
// end of the data, come out the same either way, and so do the bytes written.
TEST(GxtRead, TextsAcrossBlockEndsComeOutTheSameInEitherOrder)
{
    std::vector<Table> tables(1, {"MAIN", {}});
    std::vector<Entry>& entries = tables[0].entries;
    uint32_t key = 0;
    for (size_t length : {5, 0, 1, 62, 63, 64, 65, 126, 127, 128, 129, 200, 0, 63, 1})
        entries.push_back({key++, std::string(length, char('a' + key % 26))});
    for (size_t tail = 0; tail < 70; ++tail) {
        std::vector<Table> these = tables;
        these[0].entries.push_back({key, std::string(tail, 'z')});
        SCOPED_TRACE(tail);
        const std::vector<uint8_t> written = BuildFile(these);
        for (const Layout& layout : {Layout{}, Layout{.textsReversed = true}, Layout{.lastTextOpen = true},
                                     Layout{.textsReversed = true, .lastTextOpen = true}}) {
            if (tail == 0 && layout.lastTextOpen)
                continue;  // an empty last text left open would start at the end of the data
            GXT gxt;
            ASSERT_NE(ReadBytes(gxt, BuildFile(these, layout)), 0) << DescribeReadError(gxt.LastFailure().error);
            EXPECT_EQ(Contents(gxt), these);
            EXPECT_EQ(WriteBytes(gxt), written);
        }
    }
}

TEST(GxtRead, EdgeCasesOfTheLayout)
{
    {
        SCOPED_TRACE("empty directory");
        GXT gxt;
        const std::vector<uint8_t> bytes = BuildFile({});
        ASSERT_EQ(bytes.size(), 12u);
        ASSERT_NE(ReadBytes(gxt, bytes), 0);
        EXPECT_EQ(gxt.TableCount(), 0u);
        EXPECT_TRUE(gxt.pTkey.empty());
        EXPECT_TRUE(gxt.pTdat.empty());
    }
    {
        SCOPED_TRACE("MAIN not first: its record has no name wherever it stands");
        const std::vector<Table> tables = {{"ABC", {{1, "a"}}}, {"MAIN", {{2, "m"}}}, {"XYZ", {}}};
        const std::vector<uint8_t> bytes = BuildFile(tables);
        GXT gxt;
        ASSERT_NE(ReadBytes(gxt, bytes), 0);
        EXPECT_EQ(Contents(gxt), tables);
        EXPECT_EQ(Name(gxt.pTkey[1].szName), "MAIN");
        EXPECT_EQ(
            std::string(bytes.begin() + gxt.tabl.pEntry[1].dwOffset, bytes.begin() + gxt.tabl.pEntry[1].dwOffset + 4),
            "TKEY");
        EXPECT_EQ(gxt.EntryCount(2), 0u);
        EXPECT_EQ(gxt.pTdat[2].aText.GetSize(), 0u);
    }
    {
        SCOPED_TRACE("a directory name that is not MAIN but starts with it");
        const std::vector<Table> tables = {{"MAIN", {{1, "m"}}}, {"MAINX", {{2, "x"}}}, {"main", {{3, "y"}}}};
        GXT gxt;
        ASSERT_NE(ReadBytes(gxt, BuildFile(tables)), 0);
        EXPECT_EQ(Contents(gxt), tables);
    }
    {
        SCOPED_TRACE("shared text offsets give separate texts");
        GXT gxt;
        ASSERT_NE(ReadBytes(gxt, BuildFile(SampleTables(), {.shareEqualTexts = true})), 0);
        ASSERT_EQ(gxt.pTkey[0].pEntry[2].dwOffset, gxt.pTkey[0].pEntry[3].dwOffset);
        gxt.SetText(0, 2, "changed");
        EXPECT_EQ(gxt.Text(0, 2), "changed");
        EXPECT_EQ(gxt.Text(0, 3), "same");
    }
    {
        SCOPED_TRACE("the record's own name is kept, the directory's is the table's name");
        GXT gxt;
        ASSERT_NE(ReadBytes(gxt, BuildFile(ExampleTables(), {.recordNames = {{1, "OTHER"}}})), 0);
        EXPECT_EQ(gxt.TableName(1), "ABC");
        EXPECT_EQ(Name(gxt.pTkey[1].szName), "OTHER");
    }
    {
        SCOPED_TRACE("a table set read again holds only the new file");
        GXT gxt;
        ASSERT_NE(ReadBytes(gxt, BuildFile(SampleTables())), 0);
        ASSERT_NE(ReadBytes(gxt, ExampleBytes()), 0);
        EXPECT_EQ(Contents(gxt), ExampleTables());
    }
}

TEST(GxtRead, LeadingWordWarnsAndReadingGoesOn)
{
    struct Case {
        uint32_t magic;
        std::vector<std::string> warnings;
    };
    const Case cases[] = {
        {0x0008000A, {"GXT::dwMagic = 8000a"}},
        {0x00000000, {"GXT::dwMagic = 0"}},
        {0xFFFFFFFF, {"GXT::dwMagic = ffffffff"}},
        {kMagicSanAndreas, {}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = ExampleBytes();
        PutWord(bytes, 0, c.magic);
        GXT gxt;
        std::vector<std::string> warnings;
        ASSERT_NE(ReadBytes(gxt, bytes, [&](const std::string& w) { warnings.push_back(w); }), 0);
        EXPECT_EQ(warnings, c.warnings);
        EXPECT_EQ(Contents(gxt), ExampleTables());
        EXPECT_EQ(WriteBytes(gxt), bytes);
    }
    // The bytes of the example in the issue, and no sink at all.
    std::vector<uint8_t> bytes = ExampleBytes();
    bytes[0] = 0x0A;
    GXT gxt;
    std::vector<std::string> warnings;
    ASSERT_NE(ReadBytes(gxt, bytes, [&](const std::string& w) { warnings.push_back(w); }), 0);
    EXPECT_EQ(warnings, std::vector<std::string>{"GXT::dwMagic = 8000a"});
    EXPECT_NE(ReadBytes(gxt, bytes), 0);
}

TEST(GxtRead, ExtraBytesInSizesAreKeptAndWrittenBack)
{
    const Layout layout{.dirExtra = {1, 2, 3, 4, 5}, .keyExtra = {9, 8, 7}};
    const std::vector<uint8_t> bytes = BuildFile(ExampleTables(), layout);
    GXT gxt;
    ASSERT_NE(ReadBytes(gxt, bytes), 0);
    EXPECT_EQ(gxt.tabl.dwSize, 29u);
    EXPECT_EQ(gxt.TableCount(), 2u);
    EXPECT_EQ(gxt.tabl.extra, layout.dirExtra);
    EXPECT_EQ(gxt.pTkey[0].dwSize, 19u);
    EXPECT_EQ(gxt.EntryCount(0), 2u);
    EXPECT_EQ(gxt.pTkey[1].extra, layout.keyExtra);
    EXPECT_EQ(Contents(gxt), ExampleTables());
    const std::vector<uint8_t> written = WriteBytes(gxt);
    EXPECT_EQ(written, bytes);
    EXPECT_EQ(WordAt(written, 0x14), 12u + 29u);  // table 0 right behind the directory and its extra bytes
}

TEST(GxtRead, TextsEndAtTheirZeroOrAtTheEndOfTheData)
{
    // One table: two long texts, an entry inside one of them, an empty text and an
    // open last text, with entries that jump back and forth between them.
    std::string data = std::string(50000, 'a') + '\0' + std::string(40000, 'b') + '\0' + '\0' + "open";
    const uint32_t a = 0, b = 50001, inside = 20000, empty = 90002, open = 90003;
    std::vector<Entry> entries;
    for (int i = 0; i < 300; ++i)
        entries.push_back({uint32_t(i), i % 2 ? std::string(40000, 'b') : std::string(50000, 'a')});
    entries.push_back({1000, std::string(30000, 'a')});
    entries.push_back({1001, ""});
    entries.push_back({1002, "open"});

    std::vector<std::pair<uint32_t, uint32_t>> offsetKeys;
    for (size_t i = 0; i < entries.size(); ++i)
        offsetKeys.push_back({i < 300 ? (i % 2 ? b : a) : i == 300 ? inside : i == 301 ? empty : open, entries[i].key});
    const std::vector<uint8_t> bytes = MainTableFile(data, offsetKeys);

    GXT gxt;
    ASSERT_NE(ReadBytes(gxt, bytes), 0) << DescribeReadError(gxt.LastFailure().error);
    const std::vector<Table> expected = {{"MAIN", entries}};
    EXPECT_EQ(Contents(gxt), expected);
    // Written as separate copies, each closed by a zero, and read back the same.
    GXT again;
    ASSERT_NE(ReadBytes(again, WriteBytes(gxt)), 0);
    EXPECT_EQ(Contents(again), expected);
}

// A text without its zero runs to the end of its table's data: allowed, but each
// entry that points into such a tail is counted, so that the user can be told.
TEST(GxtRead, TextsWithoutTheirZeroAreCounted)
{
    // One MAIN table of these text data bytes, an entry at each offset.
    auto oneTable = [](const std::string& data, const std::vector<uint32_t>& offsets) {
        std::vector<std::pair<uint32_t, uint32_t>> offsetKeys;
        for (size_t i = 0; i < offsets.size(); ++i)
            offsetKeys.push_back({offsets[i], uint32_t(i)});
        return MainTableFile(data, offsetKeys);
    };
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        size_t unterminated;
    } cases[] = {
        {"every text closed", BuildFile(SampleTables()), 0},
        {"the last text of each table open", BuildFile(SampleTables(), {.lastTextOpen = true}), 3},
        {"the same, stored in reverse", BuildFile(SampleTables(), {.textsReversed = true, .lastTextOpen = true}), 3},
        {"entries into the open tail, in order", oneTable(std::string("A\0BCD", 5), {0, 2, 3, 4}), 3},
        {"the same, out of order", oneTable(std::string("A\0BCD", 5), {4, 0, 3, 2}), 3},
        {"a zero as the last byte", oneTable(std::string("A\0BC\0", 6), {0, 2, 3}), 0},
        {"no zero at all", oneTable("ABC", {0, 1, 2, 0}), 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GXT gxt;
        ASSERT_NE(ReadBytes(gxt, c.bytes), 0) << DescribeReadError(gxt.LastFailure().error);
        EXPECT_EQ(gxt.UnterminatedTexts(), c.unterminated);
        // The writer closes every text: read back, none is open.
        GXT again;
        ASSERT_NE(ReadBytes(again, WriteBytes(gxt)), 0);
        EXPECT_EQ(again.UnterminatedTexts(), 0u);
        EXPECT_EQ(Contents(again), Contents(gxt));
        // A read that fails counts nothing.
        std::vector<uint8_t> cut = c.bytes;
        cut.pop_back();
        cut[4] = 'X';
        EXPECT_EQ(ReadBytes(gxt, cut), 0);
        EXPECT_EQ(gxt.UnterminatedTexts(), 0u);
    }
}

// A damaged file fails with its reason, without reading or allocating more than the
// bytes that are there.
TEST(GxtRead, DamagedFilesFailCleanly)
{
    const std::vector<uint8_t>& good = ExampleBytes();
    using Edit = std::function<void(std::vector<uint8_t>&)>;
    auto word = [](size_t at, uint32_t value) -> Edit {
        return [=](std::vector<uint8_t>& b) { PutWord(b, at, value); };
    };
    struct Case {
        const char* what;
        Edit edit;
        ReadError error;
        int64_t table;
        uint64_t offset;
    };
    const Case cases[] = {
        {"TABL tag", word(0x04, 0x4C424174), ReadError::BadTablTag, -1, 0x04},
        {"TKEY tag of table 0", word(0x24, 0), ReadError::BadTkeyTag, 0, 0x24},
        {"TKEY tag of table 1", word(0x52, kTagTDAT), ReadError::BadTkeyTag, 1, 0x52},
        {"TDAT tag of the last table", word(0x62, kTagTKEY), ReadError::BadTdatTag, 1, 0x62},
        {"directory size 0xFFFFFFFF", word(0x08, 0xFFFFFFFF), ReadError::Truncated, -1, 0x0C},
        {"directory size 0xFFFFFFF0", word(0x08, 0xFFFFFFF0), ReadError::Truncated, -1, 0x0C},
        {"key block size 0xFFFFFFFF", word(0x28, 0xFFFFFFFF), ReadError::Truncated, 0, 0x2C},
        {"text block size 0xFFFFFFFF", word(0x66, 0xFFFFFFFF), ReadError::Truncated, 1, 0x6A},
        {"text block runs past the end", word(0x66, 5), ReadError::Truncated, 1, 0x6A},
        {"offset at the end of the file", word(0x20, 110), ReadError::OffsetPastEnd, 1, 110},
        {"offset 0xFFFFFFFF", word(0x14, 0xFFFFFFFF), ReadError::OffsetPastEnd, 0, 0xFFFFFFFF},
        {"offset into the directory", word(0x20, 0x10), ReadError::RecordsOverlap, 1, 0x10},
        {"offset at the leading word", word(0x14, 0), ReadError::RecordsOverlap, 0, 0},
        {"two tables share a record", word(0x20, 0x24), ReadError::RecordsOverlap, 0, 0x24},
        {"a text block runs into the next record", word(0x40, 7), ReadError::RecordsOverlap, 0, 0x44},
        {"text offset at the end of the text data", word(0x34, 6), ReadError::TextOffsetOutside, 0, 0x34},
        {"text offset 0xFFFFFFFF", word(0x5A, 0xFFFFFFFF), ReadError::TextOffsetOutside, 1, 0x5A},
        {"entries but no text data",
         [](std::vector<uint8_t>& b) {
             PutWord(b, 0x66, 0);
             b.resize(0x6A);
         },
         ReadError::TextOffsetOutside, 1, 0x5A},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = good;
        c.edit(bytes);
        GXT gxt;
        AllocationProbe probe;
        EXPECT_EQ(ReadBytes(gxt, bytes), 0);
        if (AllocationProbe::Available()) {
            EXPECT_LE(probe.Largest(), bytes.size() + 256);
        }
        EXPECT_EQ(gxt.LastFailure().error, c.error) << DescribeReadError(gxt.LastFailure().error);
        EXPECT_EQ(gxt.LastFailure().table, c.table);
        EXPECT_EQ(gxt.LastFailure().offset, c.offset);
        EXPECT_EQ(gxt.TableCount(), 0u);
        EXPECT_TRUE(gxt.pTkey.empty() && gxt.pTdat.empty() && gxt.tabl.pEntry.empty());
    }
}

TEST(GxtRead, EveryTruncationFailsCleanly)
{
    const std::vector<std::vector<uint8_t>> files = {
        ExampleBytes(),
        BuildFile({{"ABC", {{1, "x"}, {2, ""}}}, {"MAIN", {{3, "main"}}}, {"EMPTY", {}}},
                  {.recordOrder = {2, 0, 1}, .dirExtra = {7}, .keyExtra = {1, 2}}),
    };
    for (const std::vector<uint8_t>& file : files) {
        for (size_t length = 0; length < file.size(); ++length) {
            SCOPED_TRACE(length);
            const std::vector<uint8_t> prefix(file.begin(), file.begin() + length);
            GXT gxt;
            AllocationProbe probe;
            EXPECT_EQ(ReadBytes(gxt, prefix), 0);
            if (AllocationProbe::Available()) {
                EXPECT_LE(probe.Largest(), length + 256);
            }
            const ReadError error = gxt.LastFailure().error;
            EXPECT_TRUE(error == ReadError::Truncated || error == ReadError::OffsetPastEnd) << DescribeReadError(error);
        }
    }
}

namespace {

// A memory file whose reads fail after a number of calls.
class FailingFile : public MemoryFile {
public:
    FailingFile(std::vector<uint8_t> bytes, int reads) : MemoryFile(std::move(bytes)), m_reads(reads) {}
    size_t Read(void* buffer, size_t count) override
    {
        if (m_reads-- == 0)
            throw FileError(FileError::Op::Read, "failing", 5, "cannot read: Input/output error");
        return MemoryFile::Read(buffer, count);
    }

private:
    int m_reads;
};

}  // namespace

TEST(GxtRead, ErrorsOfTheByteFilePassThrough)
{
    for (int reads : {0, 3, 8}) {
        FailingFile file(ExampleBytes(), reads);
        GXT gxt;
        EXPECT_THROW(gxt.Read(file), FileError) << reads;
        EXPECT_EQ(gxt.TableCount(), 0u);
    }
}

TEST(GxtRead, DescribesEveryError)
{
    const std::pair<ReadError, const char*> texts[] = {
        {ReadError::None, "no error"},
        {ReadError::Truncated, "the file ends inside a block"},
        {ReadError::BadTablTag, "the table directory does not start with TABL"},
        {ReadError::BadTkeyTag, "a key block does not start with TKEY"},
        {ReadError::BadTdatTag, "a text block does not start with TDAT"},
        {ReadError::OffsetPastEnd, "a table's offset points past the end of the file"},
        {ReadError::TextOffsetOutside, "a text offset lies outside its table's text data"},
        {ReadError::RecordsOverlap, "a table's record overlaps the directory or another record"},
        {ReadError::ViceCityLayout, "a Vice City GXT file; only San Andreas files can be opened"},
        {ReadError::ThreeLayout, "a III GXT file; only San Andreas files can be opened"},
        {ReadError::WideCharacters, "a GXT file of 16-bit characters, which is not supported"},
    };
    for (const auto& [error, text] : texts)
        EXPECT_STREQ(DescribeReadError(error), text);
}

// The game reads the whole directory entries and seeks to each record, so a
// directory size of a few bytes more runs into the first record without harm.
TEST(GxtRead, ADirectorySizeThatRunsIntoTheFirstRecordIsReadAsTheGameReadsIt)
{
    std::vector<uint8_t> bytes = ExampleBytes();
    PutWord(bytes, 0x08, 24 + 4);  // the four extra bytes are table 0's "TKEY"
    GXT gxt;
    ASSERT_NE(ReadBytes(gxt, bytes), 0) << DescribeReadError(gxt.LastFailure().error);
    EXPECT_TRUE(gxt.Notes().directoryRunsIntoRecord);
    EXPECT_EQ(gxt.Notes().uncoveredBytes, 0u);
    EXPECT_EQ(Contents(gxt), ExampleTables());
    EXPECT_EQ(gxt.tabl.extra, (std::vector<uint8_t>{'T', 'K', 'E', 'Y'}));

    // Written back with the extra bytes behind the directory, as any extra bytes are:
    // the file written reads the same and no longer overlaps.
    const std::vector<uint8_t> written = WriteBytes(gxt);
    EXPECT_EQ(WordAt(written, 0x08), 28u);
    EXPECT_EQ(WordAt(written, 0x14), 12u + 28u);
    GXT again;
    ASSERT_NE(ReadBytes(again, written), 0);
    EXPECT_EQ(Contents(again), ExampleTables());
    EXPECT_FALSE(again.Notes().directoryRunsIntoRecord);
    EXPECT_EQ(again.Notes().uncoveredBytes, 0u);

    // A record that starts among the whole entries still overlaps them.
    std::vector<uint8_t> inside = bytes;
    PutWord(inside, 0x20, 0x18);
    EXPECT_EQ(ReadBytes(gxt, inside), 0);
    EXPECT_EQ(gxt.LastFailure().error, ReadError::RecordsOverlap);
    EXPECT_FALSE(gxt.Notes().directoryRunsIntoRecord);
}

// What a save would leave out is counted: all but a little zero padding behind a
// record, as the game's own files have.
TEST(GxtRead, BytesThatNoRecordHoldsAreCounted)
{
    using Edit = std::function<void(std::vector<uint8_t>&)>;
    const auto append = [](std::vector<uint8_t> tail) -> Edit {
        return [tail](std::vector<uint8_t>& b) { b.insert(b.end(), tail.begin(), tail.end()); };
    };
    const auto size = [](uint32_t d) -> Edit { return [d](std::vector<uint8_t>& b) { PutWord(b, 0x08, d); }; };
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        Edit edit;
        uint64_t uncovered;
    } cases[] = {
        {"as written", ExampleBytes(), {}, 0},
        {"three zero bytes of padding at the end", ExampleBytes(), append({0, 0, 0}), 0},
        {"four zero bytes at the end", ExampleBytes(), append({0, 0, 0, 0}), 1},
        {"two zero bytes, then others", ExampleBytes(), append({0, 0, 'x', 'y'}), 2},
        {"bytes after the last table", ExampleBytes(), append(std::vector<uint8_t>(1351, 'z')), 1351},
        // The tables that the directory no longer lists are gone from a save.
        {"directory size damaged to 0", ExampleBytes(), size(0), 110 - 12},
        // Behind it the zero top byte of entry 0's offset, which counts as padding.
        {"directory size damaged to 11", ExampleBytes(), size(11), 110 - 23 - 1},
        // One entry and a byte: the rest of entry 1 (11 bytes, not zero) and table 1's record.
        {"directory size damaged to 13", ExampleBytes(), size(13), 11 + (110 - 0x4A)},
        {"records 4-byte aligned", BuildFile(SampleTables(), {.align = 4}), {}, 0},
        {"records 16-byte aligned", BuildFile({{"MAIN", {{1, "x"}}}, {"B", {{2, "y"}}}}, {.align = 16}), {}, 9 + 3},
        {"records in another order",
         BuildFile(SampleTables(), {.recordOrder = {2, 0, 1}, .dirExtra = {7}, .keyExtra = {1}}),
         {},
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = c.bytes;
        if (c.edit)
            c.edit(bytes);
        GXT gxt;
        ASSERT_NE(ReadBytes(gxt, bytes), 0) << DescribeReadError(gxt.LastFailure().error);
        EXPECT_EQ(gxt.Notes().uncoveredBytes, c.uncovered);
        // Everything this program writes is covered.
        GXT again;
        ASSERT_NE(ReadBytes(again, WriteBytes(gxt)), 0);
        EXPECT_EQ(again.Notes().uncoveredBytes, 0u);
    }
}

TEST(GxtRead, TablesWhoseKeysDoNotAscendAreNamed)
{
    const struct {
        const char* what;
        std::vector<Table> tables;
        std::vector<size_t> unordered;
    } cases[] = {
        {"ascending", {{"MAIN", {{1, "a"}, {2, "b"}}}, {"B", {{0, "c"}, {0xFFFFFFFF, "d"}}}}, {}},
        // Unsigned: 0x80000000 comes after 0x7FFFFFFF.
        {"unsigned order", {{"MAIN", {{0x7FFFFFFF, "a"}, {0x80000000, "b"}}}}, {}},
        {"equal neighbours", {{"MAIN", {{5, "a"}, {5, "b"}}}}, {}},
        {"one table out of order", SampleTables(), {0}},
        {"two of three",
         {{"MAIN", {{2, "a"}, {1, "b"}}}, {"B", {{1, "c"}}}, {"C", {{0xFFFFFFFF, "d"}, {0x7FFFFFFF, "e"}}}},
         {0, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GXT gxt;
        ASSERT_NE(ReadBytes(gxt, BuildFile(c.tables)), 0);
        EXPECT_EQ(gxt.Notes().unorderedTables, c.unordered);
        EXPECT_EQ(Contents(gxt), c.tables);  // the keys stay as they are
    }
}

// Files of the earlier games and of 16-bit characters are named, not read as this
// layout, and without the leading word's warning.
TEST(GxtRead, FilesOfAnotherLayoutAreRefusedForWhatTheyAre)
{
    std::vector<uint8_t> viceCity;
    AppendText(viceCity, "TABL");
    AppendWord(viceCity, 12);
    AppendText(viceCity, std::string("MAIN\0\0\0\0", 8));
    AppendWord(viceCity, 20);
    AppendText(viceCity, "TKEY");
    AppendWord(viceCity, 0);
    AppendText(viceCity, "TDAT");
    AppendWord(viceCity, 0);
    std::vector<uint8_t> three;
    AppendText(three, "TKEY");
    AppendWord(three, 12);
    AppendWord(three, 0);
    AppendText(three, std::string("HELLO\0\0\0", 8));
    AppendText(three, "TDAT");
    AppendWord(three, 4);
    AppendText(three, std::string("H\0i\0", 4));
    std::vector<uint8_t> wide = ExampleBytes();
    PutWord(wide, 0, 0x00100004);  // 04 00 10 00

    const std::pair<std::vector<uint8_t>, ReadError> cases[] = {
        {viceCity, ReadError::ViceCityLayout},
        {three, ReadError::ThreeLayout},
        {wide, ReadError::WideCharacters},
    };
    for (const auto& [bytes, error] : cases) {
        SCOPED_TRACE(DescribeReadError(error));
        GXT gxt;
        std::vector<std::string> warnings;
        EXPECT_EQ(ReadBytes(gxt, bytes, [&](const std::string& w) { warnings.push_back(w); }), 0);
        EXPECT_EQ(gxt.LastFailure().error, error);
        EXPECT_EQ(gxt.LastFailure().offset, 0u);
        EXPECT_TRUE(warnings.empty());
        EXPECT_EQ(gxt.TableCount(), 0u);
    }
}
