// SPDX-License-Identifier: MIT

#include "cli/cli.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "bench/gxtgen.h"
#include "gxt/gxt.h"
#include "jp/cp932codec.h"
#include "tests/cli/clirun.h"
#include "tests/gxt/scratchfolder.h"
#ifndef _WIN32
#include "tests/gxt/fifowriter.h"
#include "tests/gxt/withoutdacoverride.h"
#endif

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

namespace {

// The two-table file of the format's worked example, byte for byte.
const Bytes kWorkedExample = {
    0x04, 0x00, 0x08, 0x00, 'T',  'A',  'B',  'L',  0x18, 0x00, 0x00, 0x00,  // header, D = 24
    'M',  'A',  'I',  'N',  0,    0,    0,    0,    0x24, 0x00, 0x00, 0x00,  // entry 0
    'A',  'B',  'C',  0,    0,    0,    0,    0,    0x4A, 0x00, 0x00, 0x00,  // entry 1
    'T',  'K',  'E',  'Y',  0x10, 0x00, 0x00, 0x00,                          // table 0
    0x00, 0x00, 0x00, 0x00, 0x11, 0x11, 0x11, 0x11, 0x03, 0x00, 0x00, 0x00, 0x22, 0x22, 0x22, 0x22, 'T', 'D', 'A', 'T',
    0x06, 0x00, 0x00, 0x00, 'H',  'i',  0,    'O',  'K',  0,    'A',  'B',  'C',  0,    0,    0,    0,   0,   'T', 'K',
    'E',  'Y',  0x08, 0x00, 0x00, 0x00,  // table 1
    0x00, 0x00, 0x00, 0x00, 0x33, 0x33, 0x33, 0x33, 'T',  'D',  'A',  'T',  0x04, 0x00, 0x00, 0x00, 'Y', 'e', 's', 0};

// Reads the bytes unchanged: binary mode keeps Windows from translating line ends. A file that
// cannot be opened gives an empty vector, not an error, so a comparison with expected bytes then
// fails by its content.
Bytes ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces whatever the file held, since an output stream opened this way truncates. The stream is
// a temporary that is closed, and so flushed, at the end of the statement, so a command run next
// sees all the bytes.
void WriteAll(const fs::path& path, const Bytes& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// One MAIN table holding the given texts, keys 1, 2, 3 ...
Bytes OneTable(const std::vector<std::string>& texts)
{
    gxtgen::Table main{"MAIN", {}, {}};
    for (size_t i = 0; i < texts.size(); ++i) {
        // The key is the index plus one while textOrder holds the index itself: for {"a", "b"} the
        // keys are 1 and 2 and the order is 0, 1. Dump therefore shows the first text as
        // $00000001.
        main.entries.push_back({static_cast<uint32_t>(i + 1), texts[i]});
        main.textOrder.push_back(static_cast<uint32_t>(i));
    }
    return gxtgen::Layout({main});
}

// Gives each test a folder of its own, made before the body and removed with its contents
// afterwards. Tests put their inputs there, run the command line on full paths and then compare
// the folder's listing, which would show a temporary file left behind.
class CliTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = NewScratchFolder("tekimo-cli-");
        // A fatal failure here makes the framework skip the test body, so no test builds its paths
        // on an empty m_dir, which would put its files in the current folder.
        ASSERT_FALSE(m_dir.empty());
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // Creates or overwrites the file and returns its full path, ready to be used as an argument.
    // Path gives the same kind of name but touches nothing on disk, so it suits outputs and files
    // meant to be missing.
    std::string File(const std::string& name, const Bytes& bytes)
    {
        fs::path path = m_dir / name;
        WriteAll(path, bytes);
        return path.string();
    }
    std::string Path(const std::string& name) const { return (m_dir / name).string(); }
    std::vector<std::string> Listing() const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(m_dir))
            names.push_back(e.path().filename().string());
        // The order of a directory walk is unspecified, so the names are sorted; expected lists
        // have to be written in the same order, as in "example.gxt", "link.gxt", "out.gxt".
        std::sort(names.begin(), names.end());
        return names;
    }

    // Set in SetUp and constant through the test; File, Path and Listing all work relative to it.
    fs::path m_dir;
};

// The byte column counts text without the terminating zeros: "Hi" and "OK" make 4 for MAIN
// although its text block is 6 bytes long, and "Yes" makes 3 for ABC. The total is the sum, 7.
TEST_F(CliTest, InfoAndDumpOfTheWorkedExample)
{
    std::string file = File("example.gxt", kWorkedExample);
    Result info = Cli({"info", file});
    EXPECT_EQ(info.status, 0);
    EXPECT_EQ(info.err, "");
    EXPECT_EQ(info.out, "0\tMAIN\t2 entries\t4 bytes\n"
                        "1\tABC\t1 entry\t3 bytes\n"
                        "total\t2 tables\t3 entries\t7 bytes\n");

    Result dump = Cli({"dump", file});
    EXPECT_EQ(dump.status, 0);
    EXPECT_EQ(dump.err, "");
    EXPECT_EQ(dump.out, "[MAIN]\n$11111111\tHi\n$22222222\tOK\n[ABC]\n$33333333\tYes\n");
}

