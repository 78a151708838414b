// SPDX-License-Identifier: MIT
// The open file changed on disk by another program: a save over it asks first, and
// the window, coming to the front, offers to read it anew, once for each change.

#include <QDir>
#include <QFile>
#include <QTest>
#include <QWidget>

#include <sys/stat.h>

#include <fcntl.h>

#include <cstdio>
#include <functional>
#include <string>

#include "app/apptest.h"
#include "doc/mydoc.h"
#include "frame/mainframe.h"
#include "framework/messagebox.h"
#include "gxt/gxt.h"
#include "resources/resource.h"
#include "view/myview.h"

namespace {

// Runs the program on a real file, changes that file behind its back and checks the recorded
// message boxes, the bytes on disk and the document's state. The fixture opens the first table set
// below, the change table supplies the ways to alter the file, and a test then saves or brings the
// window to the front to make the program notice. Answers are queued before the step that raises a
// question, since the box is answered during that step. Tests that loop carry file and document
// over from round to round.
const std::vector<FixtureTable> kOurs = {{"MAIN", {{0x1, "WASTED"}, {0x2, "BUSTED"}}}};
// Named differently from our table, so the list of table names alone tells which content is
// loaded.
const std::vector<FixtureTable> kTheirs = {{"THEIRS", {{0x7, "CHANGED ELSEWHERE"}}}};

// The ways another program changes a file.
struct Change {
    const char* how;
    // A std::function, so that plain functions and the lambda fit alike. The bytes are an offer: a
    // change that only moves the time ignores them.
    std::function<void(const QString& path, const QByteArray& bytes)> make;
};

// Truncates and rewrites the existing file, so the path keeps the same file. Leaving the function
// closes the QFile and flushes what was written.
void RewriteInPlace(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

void ReplaceByRename(const QString& path, const QByteArray& bytes)
{
    const QString temporary = path + QStringLiteral(".new");
    RewriteInPlace(temporary, bytes);
    // std::rename puts the new file over the existing one on POSIX systems, where QFile::rename
    // would refuse because the target exists. The path then leads to another file.
    ASSERT_EQ(std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()), 0);
}

const Change kChanges[] = {
    {"written in place", RewriteInPlace},
    {"replaced by a rename", ReplaceByRename},
    {"same size, a later time",
     [](const QString& path, const QByteArray&) {
         struct stat st {};
         ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
         // Keeps the access time and moves the modification time on by 10 seconds, from 100 to 110
         // say. Content and size stay equal, so only the time can give the change away.
         const timespec times[2] = {st.st_atim, {st.st_mtim.tv_sec + 10, st.st_mtim.tv_nsec}};
         ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
     }},
};

class ChangedOnDiskTest : public AppTest {
protected:
    void SetUp() override
    {
        // The file has to be written before the program starts, because it is opened from the
        // command line.
        m_file = WriteFile(QStringLiteral("watched.gxt"), CanonicalGxt(kOurs));
        ASSERT_TRUE(Start({m_file}));
        Activate();
    }

    QString Native() const { return QDir::toNativeSeparators(m_file); }
    QString Overwrite() const { return Native() + " は他のプログラムによって変更されています。上書きしますか？"; }
    QString Reload() const { return Native() + " は他のプログラムによって変更されています。再読み込みしますか？"; }
    QString ReloadDiscarding() const
    {
        return Native() +
               " は他のプログラムによって変更されています。再読み込みして、保存していない変更を破棄しますか？";
    }

    // Always row 0, whose text the tests later read back as Text(0, 0) or as the first value of
    // column 0.
    void Edit(const QString& text) const { ReplaceAndCommit(EditRow(0), text); }

    void Save() const
    {
        QTest::keyClick(Frame(), Qt::Key_S, Qt::ControlModifier);
        Idle();
    }

    // Another window comes to the front, then the main window again.
    void BringToFront() const
    {
        QWidget other;
        other.show();
        other.activateWindow();
        // Activation arrives asynchronously. Without waiting, the main window might never lose the
        // front and so would not be seen coming back to it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
        Activate();
        Idle();
    }

