// SPDX-License-Identifier: MIT
// An edit still open in the list when a command closes, replaces, saves or lists the
// document anew: it is stored first; one that cannot be stored keeps its editor open
// with the text, says why once, and stops the command.

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSettings>
#include <QTest>
#include <QToolButton>
#include <QUrl>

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

// The tests pass these captions to MenuItem with their mnemonics, so a change to the menu wording
// has to be made here too.
const QString kFileMenu = QStringLiteral("ファイル(&F)");
const QString kViewMenu = QStringLiteral("表示(&V)");
const QString kJapaneseItem = QStringLiteral("日本語字幕(&J)");

// Row 0 of the first table, "WASTED", is the entry the tests edit. The second table is there so
// that ChooseTable(1) has somewhere to go.
const std::vector<FixtureTable> kTables = {
    {"MAIN", {{0x1, "WASTED"}, {0x2, "\x80"}}},
    {"INTRO", {{0x3, "Go"}}},
};

// ｻﾖｳﾅﾗ as typed, and as the subtitle mapping stores it.
const QString kTyped = QStringLiteral("ｻﾖｳﾅﾗ");
// One byte for each of the five typed characters.
const std::string kTypedStored = "\x8A\xA5\x82\x94\xA6";
// é has no code page 932 code.
const QString kUnstorable = QStringLiteral("ｱé");
// The box names only the character that failed: the ｱ typed in front of it is not mentioned.
const QString kUnstorableBox = QStringLiteral("\"é\" (U+00E9) は保存できない文字です。修正して下さい。");

class OpenEditTest : public AppTest {
protected:
    void SetUp() override
    {
        // Both files are written before the program starts: one is opened at once, the other is
        // what the replacing commands switch to.
        m_file = WriteFile(QStringLiteral("open.gxt"), CanonicalGxt(kTables));
        m_other = WriteFile(QStringLiteral("other.gxt"), CanonicalGxt({{"OTHER", {{9, "X"}}}}));
        {
            // The inner scope matters: QSettings writes its file at the latest when destroyed, so
            // the list is on disk before Start. Opening open.gxt then pushes this entry down to
            // second place, hence "&2 other.gxt" in the menu.
            QSettings ini(IniPath(), QSettings::IniFormat);
            ini.setValue(QStringLiteral("Recent File List/File1"), m_other);
        }
        ASSERT_TRUE(Start({m_file}));
        ASSERT_EQ(Title(), "open.gxt - Tekimo (GTASA)");
        Activate();
    }

    // Null when no editor is open, which the tests use to check that an edit has ended.
    QLineEdit* Editor() const { return View()->findChild<QLineEdit*>(QStringLiteral("labelEdit")); }

    // Opens row 0's editor and types a text into it, the edit left open.
    QLineEdit* TypeWithoutEnter(const QString& text) const
    {
        QLineEdit* editor = EditRow(0);
        if (!editor)
            return nullptr;
        // Selects the old text first, so that the typing replaces it instead of adding to it.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        TypeCommitted(editor, text);
        return editor;
    }

    // The entry as the document in memory holds it, by table and entry index; compare OnDisk.
    std::string Stored(size_t table, size_t entry) const
    {
        return std::string(Doc()->GetTableSet()->Text(table, entry));
    }

    // Parses the file afresh, so it sees only what was really saved. A file that does not parse
    // gives a text that matches no expected value, and the test fails without a null access.
    std::string OnDisk(size_t table, size_t entry) const
    {
        const std::unique_ptr<GXT> gxt = ParseGxt(ReadFile(m_file));
        return gxt ? std::string(gxt->Text(table, entry)) : std::string("(unreadable)");
    }

