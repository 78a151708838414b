// SPDX-License-Identifier: MIT

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gxt/gxt.h"
#include "gxtimage.h"
#include "scratchfolder.h"

using namespace gxttest;

namespace {

struct Outcome {
    int status = 0;
    ReadFailure failure;
    ReadNotes notes;
    size_t unterminated = 0;
    uint32_t directorySize = 0;
    std::string warnings;
    std::vector<uint8_t> bytes;
};

// What a read and a write of the table set read make of bytes.
Outcome ReadThenWrite(const std::vector<uint8_t>& bytes)
{
    Outcome o;
    GXT gxt;
    o.status = ReadBytes(gxt, bytes, [&o](const std::string& text) { o.warnings += text + '\n'; });
    o.failure = gxt.LastFailure();
    if (o.status) {
        o.notes = gxt.Notes();
        o.unterminated = gxt.UnterminatedTexts();
        o.directorySize = gxt.tabl.dwSize;
        o.bytes = WriteBytes(gxt);
    }
    return o;
}

Outcome Resave(const std::vector<uint8_t>& bytes)
{
    Outcome o;
    MemoryFile in(bytes), out;
    GXT::Resaved result;
    o.status = GXT::Resave(in, out, result, [&o](const std::string& text) { o.warnings += text + '\n'; });
    o.failure = result.failure;
    if (o.status) {
        o.notes = result.notes;
        o.unterminated = result.unterminatedTexts;
        o.directorySize = result.directorySize;
        o.bytes = out.bytes();
    }
    return o;
}

void ExpectSame(const Outcome& resaved, const Outcome& written)
{
    EXPECT_EQ(resaved.status, written.status);
    EXPECT_EQ(resaved.failure.error, written.failure.error);
    EXPECT_EQ(resaved.failure.table, written.failure.table);
    EXPECT_EQ(resaved.failure.offset, written.failure.offset);
    EXPECT_EQ(resaved.notes.directoryRunsIntoRecord, written.notes.directoryRunsIntoRecord);
    EXPECT_EQ(resaved.notes.uncoveredBytes, written.notes.uncoveredBytes);
    EXPECT_EQ(resaved.notes.unorderedTables, written.notes.unorderedTables);
    EXPECT_EQ(resaved.unterminated, written.unterminated);
    EXPECT_EQ(resaved.directorySize, written.directorySize);
    EXPECT_EQ(resaved.warnings, written.warnings);
    EXPECT_TRUE(resaved.bytes == written.bytes);
}

// Tables whose texts and key entries run over the writer's pieces of a megabyte: a
// text longer than a piece, and many short ones.
std::vector<Table> LargeTables()
{
    std::vector<Table> tables = {{"MAIN", {}}, {"BIG", {}}};
    for (uint32_t i = 0; i < 60000; ++i)
        tables[0].entries.push_back({i * 7919u, std::string(i % 97, char('a' + i % 26))});
    tables[1].entries = {{1, std::string(1500000, 'x')}, {2, "after"}, {3, std::string(70, 'y')}};
    return tables;
}

}  // namespace

// The bytes of every layout that the reader takes, or refuses, as a read and a write
// of the table set give them, with the same notes and warnings.
TEST(GxtResave, WritesWhatAReadAndAWriteGive)
{
    const std::vector<Table> three = {
        {"INTRO", {{0x10, "~r~Hello~n~"}, {0x20, ""}, {0x30, "same"}, {0x40, "same"}}},
        {"MAIN", {{0x01, "~k~~PED_FIREWEAPON~"}, {0x02, "\x81\x9f\xe0\xfc"}}},
        {"ABCDEFGH", {{0xFFFFFFFF, "last"}}},
    };
    std::vector<uint8_t> runsIn = ExampleBytes();
    PutWord(runsIn, 0x08, 24 + 4);
    std::vector<uint8_t> tail = ExampleBytes();
    tail.insert(tail.end(), {0, 0, 'x', 'y', 'z'});
    std::vector<uint8_t> badText = ExampleBytes();
    PutWord(badText, 24 + 8 + 8, 0x1000);  // MAIN's first text offset
    std::vector<uint8_t> wide = ExampleBytes();
    PutWord(wide, 0, 0x00100004);
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
        {"worked example", ExampleBytes()},
        {"no tables", BuildFile({})},
        {"main not first", BuildFile(three)},
        {"padding between records", BuildFile(three, {.recordOrder = {2, 0, 1}, .align = 4})},
        {"padding in text data", BuildFile(three, {.align = 4, .padCountedInText = true})},
        {"shared and unused texts", BuildFile(three, {.shareEqualTexts = true, .unusedText = "unused"})},
        {"texts out of order, last open", BuildFile(three, {.textsReversed = true, .lastTextOpen = true})},
        {"extra bytes in sizes", BuildFile(ExampleTables(), {.dirExtra = {1, 2, 3}, .keyExtra = {4, 5}})},
        {"record named MAIN, odd word",
         BuildFile(ExampleTables(), {.magic = 0x0008000A, .recordNames = {{1, "MAIN"}}})},
        {"directory runs into a record", runsIn},
        {"bytes behind the last table", tail},
        {"keys out of order", BuildFile({{"MAIN", {{2, "b"}, {1, "a"}}}, {"B", {{5, "c"}, {5, "d"}, {4, "e"}}}})},
        {"large, in order", BuildFile(LargeTables())},
        {"large, out of order", BuildFile(LargeTables(), {.textsReversed = true, .shareEqualTexts = true})},
        {"text offset outside", badText},
        {"wide characters", wide},
        {"vice city", std::vector<uint8_t>(ExampleBytes().begin() + 4, ExampleBytes().end())},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        ExpectSame(Resave(bytes), ReadThenWrite(bytes));
    }
    EXPECT_EQ(Resave(ExampleBytes()).bytes, ExampleBytes());
}

