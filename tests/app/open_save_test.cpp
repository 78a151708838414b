// SPDX-License-Identifier: MIT
// Opening and saving in the running program: the file menu and its shortcuts, the
// bytes that reach the disk, the questions before a modified document goes, and
// what the user is told when a file cannot be read or written.

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QStatusBar>
#include <QTest>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <iostream>
#include <optional>

#include "app/apptest.h"
#include "bench/gxtgen.h"
#include "doc/mydoc.h"
#include "frame/mainframe.h"
#include "framework/document.h"
#include "framework/messagebox.h"
#include "gxt/gxt.h"
#include "jp/cp932codec.h"
#include "jp/subtitle.h"
#include "resources/resource.h"
#include "tests/gxt/fifowriter.h"
#include "tests/gxt/withoutdacoverride.h"
#include "view/myview.h"

namespace {

// Drives the program's open and save commands through menus, shortcuts and the window's close box,
// and checks the bytes on disk, the boxes shown, the title and the listed rows. A test writes its
// files into its own folder, starts the program, queues the answers for file dialogs and message
// boxes, and only then triggers the command, since the command asks while it runs. Failing saves
// are produced by a file size limit, by permissions or by a wrong kind of target, and must leave
// both the old file and the pending edit intact.
const QString kFileMenu = QStringLiteral("ファイル(&F)");
const QString kSaveAsItem = QStringLiteral("名前を付けて保存(&A)...");
const QString kExitItem = QStringLiteral("アプリケーションの終了(&X)\tCtrl+Q");
const QString kOpenFailed = QStringLiteral("ファイルのオープンに失敗しました。");
const QString kNothingToSave = QStringLiteral("保存するデータがありません。");
const QString kUntitled = QStringLiteral("無題 - Tekimo (GTASA)");
// In the order of the sample's table directory, so an index here is also the index for
// ChooseTable.
const QStringList kSampleNames = {"MAIN", "GARAGE2", "INTRO", "RACE3", "SHOP"};

// ｻﾖｳﾅﾗ as typed, and as the subtitle mapping stores it.
const QString kTyped = QStringLiteral("ｻﾖｳﾅﾗ");
// One byte for each half-width character: ｻ 8A, ﾖ A5, ｳ 82, ﾅ 94, ﾗ A6.
const std::string kTypedStored = "\x8A\xA5\x82\x94\xA6";

// The boxes show paths with the platform's separators, so expected texts are built with the same
// conversion.
QString Native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// Lowers the largest file size the process may write, so that a write past it fails
// with EFBIG (SIGXFSZ ignored); both are put back on destruction.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        // Set before the limit is lowered: the default action of SIGXFSZ ends the process, while
        // an ignored signal lets the write return an error that the program can report.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        // Only the soft limit is lowered. The hard limit stays, so the destructor may raise the
        // soft one again without privileges.
        limit.rlim_cur = bytes;
        m_ok = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        // The limit goes back first, so no write can meet it with the old signal handling already
        // in place.
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    bool ok() const { return m_ok; }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
    bool m_ok = false;
};

// Adds a sample file and the steps that most tests share. OpenSample may be called again within
// one test, after Discard has let go of the modified document; it rewrites the sample, so each
// round begins with the original bytes.
class OpenSaveTest : public AppTest {
protected:
    // The sample, opened from the command line.
    void OpenSample()
    {
        m_sample = WriteFile(QStringLiteral("sample.gxt"), SampleGxt());
        ASSERT_TRUE(Start({m_sample}));
        ASSERT_EQ(Title(), "sample.gxt - Tekimo (GTASA)");
    }

    // Types a new text into a row of a table and commits it.
    void Edit(int table, int row, const QString& text)
    {
        ChooseTable(table);
        ReplaceAndCommit(EditRow(row), text);
        // Confirms that the commit took effect; without a modified document the questions and
        // failures tested afterwards would not mean anything.
        ASSERT_TRUE(Doc()->IsModified());
    }

    // The sample as the writer lays it out, with one text replaced.
    static QByteArray SampleWith(size_t table, size_t entry, const std::string& text)
    {
        // The expected bytes go through the program's own reader and writer, because the sample
        // generator need not lay a file out as the writer does. A comparison with this therefore
        // covers the whole file, not just the text changed.
        std::unique_ptr<GXT> gxt = ParseGxt(SampleGxt());
        gxt->SetText(table, entry, text);
        return GxtBytes(*gxt);
    }

    // Adds Ctrl to whatever key is given and sends it to the frame, which must be active for its
    // shortcuts to fire.
    void Press(Qt::Key key)
    {
        Activate();
        QTest::keyClick(Frame(), key, Qt::ControlModifier);
        Idle();
    }

