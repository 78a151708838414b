// SPDX-License-Identifier: MIT
// tekimo-cli pretranslate and check's consistency, end to end.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/exchange_commands.h"
#include "exchange/states.h"
#include "memory/memory.h"
#include "tests/cli/clirun.h"
#include "tests/cli/mainfile.h"
#include "tests/gxt/scratchfolder.h"

namespace fs = std::filesystem;

namespace {

using entrytext::EntryMark;
using memory::Mode;

// Runs pretranslate and check on a small project that SetUp builds anew for each test: an
// original, a translation with only its first entry done, the entry states beside it and a
// translation memory. The eight entries and five units are picked so that each way an entry can be
// handled comes up: already translated, filled from an exact or a near match, not storable,
// without a match, or marked done. The tests compare the counts the command prints, then load the
// written files and their states to see what became of each entry. A change to the entries or
// units in SetUp therefore shifts the expected counts further down.
class PretranslateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = NewScratchFolder("tekimo-pretranslate-");
        ASSERT_FALSE(m_dir.empty());
        const std::vector<gxtgen::Entry> originals = {
            {1, "Go to the car."}, {2, "Go to the car."},         {3, "Wait here."}, {4, "Drive to the house now."},
            {5, "Kanji please."},  {6, "Nothing like it at all"}, {7, "Keep me"},    {8, "Wait here."}};
        WriteGxt(m_dir / "orig.gxt", originals);
        // Only the first entry is translated.
        std::vector<gxtgen::Entry> translation = originals;
        // Entries 0 and 1 share an original, but only entry 0 gets a translation, which lets the
        // tests see whether entry 1 takes it over.
        translation[0].text = "\x80\x81";
        WriteGxt(m_dir / "ja.gxt", translation);
        m_originals = originals;
        GXT ja;
        std::ostringstream ignored;
        ASSERT_TRUE(LoadGxtFile(P("ja.gxt"), ja, ignored));
        exchange::EntryStates states;
        states.Bind(ja);
        // Marks go by table and entry index, counted from 0, so entry 6 is the one with key 7.
        states.SetMark(0, 6, EntryMark::Done);         // "Keep me" stays as it is
        states.SetMark(0, 7, EntryMark::NeedsReview);  // open, and to be looked at
        states.SetComment(0, 4, "ask the team");
        exchange::WriteStatesFile(exchange::StatesPath(P("ja.gxt")), states, "ja.gxt");

        // tm goes out of scope at the end of SetUp, which closes the database before a command
        // opens it.
        memory::TranslationMemory tm(P("m.sqlite"));
        // The first unit translates "Go to the car." otherwise than the file does, to show which
        // of the two wins. "Keep me" has an exact match that must stay unused because the entry is
        // marked done, and "Drive to the house." is merely close to the text of entry 3.
        tm.Add(std::vector<memory::Unit>{
            memory::UnitFromBytes("Go to the car.", "\x90", Mode::Subtitle, {}, 1),
            memory::UnitFromBytes("Wait here.", "\x82\x83", Mode::Subtitle, {}, 1),
            memory::UnitFromBytes("Drive to the house.", "\x84\x85", Mode::Subtitle, {}, 1),
            memory::UnitFromText("Kanji please.", "漢字", Mode::Subtitle, {}, 1),
            memory::UnitFromBytes("Keep me", "\x86", Mode::Subtitle, {}, 1),
        });
    }
    void TearDown() override { fs::remove_all(m_dir); }
    std::string P(const char* name) const { return (m_dir / name).string(); }

    // OUT's texts, and its states as OUT.tekimo has them.
    void ReadOut(GXT& gxt, exchange::EntryStates& states)
    {
        std::ostringstream ignored;
        // A failed ASSERT returns from ReadOut alone; the calling test goes on with whatever was
        // loaded so far.
        ASSERT_TRUE(LoadGxtFile(P("out.gxt"), gxt, ignored));
        states.Bind(gxt);
        const auto read = exchange::ReadStatesFile(exchange::StatesPath(P("out.gxt")), states, "out.gxt");
        ASSERT_TRUE(read.has_value());
        EXPECT_FALSE(read->Damaged()) << exchange::DescribeStatesDamage(*read);
    }
    fs::path m_dir;
    std::vector<gxtgen::Entry> m_originals;
};

