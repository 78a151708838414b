// SPDX-License-Identifier: MIT
// The entry states beside a file, as info and check read them.
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../gxt/scratchfolder.h"
#include "bench/gxtgen.h"
#include "cli/cli.h"

namespace fs = std::filesystem;

namespace {

// Runs the command line's info and check in this process against a one-table file that SetUp lays
// out in a scratch folder. Each test puts something at the file's path plus ".tekimo", calls Cli,
// and compares status, output and error text with exact strings. Trouble with the states ends up
// in the error text alone: the status stays 0 and the table totals do not change.
class StatesCli : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE((m_dir = NewScratchFolder("tekimo-states-cli-")).empty());
        // The three texts take 3 bytes each, which gives the 9 bytes in kTotals.
        gxtgen::Table main{"MAIN", {{1, "One"}, {2, "Two"}, {3, "~r~"}}, {0, 1, 2}};
        gxtgen::WriteBytes(m_gxt = (m_dir / "t.gxt").string(), gxtgen::Layout({main}));
    }
    void TearDown() override { fs::remove_all(m_dir); }
    // The stream is a temporary, so the file is flushed and closed before the next statement reads
    // it.
    void WriteStates(const std::string& text) const { std::ofstream(m_gxt + ".tekimo", std::ios::binary) << text; }

    struct Result {
        int status;
        std::string out, err;
    };
    static Result Cli(const std::vector<std::string>& args)
    {
        std::ostringstream out, err;
        const int status = RunCli(args, out, err);
        return {status, out.str(), err.str()};
    }

    fs::path m_dir;
    std::string m_gxt;
};

constexpr const char* kTotals = "0\tMAIN\t3 entries\t9 bytes\ntotal\t1 table\t3 entries\t9 bytes\n";

TEST_F(StatesCli, InfoCountsTheStatesWhenThereAreAny)
{
    EXPECT_EQ(Cli({"info", m_gxt}).out, kTotals);  // none beside it: nothing more

    // Keys 1 and 3 are done, key 2 is in review, and keys 1 and 3 have comments: 2, 1 and 2. The
    // break inside the second comment is written as a backslash and n, so it stays on one line.
    WriteStates("tekimo-states 1\nfile t.gxt\n[MAIN]\n$00000001 done\n$00000001 comment a\n$00000002 review\n"
                "$00000003 done\n$00000003 comment line\\nbreak\nend\n");
    Result r = Cli({"info", m_gxt});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, std::string(kTotals) + "states\t2 done\t1 needs review\t2 comments\n");

    r = Cli({"check", m_gxt});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
}

TEST_F(StatesCli, ADamagedOneIsOneWarningLine)
{
    const std::string path = m_gxt + ".tekimo";
    WriteStates("tekimo-states 1\nfile other.gxt\n[MAIN]\n$00000001 done\n$00000009 done\n$0000000A done\n[GONE]\n");
    const std::string warning = "tekimo-cli: " + path +
                                ": warning: entry states damaged, the rest used: line 2: made for other.gxt; line 8: "
                                "cut short; line 7: no table GONE; line 5: no key MAIN/$00000009 (2 lines)\n";
    Result r = Cli({"info", m_gxt});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, warning);
    EXPECT_EQ(r.out, std::string(kTotals) + "states\t1 done\t0 needs review\t0 comments\n");

    r = Cli({"check", m_gxt});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, warning);
    EXPECT_EQ(std::ifstream(path).peek(), 't');  // reading leaves it as it was
}

TEST_F(StatesCli, WhatIsNoFileIsAWarningNotAWait)
{
    const std::string path = m_gxt + ".tekimo";
    fs::create_directory(path);
    Result r = Cli({"info", m_gxt});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, kTotals);
    EXPECT_EQ(r.err.rfind("tekimo-cli: " + path + ": warning: entry states not read: ", 0), 0u) << r.err;
#ifndef _WIN32
    fs::remove(path);
    // Opening a FIFO to read blocks until a writer comes, so a reader that did not look first
    // would hang here.
    ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
    r = Cli({"check", m_gxt});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err,
              "tekimo-cli: " + path + ": warning: entry states not read: cannot open: a FIFO is not a regular file\n");
#endif
}

}  // namespace
