// SPDX-License-Identifier: MIT

#include "framework/profile.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Checks how settings survive the trip through an INI file on disk, how that file's path is
// chosen, and what happens when the file is damaged, oversized, changed by another program or
// unreachable. Most tests use a fixture that points a profile at tekimo.ini in a temporary
// directory of its own. Data goes in through the profile's write calls, or as raw bytes through
// QFile when a test needs a particular file state, and is read back through the same profile, a
// second one on a copy, the raw text or QSettings. The location and process-wide tests need no
// fixture, but they touch state shared by the whole process and set it back at the end.
TEST(IniPathForProgram, ReplacesTheFileNamesLastExtension)
{
    // Only a dot in the last path component starts an extension: "/a.b/tekimo" gains ".ini" and
    // must not be cut down to "/a.ini". With several dots only the last part goes, so
    // my.editor.exe becomes my.editor.ini.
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

// Values that need quotes or escapes in an INI file, or that Qt's settings class would
// take for something other than a string.
QStringList TrickyStrings()
{
    // Each entry strains one rule of the format: an unquoted comma makes a list, a semicolon can
    // start a comment, outer spaces get trimmed, and a leading @ marks a typed value for
    // QSettings. The literal is split after \x01 because the compiler would otherwise take the
    // following 1 as part of the hex escape. In the file the same digit follows an escaped control
    // character, where a reader could make the same mistake.
    return {
        "/home/user/main.gxt",
        QString::fromUtf8("/home/ユーザー/字幕 (1).gxt"),
        "/tmp/a,b;c=d",
        " leading and trailing ",
        "@ByteArray(x)",
        "@at",
        "\"quoted\" \\back\\",
        QString::fromUtf8("tab\there\nnew line \x01"
                          "1 \x7f end"),
        QString::fromUtf16(u"\U0001F600 outside the BMP"),
        "",
    };
}

class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs without a
        // usable directory.
        ASSERT_TRUE(m_dir.isValid());
        m_profile.SetPath(m_dir.filePath("tekimo.ini"));
    }

    // A profile on a copy of the file, under a name that QSettings has not seen yet,
    // so that it reads what reached the disk and not what the process remembers.
    CProfile Reopened()
    {
        // The counter gives copy1.ini, copy2.ini and so on. QFile::copy refuses to overwrite, so a
        // repeated name would fail as well as being known to QSettings.
        const QString copy = m_dir.filePath(QStringLiteral("copy%1.ini").arg(++m_copies));
        // ASSERT_TRUE cannot be used in a function that returns a value. After a failed copy the
        // test therefore goes on, with a profile whose file is absent.
        EXPECT_TRUE(QFile::copy(m_profile.Path(), copy));
        CProfile profile;
        profile.SetPath(copy);
        return profile;
    }

    QString FileText() const
    {
        // A file that cannot be opened gives an empty string. A check that some text is absent
        // would then pass, so pair it with one that expects text to be present.
        QFile file(m_profile.Path());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // Being the first member it is destroyed last, so the directory is removed only after the
    // profile is gone.
    QTemporaryDir m_dir;
    CProfile m_profile;
    int m_copies = 0;
};

TEST_F(ProfileTest, BinaryValuesComeBackByteForByte)
{
    // All 256 byte values, so that zero, control characters, quotes and bytes above 0x7f are
    // covered in one value.
    QByteArray every;
    for (int b = 0; b < 256; ++b)
        every.append(char(b));
    ASSERT_TRUE(m_profile.WriteProfileBinary(kSectionSettings, kKeyWindow, every));

    const CProfile reader = Reopened();
    bool found = false;
    EXPECT_EQ(reader.GetProfileBinary(kSectionSettings, kKeyWindow, &found), every);
    EXPECT_TRUE(found);
    EXPECT_TRUE(FileText().contains("[Settings]"));
    // Bytes are stored as two hex digits each, in order: 0, 1, 2 become 000102.
    EXPECT_TRUE(FileText().contains("Window=000102"));
}

TEST_F(ProfileTest, StringsComeBackAsWritten)
{
    const QStringList values = TrickyStrings();
    for (int i = 0; i < int(values.size()); ++i)
        ASSERT_TRUE(m_profile.WriteProfileString(kSectionRecentFileList, RecentFileKey(i), values[i]));
    // All values are written before the first is read, so a write that harmed an earlier key would
    // show up here too. None of the strings is "missing", so a lost key cannot pass for a stored
    // value.
    const CProfile reader = Reopened();
    for (int i = 0; i < int(values.size()); ++i)
        EXPECT_EQ(reader.GetProfileString(kSectionRecentFileList, RecentFileKey(i), "missing"), values[i]);
}

