// SPDX-License-Identifier: MIT

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gxt/gxt.h"
#include "gxtimage.h"

using namespace gxttest;

namespace {

void SetName(char (&field)[8], const std::string& name)
{
    std::memset(field, 0, sizeof field);
    std::memcpy(field, name.data(), std::min<size_t>(name.size(), 8));
}

// A table set put together by hand, with every offset and text size wrong.
GXT HandMade(const std::vector<Table>& tables)
{
    GXT gxt;
    gxt.dwMagic = kMagicSanAndreas;
    gxt.tabl.dwTag = kTagTABL;
    gxt.tabl.dwSize = uint32_t(12 * tables.size());
    gxt.tabl.pEntry.resize(tables.size());
    gxt.pTkey.resize(tables.size());
    gxt.pTdat.resize(tables.size());
    for (size_t t = 0; t < tables.size(); ++t) {
        SetName(gxt.tabl.pEntry[t].szName, tables[t].name);
        gxt.tabl.pEntry[t].dwOffset = 0xDEAD;
        GXT_TKEY& k = gxt.pTkey[t];
        SetName(k.szName, tables[t].name);
        k.dwTag = kTagTKEY;
        k.dwSize = uint32_t(8 * tables[t].entries.size());
        GXT_TDAT& d = gxt.pTdat[t];
        d.dwTag = kTagTDAT;
        d.dwSize = 0xBEEF;
        for (const Entry& e : tables[t].entries) {
            k.pEntry.push_back({0xBAD, e.key});
            d.aText.Add(e.text);
        }
    }
    return gxt;
}

// Walks a written file on its own, without the reader: every offset is where its
// record is, records lie back to back from right behind the directory to the end,
// and each table's texts lie back to back in entry order, each closed by one zero.
void ExpectWrittenLayout(const std::vector<uint8_t>& bytes)
{
    ASSERT_GE(bytes.size(), 12u);
    ASSERT_EQ(WordAt(bytes, 4), kTagTABL);
    const uint32_t d = WordAt(bytes, 8);
    size_t pos = 12 + d;
    for (size_t t = 0; t < d / 12; ++t) {
        SCOPED_TRACE(t);
        const size_t entry = 12 + 12 * t;
        ASSERT_EQ(WordAt(bytes, entry + 8), pos);
        if (std::memcmp(&bytes[entry], "MAIN\0", 5) != 0)
            pos += 8;
        ASSERT_EQ(WordAt(bytes, pos), kTagTKEY);
        const uint32_t k = WordAt(bytes, pos + 4);
        const size_t keys = pos + 8, tdat = keys + k;
        ASSERT_EQ(WordAt(bytes, tdat), kTagTDAT);
        const uint32_t size = WordAt(bytes, tdat + 4);
        const size_t data = tdat + 8;
        ASSERT_LE(data + size, bytes.size());
        uint32_t sum = 0;
        for (size_t i = 0; i < k / 8; ++i) {
            ASSERT_EQ(WordAt(bytes, keys + 8 * i), sum);
            const void* zero = std::memchr(&bytes[data + sum], 0, size - sum);
            ASSERT_NE(zero, nullptr);
            sum = uint32_t(static_cast<const uint8_t*>(zero) - &bytes[data]) + 1;
        }
        ASSERT_EQ(sum, size);
        pos = data + size;
    }
    EXPECT_EQ(pos, bytes.size());
}

}  // namespace

TEST(GxtWrite, WorkedExampleByteForByte)
{
    GXT gxt = HandMade(ExampleTables());
    EXPECT_EQ(WriteBytes(gxt), ExampleBytes());
    // The recomputed offsets and sizes stay in the table set.
    EXPECT_EQ(gxt.tabl.pEntry[0].dwOffset, 0x24u);
    EXPECT_EQ(gxt.tabl.pEntry[1].dwOffset, 0x4Au);
    EXPECT_EQ(gxt.pTkey[0].pEntry[1].dwOffset, 3u);
    EXPECT_EQ(gxt.pTdat[0].dwSize, 6u);
    EXPECT_EQ(gxt.pTdat[1].dwSize, 4u);

    GXT read;
    ASSERT_NE(ReadBytes(read, ExampleBytes()), 0);
    EXPECT_EQ(WriteBytes(read), ExampleBytes());
    EXPECT_EQ(WriteBytes(read), ExampleBytes());  // and again
}