    // The commands that close or replace the document, each as the user gives it while
    // typing: keys go to the editor, which has the focus.
    struct Command {
        const char* how;
        bool replaces;  // opens the other file; else ends the program
        bool asksFile;  // the open dialog comes first
        std::function<void(OpenEditTest&)> run;
    };
    // The list is built once and shared by the tests, while each test runs on its own fixture
    // object. The actions therefore take the fixture as an argument and must not capture one.
    static const std::vector<Command>& ClosingCommands()
    {
        static const std::vector<Command> commands = {
            {"Ctrl+Q", false, false,
             [](OpenEditTest& t) { QTest::keyClick(t.Editor(), Qt::Key_Q, Qt::ControlModifier); }},
            {"close box", false, false, [](OpenEditTest& t) { t.Frame()->close(); }},
            {"Ctrl+O", true, true,
             [](OpenEditTest& t) { QTest::keyClick(t.Editor(), Qt::Key_O, Qt::ControlModifier); }},
            {"recent file", true, false, [](OpenEditTest& t) { t.MenuItem(kFileMenu, "&2 other.gxt")->trigger(); }},
            {"drop", true, false, [](OpenEditTest& t) { t.Drop({QUrl::fromLocalFile(t.m_other)}); }},
        };
        return commands;
    }

    QString m_file;
    QString m_other;
};

TEST_F(OpenEditTest, ClosingOrReplacingTheDocumentStoresTheOpenEditAndAsksToSaveIt)
{
    for (const Command& c : ClosingCommands()) {
        SCOPED_TRACE(c.how);
        const size_t before = m_boxes.Boxes().size();
        TypeWithoutEnter(kTyped);
        // The answers are queued before the command runs, since it asks for them while running.
        if (c.asksFile)
            m_dialogs.Queue(m_other);
        m_boxes.Queue(IDYES);
        c.run(*this);
        Idle();

        // Exactly one box, the save question. The assertion also guards back() below against an
        // empty list.
        ASSERT_EQ(m_boxes.Boxes().size(), before + 1);
        EXPECT_EQ(m_boxes.Boxes().back().text, QDir::toNativeSeparators(m_file) + " への変更を保存しますか？");
        EXPECT_EQ(OnDisk(0, 0), kTypedStored);
        if (c.replaces) {
            EXPECT_EQ(Title(), "other.gxt - Tekimo (GTASA)");
            EXPECT_EQ(Column(0), QStringList{"X"});
        } else {
            EXPECT_FALSE(Frame()->isVisible());
        }
        // Each command needs a fresh program and the original file. With the saved text left in
        // place, the next round would type what is already stored and prove nothing.
        Quit();
        QFile::remove(m_file);
        m_file = WriteFile(QStringLiteral("open.gxt"), CanonicalGxt(kTables));
        ASSERT_TRUE(Start({m_file}));
        Activate();
    }
}

TEST_F(OpenEditTest, AnOpenEditThatCannotBeStoredStopsTheCommandAndStaysOpen)
{
    for (const Command& c : ClosingCommands()) {
        SCOPED_TRACE(c.how);
        const size_t before = m_boxes.Boxes().size();
        QLineEdit* editor = TypeWithoutEnter(kUnstorable);
        ASSERT_NE(editor, nullptr);
        // No answer and no file name are queued here: the command has to stop before it asks for
        // either.
        c.run(*this);
        Idle();

        ASSERT_EQ(m_boxes.Boxes().size(), before + 1) << "one box, and no question";
        EXPECT_EQ(m_boxes.Boxes().back().text, kUnstorableBox);
        EXPECT_TRUE(Frame()->isVisible());
        EXPECT_EQ(Title(), "open.gxt - Tekimo (GTASA)");
        // The same widget, not a new editor opened on the row. It is asserted because the pointer
        // is used right after.
        ASSERT_EQ(Editor(), editor);
        EXPECT_EQ(editor->text(), kUnstorable);
        EXPECT_FALSE(Doc()->IsModified());
        EXPECT_EQ(Stored(0, 0), "WASTED");
        // Drops the text that cannot be stored, so the next command starts from an unedited row in
        // the same program.
        QTest::keyClick(editor, Qt::Key_Escape);
        Idle();
    }
}

