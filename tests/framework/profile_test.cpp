#include "framework/profile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iterator>

namespace {

TEST(IniPathForProgram, ReplacesTheFileNamesLastExtension)
{
    const struct {
        const char* program;
        const char* ini;
    } cases[] = {
        {"/opt/tekimo/tekimo.exe", "/opt/tekimo/tekimo.ini"},
        {"/opt/tekimo/my.editor.exe", "/opt/tekimo/my.editor.ini"},
        {"/opt/tekimo/tekimo", "/opt/tekimo/tekimo.ini"},
        {"tekimo", "tekimo.ini"},
        {"/a.b/tekimo", "/a.b/tekimo.ini"},
        {"/a.b/c.d/tekimo.bin", "/a.b/c.d/tekimo.ini"},
        {"/opt/日本語.フォルダ/テキモ.exe", "/opt/日本語.フォルダ/テキモ.ini"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IniPathForProgram(QString::fromUtf8(c.program)), QString::fromUtf8(c.ini)) << c.program;
}

class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_profile.SetPath(m_dir.filePath("tekimo.ini"));
    }

    // A profile on a copy of the file, under a name that QSettings has not seen yet,
    // so that it reads what reached the disk and not what the process remembers.
    CProfile Reopened()
    {
        const QString copy = m_dir.filePath(QStringLiteral("copy%1.ini").arg(++m_copies));
        EXPECT_TRUE(QFile::copy(m_profile.Path(), copy));
        CProfile profile;
        profile.SetPath(copy);
        return profile;
    }

    QString FileText() const
    {
        QFile file(m_profile.Path());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    QTemporaryDir m_dir;
    CProfile m_profile;
    int m_copies = 0;
};

TEST_F(ProfileTest, BinaryValuesComeBackByteForByte)
{
    QByteArray every;
    for (int b = 0; b < 256; ++b)
        every.append(char(b));
    ASSERT_TRUE(m_profile.WriteProfileBinary(kSectionSettings, kKeyWindow, every));

    const CProfile reader = Reopened();
    bool found = false;
    EXPECT_EQ(reader.GetProfileBinary(kSectionSettings, kKeyWindow, &found), every);
    EXPECT_TRUE(found);
    EXPECT_TRUE(FileText().contains("[Settings]"));
    EXPECT_TRUE(FileText().contains("Window=000102"));
}

TEST_F(ProfileTest, StringsComeBackAsWritten)
{
    const QString values[] = {
        "/home/user/main.gxt",
        QString::fromUtf8("/home/ユーザー/字幕 (1).gxt"),
        "/tmp/a,b;c=d",
        " leading and trailing ",
        "@ByteArray(x)",
        "\"quoted\" \\back\\",
        "",
    };
    for (int i = 0; i < int(std::size(values)); ++i)
        ASSERT_TRUE(m_profile.WriteProfileString(kSectionRecentFileList, RecentFileKey(i), values[i]));
    const CProfile reader = Reopened();
    for (int i = 0; i < int(std::size(values)); ++i)
        EXPECT_EQ(reader.GetProfileString(kSectionRecentFileList, RecentFileKey(i), "missing"), values[i]);
}

TEST_F(ProfileTest, MissingOrMalformedValuesCountAsMissing)
{
    bool found = true;
    EXPECT_TRUE(m_profile.GetProfileBinary(kSectionSettings, kKeyWindow, &found).isEmpty());
    EXPECT_FALSE(found);
    EXPECT_EQ(m_profile.GetProfileString("Settings", "Nothing", "default"), "default");

    for (const char* bad : {"0g", "abc", "zz00"}) {
        ASSERT_TRUE(m_profile.WriteProfileString(kSectionSettings, kKeyWindow, bad));
        found = true;
        EXPECT_TRUE(m_profile.GetProfileBinary(kSectionSettings, kKeyWindow, &found).isEmpty()) << bad;
        EXPECT_FALSE(found) << bad;
    }
}

TEST_F(ProfileTest, RemoveKeyTakesOnlyThatKey)
{
    ASSERT_TRUE(m_profile.WriteProfileString(kSectionRecentFileList, "File1", "a"));
    ASSERT_TRUE(m_profile.WriteProfileString(kSectionRecentFileList, "File2", "b"));
    EXPECT_TRUE(m_profile.RemoveKey(kSectionRecentFileList, "File1"));
    EXPECT_EQ(m_profile.GetProfileString(kSectionRecentFileList, "File1", "gone"), "gone");
    EXPECT_EQ(m_profile.GetProfileString(kSectionRecentFileList, "File2"), "b");
    EXPECT_TRUE(m_profile.RemoveKey(kSectionRecentFileList, "File1"));  // already gone
}

TEST_F(ProfileTest, WritesOverADamagedFileSucceed)
{
    QFile file(m_profile.Path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("a line without an equals sign\n\xff\xfe broken\n[Settings]\nOld=1\n");
    file.close();
    EXPECT_TRUE(m_profile.WriteProfileString(kSectionSettings, kKeyWindow, "00"));
    const CProfile reader = Reopened();
    EXPECT_EQ(reader.GetProfileString(kSectionSettings, kKeyWindow), "00");
    EXPECT_EQ(reader.GetProfileString(kSectionSettings, "Old"), "1");
}

TEST_F(ProfileTest, WritesThatCannotReachTheDiskFail)
{
    // A path below a regular file cannot be created, even by root.
    QFile blocker(m_dir.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    m_profile.SetPath(m_dir.filePath("file/tekimo.ini"));
    EXPECT_FALSE(m_profile.WriteProfileString(kSectionSettings, "Key", "value"));
    EXPECT_FALSE(m_profile.WriteProfileBinary(kSectionSettings, kKeyWindow, QByteArray(44, '\1')));

    CProfile unset;
    EXPECT_FALSE(unset.WriteProfileString(kSectionSettings, "Key", "value"));
    EXPECT_EQ(unset.GetProfileString(kSectionSettings, "Key", "default"), "default");
}

TEST(AfxGetProfile, IsOneProfileForTheProcess)
{
    const QString old = AfxGetProfile().Path();
    AfxGetProfile().SetPath("/somewhere/tekimo.ini");
    EXPECT_EQ(AfxGetProfile().Path(), "/somewhere/tekimo.ini");
    AfxGetProfile().SetPath(old);
}

}  // namespace
