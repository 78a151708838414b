// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "memory/memory.h"
#include "tests/gxt/filesizelimit.h"
#include "tests/gxt/scratchfolder.h"

namespace fs = std::filesystem;

namespace {

using memory::FaultKind;
using memory::MemoryError;
using memory::Mode;
using memory::TranslationMemory;
using memory::Unit;

// Gives each test a scratch folder of its own, so a test starts without a database and may damage,
// lock or write-protect its file without touching another's. Connections opened on the same Path()
// within a test share one file.
class MemoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = NewScratchFolder("tekimo-memory-");
        ASSERT_FALSE(m_dir.empty());
    }
    // The permissions come back first, because a test may have taken write access from the folder
    // and its files could then not be removed. The error_code overloads keep a failed clean-up
    // from throwing out of the fixture.
    void TearDown() override
    {
        std::error_code ec;
        fs::permissions(m_dir, fs::perms::owner_all, ec);
        fs::remove_all(m_dir, ec);
    }
    std::string Path(const char* name = "memory.sqlite") const { return (m_dir / name).string(); }

    // All units made here share one origin, and by default one time, so a test varies just what it
    // is about. The translation is given as stored bytes; the plain ASCII used by the callers
    // reads as the same text.
    static Unit Pair(std::string original, std::string translation, Mode mode = Mode::Plain, int64_t when = 100)
    {
        return memory::UnitFromBytes(original, translation, mode, {"game.gxt", "MAIN", "$00000001"}, when);
    }

    // Runs the call and returns the kind of the MemoryError it throws. A call that throws nothing
    // records a failure and yields Other, so the caller's comparison has a value to work with; an
    // exception of another type passes through and fails the test. Objects made inside the call
    // are destroyed before the kind is compared.
    static FaultKind KindOf(const std::function<void()>& call)
    {
        try {
            call();
        } catch (const MemoryError& e) {
            EXPECT_NE(std::string(e.what()).find("memory"), std::string::npos) << e.what();
            return e.kind();
        }
        ADD_FAILURE() << "no MemoryError";
        return FaultKind::Other;
    }

    fs::path m_dir;
};

TEST_F(MemoryTest, AUnitComesBackWithEverythingItHeld)
{
    {
        TranslationMemory tm(Path());
        tm.Add(
            memory::UnitFromBytes("Go to the car.", "\x80\x81", Mode::Subtitle, {"a.gxt", "INTRO", "$0000ABCD"}, 1234));
    }
    TranslationMemory tm(Path());  // read back by a new connection
    const std::vector<Unit> units = tm.Exact("Go to the car.");
    ASSERT_EQ(units.size(), 1u);
    // target is the readable text and bytes the stored codes: in subtitle mode 0x80 and 0x81 stand
    // for 0xB1 and 0xB2 of code page 932, the half-width a and i.
    EXPECT_EQ(units[0].target, "ｱｲ");
    EXPECT_EQ(units[0].bytes, std::string("\x80\x81"));
    EXPECT_EQ(units[0].mode, Mode::Subtitle);
    EXPECT_EQ(units[0].origin.file, "a.gxt");
    EXPECT_EQ(units[0].origin.table, "INTRO");
    EXPECT_EQ(units[0].origin.key, "$0000ABCD");
    EXPECT_EQ(units[0].when, 1234);
    EXPECT_EQ(units[0].language, "ja");
}

TEST_F(MemoryTest, TheSameTranslationAgainUpdatesItsUnit)
{
    TranslationMemory tm(Path());
    tm.Add(Pair("Hello", "Konnichiwa", Mode::Plain, 1));
    tm.Add(Pair("Hello", "Konnichiwa", Mode::Plain, 5));
    // Stored last but dated 3, so it must come after the unit whose time the second Add raised
    // from 1 to 5. Three calls leave two units because a new time alone makes no new unit.
    tm.Add(Pair("Hello", "Yaa", Mode::Plain, 3));
    EXPECT_EQ(tm.Count(), 2u);
    const std::vector<Unit> units = tm.Exact("Hello");
    ASSERT_EQ(units.size(), 2u);
    EXPECT_EQ(units[0].target, "Konnichiwa");  // newest first
    EXPECT_EQ(units[0].when, 5);
    EXPECT_EQ(units[1].target, "Yaa");
}