TEST_F(PretranslateTest, FillsExactAsTranslatedAndNearAsNeedingReview)
{
    const Result r = Cli({"pretranslate", P("ja.gxt"), "--original", P("orig.gxt"), P("out.gxt"), "--memory",
                          P("m.sqlite"), "--japanese"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The exact matches are entries 1, 2 and 7, the near one is entry 3, the one not storable is
    // entry 4 and the one without a match is entry 5. Entries 0 and 6 appear in no count, being
    // translated or done already.
    EXPECT_EQ(r.out, "3 translated from exact matches, 1 from near matches (needs review), 1 not storable in the "
                     "mode, 1 without a match\n");
    EXPECT_NE(r.err.find("1 entry has only matches whose translation the subtitle mode cannot store"),
              std::string::npos)
        << r.err;

    GXT out;
    exchange::EntryStates states;
    ReadOut(out, states);
    const struct {
        size_t entry;
        std::string text;
        EntryMark mark;
    } cases[] = {
        {0, "\x80\x81", EntryMark::None},
        {1, "\x80\x81", EntryMark::None},  // the file's own translation before the memory's
        {2, "\x82\x83", EntryMark::None},
        {3, "\x84\x85", EntryMark::NeedsReview},
        {4, "Kanji please.", EntryMark::None},  // 漢字 has no code in the subtitle mode
        {5, "Nothing like it at all", EntryMark::None},
        {6, "Keep me", EntryMark::Done},   // marked done as it stands: not filled
        {7, "\x82\x83", EntryMark::None},  // filled exact: no longer to be looked at
    };
    for (const auto& c : cases) {
        EXPECT_EQ(out.Text(0, c.entry), c.text) << c.entry;
        EXPECT_EQ(states.Mark(0, c.entry), c.mark) << c.entry;
    }
    // Entry 4 was not filled, and its comment still has to reach the states of the new file.
    EXPECT_EQ(states.Comment(0, 4), "ask the team");
}

TEST_F(PretranslateTest, MinRaisesTheBarForNearMatches)
{
    const Result r = Cli({"pretranslate", P("ja.gxt"), "--original", P("orig.gxt"), P("out.gxt"), "--memory",
                          P("m.sqlite"), "--japanese", "--min", "90"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Entry 3 moves from the near matches to those without a match, since its match scores below
    // 90. Exact matches are not touched by the bar.
    EXPECT_EQ(r.out, "3 translated from exact matches, 0 from near matches (needs review), 1 not storable in the "
                     "mode, 2 without a match\n");
}

TEST_F(PretranslateTest, InPlaceKeepsTheStatesAndWithoutStatesWritesNone)
{
    // Input and output are the same path, so the file and the states beside it are both read and
    // then replaced.
    const Result r = Cli({"pretranslate", P("ja.gxt"), "--original", P("orig.gxt"), P("ja.gxt"), "--memory",
                          P("m.sqlite"), "--japanese"});
    ASSERT_EQ(r.status, 0) << r.err;
    GXT ja;
    std::ostringstream ignored;
    ASSERT_TRUE(LoadGxtFile(P("ja.gxt"), ja, ignored));
    exchange::EntryStates states;
    states.Bind(ja);
    ASSERT_TRUE(exchange::ReadStatesFile(exchange::StatesPath(P("ja.gxt")), states, "ja.gxt"));
    EXPECT_EQ(states.Mark(0, 3), EntryMark::NeedsReview);
    EXPECT_EQ(states.Mark(0, 6), EntryMark::Done);

    // Nothing near and no states beside the file: no file of states either.
    fs::remove(exchange::StatesPath(P("orig.gxt")));
    // At 100 no near match gets in, so no entry is marked as needing review and there is nothing
    // for a states file to hold.
    const Result again = Cli({"pretranslate", P("orig.gxt"), "--original", P("orig.gxt"), P("same.gxt"), "--memory",
                              P("m.sqlite"), "--min", "100"});
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_FALSE(fs::exists(exchange::StatesPath(P("same.gxt"))));
}

TEST_F(PretranslateTest, FaultsExitWithAReason)
{
    std::ofstream(P("junk.sqlite")) << std::string(4096, 'j');
    // A folder takes the place of the states file: something is there, but it cannot be read as
    // states. The command has to stop before writing, or the output would go out without them.
    fs::create_directory(exchange::StatesPath(P("folder.gxt")));
    fs::copy_file(P("ja.gxt"), P("folder.gxt"));
    const std::string orig = P("orig.gxt");
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* says;
    };
    const Case cases[] = {
        {{"pretranslate", P("ja.gxt"), P("out.gxt"), "--memory", P("m.sqlite")}, 2, "usage: tekimo-cli pretranslate"},
        {{"pretranslate", P("ja.gxt"), "--original", orig, P("out.gxt"), "--min", "101"}, 2, "--min: 101"},
        {{"pretranslate", P("ja.gxt"), "--original", orig, P("out.gxt"), "--min", "7x"}, 2, "not a percentage"},
        {{"pretranslate", P("ja.gxt"), "--original", orig, P("out.gxt"), "--memory", P("junk.sqlite")},
         1,
         "not a database"},
        {{"pretranslate", P("missing.gxt"), "--original", orig, P("out.gxt"), "--memory", P("m.sqlite")},
         1,
         "missing.gxt"},
        {{"pretranslate", P("folder.gxt"), "--original", orig, P("out.gxt"), "--memory", P("m.sqlite")},
         1,
         "nothing written, so that the entry states are not lost"},
    };
    for (const Case& c : cases) {
        const Result r = Cli(c.args);
        EXPECT_EQ(r.status, c.status) << c.args[1] << ' ' << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
    // Each case names out.gxt as its output, so one look after the loop shows that none of them
    // wrote it.
    EXPECT_FALSE(fs::exists(P("out.gxt")));
}

TEST_F(PretranslateTest, CheckNamesEntriesTranslatedTwoWays)
{
    std::vector<gxtgen::Entry> two = m_originals;
    two[0].text = "\x80\x81";
    two[1].text = "\x82";
    WriteGxt(m_dir / "two.gxt", two);
    const Result r = Cli({"check", P("two.gxt"), "--original", P("orig.gxt")});
    EXPECT_EQ(r.status, 1);
    // The pair is reported from both sides, one line for each entry. Entries 3 and 8 share an
    // original too, but both still hold it unchanged and are not named.
    EXPECT_EQ(r.out, "MAIN $00000001: translated differently from MAIN $00000002 of the same original\n"
                     "MAIN $00000002: translated differently from MAIN $00000001 of the same original\n");
    // In ja.gxt the first entry is translated and the second still has the original text. An
    // untranslated entry does not count as a second translation, so check passes.
    EXPECT_EQ(Cli({"check", P("ja.gxt"), "--original", P("orig.gxt")}).status, 0);
}

}  // namespace
