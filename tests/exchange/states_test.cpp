// SPDX-License-Identifier: MIT
// The file of entry states beside a GXT file: what it holds, how it reads back, and
// what a damaged one keeps.
#include "exchange/states.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <gtest/gtest.h>

#include "bench/gxtgen.h"
#include "gxt/bytefile.h"
#include "gxt/gxt.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "../gxt/scratchfolder.h"

namespace fs = std::filesystem;

namespace {

using entrytext::EntryMark;
using exchange::EntryStates;
using exchange::StatesDamage;
using exchange::StatesFault;

// Lays the tables out as the bytes of a GXT file and parses them from memory. Read returns 0 on
// failure. The check is an EXPECT because a fatal ASSERT returns without a value and does not
// compile in a function that returns one; after a failed read the GXT is still handed back.
GXT MakeGxt(const std::vector<gxtgen::Table>& tables)
{
    MemoryFile file(gxtgen::Layout(tables));
    GXT gxt;
    EXPECT_NE(gxt.Read(file), 0);
    return gxt;
}

// Keeps the keys in the order given, unsorted and with duplicates, since later tests depend on
// both. textOrder lists the texts in that same order.
gxtgen::Table MakeTable(std::string name, std::vector<uint32_t> keys)
{
    gxtgen::Table table{std::move(name), {}, {}};
    for (size_t i = 0; i < keys.size(); ++i) {
        table.entries.push_back({keys[i], "text" + std::to_string(i)});
        table.textOrder.push_back(static_cast<uint32_t>(i));
    }
    return table;
}

// MAIN ($1, $2, $3) and INTRO ($10, $20).
const GXT& Sample()
{
    // Built on the first call and shared by the tests that use it, hence const. They address
    // entries by position and not by key: (0, 2) is $3 of MAIN and (1, 1) is $20 of INTRO.
    static const GXT gxt = MakeGxt({MakeTable("MAIN", {1, 2, 3}), MakeTable("INTRO", {0x10, 0x20})});
    return gxt;
}

std::string Damage(const exchange::StatesReadResult& result)
{
    std::string text;
    for (const StatesDamage& d : result.damage)
        text += std::to_string(static_cast<int>(d.fault)) + "@" + std::to_string(d.line) + "x" +
                std::to_string(d.lines) + ":" + d.subject + ";";
    return text;
}

TEST(States, WritesOneLinePerStateInFileOrder)
{
    EntryStates states;
    states.Bind(Sample());
    EXPECT_TRUE(states.Empty());
    // The states go in with INTRO first and the last entry of MAIN before its first, so the order
    // of the lines below must come from the tables and not from the calls.
    states.SetMark(1, 1, EntryMark::NeedsReview);
    states.SetMark(0, 2, EntryMark::Done);
    states.SetComment(0, 2, "a name");
    states.SetComment(0, 0, "two\nlines");
    EXPECT_FALSE(states.Empty());
    EXPECT_EQ(states.Write("sample.gxt"), "tekimo-states 1\n"
                                          "file sample.gxt\n"
                                          "[MAIN]\n"
                                          "$00000001 comment two\\nlines\n"
                                          "$00000003 done\n"
                                          "$00000003 comment a name\n"
                                          "[INTRO]\n"
                                          "$00000020 review\n"
                                          "end\n");
    EXPECT_EQ(states.Count(), (exchange::StatesCounts{1, 1, 2}));

    // Cleared states leave no lines; with none at all the file says nothing.
    states.SetMark(1, 1, EntryMark::None);
    states.SetMark(0, 2, EntryMark::None);
    states.SetComment(0, 2, "");
    states.SetComment(0, 0, "");
    EXPECT_TRUE(states.Empty());
    EXPECT_EQ(states.Write("sample.gxt"), "tekimo-states 1\nfile sample.gxt\nend\n");
}

TEST(States, ReadsBackWhatItWrote)
{
    EntryStates states;
    states.Bind(Sample());
    states.SetMark(0, 0, EntryMark::Done);
    states.SetMark(0, 1, EntryMark::NeedsReview);
    states.SetComment(1, 0, "note");
    const std::string file = states.Write("a.gxt");

    EntryStates again;
    again.Bind(Sample());
    const exchange::StatesReadResult result = again.Read(file, "a.gxt");
    EXPECT_FALSE(result.Damaged()) << Damage(result);
    // The two marks and the one comment; the version, file, table and end lines are not counted.
    EXPECT_EQ(result.used, 3u);
    EXPECT_EQ(again.Mark(0, 0), EntryMark::Done);
    EXPECT_EQ(again.Mark(0, 1), EntryMark::NeedsReview);
    EXPECT_EQ(again.Mark(0, 2), EntryMark::None);
    EXPECT_EQ(again.Comment(1, 0), "note");
    EXPECT_EQ(again.Comment(1, 1), "");
    const std::vector<EntryMark> marks(again.Marks(0).begin(), again.Marks(0).end());
    EXPECT_EQ(marks, (std::vector<EntryMark>{EntryMark::Done, EntryMark::NeedsReview, EntryMark::None}));
    EXPECT_EQ(again.Write("a.gxt"), file);
}

TEST(States, CommentsOfAnyCharacterComeBackByteForByte)
{
    std::string everyByte;
    // b is an int because a char could not reach 256 and the loop would not end. Zero is left out
    // here and has its own case below, built with an explicit length of 10 since the literal alone
    // would stop at the NUL.
    for (int b = 1; b < 256; ++b)
        everyByte += static_cast<char>(b);
    const std::vector<std::string> comments = {
        "line\nbreak",
        "windows\r\nbreak\r\n",
        "old mac\rbreak",
        "\n\n\n",
        "ends with a backslash \\",
        "\\n is not a break, \\x41 not an A",
        "tab\there",
        std::string("NUL\0inside", 10),
        "日本語のコメント、ｶﾀｶﾅ、emoji \xF0\x9F\x98\x80, U+2028\xE2\x80\xA8 and U+0085\xC2\x85",
        "\x7F delete, \x1B escape, \x0B\x0C",
        "invalid UTF-8: \xFF \xC0\xAF \xED\xA0\x80 \xE3\x81",
        everyByte,
        std::string(100000, 'x') + "\n" + std::string(1000, '\\'),
        "[MAIN]\nend\n$00000001 done",
    };
    for (const std::string& comment : comments) {
        SCOPED_TRACE(comment.substr(0, 40));
        EntryStates states;
        states.Bind(Sample());
        states.SetComment(0, 1, comment);
        // Five line feeds are expected: those of the version, file, table, comment and end lines.
        const std::string file = states.Write("x.gxt");
        // One line of valid UTF-8 for the comment, whatever it holds.
        EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 5);
        // A raw carriage return at the end of a line is dropped on reading, so one that belongs to
        // a comment has to be written as an escape to survive.
        EXPECT_EQ(file.find('\r'), std::string::npos);
        EXPECT_EQ(file.find('\0'), std::string::npos);

        EntryStates again;
        again.Bind(Sample());
        const exchange::StatesReadResult result = again.Read(file, "x.gxt");
        EXPECT_FALSE(result.Damaged()) << Damage(result);
        EXPECT_EQ(again.Comment(0, 1), comment);
    }
}