TEST_F(CliTest, InfoAndDumpOfTheSample)
{
    Result info = Cli({"info", TEKIMO_SAMPLE_GXT});
    ASSERT_EQ(info.status, 0) << info.err;
    std::vector<std::string> lines;
    std::istringstream in(info.out);
    // Cuts the last column, the byte count, off each line, so the comparison covers only index,
    // name and entry count. The total line is cut the same way: 12 + 4 + 5 + 5 + 4 gives its 30
    // entries.
    for (std::string line; std::getline(in, line);)
        lines.push_back(line.substr(0, line.rfind('\t')));
    EXPECT_EQ(lines,
              (std::vector<std::string>{"0\tMAIN\t12 entries", "1\tGARAGE2\t4 entries", "2\tINTRO\t5 entries",
                                        "3\tRACE3\t5 entries", "4\tSHOP\t4 entries", "total\t5 tables\t30 entries"}));

    // The katakana show only in the Japanese mode; the ASCII texts read the same in both.
    char key[16];
    // The expected key is computed from the entry's name rather than written out. The buffer needs
    // 11 characters: the dollar sign, eight hex digits, the tab and the closing zero.
    std::snprintf(key, sizeof key, "$%08X\t", gxtgen::KeyOf("MS_STRT"));
    std::string start = std::string(key) + "ﾐｯｼｮﾝ ｽﾀｰﾄ\n";
    std::snprintf(key, sizeof key, "$%08X\t", gxtgen::KeyOf("WASTED"));
    std::string wasted = std::string(key) + "~r~WASTED\n";
    Result japanese = Cli({"dump", TEKIMO_SAMPLE_GXT, "--japanese"});
    Result plain = Cli({"dump", TEKIMO_SAMPLE_GXT});
    ASSERT_EQ(japanese.status, 0) << japanese.err;
    ASSERT_EQ(plain.status, 0) << plain.err;
    // rfind with position 0 can match only at the start of the string, so this tests a prefix
    // without searching the whole output. The same idiom is used for the usage texts further down.
    EXPECT_EQ(japanese.out.rfind("[MAIN]\n", 0), 0u);
    EXPECT_NE(japanese.out.find(start), std::string::npos) << japanese.out;
    EXPECT_EQ(plain.out.find(start), std::string::npos);
    EXPECT_NE(japanese.out.find(wasted), std::string::npos);
    EXPECT_NE(plain.out.find(wasted), std::string::npos);
}

TEST_F(CliTest, DumpShowsTextsThroughTheCodecWithEscapes)
{
    // One text as stored in the file and as dump should print it. The flag selects which of the
    // two dumps is compared; the other mode's output for that text is not checked.
    struct Case {
        std::string bytes;
        bool japanese;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {"a\\b\tc\nd\re", false, "a\\\\b\\tc\\nd\\re"},
        {"\x93\xfa\x96\x7b", false, "日本"},  // double-byte characters
        {"\x95\x5c", false, "表"},            // a trail byte 0x5C is no backslash
        {"\x80#>", false, "\u0080#>"},        // file codes read as they are
        {"\x80#>", true, "ｱｯ｡"},              // and forward-mapped in the Japanese mode
        {"~r~\x80\x84\xad\xaf", true, "~r~ｱｵﾝﾟ"},
        {"\xb5", true, "ｵ"},  // outside the mapped codes: unchanged
        {"", true, ""},
    };
    std::vector<std::string> texts;
    for (const Case& c : cases)
        texts.push_back(c.bytes);
    // All the cases go into one file, so two runs, one per mode, cover them. The option is given
    // before the file name here and after it in the sample's test, so both positions have to be
    // accepted.
    std::string file = File("texts.gxt", OneTable(texts));
    Result plain = Cli({"dump", file});
    Result japanese = Cli({"dump", "--japanese", file});
    ASSERT_EQ(plain.status, 0) << plain.err;
    ASSERT_EQ(japanese.status, 0) << japanese.err;
    auto lines = [](const std::string& out) {
        std::vector<std::string> v;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);)
            v.push_back(line);
        return v;
    };
    std::vector<std::string> plainLines = lines(plain.out), japaneseLines = lines(japanese.out);
    // One line for the [MAIN] heading plus one per text. The first case holds a raw line feed and
    // a carriage return; if they were printed unescaped, the line count would no longer match and
    // this would stop the test before the indexing below.
    ASSERT_EQ(plainLines.size(), cases.size() + 1);
    ASSERT_EQ(japaneseLines.size(), cases.size() + 1);
    for (size_t i = 0; i < cases.size(); ++i) {
        char key[32];
        std::snprintf(key, sizeof key, "$%08zX\t", i + 1);
        EXPECT_EQ((cases[i].japanese ? japaneseLines : plainLines)[i + 1], key + cases[i].shown) << "case " << i;
    }
}

// Printable ASCII goes out without the codec, which must agree: each such byte reads
// as itself, alone and between the codec's characters.
TEST_F(CliTest, PrintableAsciiIsShownAsItself)
{
    std::string printable;
    for (char c = 0x20; c < 0x7F; ++c) {
        // The backslash is left out because dump doubles it, so it does not read as itself; the
        // third text in the file below covers that case on its own.
        if (c == '\\')
            continue;
        printable += c;
        EXPECT_EQ(cp932::Decode(std::string(1, c)), std::u16string(1, char16_t(c))) << int(c);
    }
    // The second text puts the whole ASCII run between two double-byte characters, which tests the
    // switch from codec to plain output and back within a single text.
    std::string file = File("ascii.gxt", OneTable({printable, "\x93\xfa" + printable + "\x96\x7b", "a\\b"}));
    Result dump = Cli({"dump", file});
    ASSERT_EQ(dump.status, 0) << dump.err;
    EXPECT_EQ(dump.out, "[MAIN]\n$00000001\t" + printable + "\n$00000002\t日" + printable + "本\n$00000003\ta\\\\b\n");
}

