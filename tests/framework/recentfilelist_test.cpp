// SPDX-License-Identifier: MIT

#include "framework/recentfilelist.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Checks the list of recently used files: its order, limit and path clean-up, its menu labels, and
// its storage as numbered keys in an INI profile. The first tests work on a list in memory. The
// fixture tests send it through WriteList and ReadList to a profile in a temporary directory, and
// look at single keys in between. Expected lists are written newest first, the reverse of the
// order in which files are added.
QStringList Paths(std::initializer_list<const char*> paths)
{
    QStringList list;
    for (const char* path : paths)
        list.append(QString::fromUtf8(path));
    return list;
}

TEST(CRecentFileList, NewestFirstWithoutDuplicatesAndAtMostFour)
{
    // Paths are cleaned before they are compared. In the third case /d/x/../a.gxt moves a to the
    // front, then /d//b.gxt moves b ahead of it, leaving b, a. With five files added, /1.gxt is
    // the one dropped.
    const struct {
        const char* name;
        QStringList added;
        QStringList expected;
    } cases[] = {
        {"newest first", Paths({"/d/a.gxt", "/d/b.gxt", "/d/c.gxt"}), Paths({"/d/c.gxt", "/d/b.gxt", "/d/a.gxt"})},
        {"re-added moves to the front", Paths({"/d/a.gxt", "/d/b.gxt", "/d/c.gxt", "/d/a.gxt"}),
         Paths({"/d/a.gxt", "/d/c.gxt", "/d/b.gxt"})},
        {"same file by another spelling", Paths({"/d/a.gxt", "/d/b.gxt", "/d/x/../a.gxt", "/d//b.gxt"}),
         Paths({"/d/b.gxt", "/d/a.gxt"})},
        {"oldest drops off", Paths({"/1.gxt", "/2.gxt", "/3.gxt", "/4.gxt", "/5.gxt"}),
         Paths({"/5.gxt", "/4.gxt", "/3.gxt", "/2.gxt"})},
        {"empty names are ignored", Paths({"/d/a.gxt", ""}), Paths({"/d/a.gxt"})},
    };
    for (const auto& c : cases) {
        CRecentFileList list;
        for (const QString& path : c.added)
            list.Add(path);
        EXPECT_EQ(list.Files(), c.expected) << c.name;
    }
}

TEST(CRecentFileList, RelativeNamesAreKeptAbsolute)
{
    CRecentFileList list;
    list.Add("rel.gxt");
    // The relative name was resolved against the current directory, so this is a duplicate and one
    // entry remains.
    list.Add(QDir::current().filePath("rel.gxt"));
    EXPECT_EQ(list.Files(), QStringList{QDir::current().filePath("rel.gxt")});
}

TEST(CRecentFileList, RemovesByIndexAndByName)
{
    CRecentFileList list;
    for (const char* path : {"/d/a.gxt", "/d/b.gxt", "/d/c.gxt"})
        list.Add(path);
    // The list is c, b, a, so index 1 is b.
    list.Remove(1);
    EXPECT_EQ(list.Files(), Paths({"/d/c.gxt", "/d/a.gxt"}));
    // Indexes outside the list are ignored, past the end as well as negative.
    list.Remove(5);
    list.Remove(-1);
    list.Remove(QString("/d/x/../c.gxt"));
    EXPECT_EQ(list.Files(), Paths({"/d/a.gxt"}));
}

TEST(CRecentFileList, MenuNamesShowTheFileNameOrThePathWhenNamesClash)
{
    CRecentFileList list;
    // Both main.gxt entries show their full path, while R&D.gxt is unique and shows only its name.
    // Its ampersand is doubled because Qt menus take a single one as the shortcut mark.
    for (const char* path : {"/one/main.gxt", "/two/R&D.gxt", "/two/main.gxt", "/a&b/テキスト.gxt"})
        list.Add(QString::fromUtf8(path));
    EXPECT_EQ(list.DisplayName(0), QString::fromUtf8("&1 テキスト.gxt"));
    EXPECT_EQ(list.DisplayName(1), "&2 /two/main.gxt");
    EXPECT_EQ(list.DisplayName(2), "&3 R&&D.gxt");
    EXPECT_EQ(list.DisplayName(3), "&4 /one/main.gxt");
    EXPECT_EQ(list.DisplayName(4), "");
}

class RecentFileListProfileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_profile.SetPath(m_dir.filePath("tekimo.ini"));
    }

    QString Key(int index) const
    {
        return m_profile.GetProfileString(kSectionRecentFileList, RecentFileKey(index), "(none)");
    }

    QTemporaryDir m_dir;
    CProfile m_profile;
};

TEST_F(RecentFileListProfileTest, WritesFileKeysAndReadsThemBack)
{
    CRecentFileList list;
    for (const char* path : {"/d/a.gxt", "/d/b.gxt", "/d/c.gxt"})
        list.Add(path);
    ASSERT_TRUE(list.WriteList(m_profile));
    EXPECT_EQ(Key(0), "/d/c.gxt");
    EXPECT_EQ(Key(2), "/d/a.gxt");
    EXPECT_EQ(Key(3), "(none)");

    CRecentFileList read;
    // ReadList must replace what the list holds. If it only added, this entry would survive.
    read.Add("/d/stale.gxt");
    read.ReadList(m_profile);
    EXPECT_EQ(read.Files(), list.Files());
}

TEST_F(RecentFileListProfileTest, AShorterListClearsTheKeysBeyondIt)
{
    CRecentFileList list;
    for (const char* path : {"/d/a.gxt", "/d/b.gxt", "/d/c.gxt", "/d/d.gxt"})
        list.Add(path);
    ASSERT_TRUE(list.WriteList(m_profile));
    // Taking the first entry twice removes d and c. Without clearing, the third and fourth keys
    // would still hold b and a from the first write.
    list.Remove(0);
    list.Remove(0);
    ASSERT_TRUE(list.WriteList(m_profile));
    EXPECT_EQ(Key(0), "/d/b.gxt");
    EXPECT_EQ(Key(1), "/d/a.gxt");
    EXPECT_EQ(Key(2), "(none)");
    EXPECT_EQ(Key(3), "(none)");
}

TEST_F(RecentFileListProfileTest, ReadingSkipsMissingKeysAndIgnoresExtraOnes)
{
    // File2 is a gap, File4 repeats File1 and File5 lies beyond the four places, so only a and c
    // remain, with a still first.
    ASSERT_TRUE(m_profile.WriteProfileString(kSectionRecentFileList, "File1", "/d/a.gxt"));
    ASSERT_TRUE(m_profile.WriteProfileString(kSectionRecentFileList, "File3", "/d/c.gxt"));
    ASSERT_TRUE(m_profile.WriteProfileString(kSectionRecentFileList, "File4", "/d/a.gxt"));
    ASSERT_TRUE(m_profile.WriteProfileString(kSectionRecentFileList, "File5", "/d/e.gxt"));
    CRecentFileList list;
    list.ReadList(m_profile);
    EXPECT_EQ(list.Files(), Paths({"/d/a.gxt", "/d/c.gxt"}));
}

TEST_F(RecentFileListProfileTest, AFailedWriteIsReported)
{
    CRecentFileList list;
    list.Add("/d/a.gxt");
    // It has no path, so its writes fail and WriteList has to pass that on.
    CProfile nowhere;
    EXPECT_FALSE(list.WriteList(nowhere));
}

}  // namespace