// Newest first; of one time, the one stored last first; limit keeps the first ones.
TEST_F(MemoryTest, ExactMatchesNewestThenLastStoredFirst)
{
    TranslationMemory tm(Path());
    tm.Add(Pair("Hello", "A", Mode::Plain, 7));
    tm.Add(Pair("Hello", "B", Mode::Plain, 9));
    tm.Add(Pair("Hello", "C", Mode::Plain, 7));
    tm.Add(Pair("Hello", "D", Mode::Plain, 2));
    // Dated 8, this would land between B and C if the original were not compared.
    tm.Add(Pair("Other", "E", Mode::Plain, 8));
    const struct {
        size_t limit;
        std::vector<std::string> targets;
    } cases[] = {
        {SIZE_MAX, {"B", "C", "A", "D"}},
        {2, {"B", "C"}},
        {0, {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> targets;
        for (const Unit& unit : tm.Exact("Hello", c.limit))
            targets.push_back(unit.target);
        EXPECT_EQ(targets, c.targets) << c.limit;
    }
}

TEST_F(MemoryTest, SchemaAndJournalAreSetUp)
{
    {
        TranslationMemory tm(Path());
    }
    // Opened with plain SQLite, so the settings are read from the file and not through the class
    // under test. Both the user version and WAL mode are kept in the database file and outlast the
    // connection that set them.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(Path().c_str(), &db), SQLITE_OK);
    auto value = [db](const char* sql) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
        // The text belongs to the statement and is gone after sqlite3_finalize, so it is copied
        // into a string first. A query without a row gives an empty string, which fails the
        // comparisons below.
        std::string v = sqlite3_step(s) == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(s, 0)) : "";
        sqlite3_finalize(s);
        return v;
    };
    EXPECT_EQ(value("PRAGMA user_version"), std::to_string(TranslationMemory::kSchemaVersion));
    EXPECT_EQ(value("PRAGMA journal_mode"), "wal");
    sqlite3_close(db);
}

TEST_F(MemoryTest, ExactMatchesComeFirstThenNearOnesBestFirst)
{
    TranslationMemory tm(Path());
    tm.Add(std::vector<Unit>{
        Pair("Go to the car.", "kuruma e", Mode::Plain, 1),
        Pair("Go to the bar.", "ba e", Mode::Plain, 2),                // 92%
        Pair("Go to the big car.", "ookii kuruma e", Mode::Plain, 3),  // 77%
        Pair("Go back to the old car!", "furui", Mode::Plain, 4),      // below 75%
        Pair("Something else entirely.", "betsu", Mode::Plain, 5),
    });
    // The expected scores agree with counting edits against the longer text and rounding down: one
    // changed letter of 14 leaves 13/14, or 92%, and four added characters in 18 leave 14/18, or
    // 77%.
    const std::vector<memory::Suggestion> s = tm.Suggest("Go to the car.", Mode::Plain);
    ASSERT_EQ(s.size(), 3u);
    EXPECT_TRUE(s[0].exact);
    EXPECT_EQ(s[0].score, 100);
    EXPECT_EQ(s[0].unit.target, "kuruma e");
    EXPECT_FALSE(s[1].exact);
    EXPECT_EQ(s[1].score, 92);
    EXPECT_EQ(s[1].unit.original, "Go to the bar.");
    EXPECT_EQ(s[2].score, 77);
    EXPECT_EQ(s[2].bytes, "ookii kuruma e");

    EXPECT_EQ(tm.Suggest("Go to the car.", Mode::Plain, 90).size(), 2u);     // the threshold
    // The exact match counts towards the limit: it and the 92% unit fill both places, and the 77%
    // one is dropped although it passes the threshold.
    EXPECT_EQ(tm.Suggest("Go to the car.", Mode::Plain, 75, 2).size(), 2u);  // the limit
    EXPECT_TRUE(tm.Suggest("Nothing like it at all", Mode::Plain).empty());
}

TEST_F(MemoryTest, AtMostFiveSuggestions)
{
    TranslationMemory tm(Path());
    std::vector<Unit> units;
    for (int i = 0; i < 8; ++i)
        units.push_back(Pair("Drive the car to the garage.", "t" + std::to_string(i), Mode::Plain, i));
    tm.Add(units);
    EXPECT_EQ(tm.Suggest("Drive the car to the garage.", Mode::Plain).size(), TranslationMemory::kDefaultLimit);
}

TEST_F(MemoryTest, NearMatchesAreFoundAmongManyUnits)
{
    TranslationMemory tm(Path());
    std::vector<Unit> units;
    // The filler shares common words with the query, and the wanted unit is stored after all of
    // it. The search must not lose that unit in the crowd.
    for (int i = 0; i < 3000; ++i)
        units.push_back(
            Pair("The crew waits at the docks, number " + std::to_string(i) + ".", "t" + std::to_string(i)));
    units.push_back(Pair("Take the red truck to the airport before the cops see you.", "target"));
    tm.Add(units);
    const auto s = tm.Suggest("Take the red truck to the airport before the cop sees you!", Mode::Plain);
    ASSERT_FALSE(s.empty());
    EXPECT_EQ(s[0].unit.target, "target");
    // Three edits in 58 characters (an s removed, an s added, the end mark changed) leave about
    // 94%, so the bound has some room.
    EXPECT_GE(s[0].score, 90);
}