TEST(States, TablesNamedOddlyAndTheFileNameAreEscaped)
{
    const GXT gxt = MakeGxt({MakeTable("A]\\\n\xFF", {7}), MakeTable("[B] C", {8})});
    EntryStates states;
    states.Bind(gxt);
    states.SetMark(0, 0, EntryMark::Done);
    states.SetMark(1, 0, EntryMark::NeedsReview);
    const std::string name = "na\nme \xFF.gxt";
    const std::string file = states.Write(name);
    // A line feed and a backslash are escaped, and a byte that is not valid UTF-8 is written as
    // its hex escape. Closing brackets inside a name stay as they are, so reading has to end the
    // name at the last bracket of the line: [[B] C] is the table [B] C.
    EXPECT_EQ(
        file,
        "tekimo-states 1\nfile na\\nme \\xFF.gxt\n[A]\\\\\\n\\xFF]\n$00000007 done\n[[B] C]\n$00000008 review\nend\n");
    EntryStates again;
    again.Bind(gxt);
    const exchange::StatesReadResult result = again.Read(file, name);
    EXPECT_FALSE(result.Damaged()) << Damage(result);
    EXPECT_EQ(again.Mark(0, 0), EntryMark::Done);
    EXPECT_EQ(again.Mark(1, 0), EntryMark::NeedsReview);
}

