// SPDX-License-Identifier: MIT
// tekimo-cli memory add, import and export, end to end.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "bench/gxtgen.h"
#include "cli/cli.h"
#include "memory/memory.h"
#include "tests/gxt/scratchfolder.h"

namespace fs = std::filesystem;

namespace {

// Runs the memory subcommands in this process through RunCli, with string streams in place of the
// terminal, and gathers exit status, output and errors in a Result. The fixture gives each test a
// scratch folder with an original GXT file and its translation. The tests then judge a command by
// its Result, and two of them also open the database it left behind with TranslationMemory to see
// what was stored.
struct Result {
    int status;
    std::string out;
    std::string err;
};

Result Cli(const std::vector<std::string>& args)
{
    std::ostringstream out, err;
    const int status = RunCli(args, out, err);
    return {status, out.str(), err.str()};
}

// Writes a file with the single table MAIN. textOrder gets one index for each entry, 0, 1, 2 and
// so on; the loop counts table.entries because the parameter has been moved from by then.
void WriteGxt(const fs::path& path, std::vector<gxtgen::Entry> entries)
{
    gxtgen::Table table{"MAIN", std::move(entries), {}};
    for (size_t i = 0; i < table.entries.size(); ++i)
        table.textOrder.push_back(uint32_t(i));
    gxtgen::WriteBytes(path.string(), gxtgen::Layout({table}));
}

class MemoryCliTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = NewScratchFolder("tekimo-memory-cli-");
        // With an empty path the files below would land in the working directory. A fatal failure
        // in SetUp also keeps the test body from running.
        ASSERT_FALSE(m_dir.empty());
        WriteGxt(m_dir / "orig.gxt", {{1, "Go to the car."}, {2, "Wait here."}, {3, "Same"}});
        // Keys 1 and 2 differ from the original and count as translated. Key 3 has the same text
        // in both files, which makes it the one untranslated entry that add reports.
        WriteGxt(m_dir / "ja.gxt", {{1, "\x80\x81"}, {2, "\x82\x83"}, {3, "Same"}});
    }
    void TearDown() override { fs::remove_all(m_dir); }
    std::string P(const char* name) const { return (m_dir / name).string(); }
    fs::path m_dir;
};

TEST_F(MemoryCliTest, AddExportImportRoundTrip)
{
    const Result add =
        Cli({"memory", "add", P("ja.gxt"), "--original", P("orig.gxt"), "--japanese", "--memory", P("m.sqlite")});
    ASSERT_EQ(add.status, 0) << add.err;
    EXPECT_EQ(add.out, "2 units added, 1 untranslated\n");
    const Result exported = Cli({"memory", "export", P("out.tmx"), "--memory", P("m.sqlite")});
    ASSERT_EQ(exported.status, 0) << exported.err;
    EXPECT_EQ(exported.out, "2 units exported\n");

    // Imported into a new database, so whatever Exact finds there can have come only through the
    // TMX file.
    const Result imported = Cli({"memory", "import", P("out.tmx"), "--memory", P("other.sqlite")});
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(imported.out, "2 units imported, 0 not storable in their mode\n");
    memory::TranslationMemory tm(P("other.sqlite"));
    const std::vector<memory::Unit> units = tm.Exact("Go to the car.");
    ASSERT_EQ(units.size(), 1u);
    EXPECT_EQ(units[0].bytes, std::string("\x80\x81"));  // the mode travelled with it
    EXPECT_EQ(units[0].mode, memory::Mode::Subtitle);
    EXPECT_EQ(units[0].origin.table, "MAIN");
    EXPECT_EQ(units[0].origin.key, "$00000001");
    // The origin holds the bare file name, though add was given the full path.
    EXPECT_EQ(units[0].origin.file, "ja.gxt");
}

TEST_F(MemoryCliTest, ImportsATranslatedPoFile)
{
    ASSERT_EQ(Cli({"export", P("ja.gxt"), P("ja.po"), "--original", P("orig.gxt"), "--japanese"}).status, 0);
    // Unlike the export before it, the import is given no --japanese, and still the unit must come
    // out with its subtitle bytes: 0x82 0x83 for the text ｳｴ.
    const Result r = Cli({"memory", "import", P("ja.po"), "--memory", P("m.sqlite")});
    ASSERT_EQ(r.status, 0) << r.err;
    memory::TranslationMemory tm(P("m.sqlite"));
    const std::vector<memory::Unit> units = tm.Exact("Wait here.");
    ASSERT_EQ(units.size(), 1u);
    EXPECT_EQ(units[0].target, "ｳｴ");
    EXPECT_EQ(units[0].bytes, std::string("\x82\x83"));
}

TEST_F(MemoryCliTest, FaultsExitWithAReason)
{
    std::ofstream(P("junk.sqlite")) << std::string(4096, 'j');
    std::ofstream(P("bad.tmx")) << "<tmx version=\"1.4\">\n<header srclang=\"de\"/>\n</tmx>\n";
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* says;
    };
    // Status 1 is for files that cannot be opened or used, 2 for a command line that is wrong in
    // itself.
    const Case cases[] = {
        {{"memory", "export", P("o.tmx"), "--memory", P("junk.sqlite")}, 1, "not a database"},
        {{"memory", "import", P("bad.tmx"), "--memory", P("m.sqlite")},
         1,
         "bad.tmx:2: error: the source language is de, the memory's is en"},
        {{"memory", "import", P("missing.tmx"), "--memory", P("m.sqlite")}, 1, "cannot open"},
        {{"memory", "export", P("o.tmx"), "--memory", P("no/such/m.sqlite")}, 1, "cannot open the translation memory"},
        {{"memory", "export", P("o.txt"), "--memory", P("m.sqlite")}, 2, "the name must end in .tmx"},
        {{"memory", "add", P("ja.gxt"), "--memory", P("m.sqlite")}, 2, "usage: tekimo-cli memory add"},
        {{"memory", "remove"}, 2, "usage:"},
    };
    for (const Case& c : cases) {
        const Result r = Cli(c.args);
        // args[1] labels a failure, so each case needs at least two arguments.
        EXPECT_EQ(r.status, c.status) << c.args[1] << ' ' << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
}

TEST_F(MemoryCliTest, HelpNamesTheSubcommands)
{
    // Help that was asked for goes to the output with status 0, while the usage text after a
    // mistake goes to the errors with status 2.
    const Result r = Cli({"memory", "--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("tekimo-cli memory import FILE"), std::string::npos) << r.out;
    EXPECT_NE(Cli({"--help"}).out.find("  memory  The translation memory."), std::string::npos);
}

}  // namespace