TEST_F(MemoryTest, AShortOriginalHasExactMatchesOnly)
{
    TranslationMemory tm(Path());
    tm.Add(std::vector<Unit>{Pair("OK", "ok"), Pair("OK!", "ok!")});
    const auto s = tm.Suggest("OK", Mode::Plain);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_TRUE(s[0].exact);
}

// A translation is offered as the mode the entry is edited in stores it; what that
// mode cannot store is flagged, never offered as insertable.
TEST_F(MemoryTest, ASuggestionSaysWhetherTheModeCanStoreIt)
{
    TranslationMemory tm(Path());
    tm.Add(std::vector<Unit>{
        memory::UnitFromText("Go home.", "家に帰れ", Mode::Plain, {}, 1),
        memory::UnitFromText("Run!", "ﾊｼﾚ", Mode::Subtitle, {}, 1),
    });
    // The same stored unit is asked for in both modes: whether it can be inserted depends on the
    // mode of the request, not on the one it was stored with.
    const auto kanji = tm.Suggest("Go home.", Mode::Subtitle);
    ASSERT_EQ(kanji.size(), 1u);
    EXPECT_FALSE(kanji[0].Insertable());
    EXPECT_EQ(kanji[0].unstorable, U"家帰");  // the kana become half-width, the kanji cannot
    EXPECT_TRUE(kanji[0].bytes.empty());
    const auto plain = tm.Suggest("Go home.", Mode::Plain);
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_TRUE(plain[0].Insertable());
    EXPECT_EQ(plain[0].bytes, "\x89\xC6\x82\xC9\x8B\x41\x82\xEA");  // code page 932

    const auto run = tm.Suggest("Run!", Mode::Subtitle);
    ASSERT_EQ(run.size(), 1u);
    EXPECT_TRUE(run[0].Insertable());
    EXPECT_EQ(run[0].bytes, "\x99\x8B\xA9");  // the game's codes for ﾊｼﾚ

    // An imported text the mode cannot store keeps no bytes; full-width kana it can.
    EXPECT_FALSE(memory::UnitFromText("Go home.", "家に帰れ", Mode::Subtitle, {}, 1).bytes);
    // The full-width kana are first made half-width, 0xCA 0xBC 0xDA in code page 932, and then
    // turned into subtitle codes: 0xCA becomes 0x80 + (0xCA - 0xB1) = 0x99.
    EXPECT_EQ(memory::UnitFromText("Run!", "はしれ", Mode::Subtitle, {}, 1).bytes, std::string("\x99\x8B\xA9"));
}

TEST_F(MemoryTest, ABatchIsAllOrNothing)
{
    TranslationMemory tm(Path());
    {
        TranslationMemory::Batch batch(tm);
        batch.Add(Pair("One", "ichi"));
        batch.Add(Pair("Two", "ni"));
    }  // not committed
    EXPECT_EQ(tm.Count(), 0u);
    // Asked as well as the count, so that a dropped batch leaves nothing behind for the search to
    // find either.
    EXPECT_TRUE(tm.Suggest("Two", Mode::Plain).empty());
    // A second batch on the same object shows that the abandoned one has ended its transaction.
    TranslationMemory::Batch batch(tm);
    batch.Add(Pair("Three", "san"));
    batch.Commit();
    EXPECT_EQ(tm.Count(), 1u);
}

TEST_F(MemoryTest, ForEachGivesEveryUnitOldestFirst)
{
    TranslationMemory tm(Path());
    // All three have the same time, so the order checked here is the order of storing, the reverse
    // of what Exact gives for equal times.
    tm.Add(std::vector<Unit>{Pair("A one", "1"), Pair("A two", "2"), Pair("A three", "3")});
    std::vector<std::string> seen;
    tm.ForEach([&seen](const Unit& u) { seen.push_back(u.target); });
    EXPECT_EQ(seen, (std::vector<std::string>{"1", "2", "3"}));
}

TEST_F(MemoryTest, TwoConnectionsShareTheMemory)
{
    TranslationMemory a(Path()), b(Path());
    a.Add(Pair("Shared text here", "kyouyuu"));
    // Sees the unit at once through a connection opened before it was stored, so Add has committed
    // by the time it returns.
    ASSERT_EQ(b.Suggest("Shared text here", Mode::Plain).size(), 1u);
    b.Add(Pair("Shared text there", "asoko"));
    EXPECT_EQ(a.Count(), 2u);
    EXPECT_EQ(a.Suggest("Shared text here", Mode::Plain).size(), 2u);  // the other's as a near match
}