TEST(States, OneTableNameAndKeyShareOneState)
{
    // $5 twice in MAIN, and a second table named MAIN holding $5 and $6.
    const GXT gxt = MakeGxt({MakeTable("MAIN", {5, 5, 9}), MakeTable("MAIN", {5, 6})});
    EntryStates states;
    states.Bind(gxt);
    // The mark of $5 is set through the second table and its comment through the second duplicate
    // in the first. All three entries with that key must then show both.
    states.SetMark(1, 0, EntryMark::Done);
    states.SetComment(0, 1, "shared");
    states.SetMark(1, 1, EntryMark::NeedsReview);
    for (const auto& [t, i] : {std::pair{0, 0}, {0, 1}, {1, 0}}) {
        EXPECT_EQ(states.Mark(t, i), EntryMark::Done);
        EXPECT_EQ(states.Comment(t, i), "shared");
    }
    EXPECT_EQ(states.Mark(0, 2), EntryMark::None);
    // States are counted once per table name and key, so the three entries with $5 add one Done
    // and one comment, and $6 adds the review.
    EXPECT_EQ(states.Count(), (exchange::StatesCounts{1, 1, 1}));
    const std::string file = states.Write("m.gxt");
    EXPECT_EQ(file, "tekimo-states 1\nfile m.gxt\n[MAIN]\n$00000005 done\n$00000005 comment shared\n"
                    "$00000006 review\nend\n");
    EntryStates again;
    again.Bind(gxt);
    EXPECT_FALSE(again.Read(file, "m.gxt").Damaged());
    EXPECT_EQ(again.Mark(0, 1), EntryMark::Done);
    EXPECT_EQ(again.Mark(1, 0), EntryMark::Done);
    EXPECT_EQ(again.Mark(1, 1), EntryMark::NeedsReview);
    EXPECT_EQ(again.Comment(1, 0), "shared");
}

TEST(States, KeysOutOfOrderAreFound)
{
    const GXT gxt = MakeGxt({MakeTable("MAIN", {30, 10, 20})});
    EntryStates states;
    states.Bind(gxt);
    // The table's keys are decimal: 10 is $0000000a, at index 1, and 30 is $0000001E, at index 0.
    // Hex digits are read in either case, and the entries need not be sorted for a key to be
    // found.
    const exchange::StatesReadResult result =
        states.Read("tekimo-states 1\nfile g.gxt\n[MAIN]\n$0000000a done\n$0000001E review\nend\n", "g.gxt");
    EXPECT_FALSE(result.Damaged()) << Damage(result);
    EXPECT_EQ(states.Mark(0, 0), EntryMark::NeedsReview);
    EXPECT_EQ(states.Mark(0, 1), EntryMark::Done);
    EXPECT_EQ(states.Mark(0, 2), EntryMark::None);
}

TEST(States, FieldsItDoesNotKnowAreKept)
{
    const std::string file = "tekimo-states 1\n"
                             "file s.gxt\n"
                             "owner someone\n"
                             "[MAIN]\n"
                             "$00000002 done\n"
                             "$00000002 reviewed-by someone else\n"
                             "$00000003 x-colour red\n"
                             "end\n";
    EntryStates states;
    states.Bind(Sample());
    // An unknown field is not damage, unlike an unknown key or a malformed line. The owner line
    // stands ahead of the first table and so belongs to no entry, yet it must be written back in
    // its place too.
    const exchange::StatesReadResult result = states.Read(file, "s.gxt");
    EXPECT_FALSE(result.Damaged()) << Damage(result);
    EXPECT_EQ(states.Mark(0, 1), EntryMark::Done);
    EXPECT_EQ(states.Write("s.gxt"), file);
    // They stay with their entry when its states change.
    states.SetMark(0, 1, EntryMark::None);
    states.SetComment(0, 2, "c");
    // $00000002 has no mark or comment left but keeps its unknown field. The new comment of
    // $00000003 goes before the field that was already there.
    EXPECT_EQ(states.Write("s.gxt"), "tekimo-states 1\nfile s.gxt\nowner someone\n[MAIN]\n"
                                     "$00000002 reviewed-by someone else\n"
                                     "$00000003 comment c\n$00000003 x-colour red\nend\n");
}