// A file cut short anywhere is refused where the reader refuses it.
TEST(GxtResave, RefusesEveryCutWhereTheReaderDoes)
{
    const std::vector<uint8_t> whole =
        BuildFile({{"MAIN", {{1, "one"}, {2, "two"}}}, {"SIDE", {{3, "three"}}}}, {.align = 4, .keyExtra = {9}});
    for (size_t size = 0; size < whole.size(); ++size) {
        SCOPED_TRACE(size);
        const std::vector<uint8_t> cut(whole.begin(), whole.begin() + std::ptrdiff_t(size));
        ExpectSame(Resave(cut), ReadThenWrite(cut));
    }
}

namespace {

// A read or resave that another program's change spoiled, refused as such.
void ExpectChangedWhileRead(const std::function<void()>& read)
{
    try {
        read();
        ADD_FAILURE() << "a changed file was read";
    } catch (const FileError& e) {
        EXPECT_EQ(e.op(), FileError::Op::Read);
        EXPECT_STREQ(e.what(), "cannot read: the file changed while it was read");
    }
}

// A file on disk that another program changes while it is read: change runs once,
// before the reader's read number at.
class ChangedWhileRead : public ByteFile {
public:
    ChangedWhileRead(const std::string& path, int at, std::function<void()> change)
        : m_file(path, DiskFile::Mode::Read), m_at(at), m_change(std::move(change))
    {
    }

    size_t Read(void* buffer, size_t count) override
    {
        if (++m_reads == m_at)
            m_change();
        return m_file.Read(buffer, count);
    }
    void Write(const void* buffer, size_t count) override { m_file.Write(buffer, count); }
    void Seek(uint64_t offset) override { m_file.Seek(offset); }
    uint64_t GetLength() override { return m_file.GetLength(); }
    uint64_t GetPosition() override { return m_file.GetPosition(); }
    bool GetStamp(platform::Stamp& stamp) override { return m_file.GetStamp(stamp); }

private:
    DiskFile m_file;
    int m_reads = 0;
    const int m_at;
    std::function<void()> m_change;
};

class GxtResaveOnDisk : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = NewScratchFolder("tekimo-resave-");
        ASSERT_FALSE(m_dir.empty());
        m_path = (m_dir / "in.gxt").string();
        m_bytes = BuildFile(LargeTables(), {.textsReversed = true});
        std::ofstream(m_path, std::ios::binary)
            .write(reinterpret_cast<const char*>(m_bytes.data()), std::streamsize(m_bytes.size()));
        // Written a while ago, as a file to resave usually is: a change in the same
        // tick of a coarse clock still moves its time.
        std::filesystem::last_write_time(m_path, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    std::filesystem::path m_dir;
    std::string m_path;
    std::vector<uint8_t> m_bytes;
};

}  // namespace

TEST_F(GxtResaveOnDisk, AFileCutShortUnderTheReaderIsRefused)
{
    ChangedWhileRead in(m_path, 4, [&] { std::filesystem::resize_file(m_path, m_bytes.size() / 2); });
    MemoryFile out;
    GXT::Resaved result;
    EXPECT_EQ(GXT::Resave(in, out, result), 0);
    EXPECT_EQ(result.failure.error, ReadError::Truncated);
}