// The expected bytes come from reading and writing the same input through GXT in memory, so the
// test ties the command to the library's writer and not to a second description of the layout.
TEST_F(CliTest, ResaveWritesWhatTheWriterWrites)
{
    for (const std::string& in : {File("example.gxt", kWorkedExample), std::string(TEKIMO_SAMPLE_GXT)}) {
        SCOPED_TRACE(in);
        GXT gxt;
        MemoryFile source(ReadAll(in));
        // Read reports success with a nonzero value. The test has to stop on failure, or the
        // reference would be written from an object that was not loaded.
        ASSERT_NE(gxt.Read(source), 0);
        MemoryFile written;
        gxt.Write(written);

        std::string out = Path("out.gxt");
        // The target exists beforehand with other content, so the run has to replace a file and
        // not merely create one. On the second round it replaces the first round's output in the
        // same way.
        WriteAll(out, {'o', 'l', 'd'});
        Result r = Cli({"resave", in, out});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(ReadAll(out), written.bytes());
    }
    // The worked example is already in the writer's layout; a file resaved onto itself
    // keeps its permissions, and through a link the file linked to is replaced.
    std::string example = Path("example.gxt");
#ifdef _WIN32
    // Windows has neither the permissions nor, for the tests, the links.
    ASSERT_EQ(Cli({"resave", example, example}).status, 0);
    EXPECT_EQ(ReadAll(example), kWorkedExample);
    EXPECT_EQ(Listing(), (std::vector<std::string>{"example.gxt", "out.gxt"}));
    return;
#endif
    // Mode 0640 is set explicitly so that a replacement file created with other default
    // permissions would be noticed after the resave.
    fs::permissions(example, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_EQ(Cli({"resave", example, example}).status, 0);
    EXPECT_EQ(ReadAll(example), kWorkedExample);
    EXPECT_EQ(fs::status(example).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // The link's target is relative and resolves against the link's own folder. At this point
    // out.gxt still holds the resaved sample, so finding the worked example in it afterwards
    // proves that the write went through the link.
    fs::create_symlink("out.gxt", Path("link.gxt"));
    ASSERT_EQ(Cli({"resave", example, Path("link.gxt")}).status, 0);
    EXPECT_TRUE(fs::is_symlink(Path("link.gxt")));
    EXPECT_EQ(ReadAll(Path("out.gxt")), kWorkedExample);
    // Three names and no more: the link survived as a link and no temporary file stayed behind in
    // the folder.
    EXPECT_EQ(Listing(), (std::vector<std::string>{"example.gxt", "link.gxt", "out.gxt"}));
}

TEST_F(CliTest, FailedResaveLeavesTheTargetAsItWas)
{
    // The file has to be large, since its resaved form must exceed the 16 KiB limit set below;
    // with a small input the write would succeed and the test would have no failure to look at.
    std::string in = File("big.gxt", gxtgen::Generate({.mainEntries = 3000, .missionTables = 2}));
    const Bytes old = {'o', 'l', 'd'};
    std::string out = File("out.gxt", old);

    // A folder that cannot hold the temporary file: its "parent" is a regular file.
    std::string nowhere = out + "/new.gxt";
    Result r = Cli({"resave", in, nowhere});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "tekimo-cli: " + nowhere + ": cannot write: Not a directory\n");

#ifndef _WIN32
    // A write that fails half way (the file size limit stands in for a full disk).
    struct rlimit saved;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Exceeding the limit raises SIGXFSZ, whose default action ends the process. With the signal
    // ignored, the write returns an error instead, which is what the command is expected to report
    // as "File too large".
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays as it was, so an unprivileged process
    // may raise the soft one again afterwards.
    small.rlim_cur = 16 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    r = Cli({"resave", in, out});
    ::setrlimit(RLIMIT_FSIZE, &saved);
    // The limit and the handler are put back before any check on the result, so neither a failed
    // check nor a later test runs under the small limit.
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "tekimo-cli: " + out + ": cannot write: File too large\n");
#endif

    // Both failures have to leave the three old bytes and the same two files. Writing straight
    // into the target would have cut it short, and a forgotten temporary file would appear in the
    // listing.
    EXPECT_EQ(ReadAll(out), old);
    EXPECT_EQ(Listing(), (std::vector<std::string>{"big.gxt", "out.gxt"}));
}

TEST_F(CliTest, ResaveOntoWhatIsNoRegularFileIsRefused)
{
    std::string in = File("example.gxt", kWorkedExample);
    struct Case {
        std::string out;
        std::string reason;
    };
    std::vector<Case> cases;
#ifndef _WIN32
    // Opening a FIFO for writing normally blocks until someone reads from it, and nobody does
    // here. The command has to recognise the file type before such an open, or the test would hang
    // rather than fail.
    ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0644), 0);
    cases.push_back({Path("fifo"), "cannot write: not a regular file"});