// Write, read back, write again: the same bytes, a consistent layout and the same
// table set, for table sets the writer must handle whatever their order and names.
TEST(GxtWrite, WrittenFilesReadBackAndWriteTheSameBytes)
{
    struct Case {
        const char* what;
        std::vector<Table> tables;
        Layout layout;  // of the file first read
    };
    const std::vector<Case> cases = {
        {"no tables", {}, {}},
        {"one table, not MAIN", {{"ONE", {{7, "seven"}}}}, {}},
        {"one table first read at a padded offset", {{"MAIN", {{7, "seven"}}}}, {.align = 64}},
        {"MAIN second of three", {{"ABC", {{1, "a"}}}, {"MAIN", {{2, "m"}, {3, ""}}}, {"XYZ", {{4, "z"}}}}, {}},
        {"MAIN last", {{"ABC", {{1, "a"}}}, {"MAIN", {{2, "m"}}}}, {}},
        {"no MAIN at all", {{"ABC", {{1, "a"}}}, {"DEF", {{2, "d"}}}}, {}},
        {"a non-MAIN table whose record is named MAIN",
         {{"MAIN", {{1, "m"}}}, {"ABC", {{2, "a"}}}, {"XYZ", {{3, "z"}}}},
         {.recordNames = {{1, "MAIN"}}}},
        {"tables without entries and empty texts", {{"MAIN", {}}, {"E", {{1, ""}, {2, ""}}}, {"F", {}}}, {}},
        {"8-byte names", {{"MAIN", {{1, "x"}}}, {"ABCDEFGH", {{2, "y"}}}}, {}},
        {"extra bytes in sizes", ExampleTables(), {.dirExtra = {1, 2}, .keyExtra = {3, 4, 5, 6, 7, 8, 9}}},
        {"shared texts and unused bytes",
         {{"MAIN", {{1, "dup"}, {2, "dup"}, {3, "u"}}}},
         {.shareEqualTexts = true, .unusedText = "unused"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GXT first;
        ASSERT_NE(ReadBytes(first, BuildFile(c.tables, c.layout)), 0);
        const std::vector<uint8_t> written = WriteBytes(first);
        ExpectWrittenLayout(written);
        GXT second;
        ASSERT_NE(ReadBytes(second, written), 0) << DescribeReadError(second.LastFailure().error);
        EXPECT_EQ(Contents(second), c.tables);
        for (size_t t = 0; t < first.TableCount(); ++t)
            EXPECT_EQ(std::memcmp(first.pTkey[t].szName, second.pTkey[t].szName, 8), 0);
        EXPECT_EQ(WriteBytes(second), written);
    }
}

TEST(GxtWrite, RecordNamesFollowTheDirectoryName)
{
    // MAIN second: written without a name at its own offset; the table whose record
    // was named MAIN keeps those 8 bytes.
    const std::vector<Table> tables = {{"ABC", {{1, "a"}}}, {"MAIN", {{2, "m"}}}, {"XYZ", {{3, "z"}}}};
    GXT gxt;
    ASSERT_NE(ReadBytes(gxt, BuildFile(tables, {.recordNames = {{2, "MAIN"}}})), 0);
    const std::vector<uint8_t> bytes = WriteBytes(gxt);
    auto at = [&](size_t t, size_t n) {
        const size_t offset = WordAt(bytes, 12 + 12 * t + 8);
        return std::string(bytes.begin() + offset, bytes.begin() + offset + n);
    };
    EXPECT_EQ(WordAt(bytes, 12 + 8), 12u + 36u);
    EXPECT_EQ(at(0, 8), std::string("ABC\0\0\0\0\0", 8));
    EXPECT_EQ(at(1, 4), "TKEY");
    EXPECT_EQ(at(2, 8), std::string("MAIN\0\0\0\0", 8));
}

TEST(GxtWrite, LayoutOfEdgeCases)
{
    GXT none = HandMade({});
    EXPECT_EQ(WriteBytes(none), (std::vector<uint8_t>{0x04, 0x00, 0x08, 0x00, 'T', 'A', 'B', 'L', 0, 0, 0, 0}));

    // An empty text is one zero byte; the next text starts one further on.
    GXT empty = HandMade({{"MAIN", {{1, ""}, {2, "x"}, {3, ""}}}});
    const std::vector<uint8_t> bytes = WriteBytes(empty);
    EXPECT_EQ(empty.pTkey[0].pEntry[1].dwOffset, 1u);
    EXPECT_EQ(empty.pTkey[0].pEntry[2].dwOffset, 3u);
    EXPECT_EQ(empty.pTdat[0].dwSize, 4u);
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 4, bytes.end()), (std::vector<uint8_t>{0, 'x', 0, 0}));

    // A table without entries is written with no text data, whatever it read.
    GXT unused;
    ASSERT_NE(ReadBytes(unused, BuildFile({{"MAIN", {}}}, {.unusedText = "nobody's"})), 0);
    EXPECT_EQ(WriteBytes(unused), BuildFile({{"MAIN", {}}}));
    EXPECT_EQ(unused.pTdat[0].dwSize, 0u);
}