TEST_F(GxtResaveOnDisk, AFileChangedUnderTheReaderIsRefused)
{
    // The same size, other bytes: only the file's stamp can tell.
    ChangedWhileRead in(m_path, 4, [&] {
        std::fstream file(m_path, std::ios::binary | std::ios::in | std::ios::out);
        file.seekp(std::streamoff(m_bytes.size() - 2));
        file.put('!');
    });
    MemoryFile out;
    GXT::Resaved result;
    ExpectChangedWhileRead([&] { GXT::Resave(in, out, result); });
}

TEST_F(GxtResaveOnDisk, AFileLeftAloneIsResavedAsWritten)
{
    ChangedWhileRead in(m_path, 4, [] {});
    MemoryFile out;
    GXT::Resaved result;
    ASSERT_EQ(GXT::Resave(in, out, result), 1);
    EXPECT_TRUE(out.bytes() == ReadThenWrite(m_bytes).bytes);
}

namespace {

// A file on disk read from a view of it, which counts the blocks it hands out in
// place; given cutTo, another program cuts it short as soon as the reader has been
// handed its first one, whose pages are then gone before they are read.
class ViewedFile : public ByteFile {
public:
    explicit ViewedFile(const std::string& path, std::optional<uint64_t> cutTo = {})
        : m_path(path), m_file(path, DiskFile::Mode::Read), m_cutTo(cutTo)
    {
    }

    size_t Read(void* buffer, size_t count) override { return m_file.Read(buffer, count); }
    void Write(const void* buffer, size_t count) override { m_file.Write(buffer, count); }
    void Seek(uint64_t offset) override { m_file.Seek(offset); }
    uint64_t GetLength() override { return m_file.GetLength(); }
    uint64_t GetPosition() override { return m_file.GetPosition(); }
    bool GetStamp(platform::Stamp& stamp) override { return m_file.GetStamp(stamp); }
    bool ReadFromView() override { return m_file.ReadFromView(); }
    const char* ReadInPlace(size_t count) override
    {
        const char* bytes = m_file.ReadInPlace(count);
        if (bytes && ++m_inPlace == 1 && m_cutTo)
            std::filesystem::resize_file(m_path, *m_cutTo);
        return bytes;
    }
    bool LostPages() override { return m_file.LostPages(); }

    size_t inPlace() const { return m_inPlace; }

private:
    std::string m_path;
    DiskFile m_file;
    const std::optional<uint64_t> m_cutTo;
    size_t m_inPlace = 0;
};

}  // namespace

// A large file is resaved from a view of it, on a system that can guard one, as from
// its bytes in memory.
TEST_F(GxtResaveOnDisk, AFileReadFromItsViewIsResavedAsItsBytes)
{
    ViewedFile in(m_path);
    if (!in.ReadFromView())
        GTEST_SKIP() << "no guarded view of a file on this system";
    MemoryFile out;
    GXT::Resaved result;
    ASSERT_EQ(GXT::Resave(in, out, result), 1);
    EXPECT_GT(in.inPlace(), 0u);
    EXPECT_TRUE(out.bytes() == ReadThenWrite(m_bytes).bytes);
}

// The pages that the cut took read as zeros instead of ending the process, and the
// resave does not trust what it made of them.
TEST_F(GxtResaveOnDisk, AFileCutShortUnderItsViewIsRefusedAndTheProcessLives)
{
    ViewedFile in(m_path, 4096);
    if (!in.ReadFromView())
        GTEST_SKIP() << "no guarded view of a file on this system";
    MemoryFile out;
    GXT::Resaved result;
    ExpectChangedWhileRead([&] { GXT::Resave(in, out, result); });
    EXPECT_GT(in.inPlace(), 0u);
    EXPECT_TRUE(in.LostPages());
}

// A write that fails once the writing is well under way, as a full disk's does, is
// thrown from the resave, whichever thread made it.
TEST(GxtResave, AFailedWriteOfALargeFileIsThrown)
{
    class FullAfter : public MemoryFile {
    public:
        void Write(const void* buffer, size_t count) override
        {
            if (GetPosition() + count > (3u << 20))
                throw FileError(FileError::Op::Write, "", ENOSPC, "cannot write: No space left on device");
            MemoryFile::Write(buffer, count);
        }
    };
    const std::vector<uint8_t> bytes = BuildFile(LargeTables(), {.textsReversed = true});
    MemoryFile in(bytes);
    FullAfter out;
    GXT::Resaved result;
    try {
        GXT::Resave(in, out, result);
        ADD_FAILURE() << "a failed write went unnoticed";
    } catch (const FileError& e) {
        EXPECT_EQ(e.errnum(), ENOSPC);
    }
}
