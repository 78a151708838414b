// SPDX-License-Identifier: MIT

#include "framework/filememory.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Checks CFileMemory, which keeps a few named values for each of the most recent files in a
// CProfile. Each test writes through Remember and reads back through Value, and some checks read
// the profile's numbered keys directly to see which slot a file occupies. The fixture points the
// profile at an ini file in a temporary directory, so each test starts with nothing remembered.
class FileMemoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_profile.SetPath(m_dir.filePath("tekimo.ini"));
    }

    // Gives a path only: the file is not created, and the memory works on names without it.
    QString File(int n) const { return m_dir.filePath(QStringLiteral("f%1.gxt").arg(n)); }

    QTemporaryDir m_dir;
    CProfile m_profile;
    // Keeps the values "A" and "B" in section "Files", for three files at most.
    const CFileMemory m_memory{QStringLiteral("Files"), {QStringLiteral("A"), QStringLiteral("B")}, 3};
};

TEST_F(FileMemoryTest, ValuesPerFileMostRecentFirstTheOldestDroppedWithItsValues)
{
    ASSERT_TRUE(m_memory.Remember(m_profile, File(1), {{"A", "one"}, {"B", "1"}}));
    ASSERT_TRUE(m_memory.Remember(m_profile, File(2), {{"A", "two"}}));
    // A file's other values stay when one is set, and the file moves to the front.
    ASSERT_TRUE(m_memory.Remember(m_profile, File(1), {{"B", "11"}}));
    EXPECT_EQ(m_memory.Value(m_profile, File(1), "A"), "one");
    EXPECT_EQ(m_memory.Value(m_profile, File(1), "B"), "11");
    EXPECT_EQ(m_memory.Value(m_profile, File(2), "A"), "two");
    EXPECT_EQ(m_memory.Value(m_profile, File(2), "B"), "");
    // The number in a key is the file's place in the order, so file 1, set last, holds File1 and
    // B1 and file 2 has moved to File2.
    EXPECT_EQ(m_profile.GetProfileString("Files", "File1"), File(1));
    EXPECT_EQ(m_profile.GetProfileString("Files", "B1"), "11");
    EXPECT_EQ(m_profile.GetProfileString("Files", "File2"), File(2));

    // An empty value forgets that value; a name not kept is passed over.
    ASSERT_TRUE(m_memory.Remember(m_profile, File(1), {{"A", ""}, {"C", "x"}}));
    EXPECT_EQ(m_memory.Value(m_profile, File(1), "A"), "");
    EXPECT_EQ(m_memory.Value(m_profile, File(1), "C"), "");

    // The order goes from 1, 2 to 3, 1, 2 and then to 4, 3, 1, which pushes file 2 out.
    ASSERT_TRUE(m_memory.Remember(m_profile, File(3), {{"A", "three"}}));
    ASSERT_TRUE(m_memory.Remember(m_profile, File(4), {{"A", "four"}}));
    EXPECT_EQ(m_memory.Value(m_profile, File(2), "A"), "") << "the oldest of three went";
    EXPECT_EQ(m_memory.Value(m_profile, File(4), "A"), "four");
    EXPECT_EQ(m_memory.Value(m_profile, File(1), "B"), "11");
    EXPECT_EQ(m_profile.GetProfileString("Files", "File4"), "") << "no slot past the end";
    // Slot 3 now belongs to file 1, whose "A" was forgotten above, so no value of an earlier
    // holder may show through here.
    EXPECT_EQ(m_profile.GetProfileString("Files", "A3"), "");

    // The same file however its path is written.
    EXPECT_EQ(m_memory.Value(m_profile, m_dir.path() + "/./sub/../f4.gxt", "A"), "four");
}

TEST_F(FileMemoryTest, NothingForAnUnknownFileOrWithoutAProfile)
{
    EXPECT_EQ(m_memory.Value(m_profile, File(1), "A"), "");
    EXPECT_EQ(m_memory.Value(m_profile, QString(), "A"), "");
    EXPECT_FALSE(m_memory.Remember(m_profile, QString(), {{"A", "x"}}));
    // A profile that was given no path: Remember reports failure and Value gives an empty string.
    CProfile none;
    EXPECT_FALSE(m_memory.Remember(none, File(1), {{"A", "x"}}));
    EXPECT_EQ(m_memory.Value(none, File(1), "A"), "");
}

}  // namespace