    QString m_file;
};

TEST_F(ChangedOnDiskTest, ASaveOverAFileChangedSinceItWasReadAsksFirst)
{
    for (const Change& change : kChanges) {
        SCOPED_TRACE(change.how);
        // A text of its own each time: the same text again would change nothing.
        const QString mine = QStringLiteral("MINE ") + QString::fromLatin1(change.how);
        Edit(mine);
        change.make(m_file, CanonicalGxt(kTheirs));
        // Read back from disk instead of taken from the fixture, because the time-only change
        // leaves the former content in place.
        const QByteArray theirs = ReadFile(m_file);
        // The record of boxes grows over the rounds. Each round adds two, so this is 0, 2 and then
        // 4.
        const size_t before = m_boxes.Boxes().size();

        m_boxes.Queue(IDNO);
        Save();
        ASSERT_EQ(m_boxes.Boxes().size(), before + 1);
        EXPECT_EQ(m_boxes.Boxes().back().text, Overwrite());
        EXPECT_EQ(m_boxes.Boxes().back().type & MB_TYPEMASK, MB_YESNO);
        // After the answer No the other program's bytes must still be there, and the edit must
        // still count as unsaved.
        EXPECT_EQ(ReadFile(m_file), theirs) << "not overwritten";
        EXPECT_TRUE(Doc()->IsModified());

        // Asked again at the next save, while the file is still not the one read.
        m_boxes.Queue(IDYES);
        Save();
        ASSERT_EQ(m_boxes.Boxes().size(), before + 2);
        EXPECT_EQ(m_boxes.Boxes().back().text, Overwrite());
        const std::unique_ptr<GXT> saved = ParseGxt(ReadFile(m_file));
        ASSERT_NE(saved, nullptr);
        // The answer Yes wrote our text, and the file is again the one the program knows. That is
        // the state from which the next round starts.
        EXPECT_EQ(saved->Text(0, 0), mine.toStdString());
        EXPECT_FALSE(Doc()->IsModified());
    }
}

TEST_F(ChangedOnDiskTest, SavesOverTheFileAsLastReadOrSavedAskNothing)
{
    // Each save replaces the file by a rename: what it wrote is what the next one expects.
    for (const char* text : {"ONE", "TWO", "THREE"}) {
        Edit(QString::fromLatin1(text));
        Save();
        EXPECT_FALSE(Doc()->IsModified());
    }
    // Three saves have replaced the file by now; coming to the front must not take the program's
    // own writing for a foreign change.
    BringToFront();
    EXPECT_TRUE(m_boxes.Boxes().empty());
    EXPECT_EQ(ParseGxt(ReadFile(m_file))->Text(0, 0), "THREE");

    // Saved under another name, that file is the one watched.
    const QString other = Path(QStringLiteral("other.gxt"));
    // The file dialog's answer has to be waiting before the command runs.
    m_dialogs.Queue(other);
    Frame()->Execute(ID_FILE_SAVE_AS);
    Idle();
    // Changes the file that was left behind. Neither the save nor the return to the front may ask
    // about it now.
    RewriteInPlace(m_file, CanonicalGxt(kTheirs));
    Edit(QStringLiteral("FOUR"));
    Save();
    BringToFront();
    EXPECT_TRUE(m_boxes.Boxes().empty());
    EXPECT_EQ(ParseGxt(ReadFile(other))->Text(0, 0), "FOUR");
}

TEST_F(ChangedOnDiskTest, ComingToTheFrontAfterAChangeOffersToReadTheFileAnewOnce)
{
    for (const Change& change : kChanges) {
        SCOPED_TRACE(change.how);
        const size_t before = m_boxes.Boxes().size();
        change.make(m_file, CanonicalGxt(kTheirs));

        m_boxes.Queue(IDYES);
        BringToFront();
        ASSERT_EQ(m_boxes.Boxes().size(), before + 1);
        EXPECT_EQ(m_boxes.Boxes().back().text, Reload());
        EXPECT_EQ(m_boxes.Boxes().back().type & MB_TYPEMASK, MB_YESNO);
        // The time-only change leaves the bytes alone, so reading anew gives MAIN again; the other
        // two bring in THEIRS.
        const bool touched = std::string(change.how).starts_with("same size");
        EXPECT_EQ(TableNames(), QStringList{touched ? "MAIN" : "THEIRS"});
        EXPECT_FALSE(Doc()->IsModified());
        EXPECT_EQ(Title(), "watched.gxt - Tekimo (GTASA)");

        // Read anew, the file is unchanged again: nothing more is asked.
        BringToFront();
        // The number of boxes staying at before + 1 shows that reading anew also renewed what a
        // save compares with.
        Save();
        EXPECT_EQ(m_boxes.Boxes().size(), before + 1);
        // Puts our tables back for the next round, where seeing THEIRS then proves a fresh read.
        // This is a foreign change too and needs an answer of its own.
        ReplaceByRename(m_file, CanonicalGxt(kOurs));
        m_boxes.Queue(IDYES);
        BringToFront();
        EXPECT_EQ(TableNames(), QStringList{"MAIN"});
    }
}

TEST_F(ChangedOnDiskTest, AChangeTheUserKeptIsNotAskedAboutAgainButASaveStillAsks)
{
    RewriteInPlace(m_file, CanonicalGxt(kTheirs));
    m_boxes.Queue(IDNO);
    BringToFront();
    EXPECT_EQ(m_boxes.Texts(), QStringList{Reload()});
    // The answer No keeps the loaded tables, although the file on disk now holds THEIRS.
    EXPECT_EQ(TableNames(), QStringList{"MAIN"});
    BringToFront();
    BringToFront();
    EXPECT_EQ(m_boxes.Boxes().size(), 1u) << "once for each change";

    // A further change is a new one.
    RewriteInPlace(m_file, CanonicalGxt({{"AGAIN", {{0x8, "X"}}}}));
    // The earlier No covered just the earlier change, so a second question is expected and needs
    // its own answer.
    m_boxes.Queue(IDNO);
    BringToFront();
    EXPECT_EQ(m_boxes.Texts(), (QStringList{Reload(), Reload()}));

    // Declining to reload silences the offer but does not accept the file on disk, so saving still
    // has to ask.
    Edit(QStringLiteral("MINE"));
    m_boxes.Queue(IDNO);
    Save();
    EXPECT_EQ(m_boxes.Texts(), (QStringList{Reload(), Reload(), Overwrite()}));
    // The third No leaves the last foreign content in the file, here the table AGAIN.
    EXPECT_EQ(ParseGxt(ReadFile(m_file))->TableName(0), "AGAIN");
}

TEST_F(ChangedOnDiskTest, AModifiedDocumentIsReadAnewOnlyWhenTheUserSaysSo)
{
    // No comes first: it leaves the document modified with MINE, and the second round starts from
    // there. Typing MINE again then makes no difference.
    for (const int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer);
        const size_t before = m_boxes.Boxes().size();
        Edit(QStringLiteral("MINE"));
        // The Yes round puts our own tables on disk, so reading anew must turn MINE back into
        // WASTED.
        ReplaceByRename(m_file, CanonicalGxt(answer == IDNO ? kTheirs : kOurs));
        m_boxes.Queue(answer);
        BringToFront();
        ASSERT_EQ(m_boxes.Boxes().size(), before + 1);
        EXPECT_EQ(m_boxes.Texts().back(), ReloadDiscarding());
        // The warning icon goes with the wording that unsaved changes would be lost.
        EXPECT_EQ(m_boxes.Boxes().back().type & MB_ICONMASK, MB_ICONWARNING);
        if (answer == IDNO) {
            EXPECT_TRUE(Doc()->IsModified());
            EXPECT_EQ(Column(0)[0], "MINE");
        } else {
            EXPECT_FALSE(Doc()->IsModified());
            EXPECT_EQ(TableNames(), QStringList{"MAIN"});
            EXPECT_EQ(Column(0)[0], "WASTED");
        }
    }
}

TEST_F(ChangedOnDiskTest, AFileThatIsGoneIsSavedAnewWithoutAQuestion)
{
    ASSERT_TRUE(QFile::remove(m_file));
    // No answer is queued, as neither this step nor the save may raise a box. The save then has to
    // create the file again.
    BringToFront();
    Edit(QStringLiteral("MINE"));
    Save();
    EXPECT_TRUE(m_boxes.Boxes().empty());
    EXPECT_EQ(ParseGxt(ReadFile(m_file))->Text(0, 0), "MINE");
}

}  // namespace