#endif
    fs::create_directory(Path("folder"));
    cases.push_back({Path("folder"), "cannot write: Is a directory"});
    for (const auto& c : cases) {
        Result r = Cli({"resave", in, c.out});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "tekimo-cli: " + c.out + ": " + c.reason + "\n");
    }
    // The folder must also stay empty: a target that is a folder is refused, not taken as a place
    // to put a file in.
    EXPECT_TRUE(fs::is_empty(Path("folder")));
#ifdef _WIN32
    EXPECT_EQ(Listing(), (std::vector<std::string>{"example.gxt", "folder"}));
#else
    EXPECT_TRUE(fs::is_fifo(Path("fifo")));
    EXPECT_EQ(Listing(), (std::vector<std::string>{"example.gxt", "fifo", "folder"}));
#endif
}

// An export replaces its target whole or not at all, as a resave does, and what is
// no regular file is refused before anything is written (a FIFO without waiting).
TEST_F(CliTest, ExportGoesThroughTheSaver)
{
    std::string in = File("big.gxt", gxtgen::Generate({.mainEntries = 3000, .missionTables = 2}));
    const Bytes old = {'o', 'l', 'd'};
    // The output's extension selects the export format, so each target in this test ends in .po,
    // including the FIFO, the link and the folder. Otherwise a run could stop over the format
    // before it reached the check on the target.
    std::string out = File("out.po", old);
    struct Case {
        std::string out;
        std::string reason;
    };
    std::vector<Case> cases;
#ifndef _WIN32
    ASSERT_EQ(::mkfifo(Path("fifo.po").c_str(), 0644), 0);
    cases.push_back({Path("fifo.po"), "cannot write: not a regular file"});
    // A device, through a link (whose name gives the format).
    fs::create_symlink("/dev/null", Path("device.po"));
    cases.push_back({Path("device.po"), "cannot write: not a regular file"});
#endif
    fs::create_directory(Path("folder.po"));
    cases.push_back({Path("folder.po"), "cannot write: Is a directory"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.out);
        Result r = Cli({"export", in, c.out});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "tekimo-cli: " + c.out + ": " + c.reason + "\n");
    }
#ifndef _WIN32
    EXPECT_TRUE(fs::is_fifo(Path("fifo.po")));
    // A write that fails half way (the file size limit stands in for a full disk).
    struct rlimit saved;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // As in the resave test, the signal is ignored so that the oversized write returns an error,
    // and the soft limit is restored before the results are checked.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 16 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    Result r = Cli({"export", in, out});
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "tekimo-cli: " + out + ": cannot write: File too large\n");
    EXPECT_EQ(ReadAll(out), old);
    EXPECT_EQ(Listing(), (std::vector<std::string>{"big.gxt", "device.po", "fifo.po", "folder.po", "out.po"}));
#endif
    // The same export succeeds once the limit is gone. Its size of more than 16 KiB confirms that
    // the failure above came from a file that had outgrown the limit, and not from some other
    // cause.
    ASSERT_EQ(Cli({"export", in, out}).status, 0);
    EXPECT_GT(ReadAll(out).size(), 16u * 1024);
}

TEST_F(CliTest, ResaveOntoAReadOnlyFileIsRefused)
{
    std::string in = File("example.gxt", kWorkedExample);
    std::string out = File("out.gxt", {'o', 'l', 'd'});
    // On POSIX systems, renaming a new file over this one would need write permission on the
    // folder alone, so the refusal has to come from looking at the target's own permissions.
    fs::permissions(out, fs::perms::owner_read | fs::perms::group_read);
#ifndef _WIN32
    // A process that may override file permissions, as root usually can, would not get "Permission
    // denied" for a read-only file. Where that ability cannot be set aside, the expected result
    // cannot occur and the test is skipped.
    WithoutDacOverride asUser;
    if (!asUser.ok())
        GTEST_SKIP() << "cannot write as a user does";
#endif
    Result r = Cli({"resave", in, out});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "tekimo-cli: " + out + ": cannot write: Permission denied\n");
    EXPECT_EQ(ReadAll(out), (Bytes{'o', 'l', 'd'}));
    EXPECT_EQ(Listing(), (std::vector<std::string>{"example.gxt", "out.gxt"}));
#ifdef _WIN32
    fs::permissions(out, fs::perms::owner_write, fs::perm_options::add);  // a read-only file cannot be removed
#endif
}

// Each kind of input goes through three commands, because each of them opens its file before doing
// anything else that shows. Reading a FIFO could wait without end, so the refusal has to come from
// the file's type and not from its content.
TEST_F(CliTest, InputThatIsNoRegularFileIsRefusedAtOnce)
{
    struct Case {
        std::string in;
        std::string reason;
    };
    fs::create_directory(Path("folder"));
#ifdef _WIN32
    const std::vector<Case> cases = {
        {Path("folder"), "cannot open: Is a directory"},
        {"NUL", "cannot open: a device is not a regular file"},
    };
#else
    ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0644), 0);
    FifoWriter writer(Path("fifo"));
    const std::vector<Case> cases = {
        {Path("fifo"), "cannot open: a FIFO is not a regular file"},
        {Path("folder"), "cannot open: Is a directory"},
        {"/dev/null", "cannot open: a device is not a regular file"},
    };