// Growing one text by m moves the later texts of its table and every later table by
// m, and nothing before them.
TEST(GxtWrite, GrowingATextMovesLaterOffsets)
{
    const std::vector<Table> tables = {
        {"MAIN", {{1, "first"}, {2, "second"}}},
        {"MID", {{3, "one"}, {4, "two"}, {5, "three"}}},
        {"END", {{6, "last"}}},
    };
    GXT gxt;
    ASSERT_NE(ReadBytes(gxt, BuildFile(tables)), 0);
    const std::vector<uint8_t> before = WriteBytes(gxt);
    const GXT_TABL tablBefore = gxt.tabl;
    const std::vector<GXT_TKEY> keysBefore = gxt.pTkey;
    const uint32_t sizeBefore = gxt.pTdat[1].dwSize;

    const size_t m = 7;
    gxt.SetText(1, 1, std::string(gxt.Text(1, 1)) + std::string(m, '+'));
    const std::vector<uint8_t> after = WriteBytes(gxt);

    EXPECT_EQ(after.size(), before.size() + m);
    EXPECT_EQ(gxt.tabl.pEntry[0].dwOffset, tablBefore.pEntry[0].dwOffset);
    EXPECT_EQ(gxt.tabl.pEntry[1].dwOffset, tablBefore.pEntry[1].dwOffset);
    EXPECT_EQ(gxt.tabl.pEntry[2].dwOffset, tablBefore.pEntry[2].dwOffset + m);
    EXPECT_EQ(gxt.pTdat[1].dwSize, sizeBefore + m);
    const std::vector<uint32_t> moved = {0, 0, uint32_t(m)};
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(gxt.pTkey[1].pEntry[i].dwOffset, keysBefore[1].pEntry[i].dwOffset + moved[i]) << i;
    for (size_t t : {0, 2})
        for (size_t i = 0; i < gxt.EntryCount(t); ++i)
            EXPECT_EQ(gxt.pTkey[t].pEntry[i].dwOffset, keysBefore[t].pEntry[i].dwOffset);
    // The written bytes agree: the same up to the grown text apart from the moved
    // offsets and size, then shifted by m.
    const size_t mid = 12 + 36 + (16 + 16 + 13);  // MID's record
    const size_t entries = mid + 8 + 8, tdat = entries + 24, text = tdat + 8 + 4;
    std::vector<uint8_t> head(after.begin(), after.begin() + text);
    for (size_t at : {size_t(12 + 24 + 8), entries + 16, tdat + 4})  // END's offset, entry 2's offset, T
        PutWord(head, at, WordAt(before, at));
    EXPECT_EQ(head, std::vector<uint8_t>(before.begin(), before.begin() + text));
    EXPECT_EQ(std::vector<uint8_t>(after.end() - 30, after.end()),
              std::vector<uint8_t>(before.end() - 30, before.end()));
}