// Each damage: the fault told (once, with the first line and the count), the usable
// states kept, and the file written back holding every line that was not used.
TEST(States, DamagedFilesKeepWhatTheyCan)
{
    struct Case {
        const char* what;
        std::string file;
        std::string damage;  // as Damage() puts it
        // A $00000001 beneath an unreadable table line, or ahead of the first table, must leave
        // this at None.
        EntryMark main1;     // the mark read for MAIN $1
        std::string written;
    };
    const std::string head = "tekimo-states 1\nfile s.gxt\n";
    // Unused lines go back by how much of their place is known. One under a known table stays with
    // that table; an unknown or unreadable table follows the known ones, with its lines; a line
    // that was cut short or came after the end is put after end. A cut line such as $00000002 comm
    // is not taken for an unknown field, because its line feed is missing.
    const std::vector<Case> cases = {
        {"not valid UTF-8", head + "[MAIN]\n$00000001 done\n$00000002 comment bad \xFF here\nend\n", "3@5x1:;",
         EntryMark::Done, head + "[MAIN]\n$00000001 done\n$00000002 comment bad \xFF here\nend\n"},
        {"a table line not valid UTF-8 takes its lines along",
         head + "[MA\xFF]\n$00000001 done\n[MAIN]\n$00000002 done\nend\n", "3@3x1:;", EntryMark::None,
         head + "[MAIN]\n$00000002 done\n[MA\xFF]\n$00000001 done\nend\n"},
        {"cut inside a line", head + "[MAIN]\n$00000001 done\n$00000002 comm", "4@5x1:;", EntryMark::Done,
         head + "[MAIN]\n$00000001 done\nend\n$00000002 comm\n"},
        {"cut after a line", head + "[MAIN]\n$00000001 review\n", "4@5x1:;", EntryMark::NeedsReview,
         head + "[MAIN]\n$00000001 review\nend\n"},
        {"an unknown table", head + "[GONE]\n$00000001 done\n[MAIN]\n$00000001 done\nend\n", "5@3x1:GONE;",
         EntryMark::Done, head + "[MAIN]\n$00000001 done\n[GONE]\n$00000001 done\nend\n"},
        {"unknown keys", head + "[MAIN]\n$00000009 done\n$00000001 done\n$0000000A review\nend\n",
         "6@4x2:MAIN/$00000009;", EntryMark::Done,
         head + "[MAIN]\n$00000001 done\n$00000009 done\n$0000000A review\nend\n"},
        {"another file's", "tekimo-states 1\nfile other.gxt\n[MAIN]\n$00000001 done\nend\n", "2@2x1:other.gxt;",
         EntryMark::Done, head + "[MAIN]\n$00000001 done\nend\n"},
        {"no file of states", "# some notes\n$00000001 done\n", "0@1x1:;", EntryMark::None,
         head + "end\n# some notes\n$00000001 done\n"},
        {"empty", "", "0@1x1:;", EntryMark::None, head + "end\n"},
        {"a later version", "tekimo-states 2\nfile s.gxt\n[MAIN]\n$00000001 done\nend\n", "1@1x1:2;", EntryMark::Done,
         head + "[MAIN]\n$00000001 done\nend\n"},
        {"a second mark and a second comment",
         head + "[MAIN]\n$00000001 done\n$00000001 review\n$00000002 comment a\n$00000002 comment b\nend\n", "7@5x2:;",
         EntryMark::Done,
         head + "[MAIN]\n$00000001 done\n$00000002 comment a\n$00000001 review\n$00000002 comment b\nend\n"},
        {"malformed lines",
         head + "$00000001 done\n[MAIN]\n$1 done\n$00000001 done now\n$00000002 comment bad\\q\n$00000003 Done\n"
                "$00000003 done\nend\n",
         "7@3x5:;", EntryMark::None,
         head + "$00000001 done\n[MAIN]\n$00000003 done\n$1 done\n$00000001 done now\n$00000002 comment bad\\q\n"
                "$00000003 Done\nend\n"},
        {"lines after the end", head + "[MAIN]\n$00000001 done\nend\n$00000002 done\n", "7@6x1:;", EntryMark::Done,
         head + "[MAIN]\n$00000001 done\nend\n$00000002 done\n"},
        {"several at once",
         "tekimo-states 1\nfile b.gxt\n[MAIN]\n$00000001 done\n[X]\n$00000001 review\n[INTRO]\n$00000099 done\n",
         "2@2x1:b.gxt;4@9x1:;5@5x1:X;6@8x1:INTRO/$00000099;", EntryMark::Done,
         head + "[MAIN]\n$00000001 done\n[INTRO]\n$00000099 done\n[X]\n$00000001 review\nend\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EntryStates states;
        states.Bind(Sample());
        const exchange::StatesReadResult result = states.Read(c.file, "s.gxt");
        EXPECT_TRUE(result.Damaged());
        EXPECT_EQ(Damage(result), c.damage);
        EXPECT_EQ(states.Mark(0, 0), c.main1);
        // Writing restores the frame: version 1, the name passed in and the end line are there
        // even if they were different or absent on reading.
        EXPECT_EQ(states.Write("s.gxt"), c.written);
        EXPECT_EQ(states.Empty(), c.file.empty());  // an empty file holds nothing to keep
    }
}

TEST(States, CarriageReturnsOfAnEditedFileAreReadPast)
{
    EntryStates states;
    states.Bind(Sample());
    const exchange::StatesReadResult result =
        states.Read("\xEF\xBB\xBFtekimo-states 1\r\nfile s.gxt\r\n[MAIN]\r\n$00000001 comment a\\r\r\n"
                    "$00000009 done\r\nend\r\n\r\r\n",
                    "s.gxt");
    EXPECT_EQ(Damage(result), "6@5x1:MAIN/$00000009;7@7x1:;");
    EXPECT_EQ(states.Comment(0, 0), "a\r");
    // What is kept goes back as it was found.
    EXPECT_EQ(states.Write("s.gxt"),
              "tekimo-states 1\nfile s.gxt\n[MAIN]\n$00000001 comment a\\r\n$00000009 done\r\nend\n\r\r\n");
}

TEST(States, ReadingAgainReplacesWhatWasHeld)
{
    EntryStates states;
    states.Bind(Sample());
    states.SetMark(0, 0, EntryMark::Done);
    states.SetComment(0, 1, "old");
    // Read runs on states that already hold a mark and a comment, with no new Bind between. GONE
    // is not in Sample, so this read leaves kept lines behind for the next one to clear.
    states.Read("tekimo-states 1\nfile s.gxt\n[GONE]\n$00000001 done\n[MAIN]\n$00000003 review\nend\n", "s.gxt");
    EXPECT_EQ(states.Mark(0, 0), EntryMark::None);
    EXPECT_EQ(states.Comment(0, 1), "");
    EXPECT_EQ(states.Mark(0, 2), EntryMark::NeedsReview);
    EXPECT_FALSE(states.Read("tekimo-states 1\nfile s.gxt\nend\n", "s.gxt").Damaged());
    EXPECT_TRUE(states.Empty());  // the kept table went too
}

TEST(StatesPath, SitsBesideTheFile)
{
    EXPECT_EQ(exchange::StatesPath("dir/a.gxt"), "dir/a.gxt.tekimo");
    EXPECT_EQ(exchange::FileNameOf("dir/sub/a.gxt"), "a.gxt");
    EXPECT_EQ(exchange::FileNameOf("a.gxt"), "a.gxt");
}

// Gives each test a folder of its own and removes it with all it holds. If the folder cannot be
// made, the ASSERT in SetUp keeps the test body from running.
class StatesFile : public testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE((m_dir = NewScratchFolder("tekimo-states-")).empty()); }
    void TearDown() override { fs::remove_all(m_dir); }
    std::string Path(const std::string& name) const { return (m_dir / name).string(); }

    fs::path m_dir;
};