#endif
    std::string out = File("out.gxt", {'o', 'l', 'd'});
    for (const auto& c : cases) {
        for (const std::vector<std::string>& args :
             std::vector<std::vector<std::string>>{{"info", c.in}, {"dump", c.in}, {"resave", c.in, out}}) {
            SCOPED_TRACE(args[0] + " " + c.in);
            Result r = Cli(args);
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(r.err, "tekimo-cli: " + c.in + ": " + c.reason + "\n");
        }
    }
    EXPECT_EQ(ReadAll(out), (Bytes{'o', 'l', 'd'}));
}

TEST_F(CliTest, BrokenInputIsNamedWithItsReason)
{
    // The cut at 60 falls just after MAIN's two key entries, exactly where the TDAT tag should
    // begin. This is why the expected message names table 0 and offset 60.
    Bytes truncated(kWorkedExample.begin(), kWorkedExample.begin() + 60);
    Bytes badTag = kWorkedExample;
    badTag[4] = 'X';
    struct Case {
        std::string file;
        std::string reason;  // the start of what follows "tekimo-cli: FILE: "
    };
    const std::vector<Case> cases = {
        {Path("missing.gxt"), "cannot open: No such file or directory"},
        {File("truncated.gxt", truncated), "cannot read: the file ends inside a block (table 0, offset 60)"},
        {File("badtag.gxt", badTag), "cannot read: the table directory does not start with TABL (offset 4)"},
        {m_dir.string(), "cannot "},
    };
    std::string out = File("out.gxt", {'o', 'l', 'd'});
    for (const Case& c : cases) {
        for (const std::vector<std::string>& args :
             std::vector<std::vector<std::string>>{{"info", c.file}, {"dump", c.file}, {"resave", c.file, out}}) {
            SCOPED_TRACE(args[0] + " " + c.file);
            Result r = Cli(args);
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.out, "");
            std::string prefix = "tekimo-cli: " + c.file + ": " + c.reason;
            EXPECT_EQ(r.err.compare(0, prefix.size(), prefix), 0) << r.err;
            // One problem gives one line: exactly one line feed, and it is the last character. A
            // second message about the same file would fail here even though the prefix matches.
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
            EXPECT_EQ(r.err.back(), '\n');
        }
    }
    EXPECT_EQ(ReadAll(out), (Bytes{'o', 'l', 'd'}));
}

// The earlier games' files and 16-bit ones are named, without the leading word's line.
TEST_F(CliTest, FilesOfAnotherLayoutAreNamed)
{
    // Dropping the first four bytes removes the leading word, so the file begins with TABL. The
    // second file begins directly with TKEY and has no table directory, and the third keeps the
    // layout but has 16 in place of 8 in its leading word.
    Bytes viceCity(kWorkedExample.begin() + 4, kWorkedExample.end());  // starts with its TABL
    Bytes three = {'T', 'K', 'E', 'Y', 8, 0, 0, 0, 0, 0, 0, 0, 'K', 'E', 'Y', 0, 0, 0, 0, 0};
    Bytes wide = kWorkedExample;
    wide[2] = 0x10;  // 04 00 10 00
    const std::pair<std::string, std::string> cases[] = {
        {File("vc.gxt", viceCity), "a Vice City GXT file; only San Andreas files can be opened"},
        {File("three.gxt", three), "a III GXT file; only San Andreas files can be opened"},
        {File("wide.gxt", wide), "a GXT file of 16-bit characters, which is not supported"},
    };
    for (const auto& [file, reason] : cases) {
        Result r = Cli({"info", file});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "tekimo-cli: " + file + ": cannot read: " + reason + "\n");
    }
}

// Bytes that a write would drop are told by info, and resave and import write
// nothing without --force; the extra bytes of a directory that run into the first
// record are read as the game reads them, with a warning.
TEST_F(CliTest, BytesThatAWriteWouldDropAreToldAndRefused)
{
    Bytes tail = kWorkedExample;
    tail.insert(tail.end(), {'l', 'o', 's', 't', '!'});
    const std::string damaged = File("tail.gxt", tail);
    Result info = Cli({"info", damaged});
    EXPECT_EQ(info.status, 0);
    EXPECT_EQ(info.out, "0\tMAIN\t2 entries\t4 bytes\n"
                        "1\tABC\t1 entry\t3 bytes\n"
                        "total\t2 tables\t3 entries\t7 bytes\n"
                        "uncovered\t5 bytes that no table holds\n");

    const std::string out = File("out.gxt", {'o', 'l', 'd'});
    // A PO file with only its header entry and no translations. Importing it changes no text, so a
    // forced import has to give the same bytes as a forced resave.
    const std::string header = "msgid \"\"\nmsgstr \"X-Tekimo-Mode: plain\\n\"\n";
    const std::string po = File("in.po", Bytes(header.begin(), header.end()));
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"resave", damaged, out}, {"import", damaged, po, out}}) {
        SCOPED_TRACE(args[0]);
        Result r = Cli(args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "tekimo-cli: " + damaged +
                             ": 5 bytes that no table holds would be lost; nothing written (--force writes the file "
                             "without them)\n");
        EXPECT_EQ(ReadAll(out), (Bytes{'o', 'l', 'd'}));
        // The same arguments with --force turn the error into a warning and the status into 0. The
        // output equals the worked example, since the five appended bytes are the sole difference
        // between the two.
        std::vector<std::string> forced = args;
        forced.push_back("--force");
        r = Cli(forced);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "warning: " + damaged + ": 5 bytes that no table holds would be lost\n");
        EXPECT_EQ(ReadAll(out), kWorkedExample);
        // Puts the old content back, so that the next command's refusal is tested against a target
        // that its own run would have to change.
        WriteAll(out, {'o', 'l', 'd'});
    }

    Bytes runsIn = kWorkedExample;
    // 28 is two 12-byte entries plus 4. The four extra bytes are the TKEY tag of table 0, which
    // starts directly after the directory, so nothing is lost and resave needs no --force.
    runsIn[8] = 24 + 4;
    const std::string game = File("runs-in.gxt", runsIn);
    Result r = Cli({"resave", game, out});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "warning: " + game +
                         ": the directory size 28 is not a whole number of 12-byte entries; its extra bytes are read "
                         "as the start of a table, as the game reads them\n");
    // The written file has a regular directory again: dumping it shows all three texts and no
    // longer gives the warning.
    r = Cli({"dump", out});
    EXPECT_EQ(r.out, "[MAIN]\n$11111111\tHi\n$22222222\tOK\n[ABC]\n$33333333\tYes\n");
    EXPECT_EQ(r.err, "");
}