TEST_F(ProfileTest, MissingOrMalformedValuesCountAsMissing)
{
    // Starts as true so that the check below proves the reader clears it, and does not merely
    // leave it alone.
    bool found = true;
    EXPECT_TRUE(m_profile.GetProfileBinary(kSectionSettings, kKeyWindow, &found).isEmpty());
    EXPECT_FALSE(found);
    EXPECT_EQ(m_profile.GetProfileString("Settings", "Nothing", "default"), "default");

    // "0g" has a digit that is not hex, "abc" has an odd number of digits, and "zz00" has a bad
    // pair before a good one. Each must give an empty result, not the part that could be decoded.
    for (const char* bad : {"0g", "abc", "zz00"}) {
        ASSERT_TRUE(m_profile.WriteProfileString(kSectionSettings, kKeyWindow, bad));
        // The previous round left this false, which would hide a reader that does not set it.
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
    // The return value tells whether the key is absent afterwards, not whether there was something
    // to remove.
    EXPECT_TRUE(m_profile.RemoveKey(kSectionRecentFileList, "File1"));  // already gone
}

TEST_F(ProfileTest, WritesOverADamagedFileSucceed)
{
    QFile file(m_profile.Path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("a line without an equals sign\n\xff\xfe broken\n[Settings]\nOld=1\n");
    // Closing flushes QFile's buffer. Without it the profile could find an empty file when it
    // writes.
    file.close();
    EXPECT_TRUE(m_profile.WriteProfileString(kSectionSettings, kKeyWindow, "00"));
    const CProfile reader = Reopened();
    EXPECT_EQ(reader.GetProfileString(kSectionSettings, kKeyWindow), "00");
    // The write has to merge with the readable keys already there: Window joins Old under
    // [Settings], and the broken lines above do not cost the section its contents.
    EXPECT_EQ(reader.GetProfileString(kSectionSettings, "Old"), "1");
}

// Reads come from the file as it is now: what another program writes between two
// reads is what the second one gets, whether it replaces the file or writes into it,
// and a file that goes or comes is seen going or coming.
TEST_F(ProfileTest, EachReadSeesWhatAnotherProgramWroteSinceTheLast)
{
    const QString path = m_profile.Path();
    // QSaveFile writes a temporary file and renames it over the path on commit, so the path then
    // leads to a different file.
    const auto replace = [&](const QByteArray& text) {
        QSaveFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit();
    };
    // Here the file stays the same one and only its contents change. The bytes are flushed when
    // the local QFile is destroyed on return, before the caller's next read.
    const auto writeInPlace = [&](const QByteArray& text) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
    };
    ASSERT_TRUE(m_profile.WriteProfileString(kSectionSettings, "Key", "one"));
    // This read matters: it gives the profile a chance to remember "one", which the next read must
    // not return.
    ASSERT_EQ(m_profile.GetProfileString(kSectionSettings, "Key"), "one");

    ASSERT_TRUE(replace("[Settings]\nKey=two\n"));  // the same size, another file
    EXPECT_EQ(m_profile.GetProfileString(kSectionSettings, "Key"), "two");
    ASSERT_TRUE(writeInPlace("[Settings]\nKey=three\nMore=1\n"));
    EXPECT_EQ(m_profile.GetProfileString(kSectionSettings, "Key"), "three");
    // Key and More: the whole section is read afresh, not just the key asked for before.
    EXPECT_EQ(m_profile.GetProfileSection(kSectionSettings).size(), 2u);
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_EQ(m_profile.GetProfileString(kSectionSettings, "Key", "gone"), "gone");
    ASSERT_TRUE(writeInPlace("[Settings]\nKey=back\n"));
    EXPECT_EQ(m_profile.GetProfileString(kSectionSettings, "Key"), "back");

    // Another profile's path is read from its own file.
    const QString other = m_dir.filePath("other.ini");
    // The new path has no file yet, so a "back" here would have been carried over from the
    // previous path.
    m_profile.SetPath(other);
    EXPECT_EQ(m_profile.GetProfileString(kSectionSettings, "Key", "none"), "none");
    m_profile.SetPath(path);
    EXPECT_EQ(m_profile.GetProfileString(kSectionSettings, "Key"), "back");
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

    // A profile with no path behaves like one whose file is out of reach: writes return false and
    // reads give the default.
    CProfile unset;
    EXPECT_FALSE(unset.WriteProfileString(kSectionSettings, "Key", "value"));
    EXPECT_EQ(unset.GetProfileString(kSectionSettings, "Key", "default"), "default");
}

TEST_F(ProfileTest, SectionNamesAreWrittenAsTheyAreAndTheEscapedOneIsRewritten)
{
    QFile file(m_profile.Path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // QSettings escapes a space in a section name as %20, so this is how a file written by it
    // looks.
    file.write("[Recent%20File%20List]\nFile1=/old/one.gxt\nFile2=/old/two.gxt\n[Settings]\nWindow=00\n");
    file.close();
    EXPECT_EQ(m_profile.GetProfileString(kSectionRecentFileList, "File1"), "/old/one.gxt");

    // Only File1 is written, yet the header must change to plain spaces, and File2 must stay under
    // it rather than be left behind in a second, escaped section.
    ASSERT_TRUE(m_profile.WriteProfileString(kSectionRecentFileList, "File1", "/new/one.gxt"));
    const QString text = FileText();
    EXPECT_TRUE(text.contains("[Recent File List]\nFile1=/new/one.gxt\nFile2=/old/two.gxt\n")) << text.toStdString();
    EXPECT_FALSE(text.contains("%20")) << text.toStdString();
    EXPECT_TRUE(text.contains("[Settings]\nWindow=00\n")) << text.toStdString();
}

TEST_F(ProfileTest, QtSettingsReadsWhatIsWrittenAndTheOtherWayRound)
{
    const QStringList values = TrickyStrings();
    const QString ours = m_dir.filePath("ours.ini");
    const QString theirs = m_dir.filePath("theirs.ini");
    CProfile writer;
    writer.SetPath(ours);
    {
        // QSettings holds values back and writes them at the latest in its destructor. The inner
        // scope ends its life before readTheirs opens the file.
        QSettings qt(theirs, QSettings::IniFormat);
        for (int i = 0; i < int(values.size()); ++i) {
            ASSERT_TRUE(writer.WriteProfileString(kSectionRecentFileList, RecentFileKey(i), values[i]));
            // QSettings takes the part before the slash as the section and the rest as the key.
            qt.setValue(QString(kSectionRecentFileList) + u'/' + RecentFileKey(i), values[i]);
        }
    }
    const QSettings readOurs(ours, QSettings::IniFormat);
    CProfile readTheirs;
    readTheirs.SetPath(theirs);
    for (int i = 0; i < int(values.size()); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(readOurs.value(QString(kSectionRecentFileList) + u'/' + RecentFileKey(i)).toString(), values[i]);
        EXPECT_EQ(readTheirs.GetProfileString(kSectionRecentFileList, RecentFileKey(i), "missing"), values[i]);
    }
}

TEST_F(ProfileTest, ADamagedOrForeignFileIsReadKeyByKeyAndItsOtherKeysKept)
{
    QFile file(m_profile.Path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const char damaged[] = "stray=before any section\r\n"
                           "; a comment\n"
                           "[Settings\n"
                           "Window=ffff\n"  // under a broken header: not ours to read
                           "[Settings]\r\n"
                           "Window=0g\n"
                           "=no key\n"
                           "\xff\xfe\0garbage\n"
                           "[Recent File List]\n"
                           "File1=a, b\n"  // a list, not one name
                           "File2=/ok.gxt\n"
                           "File3=@Variant(\\0\\0\\0\\x7f)\n"
                           "[Other Program]\n"
                           "Size=@Size(10 20)\n";
    // The text contains a NUL byte, so its length must be passed, as write would otherwise stop
    // there. The 1 taken off is the literal's own terminator.
    file.write(damaged, sizeof damaged - 1);
    file.close();

    bool found = true;
    // Two wrong answers are possible: ffff, if the header without its bracket were accepted, and a
    // partly decoded 0g from the real section.
    EXPECT_TRUE(m_profile.GetProfileBinary(kSectionSettings, kKeyWindow, &found).isEmpty());
    EXPECT_FALSE(found);
    // File1 and File3 hold a list and a typed value, so they read as absent, while File2 between
    // them is unaffected.
    EXPECT_EQ(m_profile.GetProfileString(kSectionRecentFileList, "File1", "none"), "none");
    EXPECT_EQ(m_profile.GetProfileString(kSectionRecentFileList, "File2"), "/ok.gxt");
    EXPECT_EQ(m_profile.GetProfileString(kSectionRecentFileList, "File3", "none"), "none");

    ASSERT_TRUE(m_profile.WriteProfileBinary(kSectionSettings, kKeyWindow, QByteArray("\x01\x02")));
    EXPECT_EQ(m_profile.GetProfileBinary(kSectionSettings, kKeyWindow), QByteArray("\x01\x02"));
    const QString text = FileText();
    // The line began with a CRLF ending and comes back with a plain newline: contents are kept,
    // line endings are made uniform.
    EXPECT_TRUE(text.startsWith("stray=before any section\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("[Other Program]\nSize=@Size(10 20)\n")) << text.toStdString();
    // A value that cannot be read as a string is still written back unchanged, so saving Window
    // does not destroy it.
    EXPECT_TRUE(text.contains("File1=a, b\n")) << text.toStdString();
}

TEST_F(ProfileTest, AFileTooLargeToBeOursIsNeitherReadNorWrittenOver)
{
    QFile file(m_profile.Path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Settings]\nWindow=00\n");
    // The valid section comes first, so a reader that looked only at the start of the file would
    // return "00" and fail the test.
    file.write(QByteArray(2 << 20, ';'));
    file.close();
    EXPECT_EQ(m_profile.GetProfileString(kSectionSettings, kKeyWindow, "default"), "default");
    EXPECT_FALSE(m_profile.WriteProfileString(kSectionSettings, kKeyWindow, "01"));
    // 21 bytes for the two lines, 11 and 10 with their newlines, plus 2097152 semicolons. An exact
    // match shows the refused write left the length alone.
    EXPECT_EQ(QFileInfo(m_profile.Path()).size(), 21 + (2 << 20));
}

TEST(LocateProfile, BesideAWritableProgramElseInTheUsersConfigurationFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString programs = dir.filePath("programs");
    // Unlike programs, this folder is not created here, so LocateProfile has to make it.
    const QString config = dir.filePath("config");
    ASSERT_TRUE(QDir().mkpath(programs));
    QFile blocker(dir.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The variable belongs to the whole process. No fatal assertion follows this line, so the
    // restore at the end is always reached.
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    // The first three fields are the input, path and folder the expected result. The first two
    // rows share a program and differ only in the installed folder: when it matches the program's
    // own, the configuration folder is used even though the program's is writable. In the last row
    // nothing can be created, so path is empty while folder still names the place that was tried.
    const struct {
        const char* what;
        QString program;
        QString installed;
        QString configHome;
        QString path;
        QString folder;
    } cases[] = {
        {"a writable folder", programs + "/tekimo", "/usr/bin", config, programs + "/tekimo.ini", programs},
        {"the installed folder", programs + "/tekimo", programs, config, config + "/tekimo/tekimo.ini",
         config + "/tekimo"},
        // A folder below a regular file can be neither written to nor made, even by root.
        {"a folder that is not there", dir.filePath("file/bin/tekimo"), "/usr/bin", config,
         config + "/tekimo/tekimo.ini", config + "/tekimo"},
        {"no configuration folder either", dir.filePath("file/bin/tekimo"), "/usr/bin", dir.filePath("file/config"),
         QString(), dir.filePath("file/config/tekimo")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        qputenv("XDG_CONFIG_HOME", c.configHome.toLocal8Bit());
        const ProfileLocation where = LocateProfile(c.program, c.installed, "tekimo", "tekimo.ini");
        EXPECT_EQ(where.path, c.path);
        EXPECT_EQ(where.folder, c.folder);
        // A returned path promises that its folder exists, so the caller can write without
        // creating it first.
        if (!where.path.isEmpty()) {
            EXPECT_TRUE(QFileInfo(where.folder).isDir());
        }
    }
    qputenv("XDG_CONFIG_HOME", oldConfig);
}

TEST(AfxGetProfile, IsOneProfileForTheProcess)
{
    // Other tests in the same run share this object, so its path is put back below.
    const QString old = AfxGetProfile().Path();
    AfxGetProfile().SetPath("/somewhere/tekimo.ini");
    // A second call must see the path set through the first. If the function returned a copy, the
    // change would be lost.
    EXPECT_EQ(AfxGetProfile().Path(), "/somewhere/tekimo.ini");
    AfxGetProfile().SetPath(old);
}

}  // namespace
