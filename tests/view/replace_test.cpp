// SPDX-License-Identifier: MIT
// Find in every table, replace and go to a key in the running program, driven by
// keys and clicks: Ctrl+F, Ctrl+H, F3, Ctrl+G and Ctrl+Z on the main window, typing
// and buttons in the dialogs.

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <string>

#include "app/apptest.h"
#include "doc/mydoc.h"
#include "framework/finddialog.h"
#include "framework/messagebox.h"
#include "framework/replacedialog.h"
#include "framework/whenmodal.h"
#include "resources/resource.h"
#include "tests/view/dialogchild.h"
#include "view/findstate.h"
#include "view/gotokeydlg.h"
#include "view/myview.h"

namespace {

// Positions in kTables, which are also the positions in the table selector. Searches run through
// the tables in this order, so kEmpty stands between two tables with matches on purpose.
constexpr int kMain = 0, kMid = 1, kEmpty = 2, kLast = 3;

// With case off "abc" occurs three times in MAIN (once in row 0, twice in row 2), once in MID and
// once in LAST. The expected counts 3 and 5 rest on that. Key 4 is in every table but EMPTY, so
// the key search can show which table it prefers. The two raw bytes in MAIN's last row appear as
// "ｱｲ" in the subtitle mode.
const std::vector<FixtureTable> kTables = {
    {"MAIN", {{0x00000001, "abc one"}, {0x00000002, "nothing"}, {0x00000003, "ABC abc"}, {0x00000004, "\x80\x81"}}},
    {"MID", {{0x00000004, "no"}, {0x00000005, "x abc"}}},
    {"EMPTY", {}},
    {"LAST", {{0x00000004, "four"}, {0x87AA5FA6, "abc end"}}},
};

class TablesTest : public AppTest {
protected:
    void SetUp() override
    {
        // The find state is global and outlives a test, so it is reset before the program starts.
        // Otherwise texts, direction and options would carry over from the test before.
        AfxGetFindState() = CFindState();
        ASSERT_TRUE(Start({WriteFile(QStringLiteral("tables.gxt"), CanonicalGxt(kTables))}));
    }

    CFindReplaceDialog* Dialog() const { return AfxGetFindState().m_pDialog; }

    // Sets a field of the open dialog to text, typed.
    void Fill(const char* field, const QString& text)
    {
        QLineEdit* edit = DialogChild<QLineEdit>(field);
        ASSERT_NE(edit, nullptr);
        // Select all and delete come first, because typing into a field that still holds a text
        // would add to it. Ctrl+H brings the old texts back, so that case does arise.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Delete);
        TypeCommitted(edit, text);
        ASSERT_EQ(edit->text(), text);
    }
    void Tick(const char* box, bool on)
    {
        QCheckBox* check = DialogChild<QCheckBox>(box);
        ASSERT_NE(check, nullptr);
        // A click toggles the box, so it is made only when the state differs. A reopened dialog
        // may have the box ticked already.
        if (check->isChecked() != on)
            QTest::mouseClick(check, Qt::LeftButton);
    }
    void Click(const char* button)
    {
        QPushButton* b = DialogChild<QPushButton>(button);
        ASSERT_NE(b, nullptr);
        QTest::mouseClick(b, Qt::LeftButton);
        Idle();
    }