TEST_F(CliTest, CheckNamesTheTablesWhoseKeysDoNotAscend)
{
    Bytes unordered = kWorkedExample;
    // The key is stored low byte first, so offset 0x33 is its highest byte. The change turns
    // 0x11111111 into 0x99111111, which is greater than the 0x22222222 after it.
    unordered[0x33] = 0x99;  // MAIN's first key now comes after its second
    const std::string file = File("unordered.gxt", unordered);
    Result r = Cli({"check", file});
    EXPECT_EQ(r.status, 1);
    // What check finds goes to the standard output, with status 1; the error stream is for files
    // that cannot be read and for usage errors. A script can therefore collect the findings
    // separately.
    EXPECT_EQ(r.out, "MAIN: keys not in ascending order\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(Cli({"check", File("example.gxt", kWorkedExample)}).status, 0);
}

TEST_F(CliTest, AnUnexpectedLeadingWordOnlyWarns)
{
    Bytes bytes = kWorkedExample;
    // The leading word becomes 0A 00 08 00, which read low byte first is 0x8000A, the number shown
    // in the warning.
    bytes[0] = 0x0A;
    std::string file = File("magic.gxt", bytes);
    Result r = Cli({"dump", file});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "warning: GXT::dwMagic = 8000a\n");
    EXPECT_EQ(r.out, "[MAIN]\n$11111111\tHi\n$22222222\tOK\n[ABC]\n$33333333\tYes\n");

    // The word is carried through a resave unchanged.
    std::string out = Path("out.gxt");
    EXPECT_EQ(Cli({"resave", file, out}).status, 0);
    EXPECT_EQ(ReadAll(out), bytes);
}

// The worked example with its last text left open, and two more entries pointing
// into that text.
TEST_F(CliTest, TextsWithoutTheirZeroAreCountedAndWarnedOf)
{
    Bytes bytes = kWorkedExample;
    bytes.pop_back();    // "Yes" loses its zero
    // The sizes are changed before the insertion, while the offsets still match the worked
    // example; afterwards this byte lies 16 further on. The text size drops from 4 to 3 with the
    // removed zero, and the key block grows from 8 to 24 bytes for three entries.
    bytes[0x66] = 3;     // and table 1's text size the byte
    bytes[0x56] = 0x18;  // three key entries in table 1 ...
    const Bytes more = {0x01, 0, 0, 0, 0x44, 0x44, 0x44, 0x44, 0x02, 0, 0, 0, 0x55, 0x55, 0x55, 0x55};
    bytes.insert(bytes.begin() + 0x62, more.begin(), more.end());  // ... at "es" and "s"
    std::string file = File("open.gxt", bytes);

    Result info = Cli({"info", file});
    EXPECT_EQ(info.status, 0);
    EXPECT_EQ(info.err, "");
    // The three texts of table 1 share the same bytes but are counted separately: "Yes", "es" and
    // "s" give 3 + 2 + 1 = 6. All three run to the end of the block, so all three count as
    // unterminated.
    EXPECT_EQ(info.out, "0\tMAIN\t2 entries\t4 bytes\n"
                        "1\tABC\t3 entries\t6 bytes\n"
                        "total\t2 tables\t5 entries\t10 bytes\n"
                        "unterminated\t3 texts\n");

    Result dump = Cli({"dump", file});
    EXPECT_EQ(dump.status, 0);
    EXPECT_EQ(dump.err, "warning: 3 texts have no terminating zero byte\n");
    EXPECT_EQ(dump.out, "[MAIN]\n$11111111\tHi\n$22222222\tOK\n[ABC]\n$33333333\tYes\n$44444444\tes\n$55555555\ts\n");

    std::string out = Path("out.gxt");
    Result resave = Cli({"resave", file, out});
    EXPECT_EQ(resave.status, 0);
    EXPECT_EQ(resave.err, "warning: 3 texts have no terminating zero byte\n");
    // After the resave the unterminated line is gone, while the counts stay the same: the writer
    // ended each text with a zero of its own, and zeros are not part of the byte column.
    EXPECT_EQ(Cli({"info", out}).out, "0\tMAIN\t2 entries\t4 bytes\n"
                                      "1\tABC\t3 entries\t6 bytes\n"
                                      "total\t2 tables\t5 entries\t10 bytes\n");
}