    // The rows of every table as shown.
    QList<QStringList> AllRows()
    {
        QList<QStringList> rows;
        for (int t = 0; t < TableCombo()->count(); ++t) {
            ChooseTable(t);
            // Texts and keys go into one list, the texts first. So [table][row] is a text as long
            // as row is below the table's entry count, and a test can replace one text by that
            // index. The last table is left selected.
            rows.push_back(Column(0) + Column(1));
        }
        return rows;
    }

    // Folders are listed as well as files, sorted by name, so whatever a failed save might leave
    // under a visible name appears here. The INI file is in the same folder.
    QStringList FilesInFolder() const
    {
        return QDir(m_dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }

    void ExpectFailedSave(rlim_t sizeLimit, const std::function<QString()>& arrange,
                          const std::function<void()>& restore, const QString& reason = {});

    QString m_sample;
};

TEST_F(OpenSaveTest, CtrlOOpensTheChosenFileAndListsTableZero)
{
    const QString sample = WriteFile(QStringLiteral("sample.gxt"), SampleGxt());
    ASSERT_TRUE(Start());
    EXPECT_EQ(Title(), kUntitled);
    EXPECT_TRUE(TableNames().isEmpty());
    EXPECT_TRUE(Column(0).isEmpty());

    m_dialogs.Queue(std::nullopt);  // cancelled: nothing changes
    Press(Qt::Key_O);
    m_dialogs.Queue(sample);
    Press(Qt::Key_O);

    // The cancelled dialog is counted too: two requests for one file opened.
    ASSERT_EQ(m_dialogs.Requests().size(), 2u);
    for (const FileDialogRequest& request : m_dialogs.Requests()) {
        EXPECT_EQ(request.kind, FileDialogKind::Open);
        EXPECT_EQ(request.filter, "GXT ファイル (*.gxt)");
    }
    EXPECT_EQ(Title(), "sample.gxt - Tekimo (GTASA)");
    EXPECT_EQ(TableNames(), kSampleNames);
    EXPECT_EQ(TableCombo()->currentIndex(), 0);

    QStringList texts, keys;
    const std::vector<gxtgen::Table> tables = gxtgen::MakeSampleTables();
    for (const gxtgen::Entry& entry : tables[0].entries) {
        // A copy, since GxtToJapanese rewrites the characters in place. The expected text then
        // takes two steps: subtitle bytes to code page 932, and from there to Unicode.
        std::string shown = entry.text;
        GxtToJapanese(shown.data());
        const std::u16string text = cp932::Decode(shown);
        texts.push_back(QString::fromStdU16String(text));
        // Eight hexadecimal digits filled with zeros, so a key of 0x1F would read "$0000001F".
        // toUpper leaves the dollar sign as it is.
        keys.push_back(QStringLiteral("$%1").arg(entry.key, 8, 16, QLatin1Char('0')).toUpper());
    }
    EXPECT_EQ(Column(0), texts);
    EXPECT_EQ(Column(1), keys);
    EXPECT_TRUE(Column(0).contains("ﾐｯｼｮﾝ ｽﾀｰﾄ"));
    EXPECT_TRUE(Column(0).contains("~r~WASTED"));
    EXPECT_FALSE(Doc()->IsModified());
    EXPECT_TRUE(m_boxes.Boxes().empty());
}

TEST_F(OpenSaveTest, EditSaveReopenChangesTheEditedTextAlone)
{
    OpenSample();
    // Taken before the edit, from all tables, so that the comparison after reopening also finds a
    // change in a text that was not touched.
    QList<QStringList> before = AllRows();
    Edit(2, 0, kTyped);
    Press(Qt::Key_S);

    EXPECT_TRUE(m_boxes.Boxes().empty());
    EXPECT_FALSE(Doc()->IsModified());
    EXPECT_EQ(ReadFile(m_sample), SampleWith(2, 0, kTypedStored));
    EXPECT_EQ(FilesInFolder(), (QStringList{"sample.gxt", "tekimo.ini"})) << "no temporary file stays";
    EXPECT_EQ(Frame()->statusBar()->currentMessage(), "保存しました: sample.gxt");

    // A new session has to read the result from disk, which shows the edit did not live in memory
    // alone.
    Quit();
    ASSERT_TRUE(Start({m_sample}));
    before[2][0] = kTyped;
    EXPECT_EQ(AllRows(), before);
}

TEST_F(OpenSaveTest, SavingAFileTheWriterMadeGivesItsBytesBackWithTheEdit)
{
    std::vector<FixtureTable> tables = {
        {"MAIN", {{0x10, "ONE"}, {0x20, "TWO"}}},
        {"SECOND", {{0x30, "\x80\x81"}, {0x40, "FOUR"}, {0x50, ""}}},
    };
    const QString path = WriteFile(QStringLiteral("canon.gxt"), CanonicalGxt(tables));
    ASSERT_TRUE(Start({path}));

    Press(Qt::Key_S);  // nothing edited: the same bytes
    EXPECT_EQ(ReadFile(path), CanonicalGxt(tables));

    // Row 2 of the second table is the empty text. It becomes the single byte 80, so the save has
    // to make room for a longer text and update the size before it.
    Edit(1, 2, QStringLiteral("ｱ"));
    Press(Qt::Key_S);
    // The expected file is built anew from the changed table instead of patching bytes, so sizes
    // and offsets are checked along with the text.
    tables[1].entries[2].second = "\x80";
    EXPECT_EQ(ReadFile(path), CanonicalGxt(tables));
}

TEST_F(OpenSaveTest, SaveAsGivesANameWithoutExtensionGxt)
{
    OpenSample();
    Edit(0, 1, kTyped);
    m_dialogs.Queue(Path(QStringLiteral("copy")));
    MenuItem(kFileMenu, kSaveAsItem)->trigger();
    Idle();

    ASSERT_EQ(m_dialogs.Requests().size(), 1u);
    EXPECT_EQ(m_dialogs.Requests()[0].kind, FileDialogKind::Save);
    EXPECT_EQ(m_dialogs.Requests()[0].filter, "GXT ファイル (*.gxt)");
    EXPECT_EQ(ReadFile(Path(QStringLiteral("copy.gxt"))), SampleWith(0, 1, kTypedStored));
    // The extension is added before anything is created: no file may appear under the bare name.
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("copy"))));
    EXPECT_EQ(ReadFile(m_sample), SampleGxt()) << "the file opened first is left as it was";
    EXPECT_EQ(Title(), "copy.gxt - Tekimo (GTASA)");
    EXPECT_FALSE(Doc()->IsModified());
}