    // Esc in the dialog, so that the main window's keys reach it; Ctrl+H brings it back
    // with the texts and options it had.
    void CloseDialog()
    {
        QTest::keyClick(DialogChild<QLineEdit>("findWhat"), Qt::Key_Escape);
        // Qt delivers deferred deletes from the event loop, or when they are asked for by type as
        // here; processEvents() would leave them pending. The dialog has to be gone before the
        // check below.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(Dialog(), nullptr);
    }
    // Needs an open dialog and leaves a new one open, so calls can follow each other. Widgets
    // looked up before the call belong to the old dialog and must be fetched again. With Qt::Key_Y
    // the same path makes a redo.
    void Undo(Qt::Key key = Qt::Key_Z, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
    {
        CloseDialog();
        PressKey(key, modifiers);
        PressKey(Qt::Key_H, Qt::ControlModifier);
        ASSERT_NE(Dialog(), nullptr);
    }

    // Where the selection is: table on show and row.
    std::pair<int, int> At() const { return {TableCombo()->currentIndex(), SelectedRow()}; }

    // Each call takes the boxes shown since the last one and moves m_seen past them, so a second
    // call in a row returns an empty list. A test that skips a check will meet the older boxes in
    // its next one.
    QStringList NewBoxes()
    {
        QStringList texts;
        for (size_t i = m_seen; i < m_boxes.Boxes().size(); ++i)
            texts.push_back(m_boxes.Boxes()[i].text);
        m_seen = m_boxes.Boxes().size();
        return texts;
    }

    // Reads the bytes held by the document, whereas Column() gives the text as the list shows it.
    // In the subtitle mode the two differ.
    std::string Stored(size_t table, size_t entry) const
    {
        return std::string(Doc()->GetTableSet()->Text(table, entry));
    }

    // How many boxes NewBoxes() has already handed out. googletest makes a new fixture object for
    // each test, so the count starts at 0 every time.
    size_t m_seen = 0;
};

TEST_F(TablesTest, FindInEveryTableGoesOnIntoTheNextAndThePreviousTable)
{
    PressKey(Qt::Key_F, Qt::ControlModifier);
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_EQ(DialogChild<QCheckBox>("allTables")->text(), "すべてのテーブル(&T)");
    Fill("findWhat", QStringLiteral("abc"));
    Tick("allTables", true);

    // Each step starts from the place where the one before ended, so the order of the rows
    // matters. A step that finds nothing repeats the last place, as the selection must stay, and
    // expects exactly one box. MAIN row 2 is a single stop although it holds the text twice.
    const struct {
        bool down;
        std::pair<int, int> at;
        bool found;
    } steps[] = {
        {true, {kMain, 0}, true},  {true, {kMain, 2}, true},
        {true, {kMid, 1}, true},   {true, {kLast, 1}, true},  // past the empty table
        {true, {kLast, 1}, false},                            // no wrap past the last table
        {false, {kMid, 1}, true},  {false, {kMain, 2}, true},
        {false, {kMain, 0}, true}, {false, {kMain, 0}, false},  // nor past the first
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(testing::Message() << (s.down ? "down to " : "up to ") << s.at.first << "," << s.at.second);
        QTest::mouseClick(DialogChild<QRadioButton>(s.down ? "searchDown" : "searchUp"), Qt::LeftButton);
        Click("findNext");
        EXPECT_EQ(At(), s.at);
        EXPECT_EQ(View()->m_nTable, s.at.first) << "the list shows the selector's table";
        EXPECT_EQ(NewBoxes(), s.found ? QStringList() : QStringList{"\"abc\" が見つかりません。"});
    }

    // F3 repeats the search across the tables once the dialog is closed; the next
    // dialog opens with the option as it was.
    QTest::keyClick(DialogChild<QLineEdit>("findWhat"), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(Dialog(), nullptr);
    // The steps ended going up in MAIN, so from row 2 the next match is row 0.
    ClickRow(2);
    PressKey(Qt::Key_F3);
    EXPECT_EQ(At(), (std::pair{kMain, 0})) << "up, as last searched";
    PressKey(Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(DialogChild<QCheckBox>("allTables")->isChecked());
    QTest::mouseClick(DialogChild<QRadioButton>("searchDown"), Qt::LeftButton);
    // This search going down is what turns F3 round for the check below, where it goes from MID
    // row 1 past the empty table to LAST row 1.
    Click("findNext");
    QTest::keyClick(DialogChild<QLineEdit>("findWhat"), Qt::Key_Escape);
    ClickRow(0);
    ChooseTable(kMid);
    ClickRow(1);
    PressKey(Qt::Key_F3);
    EXPECT_EQ(At(), (std::pair{kLast, 1}));
    EXPECT_TRUE(NewBoxes().isEmpty());
}

TEST_F(TablesTest, ReplaceOneAtATimeThenUndo)
{
    PressKey(Qt::Key_H, Qt::ControlModifier);
    // The find and the replace dialog share one pointer in the find state, so the cast is what
    // proves that Ctrl+H opened the replace dialog.
    ASSERT_NE(dynamic_cast<CReplaceDialog*>(Dialog()), nullptr);
    for (const char* button : {"findNext", "replace", "replaceAll"})
        EXPECT_FALSE(DialogChild<QPushButton>(button)->isEnabled()) << "nothing to find: " << button;
    Fill("findWhat", QStringLiteral("abc"));
    Fill("replaceWith", QStringLiteral("XYZ"));
    for (const char* button : {"findNext", "replace", "replaceAll"})
        EXPECT_TRUE(DialogChild<QPushButton>(button)->isEnabled()) << button;

    Click("replace");  // nothing selected yet: it only finds
    EXPECT_EQ(At(), (std::pair{kMain, 0}));
    EXPECT_EQ(Stored(0, 0), "abc one");
    // Row 0 is now selected and matches, so this click replaces in it and then moves on to the
    // next match, row 2.
    Click("replace");
    EXPECT_EQ(Stored(0, 0), "XYZ one");
    EXPECT_EQ(At(), (std::pair{kMain, 2}));
    Click("replace");  // both, whatever their case
    EXPECT_EQ(Stored(0, 2), "XYZ XYZ");
    EXPECT_EQ(Column(0), (QStringList{"XYZ one", "nothing", "XYZ XYZ", "ｱｲ"}));
    EXPECT_EQ(NewBoxes(), QStringList{"\"abc\" が見つかりません。"}) << "the table on show only";
    EXPECT_EQ(Stored(1, 1), "x abc");
    Idle();
    // The prompt names the last step by table and key. Row 2 has the key 3, so the number is not
    // the row.
    EXPECT_EQ(Action(ID_EDIT_UNDO)->statusTip(), "元に戻す: MAIN $00000003 の置換");

    // Takes back the replace in row 2 only; row 0 keeps its new text until the second undo. Each
    // press of Replace is thus a step of its own.
    Undo();
    EXPECT_EQ(Stored(0, 2), "ABC abc");
    EXPECT_EQ(Stored(0, 0), "XYZ one");
    EXPECT_EQ(DialogChild<QLineEdit>("replaceWith")->text(), "XYZ");
    Undo();
    EXPECT_EQ(Stored(0, 0), "abc one");
    EXPECT_EQ(At(), (std::pair{kMain, 0}));
    EXPECT_FALSE(Doc()->IsModified());

    // In the subtitle mode the rows show katakana, and a replace is stored mapped back.
    Fill("findWhat", QStringLiteral("ｲ"));
    Fill("replaceWith", QStringLiteral("ｳｰ"));
    // The first click goes from row 0 to the match in row 3, the second replaces it.
    Click("replace");
    Click("replace");
    // The first byte stays, "ｲ" (\x81) gives way to "ｳ" (\x82) and "ｰ" (`), so two stored bytes
    // become three.
    EXPECT_EQ(Stored(0, 3), "\x80\x82`");
    EXPECT_EQ(Column(0)[3], "ｱｳｰ");
}

TEST_F(TablesTest, ReplaceAllIsOneStepInTheTableOrInEveryTable)
{
    PressKey(Qt::Key_H, Qt::ControlModifier);
    Fill("findWhat", QStringLiteral("abc"));
    Fill("replaceWith", QStringLiteral("Q"));
    Click("replaceAll");
    // The number counts occurrences and not rows: one in row 0 and two in row 2.
    EXPECT_EQ(NewBoxes(), QStringList{"3 件置換しました。"});
    EXPECT_EQ(Column(0), (QStringList{"Q one", "nothing", "Q Q", "ｱｲ"}));
    EXPECT_EQ(Stored(1, 1), "x abc");
    Undo();
    EXPECT_EQ(Column(0), (QStringList{"abc one", "nothing", "ABC abc", "ｱｲ"}));
    EXPECT_FALSE(Doc()->IsModified());

    Tick("allTables", true);
    Click("replaceAll");
    // The three of MAIN plus one each in MID and LAST. The undo before has put MAIN's texts back,
    // or only two would be left.
    EXPECT_EQ(NewBoxes(), QStringList{"5 件置換しました。"});
    EXPECT_EQ(Stored(0, 2), "Q Q");
    EXPECT_EQ(Stored(1, 1), "x Q");
    EXPECT_EQ(Stored(3, 1), "Q end");
    Idle();
    EXPECT_EQ(Action(ID_EDIT_UNDO)->statusTip(), "元に戻す: すべて置換 (5 件)");
    Undo();
    EXPECT_EQ(Stored(0, 2), "ABC abc");
    EXPECT_EQ(Stored(1, 1), "x abc");
    EXPECT_EQ(Stored(3, 1), "abc end");
    EXPECT_FALSE(Doc()->IsModified());
    // One undo has emptied the list of steps, which shows that the replace over three tables was
    // stored as a single step.
    EXPECT_FALSE(Action(ID_EDIT_UNDO)->isEnabled());
    // Ctrl+Y, since the modifier keeps its default. The redo is checked in LAST, the table
    // farthest from the one on show.
    Undo(Qt::Key_Y);
    EXPECT_EQ(Stored(3, 1), "Q end");

    Fill("findWhat", QStringLiteral("zzz"));
    Click("replaceAll");
    EXPECT_EQ(NewBoxes(), QStringList{"\"zzz\" が見つかりません。"});
}

TEST_F(TablesTest, AReplaceTextThatCannotBeStoredChangesNothing)
{
    PressKey(Qt::Key_H, Qt::ControlModifier);
    Fill("findWhat", QStringLiteral("abc"));
    Tick("allTables", true);
    // Two kinds of refusal with their own messages. Characters that cannot be stored at all are
    // listed with their code points, and "😀" counts as one character although it takes two UTF-16
    // units. Characters that only the subtitle mode refuses are listed in brackets; "ア" is not
    // among them, so just the two brackets around it are named.
    const struct {
        QString with;
        QString box;
    } cases[] = {
        {"é😀", "置換後の文字列の \"é\" (U+00E9)、\"😀\" (U+1F600) は保存できない文字です。修正して下さい。"},
        // The subtitle mode is on.
        {"「ア」", "「「」「」」 は字幕では使えない文字です。修正して下さい。"},
        {"日本", "「日」「本」 は字幕では使えない文字です。修正して下さい。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.with.toStdString());
        Fill("replaceWith", c.with);
        Click("replaceAll");
        EXPECT_EQ(NewBoxes(), QStringList{c.box});
        // Selects a row that matches, so that Replace would really replace and not merely find.
        // The refusal must come on this path as well as on Replace All.
        ClickRow(0);
        Click("replace");
        EXPECT_EQ(NewBoxes(), QStringList{c.box});
        EXPECT_EQ(Stored(0, 0), "abc one");
        EXPECT_FALSE(Doc()->IsModified());
    }
    // Without the mapping full-width characters are stored as they are.
    Activate();
    // Turns the subtitle mode off while the dialog stays open with "日本" from the last case. The
    // same text that was just refused now goes through, and all five matches are still there
    // because the refused tries changed nothing.
    Action(ID_VIEW_JAPANESE)->trigger();
    Idle();
    Click("replaceAll");
    EXPECT_EQ(NewBoxes(), QStringList{"5 件置換しました。"});
    EXPECT_EQ(Stored(0, 0), "\x93\xFA\x96\x7B one");
}

TEST_F(TablesTest, GoToAKeyByItsDigitsOrItsName)
{
    // Digits are read as hexadecimal, with or without "$" and leading zeros; a name matches in
    // either case, but not after "$". The table on show is tried first: key 4 stays in MID or LAST
    // when started there. From EMPTY it goes to MAIN, the first table that has it, and not on to
    // LAST.
    const struct {
        int from;  // the table on show
        const char* typed;
        std::pair<int, int> at;  // -1: not found, nothing moves
    } cases[] = {
        {kMain, "$00000005", {kMid, 1}}, {kMain, "5", {kMid, 1}},        {kMain, "87aa5fa6", {kLast, 1}},
        {kMain, "LANDSTK", {kLast, 1}},  {kMain, "landstk", {kLast, 1}}, {kLast, "4", {kLast, 0}},
        {kMid, "$4", {kMid, 0}},         {kMain, "$4", {kMain, 3}},      {kEmpty, "4", {kMain, 3}},
        {kMain, "$DEADBEEF", {-1, -1}},  {kMain, "NOSUCHKEY", {-1, -1}}, {kMain, "$LANDSTK", {-1, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ChooseTable(c.from);
        ClickRow(0);
        const std::pair<int, int> before = At();
        // Set up before Ctrl+G, because the dialog is modal and has to be answered while the key
        // press is still being handled.
        WhenModal<CGotoKeyDlg> answer([&c](CGotoKeyDlg& dlg) {
            EXPECT_EQ(dlg.windowTitle(), "キーへ移動");
            QTest::keyClicks(dlg.Field(), c.typed);
            QTest::keyClick(dlg.Field(), Qt::Key_Return);
        });
        PressKey(Qt::Key_G, Qt::ControlModifier);
        if (c.at.first < 0) {
            EXPECT_EQ(At(), before);
            EXPECT_EQ(NewBoxes(), QStringList{QStringLiteral("キー %1 が見つかりません。").arg(c.typed)});
        } else {
            EXPECT_EQ(At(), c.at);
            EXPECT_EQ(View()->m_nTable, c.at.first);
            // A Qt item view keeps the current index apart from the selection, so a move that set
            // only the selection would pass the At() check above.
            EXPECT_EQ(View()->currentIndex().row(), c.at.second) << "F2 edits the row gone to";
            EXPECT_TRUE(NewBoxes().isEmpty());
        }
    }
}

}  // namespace