TEST_F(CliTest, UsageErrors)
{
    std::string file = File("example.gxt", kWorkedExample);
    // Covers no command, an unknown one, too few and too many files, an option unknown to all, and
    // one that belongs to another command (--japanese with info). The file exists and is readable,
    // so status 2 can come only from the arguments.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"frob"},
        {"frob", file},
        {"info"},
        {"info", file, file},
        {"info", file, "--japanese"},
        {"dump"},
        {"dump", file, "--bogus"},
        {"resave", file},
        {"resave", file, file, file},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(::testing::PrintToString(args));
        Result r = Cli(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind("usage: tekimo-cli", 0), 0u) << r.err;
    }
    // Help that was asked for is a result and goes to the standard output with status 0, while the
    // same usage text after a mistake goes to the error stream with status 2.
    Result help = Cli({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("usage: tekimo-cli", 0), 0u);
}

TEST_F(CliTest, HelpVersionAndEachCommandsOwnHelp)
{
    // Each row gives the arguments, the exact start of the output and a phrase found somewhere in
    // it. The help option wins over wrong arguments: resave gets three extra words and dump a file
    // that does not exist, and both still show their help with status 0.
    const struct {
        std::vector<std::string> args;
        const char* outStarts;
        const char* outHas;
    } cases[] = {
        {{"--help"}, "usage: tekimo-cli info FILE\n", "Exit status: 0 done, 1 a file could not be read or written, 2"},
        {{"-h"}, "usage: tekimo-cli info FILE\n", "tekimo-cli COMMAND --help"},
        {{"--version"}, "tekimo-cli 1.0.0.2\n", "MIT License"},
        {{"info", "--help"}, "usage: tekimo-cli info FILE\n\n", "List the tables"},
        {{"dump", "x.gxt", "-h"},
         "usage: tekimo-cli dump FILE [--japanese] [--names NAMES]\n\n",
         "--japanese maps the texts"},
        {{"resave", "--help", "a", "b", "c"}, "usage: tekimo-cli resave IN OUT [--force]\n\n", "unless --force"},
        {{"export", "--help"},
         "usage: tekimo-cli export FILE OUT [--original ORIG] [--japanese] [--names NAMES] [--no-wrap]\n\n",
         "spreadsheets (.csv)"},
        {{"import", "a.gxt", "-h"},
         "usage: tekimo-cli import FILE IN OUT [--fuzzy] [--skip-bad] [--force]\n\n",
         "--skip-bad"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        Result r = Cli(c.args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out.rfind(c.outStarts, 0), 0u) << r.out;
        EXPECT_NE(r.out.find(c.outHas), std::string::npos) << r.out;
    }
    // A command's usage error shows that command's usage alone.
    Result r = Cli({"resave", "only-one.gxt"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "usage: tekimo-cli resave IN OUT [--force]\n");
    r = Cli({"import", "only-one.gxt"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "usage: tekimo-cli import FILE IN OUT [--fuzzy] [--skip-bad] [--force]\n");
    r = Cli({"frob"});
    // Searched for and not compared as a whole, because for an unknown command the error stream
    // begins with the usage text, as the test of usage errors requires.
    EXPECT_NE(r.err.find("tekimo-cli: unknown command: frob\n"), std::string::npos) << r.err;
}

// One text per case, keys 1, 2, 3 ... in both files; a line for each text with a problem.
TEST_F(CliTest, CheckComparesTheTokensOfEachTextWithItsOriginal)
{
    // Tokens are compared by number and not by position: the third row passes with ~y~ and ~s~
    // reordered. A pair such as ~k~~PED_FIREWEAPON~ counts as one token, so breaking its second
    // half reports the pair as missing and the ~k~ as extra. An odd ~ that the original also has
    // is not reported.
    const struct {
        std::string original;
        std::string translation;
        const char* reason;  // null: no problem
    } cases[] = {
        {"WASTED", "\x80\x81", nullptr},
        {"~r~WASTED", "~r~\x80\x81", nullptr},
        {"~s~Go to the ~y~house~s~.", "~y~\x82~s~\x83~s~", nullptr},
        {"Go~n~now", "Go~N~now", nullptr},
        {"~r~WASTED", "\x80\x81", "missing ~r~"},
        {"~r~a~r~b~r~", "~r~a", "missing ~r~ (x2)"},
        {"WASTED", "~g~\x80", "extra ~g~"},
        {"~r~a~g~b", "~g~a~b~b", "missing ~r~; extra ~b~"},
        {"~r~WASTED", "~r~heta~", "odd number of ~ (byte 7)"},
        {"Press ~k~~PED_FIREWEAPON~", "~k~~PED_FIREWEAPN",
         "missing ~k~~PED_FIREWEAPON~; extra ~k~; ~k~ without ~NAME~ (byte 0); odd number of ~ (byte 3)"},
        {"$~1~ for ~1~", "~1~ $", "missing ~1~"},
        {"odd ~ of the game's own", "\x80 ~", nullptr},
    };
    std::vector<std::string> originals, translations;
    std::string expected;
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Each original once, so that no two entries of one original are translated two ways.
        originals.push_back(cases[i].original + " " + std::to_string(i));
        translations.push_back(cases[i].translation);
        // Rows without a reason add nothing, yet they still use up a key. The first problem is row
        // 4 and is therefore expected as "MAIN $00000005: missing ~r~".
        if (cases[i].reason) {
            char key[32];
            std::snprintf(key, sizeof key, "$%08zX", i + 1);
            expected += std::string("MAIN ") + key + ": " + cases[i].reason + "\n";
        }
    }
    const std::string original = File("original.gxt", OneTable(originals));
    const std::string translation = File("translation.gxt", OneTable(translations));
    Result r = Cli({"check", translation, "--original", original});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "");
    // The whole output is compared, so a line for a row that should pass, or a different order of
    // lines, fails as well.
    EXPECT_EQ(r.out, expected);

    // A file as its own original, and one without tokens, have none.
    for (const std::string& file : {original, File("plain.gxt", OneTable({"a", "b"}))}) {
        r = Cli({"check", file, "--original", file});
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(r.out, "");
    }
}

TEST_F(CliTest, CheckWithoutAnOriginalOrWithoutTheKeyLooksForFaultsOnly)
{
    // Key 1 is the only one that the original has. Keys 2 and 3 and the whole OWN table have no
    // counterpart, so extra tokens there are not reported; OWN's first text, ~q~, gives no line in
    // either run.
    gxtgen::Table main{"MAIN", {{1, "~r~missing"}, {2, "odd~"}, {3, "new ~k~"}}, {0, 1, 2}};
    gxtgen::Table own{"OWN", {{1, "~q~"}, {2, "~"}}, {0, 1}};
    const std::string translation = File("t.gxt", gxtgen::Layout({main, own}));
    const std::string original = File("o.gxt", OneTable({"no tokens"}));  // MAIN $00000001 alone

    Result r = Cli({"check", translation, "--original", original});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "MAIN $00000001: extra ~r~\n"
                     "MAIN $00000002: odd number of ~ (byte 3)\n"
                     "MAIN $00000003: ~k~ without ~NAME~ (byte 4)\n"
                     "OWN $00000002: odd number of ~ (byte 0)\n");
    // Without an original there is nothing to compare with, so the line about the extra ~r~
    // disappears. The other three remain, since they follow from the translated text alone.
    r = Cli({"check", translation});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "MAIN $00000002: odd number of ~ (byte 3)\n"
                     "MAIN $00000003: ~k~ without ~NAME~ (byte 4)\n"
                     "OWN $00000002: odd number of ~ (byte 0)\n");
}