TEST_F(OpenSaveTest, ASaveWithNoTableSetTouchesNothing)
{
    // Deliberately not a GXT file: any attempt to write or empty the target would show in its
    // bytes.
    const QByteArray kept("not to be emptied");
    const QString target = WriteFile(QStringLiteral("keep.gxt"), kept);
    ASSERT_TRUE(Start());

    // Covers a target that exists and one that does not. The first must keep its bytes, the second
    // must not be created. Ctrl+S takes part because an untitled document has no file of its own
    // to save to.
    const struct {
        const char* how;
        QString answer;
        std::function<void()> save;
    } cases[] = {
        {"Ctrl+S onto a file", target, [this] { Press(Qt::Key_S); }},
        {"Save As onto a file", target, [this] { MenuItem(kFileMenu, kSaveAsItem)->trigger(); }},
        {"Save As a new name", Path(QStringLiteral("new")), [this] { MenuItem(kFileMenu, kSaveAsItem)->trigger(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // The boxes add up over the rounds, so each round compares with the count it started from.
        const size_t before = m_boxes.Boxes().size();
        m_dialogs.Queue(c.answer);
        c.save();
        Idle();
        ASSERT_EQ(m_boxes.Boxes().size(), before + 1);
        EXPECT_EQ(m_boxes.Boxes().back().text, kNothingToSave);
        EXPECT_EQ(m_boxes.Boxes().back().caption, "Tekimo");
        EXPECT_EQ(m_boxes.Boxes().back().type & MB_ICONMASK, MB_ICONERROR);
        EXPECT_EQ(ReadFile(target), kept);
        QStringList files = FilesInFolder();
        // The INI file may or may not have been written by now; it says nothing about the save and
        // is left out.
        files.removeAll(QStringLiteral("tekimo.ini"));
        EXPECT_EQ(files, QStringList{"keep.gxt"});
        EXPECT_EQ(Title(), kUntitled);
    }
}

// A save that fails on the way: the old file is whole, the user is told why with
// the file's name, and the edit waits, still modified, to be saved once the cause
// is gone. arrange makes the save fail and gives the target: the open file (saved
// with Ctrl+S, under a file size limit when sizeLimit is not 0) or a name to save as.
// A reason given is the line the box must show under the file's name.
void OpenSaveTest::ExpectFailedSave(rlim_t sizeLimit, const std::function<QString()>& arrange,
                                    const std::function<void()>& restore, const QString& reason)
{
    OpenSample();
    Edit(0, 0, kTyped);
    const QString target = arrange();
    const size_t before = m_boxes.Boxes().size();
    if (target == m_sample) {
        // The limit ends with this branch. It must be gone before the second save below, and an
        // empty optional leaves the process's limit as it is.
        std::optional<FileSizeLimit> limit;
        if (sizeLimit) {
            limit.emplace(sizeLimit);
            ASSERT_TRUE(limit->ok());
        }
        Press(Qt::Key_S);
    } else {
        m_dialogs.Queue(target);
        MenuItem(kFileMenu, kSaveAsItem)->trigger();
        Idle();
    }
    // Listed before restore runs and before the save that succeeds, so it shows what the failed
    // save itself left behind.
    const QStringList files = FilesInFolder();
    if (restore)
        restore();

    ASSERT_EQ(m_boxes.Boxes().size(), before + 1);
    const MessageBoxRecord& box = m_boxes.Boxes().back();
    EXPECT_TRUE(box.text.startsWith(Native(target) + " を保存できません。")) << box.text.toStdString();
    if (!reason.isEmpty()) {
        EXPECT_EQ(box.text, Native(target) + " を保存できません。\n" + reason);
    }
    EXPECT_EQ(box.type & MB_ICONMASK, MB_ICONERROR);
    EXPECT_EQ(ReadFile(m_sample), SampleGxt());
    // The dot at the end matters: it matches a longer name that begins with the sample's, and not
    // the sample itself.
    EXPECT_FALSE(files.join(' ').contains("sample.gxt.")) << "no temporary file stays";
    EXPECT_TRUE(Doc()->IsModified());
    EXPECT_EQ(Title(), "sample.gxt* - Tekimo (GTASA)");
    EXPECT_EQ(Column(0)[0], kTyped);

    // The second save goes to the sample even where the failed one was a Save As to another name:
    // a failed Save As must not change which file the document belongs to.
    Press(Qt::Key_S);
    EXPECT_FALSE(Doc()->IsModified());
    EXPECT_EQ(ReadFile(m_sample), SampleWith(0, 0, kTypedStored));
    Discard();
}

TEST_F(OpenSaveTest, AFailedSaveLeavesTheOldFileWholeSaysSoAndStaysModified)
{
    {
        SCOPED_TRACE("disk full");
        // 64 bytes is less than the sample's directory needs: 4 for the leading word, 8 for the
        // tag and size and 5 tables of 12 bytes make 72. The write therefore fails before the
        // first text.
        ExpectFailedSave(64, [this] { return m_sample; }, {});
    }
    {
        SCOPED_TRACE("folder is a regular file");
        const QString plain = WriteFile(QStringLiteral("plain"), "x");
        // A path that goes through a regular file cannot be created. The plain file is removed
        // afterwards so that the next use of the folder finds it as before.
        ExpectFailedSave(
            0, [&] { return plain + QStringLiteral("/inner.gxt"); }, [&] { QFile::remove(plain); });
    }
}

TEST_F(OpenSaveTest, ASaveIntoAReadOnlyFolderLeavesTheOldFileWhole)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into a read-only folder all the same";
    const QByteArray folder = QFile::encodeName(m_dir.path());
    ExpectFailedSave(
        0,
        [&] {
            // Done inside arrange, after the sample has been written and opened; a folder closed
            // earlier would stop the setup itself. The file stays writable, so it is the folder's
            // mode that makes the save fail.
            chmod(folder.constData(), 0555);
            return m_sample;
        },
        [&] { chmod(folder.constData(), 0755); });
}

// The box names the cause that the failing call gave.
TEST_F(OpenSaveTest, AFailedSaveSaysWhy)
{
    const QString accessDenied = QStringLiteral("アクセスが拒否されました。");
    const QByteArray folder = QFile::encodeName(m_dir.path());
    // Held in an optional because it has to begin in arrange and end in restore, which are two
    // separate lambdas. While it is there, file permissions bind the process even when it runs as
    // root, so these cases need no skip.
    std::optional<WithoutDacOverride> asUser;
    auto lowered = [&] {
        asUser.emplace();
        return asUser->ok();
    };
    {
        SCOPED_TRACE("disk full");
        ExpectFailedSave(
            64, [this] { return m_sample; }, {}, QStringLiteral("ディスクの空き領域が不足しています。"));
    }
    {
        SCOPED_TRACE("folder is a regular file");
        const QString plain = WriteFile(QStringLiteral("plain"), "x");
        // The target lies below a regular file, and the expected line is the one for a file that
        // is not found.
        ExpectFailedSave(
            0, [&] { return plain + QStringLiteral("/inner.gxt"); }, [&] { QFile::remove(plain); },
            QStringLiteral("ファイルが見つかりません。"));
    }
    {
        SCOPED_TRACE("a folder in the file's place");
        // The target has the right extension but is a folder, so the save fails on what is already
        // there and not on the path to it.
        const QString inPlace = Path(QStringLiteral("folder.gxt"));
        ExpectFailedSave(
            0,
            [&] {
                QDir().mkdir(inPlace);
                return inPlace;
            },
            [&] { QDir().rmdir(inPlace); }, QStringLiteral("フォルダーはファイルとして開けません。"));
    }
    {
        SCOPED_TRACE("read-only folder");
        ExpectFailedSave(
            0,
            [&] {
                chmod(folder.constData(), 0555);
                EXPECT_TRUE(lowered()) << "cannot write as a user does";
                return m_sample;
            },
            [&] {
                // The override comes back before the mode is changed, so the cleanup runs with the
                // rights the test started with.
                asUser.reset();
                chmod(folder.constData(), 0755);
            },
            accessDenied);
    }
    {
        SCOPED_TRACE("read-only file");
        ExpectFailedSave(
            0,
            [&] {
                // The folder is writable here, so putting a new file in this one's place would be
                // possible. The expected refusal depends on the save respecting the file's own
                // mode.
                chmod(QFile::encodeName(m_sample).constData(), 0444);
                EXPECT_TRUE(lowered()) << "cannot write as a user does";
                return m_sample;
            },
            [&] {
                asUser.reset();
                chmod(QFile::encodeName(m_sample).constData(), 0644);
            },
            accessDenied);
    }
}

TEST_F(OpenSaveTest, ClosingAModifiedDocumentAsksFirst)
{
    // closes tells whether the window goes, saves whether the edit reaches the disk. The answer
    // IDNO parts the two: the window closes and the file keeps its old bytes.
    const struct {
        const char* how;
        int answer;
        bool closes;
        bool saves;
    } cases[] = {
        {"close box", IDYES, true, true},      {"close box", IDNO, true, false},
        {"close box", IDCANCEL, false, false}, {"exit item", IDYES, true, true},
        {"exit item", IDCANCEL, false, false}, {"Ctrl+Q", IDYES, true, true},
        {"Ctrl+Q", IDCANCEL, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.how) + " answered " + std::to_string(c.answer));
        OpenSample();
        Edit(0, 0, kTyped);
        // Queued before the command, because the question comes up while the close is being
        // handled.
        m_boxes.Queue(c.answer);
        // Compared as strings, since comparing two char pointers would compare addresses.
        if (std::string(c.how) == "close box")
            Frame()->close();
        else if (std::string(c.how) == "Ctrl+Q")
            Press(Qt::Key_Q);
        else
            MenuItem(kFileMenu, kExitItem)->trigger();
        Idle();

        ASSERT_FALSE(m_boxes.Boxes().empty());
        const MessageBoxRecord& box = m_boxes.Boxes().back();
        EXPECT_EQ(box.text, Native(m_sample) + " への変更を保存しますか？");
        EXPECT_EQ(box.type & MB_TYPEMASK, MB_YESNOCANCEL);
        // Cancelling must leave the window on screen with the edit still in the list.
        EXPECT_EQ(Frame()->isVisible(), !c.closes);
        EXPECT_EQ(ReadFile(m_sample), c.saves ? SampleWith(0, 0, kTypedStored) : SampleGxt());
        if (!c.closes) {
            EXPECT_TRUE(Doc()->IsModified());
            EXPECT_EQ(Column(0)[0], kTyped);
        }
        // Lets go of the document without a question, also where it is still modified after a
        // cancel, so the next round can start anew.
        Discard();
    }
}

TEST_F(OpenSaveTest, AWindowWhoseSaveFailsOnClosingStaysOpen)
{
    OpenSample();
    Edit(0, 0, kTyped);
    m_boxes.Queue(IDYES);
    {
        // Covers the close alone, since the save that the answer asks for happens within it.
        FileSizeLimit limit(64);
        ASSERT_TRUE(limit.ok());
        Frame()->close();
    }
    Idle();

    // First the question, then the failure. The close is given up after the second box, as the
    // edit would be lost with the window.
    ASSERT_EQ(m_boxes.Boxes().size(), 2u);
    EXPECT_EQ(m_boxes.Boxes()[0].text, Native(m_sample) + " への変更を保存しますか？");
    EXPECT_TRUE(m_boxes.Boxes()[1].text.startsWith(Native(m_sample) + " を保存できません。"));
    EXPECT_TRUE(Frame()->isVisible());
    EXPECT_TRUE(Doc()->IsModified());
    EXPECT_EQ(ReadFile(m_sample), SampleGxt());
}

TEST_F(OpenSaveTest, OpeningAnotherFileWhileModifiedAsksFirst)
{
    const QString other = WriteFile(QStringLiteral("other.gxt"), CanonicalGxt({{"OTHER", {{1, "X"}}}}));
    const struct {
        int answer;
        bool opens;
        bool saves;
    } cases[] = {
        {IDYES, true, true},
        {IDNO, true, false},
        {IDCANCEL, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        OpenSample();
        Edit(0, 0, kTyped);
        // Both answers are in place before the shortcut, as the file dialog and the question are
        // served within the same key press.
        m_dialogs.Queue(other);
        m_boxes.Queue(c.answer);
        Press(Qt::Key_O);

        EXPECT_EQ(m_boxes.Boxes().back().text, Native(m_sample) + " への変更を保存しますか？");
        // With IDYES the edit goes to the sample, the document's own file, before the other file
        // takes its place.
        EXPECT_EQ(ReadFile(m_sample), c.saves ? SampleWith(0, 0, kTypedStored) : SampleGxt());
        if (c.opens) {
            EXPECT_EQ(Title(), "other.gxt - Tekimo (GTASA)");
            EXPECT_EQ(TableNames(), QStringList{"OTHER"});
            EXPECT_EQ(Column(0), QStringList{"X"});
            EXPECT_FALSE(Doc()->IsModified());
        } else {
            EXPECT_EQ(Title(), "sample.gxt* - Tekimo (GTASA)");
            EXPECT_EQ(Column(0)[0], kTyped);
            EXPECT_TRUE(Doc()->IsModified());
        }
        Discard();
    }
}

TEST_F(OpenSaveTest, ABrokenFileLeavesAnEmptyUntitledDocument)
{
    const QByteArray sample = SampleGxt();
    QByteArray badTag = sample;
    // Bytes 4 to 7 are the tag of the directory. The leading word before it stays right, so no
    // warning about that word is expected, only the failure.
    badTag.replace(4, 4, "LBAT");
    // In the first case the bytes "This" read as a little-endian word give 73696854, the number in
    // the box. Dropping the first four bytes of the sample leaves a file that begins with TABL.
    // The literals with zero bytes in them are given a length, as they would otherwise end at the
    // first zero.
    const struct {
        const char* what;
        QByteArray bytes;
        QStringList boxes;
    } cases[] = {
        // Its leading word is the reader's first warning.
        {"not a GXT file", "This is no GXT file at all.", {"GXT::dwMagic = 73696854", kOpenFailed}},
        {"bad TABL tag", badTag, {kOpenFailed}},
        {"cut short", sample.left(sample.size() / 2), {kOpenFailed}},
        {"empty", QByteArray(), {kOpenFailed}},
        // Files of another layout are named for what they are, without the leading word's box.
        {"a Vice City file",
         sample.mid(4),
         {QStringLiteral("Vice City の GXT ファイルです。San Andreas のファイルだけを開けます。")}},
        {"a III file",
         QByteArray("TKEY\x08\0\0\0\0\0\0\0KEY\0\0\0\0\0", 20),
         {QStringLiteral("III の GXT ファイルです。San Andreas のファイルだけを開けます。")}},
        {"16-bit characters",
         QByteArray("\x04\x00\x10\x00", 4) + sample.mid(4),
         {QStringLiteral("16 ビット文字の GXT ファイルには対応していません。")}},
    };
    OpenSample();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString broken = WriteFile(QStringLiteral("broken.gxt"), c.bytes);
        // The sample is loaded again in each round, so that the broken file meets a document with
        // tables and the emptying can be seen.
        m_dialogs.Queue(m_sample);
        Press(Qt::Key_O);
        ASSERT_EQ(TableNames(), kSampleNames);

        const size_t before = m_boxes.Boxes().size();
        m_dialogs.Queue(broken);
        Press(Qt::Key_O);

        EXPECT_EQ(m_boxes.Texts().mid(qsizetype(before)), c.boxes);
        EXPECT_EQ(m_boxes.Boxes().back().type & MB_ICONMASK, MB_ICONERROR);
        // The table set held before is gone as well; the broken file is not taken
        // for the document's file.
        EXPECT_EQ(Title(), kUntitled);
        EXPECT_TRUE(TableNames().isEmpty());
        EXPECT_TRUE(Column(0).isEmpty());
        EXPECT_EQ(Doc()->GetTableSet(), nullptr);
        EXPECT_FALSE(Doc()->IsModified());
        // The sample stays first and there is no second entry: a file that failed to load is not
        // put into the recent list.
        EXPECT_EQ(IniValue(QStringLiteral("Recent File List"), QStringLiteral("File1")), m_sample);
        EXPECT_EQ(IniValue(QStringLiteral("Recent File List"), QStringLiteral("File2")), QString());
    }
}

// Refused at once, before anything is read, and the open document stays.
TEST_F(OpenSaveTest, OpeningWhatIsNoRegularFileIsRefusedAtOnce)
{
    const QString fifo = Path(QStringLiteral("fifo.gxt"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    // Named like a GXT file, so that its kind and not its extension is the ground for refusal.
    const QString folder = Path(QStringLiteral("folder.gxt"));
    ASSERT_TRUE(QDir().mkdir(folder));
    FifoWriter writer(QFile::encodeName(fifo).toStdString());
    const struct {
        QString path;
        QString reason;
    } cases[] = {
        {fifo, QStringLiteral("ファイルを使用できません。")},
        {folder, QStringLiteral("フォルダーはファイルとして開けません。")},
    };
    OpenSample();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const size_t before = m_boxes.Boxes().size();
        m_dialogs.Queue(c.path);
        Press(Qt::Key_O);

        EXPECT_EQ(m_boxes.Texts().mid(qsizetype(before)), QStringList{Native(c.path) + " を開けません。\n" + c.reason});
        EXPECT_EQ(m_boxes.Boxes().back().type & MB_ICONMASK, MB_ICONERROR);
        // Unlike a broken file, which empties the document, a refusal at this point leaves the
        // open one alone.
        EXPECT_EQ(Title(), "sample.gxt - Tekimo (GTASA)");
        EXPECT_EQ(TableNames(), kSampleNames);
    }
}

// Texts that run to the end of their table's data load as they are, and the user
// hears of them once, after the load and after any other warning of the reader.
TEST_F(OpenSaveTest, TextsWithoutTheirZeroAreWarnedOfOnceAfterTheLoad)
{
    QByteArray bytes = CanonicalGxt({{"MAIN", {{0x10, "ONE"}, {0x20, "TWO"}}}});
    // Pins the layout that the offsets below rely on: 4 bytes leading word, 8 + 12 directory, 8 +
    // 16 keys and 8 for the data header make 56, or 0x38. If the writer changed it, the patches
    // would hit other bytes.
    ASSERT_EQ(bytes.mid(0x38), QByteArray("ONE\0TWO\0", 8));
    bytes.chop(1);    // "TWO" loses its zero
    bytes[0x34] = 7;  // and the text size the byte
    // Offset 5 in "ONE", zero, "TWO" is the W, so the first entry now shares the second one's end.
    // Both texts lack a zero, which gives the 2 in the warning.
    bytes[0x20] = 5;  // the first entry points into it: "WO"
    const QString path = WriteFile(QStringLiteral("open.gxt"), bytes);
    // Makes the leading word 0008000A, which brings a second warning and so shows the order of the
    // two.
    bytes[0] = 0x0A;
    const QString odd = WriteFile(QStringLiteral("odd.gxt"), bytes);
    const QString warning = QStringLiteral("2 件のテキストに終端がありません。");
    ASSERT_TRUE(Start());

    m_dialogs.Queue(path);
    Press(Qt::Key_O);
    EXPECT_EQ(m_boxes.Texts(), QStringList{warning});
    // No icon at all: the file has loaded and this is a notice, not an error.
    EXPECT_EQ(m_boxes.Boxes().back().type & MB_ICONMASK, 0u);
    EXPECT_EQ(Title(), "open.gxt - Tekimo (GTASA)");
    EXPECT_EQ(Column(0), (QStringList{"WO", "TWO"}));
    EXPECT_FALSE(Doc()->IsModified());

    m_dialogs.Queue(odd);
    Press(Qt::Key_O);
    EXPECT_EQ(m_boxes.Texts(), (QStringList{warning, "GXT::dwMagic = 8000a", warning}));
    EXPECT_EQ(Title(), "odd.gxt - Tekimo (GTASA)");
}

// What a save would drop, and a directory size read as the game reads it, are each
// told once in a box; the file opens all the same.
TEST_F(OpenSaveTest, BytesASaveWouldDropAndAnOddDirectorySizeAreTold)
{
    const QByteArray canonical = CanonicalGxt({{"MAIN", {{0x10, "ONE"}}}, {"B", {{0x20, "TWO"}}}});
    QByteArray runsIn = canonical;
    // Two tables take 2 × 12 = 24 bytes in the directory. With 28, four bytes are left over after
    // the second record, and they are those of the next tag.
    runsIn[8] = 24 + 4;  // the extra bytes are table 0's "TKEY"
    const struct {
        const char* what;
        QByteArray bytes;
        QStringList boxes;
    } cases[] = {
        {"padding of three zero bytes", canonical + QByteArray(3, '\0'), {}},
        {"bytes behind the last table",
         canonical + QByteArray(1351, 'x'),
         {QStringLiteral("どのテーブルにも属さない 1351 バイトがあります。保存するとこれらのバイトは失われます。")}},
        {"a directory size that runs into the first record",
         runsIn,
         {QStringLiteral("テーブル一覧のサイズ 28 は 12 バイトの倍数ではありません。"
                         "ゲームと同じく、余りのバイトは次のテーブルの先頭として読みました。")}},
    };
    ASSERT_TRUE(Start());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the boxes of this round are compared; for the zero padding that must be an empty
        // list, since a few zero bytes at the end are no loss.
        const size_t before = m_boxes.Boxes().size();
        m_dialogs.Queue(WriteFile(QStringLiteral("told.gxt"), c.bytes));
        Press(Qt::Key_O);
        EXPECT_EQ(m_boxes.Texts().mid(qsizetype(before)), c.boxes);
        EXPECT_EQ(Title(), "told.gxt - Tekimo (GTASA)");
        EXPECT_EQ(TableNames(), (QStringList{"MAIN", "B"}));
        EXPECT_EQ(Column(0), QStringList{"ONE"});
    }
}

// Keys the game cannot all find and Shift_JIS text are said in the status bar; the
// keys stay as they are and the subtitle mode does not change.
TEST_F(OpenSaveTest, UnorderedKeysAndShiftJisTextAreNotedInTheStatusBar)
{
    // 日本語 and はい in code page 932.
    const QByteArray japanese = CanonicalGxt({{"MAIN", {{1, "\x93\xfa\x96\x7b\x8c\xea"}, {2, "\x82\xcd\x82\xa2"}}}});
    // MAIN has a single key and is in order. ZZ has 9 before 3, so it alone may be named in the
    // message.
    const QByteArray unordered = CanonicalGxt({{"MAIN", {{1, "a"}}}, {"ZZ", {{9, "b"}, {3, "c"}}}});
    // The pairs 85 60 and 8B AE also have the form of a lead and a trail byte in Shift_JIS, yet
    // the file must not be taken for such text.
    const QByteArray subtitles = CanonicalGxt({{"MAIN", {{1, "\x85`\x8b\xae"}, {2, "OK"}}}});
    const QString shiftJis = QStringLiteral("このファイルは Shift_JIS の日本語テキストのようです。表示 > 日本語字幕 "
                                            "をオフにすると保存されたとおりに表示されます。");
    const QString keys =
        QStringLiteral("キーの順序が正しくないテーブル: ZZ (ゲームはこれらのテーブルの一部のテキストを表示できません)");
    const struct {
        const char* what;
        QByteArray bytes;
        QString message;
    } cases[] = {
        {"Shift_JIS", japanese, shiftJis},
        {"keys out of order", unordered, keys},
        {"subtitle codes", subtitles, QString()},
    };
    ASSERT_TRUE(Start());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_dialogs.Queue(WriteFile(QStringLiteral("noted.gxt"), c.bytes));
        Press(Qt::Key_O);
        EXPECT_TRUE(m_boxes.Boxes().empty());
        // A file without anything to note must show the resting text again, which also proves that
        // the note of the round before is gone.
        EXPECT_EQ(Frame()->Pane(0)->text(), c.message.isEmpty() ? QStringLiteral("レディ") : c.message);
        EXPECT_TRUE(View()->m_bJapanese);
    }
}