TEST_F(StatesFile, RoundTripsThroughTheDisk)
{
    const std::string path = exchange::StatesPath(Path("a.gxt"));
    EntryStates states;
    states.Bind(Sample());
    // A missing file is an ordinary outcome, told by an empty optional; a path that is no file
    // throws, as the test below shows.
    EXPECT_FALSE(exchange::ReadStatesFile(path, states, "a.gxt"));  // none yet

    states.SetMark(1, 0, EntryMark::Done);
    states.SetComment(1, 0, "first\r\nsecond");
    exchange::WriteStatesFile(path, states, "a.gxt");
    EXPECT_EQ(ReadWholeFile(path), states.Write("a.gxt"));
    // The folder must hold the states file alone, so a temporary file left by the write would fail
    // here. The empty braces stand for the end iterator.
    EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(m_dir), {}), std::vector<fs::path>{path});

    EntryStates again;
    again.Bind(Sample());
    const std::optional<exchange::StatesReadResult> result = exchange::ReadStatesFile(path, again, "a.gxt");
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->Damaged()) << Damage(*result);
    EXPECT_EQ(again.Mark(1, 0), EntryMark::Done);
    EXPECT_EQ(again.Comment(1, 0), "first\r\nsecond");
}

TEST_F(StatesFile, WhatIsNoFileIsRefusedAtOnce)
{
    EntryStates states;
    states.Bind(Sample());
    std::vector<std::string> paths = {Path("folder")};
    fs::create_directory(paths[0]);
#ifndef _WIN32
    // No writer ever opens it: a read that waited for one would never end.
    paths.push_back(Path("fifo"));
    // ASSERT, because without the fifo the path would name nothing and the read would return an
    // empty optional where a throw is expected.
    ASSERT_EQ(::mkfifo(paths.back().c_str(), 0644), 0);
#endif
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        EXPECT_THROW(exchange::ReadStatesFile(path, states, "a.gxt"), FileError);
        EXPECT_THROW(exchange::WriteStatesFile(path, states, "a.gxt"), FileError);
    }
}

}  // namespace