TEST_F(CliTest, CheckRefusesWhatItCannotReadAndWrongWords)
{
    const std::string good = File("good.gxt", OneTable({"a"}));
    const std::string bad = File("bad.gxt", Bytes{1, 2, 3});
    // An unreadable file fails the command in either role, translation or original. The output has
    // to stay empty, so that an incomplete comparison cannot be mistaken for findings.
    for (const auto& args : std::vector<std::vector<std::string>>{{"check", bad, "--original", good},
                                                                  {"check", good, "--original", bad},
                                                                  {"check", good, "--original", Path("none.gxt")}}) {
        SCOPED_TRACE(::testing::PrintToString(args));
        Result r = Cli(args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind("tekimo-cli: ", 0), 0u) << r.err;
    }
    // The option without its file, a second file without the option, the option given twice, and
    // the option with a command that does not take it are all usage errors. They give status 2,
    // unlike the unreadable files above, which give 1.
    const std::vector<std::vector<std::string>> usage = {
        {"check"},
        {"check", good, "--original"},
        {"check", good, good},
        {"check", good, "--original", good, "--original", good},
        {"dump", good, "--original", good},
    };
    for (const auto& args : usage) {
        SCOPED_TRACE(::testing::PrintToString(args));
        EXPECT_EQ(Cli(args).status, 2);
    }
}

TEST_F(CliTest, AnOutputThatCannotBeWrittenFails)
{
    std::ostringstream out, err;
    // A stream already marked bad drops everything written to it without throwing by default, so
    // the command has to test the stream's state to notice. RunCli is called directly because the
    // test must supply that stream itself.
    out.setstate(std::ios::badbit);
    EXPECT_EQ(RunCli({"dump", File("example.gxt", kWorkedExample)}, out, err), 1);
    EXPECT_EQ(err.str(), "tekimo-cli: cannot write the output\n");
}

// A build without the translation memory says so for each command that needs it.
TEST(CliMemory, CommandsSayWhetherTheMemoryIsThere)
{
    // None of the named files is meant to exist, so the commands end with status 1 in either
    // build. Only the message tells the builds apart, and it has to match the TEKIMO_MEMORY
    // setting in both directions.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"memory", "export", "none.tmx", "--memory", "/nonexistent/m.sqlite"},
          std::vector<std::string>{"pretranslate", "a.gxt", "--original", "b.gxt", "c.gxt", "--memory",
                                   "/nonexistent/m.sqlite"}}) {
        const Result r = Cli(args);
        EXPECT_EQ(r.status, 1);
        const bool unavailable = r.err.find("not available in this build") != std::string::npos;
        EXPECT_EQ(unavailable, !TEKIMO_MEMORY) << r.err;
    }
}

}  // namespace
