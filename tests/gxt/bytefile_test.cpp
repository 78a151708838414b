// SPDX-License-Identifier: MIT

#ifndef _WIN32
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#ifndef _WIN32
#include "fifowriter.h"
#endif
#include "gxt/bytefile.h"
#include "gxt/gxt.h"
#include "gxtimage.h"
#include "scratchfolder.h"

namespace fs = std::filesystem;

namespace {

// i * 7 alone repeats every 256 bytes; the i / 251 term breaks that, so data taken from a wrong
// block shows up. Byte 0 is 0, byte 256 is 1 and byte 4096 is 16.
std::vector<uint8_t> Pattern(size_t size)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t(i * 7 + i / 251);
    return bytes;
}

// Reads through the standard stream, not DiskFile, so that an error in DiskFile cannot cancel
// itself out in a comparison. A file that cannot be opened gives an empty vector.
std::vector<uint8_t> Slurp(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class DiskFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = NewScratchFolder("tekimo-gxt-");
        // A fatal failure in SetUp makes the test framework skip the test body, so no test builds
        // its paths on an empty folder name.
        ASSERT_FALSE(m_dir.empty());
    }
    void TearDown() override { fs::remove_all(m_dir); }
    std::string Path(const char* name) const { return (m_dir / name).string(); }

    fs::path m_dir;
};

}  // namespace

TEST(MemoryFile, BehavesLikeAFile)
{
    MemoryFile f(std::vector<uint8_t>{1, 2, 3, 4, 5});
    uint8_t buf[8] = {};
    EXPECT_EQ(f.Read(buf, 3), 3u);
    EXPECT_EQ(f.GetPosition(), 3u);
    EXPECT_EQ(f.Read(buf, 8), 2u);  // short at the end
    EXPECT_EQ(buf[1], 5);
    EXPECT_EQ(f.Read(buf, 8), 0u);
    f.Seek(1);
    f.Write("\x09\x09", 2);  // overwrites
    f.Seek(7);
    f.Write("\x08", 1);  // past the end: the gap is zeros
    EXPECT_EQ(f.bytes(), (std::vector<uint8_t>{1, 9, 9, 4, 5, 0, 0, 8}));
    EXPECT_EQ(f.GetLength(), 8u);
    // A position past the end is allowed, and reading there gives 0 bytes instead of an error.
    f.Seek(100);
    EXPECT_EQ(f.Read(buf, 1), 0u);
}

TEST_F(DiskFileTest, WritesAndReadsBack)
{
    // 3 MiB, written in three ways: 10 bytes, then the rest of the first 2 MiB in one call, then
    // 256 blocks of 4096 bytes.
    const std::vector<uint8_t> data = Pattern(3 << 20);
    const std::string path = Path("data.bin");
    {
        DiskFile out(path, DiskFile::Mode::CreateTruncate);
        out.Write(data.data(), 10);                   // buffered
        // The ten bytes still in the buffer must reach the file ahead of these; the comparison
        // with Slurp would show them swapped or lost.
        out.Write(data.data() + 10, (2 << 20) - 10);  // larger than the buffer: straight through
        for (size_t at = 2 << 20; at < data.size(); at += 4096)
            out.Write(data.data() + at, 4096);
        // Both are asked before Close, so they must also count bytes that are still buffered.
        EXPECT_EQ(out.GetPosition(), data.size());
        EXPECT_EQ(out.GetLength(), data.size());
        out.Close();
        out.Close();  // a second close does nothing
    }
    EXPECT_EQ(Slurp(path), data);

    DiskFile in(path, DiskFile::Mode::Read);
    EXPECT_EQ(in.GetLength(), data.size());
    // The 100 spare bytes let the last long read ask for more than the file has left.
    std::vector<uint8_t> got(data.size() + 100);
    EXPECT_EQ(in.Read(got.data(), 5), 5u);
    in.Seek(3);  // back, inside what was read ahead
    // Each read lands in got at its own file offset. Together they cover bytes 0 to 4, 3 to 102,
    // 103 to 1 MiB and 1 MiB to the end, so the one comparison at the bottom checks every seek.
    EXPECT_EQ(in.Read(got.data() + 3, 100), 100u);
    in.Seek(1 << 20);  // far away
    EXPECT_EQ(in.GetPosition(), 1u << 20);
    EXPECT_EQ(in.Read(got.data() + (1 << 20), 7), 7u);
    in.Seek(103);
    EXPECT_EQ(in.Read(got.data() + 103, (1 << 20) - 103), (1u << 20) - 103);
    in.Seek(1 << 20);
    // Short at the end; the count stays within the buffer, which Windows checks whole.
    EXPECT_EQ(in.Read(got.data() + (1 << 20), got.size() - (1 << 20)), data.size() - (1 << 20));
    // At the end nothing may be stored: got[0] still holds the file's first byte and is compared
    // below.
    EXPECT_EQ(in.Read(got.data(), 1), 0u);
    got.resize(data.size());
    EXPECT_EQ(got, data);
}

TEST_F(DiskFileTest, ErrorsCarryTheOperationAndErrno)
{
    try {
        DiskFile missing(Path("no/such/file"), DiskFile::Mode::Read);
        ADD_FAILURE() << "opened";
    } catch (const FileError& e) {
        EXPECT_EQ(e.op(), FileError::Op::Open);
        EXPECT_EQ(e.errnum(), ENOENT);
        EXPECT_EQ(e.path(), Path("no/such/file"));
    }

    // Writing to a file opened for reading.
    const std::string path = Path("read-only-use");
    std::ofstream(path) << "x";
    DiskFile in(path, DiskFile::Mode::Read);
    // This call only fills the buffer and must not throw; the system refuses the bytes when Close
    // flushes them.
    in.Write("y", 1);
    EXPECT_THROW(in.Close(), FileError);
}