TEST_F(MemoryTest, NotADatabaseIsDamaged)
{
    // The temporary stream is closed at the end of this statement, so the bytes are in the file
    // before it is opened. They must not be empty: SQLite takes an empty file for a new database.
    std::ofstream(Path(), std::ios::binary) << std::string(8192, 'x');
    EXPECT_EQ(KindOf([this] { TranslationMemory tm(Path()); }), FaultKind::Damaged);
}

TEST_F(MemoryTest, ANewerSchemaIsRefused)
{
    {
        TranslationMemory tm(Path());
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(Path().c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "PRAGMA user_version=99", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    // A schema newer than the program knows is reported with the same kind as a broken file, and
    // already by the constructor.
    EXPECT_EQ(KindOf([this] { TranslationMemory tm(Path()); }), FaultKind::Damaged);
}

// Leaving the first block closes the only connection, at which SQLite moves the write-ahead log
// into the main file. The pages overwritten afterwards are therefore the ones the next connection
// reads.
TEST_F(MemoryTest, DamagedPagesFailAsDamaged)
{
    {
        TranslationMemory tm(Path());
        std::vector<Unit> units;
        for (int i = 0; i < 2000; ++i)
            units.push_back(Pair("Original number " + std::to_string(i), "t" + std::to_string(i)));
        tm.Add(units);
    }
    // Every page but the first (the header and the schema) overwritten.
    {
        // Opening for reading as well as writing keeps the contents; writing alone would cut the
        // file to nothing and lose the first page.
        std::fstream f(Path(), std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(4096);
        const std::string junk(size_t(fs::file_size(Path())) - 4096, '\xA5');
        f.write(junk.data(), std::streamsize(junk.size()));
    }
    // Which of the three calls meets a damaged page first is left open; the test asks only that
    // one of them fails as Damaged.
    EXPECT_EQ(KindOf([this] {
                  TranslationMemory tm(Path());
                  tm.Suggest("Original number 12", Mode::Plain);
                  tm.Add(Pair("Original number 5000", "x"));
              }),
              FaultKind::Damaged);
}

TEST_F(MemoryTest, ALockHeldPastTheTimeoutFailsAsLocked)
{
    TranslationMemory tm(Path(), 50);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(Path().c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, without a write of its own. The memory was
    // opened before this, so the failure comes from Add and not from the constructor.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(KindOf([&tm] { tm.Add(Pair("Locked out", "x")); }), FaultKind::Locked);
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    tm.Add(Pair("Locked out", "x"));  // the same object goes on once the lock is gone
    EXPECT_EQ(tm.Count(), 1u);
}

TEST_F(MemoryTest, AFullDiskFailsAsFullAndKeepsWhatWasThere)
{
    TranslationMemory tm(Path());
    tm.Add(Pair("Kept unit", "kept"));
    {
        // Leaves the write-ahead log 8192 bytes to grow, far less than 5000 long originals need,
        // so the Add fails partway. The block ends the limit before the memory is used again.
        FileSizeLimit limit(fs::file_size(Path() + "-wal") + 8192);
        ASSERT_TRUE(limit.ok());
        std::vector<Unit> units;
        for (int i = 0; i < 5000; ++i)
            units.push_back(Pair("A long original text that fills pages, number " + std::to_string(i), "x"));
        EXPECT_EQ(KindOf([&] { tm.Add(units); }), FaultKind::Full);
    }
    // None of the units written before the failure remains, so adding a vector is all or nothing,
    // like a batch.
    EXPECT_EQ(tm.Count(), 1u);
    EXPECT_EQ(tm.Exact("Kept unit").size(), 1u);
}

TEST_F(MemoryTest, AFileThatMayNotBeWrittenFailsAsReadOnly)
{
    // Permission bits do not hold root back, so the writes below would succeed and the test would
    // prove nothing.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write any file";
    {
        TranslationMemory tm(Path());
        tm.Add(Pair("Stored before", "mae"));
    }
    fs::permissions(Path(), fs::perms::owner_read);
    // The folder is closed to writing too, because SQLite creates its log and shared-memory files
    // beside the database.
    fs::permissions(m_dir, fs::perms::owner_read | fs::perms::owner_exec);
    FaultKind kind = KindOf([this] {
        TranslationMemory tm(Path());
        tm.Add(Pair("Stored after", "ato"));
    });
    // Either kind is accepted, since SQLite may fail on opening the file or its companions, or on
    // the first write.
    EXPECT_TRUE(kind == FaultKind::ReadOnly || kind == FaultKind::CannotOpen) << int(kind);
}

TEST_F(MemoryTest, AMissingFolderCannotBeOpened)
{
    // SQLite creates a missing file but not missing folders, and the constructor does not make
    // them either.
    EXPECT_EQ(KindOf([this] { TranslationMemory tm((m_dir / "no" / "such" / "m.sqlite").string()); }),
              FaultKind::CannotOpen);
}

}  // namespace