// A name that is not UTF-8 opens as any other, from the command line.
TEST_F(OpenSaveTest, AFileNameThatIsNotUtf8Opens)
{
    const std::string folder = LocalPath(m_dir.path());
    // E9 followed by a full stop is not valid UTF-8, so the name cannot pass through a plain UTF-8
    // conversion unchanged.
    const std::string name = folder + "/caf\xe9.gxt";  // Latin-1
    {
        const QByteArray bytes = SampleGxt();
        FILE* file = std::fopen(name.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(bytes.data(), 1, size_t(bytes.size()), file);
        std::fclose(file);
    }
    const QString path = PathFromLocal(name);
    // The conversion has to be reversible to the byte; otherwise the later save would go to a
    // different name.
    EXPECT_EQ(LocalPath(path), name);
    ASSERT_TRUE(Start({path}));
    EXPECT_TRUE(m_boxes.Boxes().empty()) << m_boxes.Texts().join(u'\n').toStdString();
    EXPECT_EQ(TableNames(), kSampleNames);
    // And a save goes back to the same name.
    Doc()->SetEntryText(0, 0, "changed");
    Press(Qt::Key_S);
    GXT gxt;
    // Opened by the raw byte name, so the check does not depend on the path conversion being
    // tested.
    DiskFile file(name, DiskFile::Mode::Read);
    ASSERT_NE(gxt.Read(file), 0);
    EXPECT_EQ(gxt.Text(0, 0), "changed");
}

// No tables is a valid file, unlike a broken one: it keeps its name in the title and raises no
// box. The sample is opened first so that its tables and rows have to disappear.
TEST_F(OpenSaveTest, AFileWithoutTablesOpensWithNothingToList)
{
    OpenSample();
    m_dialogs.Queue(WriteFile(QStringLiteral("none.gxt"), CanonicalGxt({})));
    Press(Qt::Key_O);

    EXPECT_TRUE(m_boxes.Boxes().empty());
    EXPECT_EQ(Title(), "none.gxt - Tekimo (GTASA)");
    EXPECT_TRUE(TableNames().isEmpty());
    EXPECT_TRUE(Column(0).isEmpty());
    // The index stays 0 although there is no table 0, so code that uses it has to check the table
    // count first.
    EXPECT_EQ(View()->m_nTable, 0);
}

TEST_F(OpenSaveTest, AnUnexpectedLeadingWordWarnsAndTheFileLoads)
{
    QByteArray bytes = SampleGxt();
    // As a little-endian word this is 0008000A, shown without leading zeros as 8000a. The upper
    // half still says 8, so the file is not refused as one of 16-bit characters.
    bytes.replace(0, 4, QByteArray("\x0A\x00\x08\x00", 4));
    const QString path = WriteFile(QStringLiteral("odd.gxt"), bytes);
    ASSERT_TRUE(Start());
    m_dialogs.Queue(path);
    Press(Qt::Key_O);

    EXPECT_EQ(m_boxes.Texts(), QStringList{"GXT::dwMagic = 8000a"});
    EXPECT_EQ(Title(), "odd.gxt - Tekimo (GTASA)");
    EXPECT_EQ(TableNames(), kSampleNames);
    EXPECT_FALSE(Column(0).isEmpty());
}

}  // namespace