// A full disk: a buffered write fails when it is flushed at Close, a large one at
// once; a file left unclosed goes quietly.
TEST_F(DiskFileTest, AFullDiskFailsTheWriteThatMeetsIt)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no device that is always full";
#endif
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    {
        DiskFile full("/dev/full", DiskFile::Mode::CreateTruncate);
        full.Write("abc", 3);
        try {
            full.Close();
            ADD_FAILURE() << "closed";
        } catch (const FileError& e) {
            EXPECT_EQ(e.op(), FileError::Op::Write);
            EXPECT_EQ(e.errnum(), ENOSPC);
        }
    }
    {
        DiskFile full("/dev/full", DiskFile::Mode::CreateTruncate);
        const std::vector<uint8_t> big(2 << 20);
        EXPECT_THROW(full.Write(big.data(), big.size()), FileError);
    }
    {
        // No Close here: the destructor meets the failed flush and has to swallow it, since an
        // exception leaving a destructor ends the program.
        DiskFile full("/dev/full", DiskFile::Mode::CreateTruncate);
        full.Write("abc", 3);
    }
}

// A folder, a FIFO, a device and a socket are refused before anything is read: a
// FIFO without a writer would otherwise wait for ever.
TEST_F(DiskFileTest, ReadingWhatIsNoRegularFileIsRefusedAtOnce)
{
    // errnum is EISDIR for the folder and 0 for the kinds that are refused without an error
    // number; the text then names the kind.
    struct Case {
        std::string path;
        int errnum;
        const char* what;
    };
    fs::create_directory(Path("folder"));
    std::vector<Case> cases = {{Path("folder"), EISDIR, "cannot open: Is a directory"}};
#ifdef _WIN32
    cases.push_back({"NUL", 0, "cannot open: a device is not a regular file"});
#else
    ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0644), 0);
    // A relative target is resolved from the link's own folder, so this reaches the FIFO beside
    // it.
    fs::create_symlink("fifo", Path("link-to-fifo"));
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path is a short fixed array and strcpy checks nothing. Strictly less leaves room for the
    // closing zero; a scratch folder with a very long path fails here instead of overflowing.
    ASSERT_LT(Path("socket").size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, Path("socket").c_str());
    // bind is what creates the socket's entry in the folder; nothing needs to listen on it.
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Declared outside the loop so that it serves both the FIFO and the link to it.
    FifoWriter writer(Path("fifo"));
    cases.push_back({Path("fifo"), 0, "cannot open: a FIFO is not a regular file"});
    cases.push_back({Path("link-to-fifo"), 0, "cannot open: a FIFO is not a regular file"});
    cases.push_back({Path("socket"), 0, "cannot open: a socket is not a regular file"});
    cases.push_back({"/dev/null", 0, "cannot open: a device is not a regular file"});
#endif

    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        try {
            DiskFile file(c.path, DiskFile::Mode::Read);
            ADD_FAILURE() << "opened";
        } catch (const FileError& e) {
            EXPECT_EQ(e.op(), FileError::Op::Open);
            EXPECT_EQ(e.errnum(), c.errnum);
            EXPECT_STREQ(e.what(), c.what);
            EXPECT_EQ(e.path(), c.path);
        }
    }
#ifndef _WIN32
    ::close(sock);
#endif
}

// The table set through real files: records out of order make the reader seek.
TEST_F(DiskFileTest, TableSetRoundTripsThroughDisk)
{
    using namespace gxttest;
    std::vector<Table> tables;
    for (int t = 0; t < 40; ++t) {
        Table table{t == 0 ? "MAIN" : "T" + std::to_string(t), {}};
        // Lengths run from 0 to 89, so each table has empty texts too. Keys ascend and, with 500
        // entries against a step of 1000, no two tables share one.
        for (int i = 0; i < 500; ++i)
            table.entries.push_back({uint32_t(t * 1000 + i), std::string(size_t(i % 90), char('a' + t % 26))});
        tables.push_back(std::move(table));
    }
    std::vector<size_t> order;
    // The test comes before the decrement takes effect in the body, so t runs from 39 down to 0
    // and the unsigned wrap after 0 is never used.
    for (size_t t = 40; t-- > 0;)
        order.push_back(t);
    const std::vector<uint8_t> file = BuildFile(tables, {.recordOrder = order, .align = 4});
    const std::string in = Path("in.gxt"), out = Path("out.gxt");
    // The temporary stream is closed at the end of this statement, so the whole file is written
    // before DiskFile opens it.
    std::ofstream(in, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));

    GXT gxt;
    {
        DiskFile f(in, DiskFile::Mode::Read);
        ASSERT_NE(gxt.Read(f), 0) << DescribeReadError(gxt.LastFailure().error);
    }
    EXPECT_EQ(Contents(gxt), tables);
    {
        DiskFile f(out, DiskFile::Mode::CreateTruncate);
        gxt.Write(f);
        // Closed by hand so that a failed flush throws and fails the test; the destructor would
        // keep it quiet.
        f.Close();
    }
    // The expected bytes use the default layout, not the input's: the writer puts records in
    // directory order without padding.
    EXPECT_EQ(Slurp(out), BuildFile(tables));
}
