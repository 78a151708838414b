// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "memory/memory.h"
#include "memory/worker.h"
#include "tests/gxt/scratchfolder.h"

namespace fs = std::filesystem;

namespace {

using memory::FaultKind;
using memory::MemoryError;
using memory::MemoryWorker;
using memory::Mode;
using memory::TranslationMemory;

// Origin and time are fixed, so units made here differ only in their texts.
memory::Unit Pair(std::string original, std::string translation)
{
    return memory::UnitFromBytes(original, translation, Mode::Plain, {"game.gxt", "MAIN", "$00000001"}, 100);
}

// The opener and the fault handler capture this fixture, so a worker must not outlive the test
// body. Both may be called on the worker's thread, hence the atomic counter and the mutex around
// m_faults.
class WorkerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = NewScratchFolder("tekimo-worker-");
        ASSERT_FALSE(m_dir.empty());
    }
    void TearDown() override
    {
        // With an error code, a failed removal does not throw out of TearDown.
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }
    std::string Path() const { return (m_dir / "memory.sqlite").string(); }
    MemoryWorker::Opener Opener(int busyTimeoutMs = 5000)
    {
        return [this, busyTimeoutMs] {
            // Counted before the memory is constructed, so an opening that throws is counted too.
            ++m_opened;
            return std::make_unique<TranslationMemory>(Path(), busyTimeoutMs);
        };
    }
    MemoryWorker::FaultHandler Faults()
    {
        return [this](const MemoryError& e) {
            std::lock_guard lock(m_mutex);
            m_faults.push_back(e.kind());
        };
    }

    fs::path m_dir;
    std::atomic<int> m_opened = 0;
    std::mutex m_mutex;
    std::vector<FaultKind> m_faults;
};

TEST_F(WorkerTest, NothingIsOpenedBeforeTheFirstJob)
{
    {
        // Created and destroyed without a job; the file must not exist afterwards, since opening
        // it would have created it.
        MemoryWorker worker(Opener(), Faults());
    }
    EXPECT_EQ(m_opened, 0);
    EXPECT_FALSE(fs::exists(Path()));
}

TEST_F(WorkerTest, JobsRunInOrderOnOneMemoryAndTheDestructorRunsWhatIsLeft)
{
    {
        // The scope's end destroys the worker with jobs possibly still queued. Everything below
        // relies on the destructor having run them all.
        MemoryWorker worker(Opener(), Faults());
        for (int i = 0; i < 20; ++i)
            worker.Post([i](TranslationMemory& tm) { tm.Add(Pair("Text number " + std::to_string(i), "訳")); });
    }
    EXPECT_EQ(m_opened, 1);
    TranslationMemory tm(Path());
    EXPECT_EQ(tm.Count(), 20u);
    std::vector<std::string> originals;
    tm.ForEach([&](const memory::Unit& u) { originals.push_back(u.original); });
    ASSERT_EQ(originals.size(), 20u);
    EXPECT_EQ(originals.front(), "Text number 0");
    EXPECT_TRUE(m_faults.empty());
}

TEST_F(WorkerTest, ALookupReplacesOneNotYetBegun)
{
    MemoryWorker worker(Opener(), Faults());
    std::atomic<bool> release = false;
    // Holds the thread while two lookups are posted: only the second runs.
    worker.Post([&release](TranslationMemory&) {
        while (!release)
            std::this_thread::yield();
    });
    std::vector<int> ran;
    worker.PostLookup([&ran](TranslationMemory&) { ran.push_back(1); });
    worker.PostLookup([&ran](TranslationMemory&) { ran.push_back(2); });
    // Set only after both lookups are posted; earlier, the first could begin and would no longer
    // be replaceable.
    release = true;
    // After this no job is running, so ran can be read without a lock.
    worker.Wait();
    EXPECT_EQ(ran, std::vector<int>{2});
}

TEST_F(WorkerTest, AFaultIsToldOnceAndEndsTheMemory)
{
    {
        // Written and closed before the worker exists, so the opener meets a file that SQLite does
        // not accept as a database.
        std::ofstream(Path()) << "this is not a database, only text that fills a page or so of the file";
    }
    MemoryWorker worker(Opener(), Faults());
    int ran = 0;
    worker.Post([&ran](TranslationMemory&) { ++ran; });
    worker.Post([&ran](TranslationMemory&) { ++ran; });
    worker.Wait();
    // Jobs posted after the fault must be dropped as well: four are posted in all, none runs, and
    // one fault is reported.
    worker.Post([&ran](TranslationMemory&) { ++ran; });
    worker.PostLookup([&ran](TranslationMemory&) { ++ran; });
    worker.Wait();
    EXPECT_EQ(ran, 0);
    EXPECT_TRUE(worker.Failed());
    EXPECT_EQ(m_faults, std::vector<FaultKind>{FaultKind::Damaged});
}

TEST_F(WorkerTest, ALockHeldPastTheTimeoutIsAFault)
{
    // Creates the database first, so that the second connection below has a ready file to lock.
    TranslationMemory holder(Path());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(Path().c_str(), &db), SQLITE_OK);
    // IMMEDIATE takes the write lock at once instead of at the first write, so the worker's Add
    // cannot get it and gives up after its 50 ms.
    ASSERT_EQ(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    MemoryWorker worker(Opener(50), Faults());
    worker.Post([](TranslationMemory& tm) { tm.Add(Pair("Locked out", "x")); });
    worker.Wait();
    // Released only after Wait, so the lock is held for the whole of the worker's attempt.
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    EXPECT_EQ(m_faults, std::vector<FaultKind>{FaultKind::Locked});
}

}  // namespace