// A write that fails part way still leaves every offset and size recomputed, as a
// write that succeeds does: the writer lays out each table just before writing it.
TEST(GxtWrite, AFailedWriteLeavesEveryOffsetRecomputed)
{
    class FailingFile : public MemoryFile {
    public:
        explicit FailingFile(size_t limit) : m_limit(limit) {}
        void Write(const void* buffer, size_t count) override
        {
            if (bytes().size() + count > m_limit)
                throw FileError(FileError::Op::Write, "", ENOSPC, "full");
            MemoryFile::Write(buffer, count);
        }

    private:
        size_t m_limit;
    };
    std::vector<Table> tables = {{"MAIN", {{1, "first"}, {2, "second"}}}};
    for (int t = 0; t < 40; ++t)
        tables.push_back({"T" + std::to_string(t), {{3, std::string(30000, 'a' + t % 26)}, {4, "x"}}});
    GXT expected = HandMade(tables);
    expected.SetText(0, 1, "a longer second text");
    const std::vector<uint8_t> written = WriteBytes(expected);
    for (size_t limit : {size_t(0), size_t(100), written.size() / 2, written.size() - 1}) {
        SCOPED_TRACE(limit);
        GXT gxt = HandMade(tables);
        gxt.SetText(0, 1, "a longer second text");
        FailingFile file(limit);
        EXPECT_THROW(gxt.Write(file), FileError);
        for (size_t t = 0; t < tables.size(); ++t) {
            EXPECT_EQ(gxt.tabl.pEntry[t].dwOffset, expected.tabl.pEntry[t].dwOffset) << t;
            EXPECT_EQ(gxt.pTdat[t].dwSize, expected.pTdat[t].dwSize) << t;
            for (size_t i = 0; i < gxt.EntryCount(t); ++i)
                EXPECT_EQ(gxt.pTkey[t].pEntry[i].dwOffset, expected.pTkey[t].pEntry[i].dwOffset) << t << " " << i;
        }
    }
}

// One text of 1 MiB shared by enough entries (or tables) that the copies the writer
// makes would pass 4 GiB: refused before a byte is written.
TEST(GxtWrite, FilesOver32BitsAreRefusedBeforeWriting)
{
    const uint32_t text = 1 << 20;
    auto shared = [&](const std::vector<uint32_t>& entriesPerTable) {
        const size_t n = entriesPerTable.size();
        std::vector<uint8_t> bytes;
        AppendWord(bytes, kMagicSanAndreas);
        AppendText(bytes, "TABL");
        AppendWord(bytes, uint32_t(12 * n));
        size_t offset = 12 + 12 * n;
        for (size_t t = 0; t < n; ++t) {
            AppendText(bytes, std::string(t == 0 ? "MAIN\0\0\0\0" : "MORE\0\0\0\0", 8));
            AppendWord(bytes, uint32_t(offset));
            offset += (t == 0 ? 0 : 8) + 16 + 8 * entriesPerTable[t] + text + 1;
        }
        for (size_t t = 0; t < n; ++t) {
            if (t != 0)
                AppendText(bytes, std::string("MORE\0\0\0\0", 8));
            AppendText(bytes, "TKEY");
            AppendWord(bytes, 8 * entriesPerTable[t]);
            for (uint32_t i = 0; i < entriesPerTable[t]; ++i) {
                AppendWord(bytes, 0);
                AppendWord(bytes, i);
            }
            AppendText(bytes, "TDAT");
            AppendWord(bytes, text + 1);
            bytes.resize(bytes.size() + text, 'x');
            bytes.push_back(0);
        }
        return bytes;
    };
    for (const std::vector<uint8_t>& file : {shared({4097}), shared({2100, 2100})}) {
        GXT gxt;
        ASSERT_NE(ReadBytes(gxt, file), 0);
        const uint32_t offsetBefore = gxt.tabl.pEntry.back().dwOffset;
        MemoryFile out;
        try {
            gxt.Write(out);
            ADD_FAILURE() << "written";
        } catch (const FileError& e) {
            EXPECT_EQ(e.op(), FileError::Op::Write);
            EXPECT_EQ(e.errnum(), EFBIG);
        }
        EXPECT_EQ(out.GetLength(), 0u);
        EXPECT_EQ(gxt.tabl.pEntry.back().dwOffset, offsetBefore);
    }
}

TEST(GxtWrite, InconsistentTableSetIsRefused)
{
    GXT gxt = HandMade(ExampleTables());
    gxt.pTdat[1].aText.Add("one too many");
    MemoryFile out;
    EXPECT_THROW(gxt.Write(out), std::logic_error);
    EXPECT_EQ(out.GetLength(), 0u);
}