TEST_F(OpenEditTest, CtrlSWhileEditingSavesTheOpenEdit)
{
    TypeWithoutEnter(kTyped);
    QTest::keyClick(Editor(), Qt::Key_S, Qt::ControlModifier);
    Idle();

    EXPECT_EQ(OnDisk(0, 0), kTypedStored);
    EXPECT_FALSE(Doc()->IsModified());
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_EQ(Column(0)[0], kTyped);
    EXPECT_TRUE(m_boxes.Boxes().empty());

    // One that cannot be stored: nothing is saved, the editor keeps the text.
    QLineEdit* editor = TypeWithoutEnter(kUnstorable);
    QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
    Idle();
    // The whole list is compared: the successful save above showed no box, so this is the only
    // one.
    EXPECT_EQ(m_boxes.Texts(), QStringList{kUnstorableBox});
    EXPECT_EQ(Editor(), editor);
    EXPECT_EQ(editor->text(), kUnstorable);
    // The file still holds the text from the first save.
    EXPECT_EQ(OnDisk(0, 0), kTypedStored);
    EXPECT_FALSE(Doc()->IsModified());
}

TEST_F(OpenEditTest, ListingAnewStoresTheOpenEditUnderTheModeItWasTypedIn)
{
    const struct {
        const char* how;
        std::function<void()> relist;
    } ways[] = {
        {"View menu", [this] { MenuItem(kViewMenu, kJapaneseItem)->trigger(); }},
        {"toolbar button", [this] { QTest::mouseClick(ToolButton(ID_VIEW_JAPANESE), Qt::LeftButton); }},
        {"table choice", [this] { ChooseTable(1); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        // Cleared each round, so that the check below sees this round's edit and not an earlier
        // one.
        Doc()->SetModifiedFlag(false);
        // Read each round, because the first two ways switch the mode. Starting in Japanese, the
        // rounds store kTyped, then "BUSTED", then kTyped again, so each one really changes the
        // entry.
        const bool japanese = View()->m_bJapanese;
        TypeWithoutEnter(japanese ? kTyped : QStringLiteral("BUSTED"));
        way.relist();
        Idle();

        EXPECT_EQ(Editor(), nullptr);
        EXPECT_TRUE(Doc()->IsModified());
        // A text typed with the mode off is expected as plain "BUSTED", even though the command
        // has switched the mode by now.
        EXPECT_EQ(Stored(0, 0), japanese ? kTypedStored : "BUSTED");
        EXPECT_TRUE(m_boxes.Boxes().empty());
        // Back to the first table, since the last way leaves the second one listed and
        // TypeWithoutEnter edits row 0 of the current list.
        ChooseTable(0);
    }
}

TEST_F(OpenEditTest, ListingAnewWithAnEditThatCannotBeStoredIsStopped)
{
    const struct {
        const char* how;
        std::function<void()> relist;
    } ways[] = {
        {"View menu", [this] { MenuItem(kViewMenu, kJapaneseItem)->trigger(); }},
        {"table choice", [this] { ChooseTable(1); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        const size_t before = m_boxes.Boxes().size();
        QLineEdit* editor = TypeWithoutEnter(kUnstorable);
        way.relist();
        Idle();

        ASSERT_EQ(m_boxes.Boxes().size(), before + 1);
        EXPECT_EQ(m_boxes.Boxes().back().text, kUnstorableBox);
        EXPECT_EQ(Editor(), editor);
        EXPECT_EQ(editor->text(), kUnstorable);
        // Neither the mode nor the table may have moved. The combo box is checked apart from the
        // view, as it could show the refused choice while the view still lists table 0.
        EXPECT_TRUE(View()->m_bJapanese);
        EXPECT_EQ(View()->m_nTable, 0);
        EXPECT_EQ(TableCombo()->currentIndex(), 0);
        EXPECT_EQ(Column(0)[0], "WASTED");
        QTest::keyClick(editor, Qt::Key_Escape);
        Idle();
    }
}

}  // namespace
