// SPDX-License-Identifier: MIT
// Find and Find Next in the running program, driven by keys and clicks: Ctrl+F and F3
// on the main window, typing and buttons in the find dialog.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <string>

#include "app/apptest.h"
#include "frame/mainframe.h"
#include "framework/finddialog.h"
#include "framework/messagebox.h"
#include "resources/resource.h"
#include "tests/view/dialogchild.h"
#include "view/findstate.h"
#include "view/myview.h"

namespace {

// The fixture starts the program, and its helpers type into the find dialog and press keys on the
// list as a user would. A search leaves its traces in three places, which the tests read back: the
// selected row, the shared find state and the recorded message boxes. The dialog belongs to one
// stretch of use, while the state lives on and feeds F3 and the next dialog. These numbers are
// indexes into the tables that Tables() returns, so the two must keep the same order.
constexpr int kMain = 0, kOther = 1, kLong = 2, kEmpty = 3;

std::vector<FixtureTable> Tables()
{
    FixtureTable longTable{"LONG", {}};
    // Row 150 alone holds the needle, and every other row names its own number, so a search can be
    // aimed at a chosen row far outside the visible part.
    for (uint32_t i = 0; i < 200; ++i)
        longTable.entries.push_back({i, i == 150 ? "needle in the list" : "row " + std::to_string(i)});
    // In MAIN, a search for abc that ignores case matches rows 1, 3 and 5, and one that respects
    // it only rows 3 and 5. Many of the expected rows below rest on this, so a change of these
    // texts or their order changes them too.
    return {
        {"MAIN",
         {{0x0000ABCD, "Hello Carl"},
          {0x00000002, "big smoke: ABC here"},
          {0x00000003, "nothing"},
          {0x00000004, "abc at the start"},
          {0x00000005, "\x80\x81\x82"},  // ｱｲｳ in the subtitle mode
          {0x00000006, "last abc"}}},
        {"OTHER", {{0x00000007, "zebra crossing"}, {0x00000008, "\x82\x60\x82\x61\x82\x62"}}},  // ＡＢＣ
        longTable,
        {"EMPTY", {}},
    };
}

class FindTest : public AppTest {
protected:
    void SetUp() override
    {
        // The state lives as long as the process; each test starts from a fresh one.
        AfxGetFindState() = CFindState();
        ASSERT_TRUE(Start(StartArguments()));
    }

    // Virtual so that a derived fixture can start without a file. SetUp calls it after
    // construction, when the override is already in force.
    virtual QStringList StartArguments() { return {WriteFile(QStringLiteral("find.gxt"), CanonicalGxt(Tables()))}; }

    // A key on the main window, as the user presses it there.
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        Idle();  // the commands' enabled states reach their actions at idle time
        // The find dialog may be the active window at this point, so the main window is brought
        // back before the key goes to the list.
        Activate();
        QTest::keyClick(View(), key, modifiers);
        Idle();
    }

    CFindReplaceDialog* Dialog() const { return AfxGetFindState().m_pDialog; }

    // These look the child up anew at each call, since a dialog that was closed and opened again
    // has new children. Without an open dialog they fail the test and return null.
    QLineEdit* Field() const { return DialogChild<QLineEdit>("findWhat"); }
    QCheckBox* MatchCaseBox() const { return DialogChild<QCheckBox>("matchCase"); }
    QRadioButton* UpButton() const { return DialogChild<QRadioButton>("searchUp"); }
    QRadioButton* DownButton() const { return DialogChild<QRadioButton>("searchDown"); }

    // Fills in the open dialog and presses its Find Next button.
    void FindNext(const QString& text, bool down, bool matchCase)
    {
        QLineEdit* field = Field();
        ASSERT_NE(field, nullptr);
        // A field that already holds the text is left alone, so a repeated search also shows that
        // the dialog kept it.
        if (field->text() != text) {
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(field, Qt::Key_Delete);
            // QTest::keyClicks turns characters into single key presses, which suits ASCII only.
            // Kana and other such text is entered as committed text, the way an input method
            // delivers it.
            bool ascii = true;
            for (QChar c : text)
                ascii = ascii && c.unicode() < 0x80;
            if (ascii)
                QTest::keyClicks(field, text);
            else
                TypeCommitted(field, text);
            // A failed ASSERT leaves this helper only, not the test that called it.
            ASSERT_EQ(field->text(), text);
        }
        QTest::mouseClick(down ? DownButton() : UpButton(), Qt::LeftButton);
        // A click flips a check box, so it is clicked only when it differs from the wanted state.
        // The radio buttons above need no such test, as a click on a checked one changes nothing.
        if (MatchCaseBox()->isChecked() != matchCase)
            QTest::mouseClick(MatchCaseBox(), Qt::LeftButton);
        QTest::mouseClick(DialogChild<QPushButton>("findNext"), Qt::LeftButton);
        Idle();
    }

    void CloseDialogWithEsc()
    {
        QTest::keyClick(Field(), Qt::Key_Escape);
        // The dialog is deleted through a deferred event, which ordinary event processing may
        // leave waiting. Sending it here makes the deletion complete before the test looks at its
        // pointers.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The boxes shown since the last call.
    QStringList NewBoxes()
    {
        QStringList texts;
        // Reading starts behind the last box already returned, so each box is reported once. A box
        // that a test does not collect turns up in its next call.
        for (size_t i = m_seenBoxes; i < m_boxes.Boxes().size(); ++i) {
            const MessageBoxRecord& box = m_boxes.Boxes()[i];
            EXPECT_EQ(box.type, MB_OK | MB_ICONERROR) << box.text.toStdString();
            EXPECT_EQ(box.caption, QStringLiteral("Tekimo"));
            texts.push_back(box.text);
        }
        m_seenBoxes = m_boxes.Boxes().size();
        return texts;
    }

    // The text is UTF-8, so kana and accented letters can be passed as they are written in the
    // source.
    static QString NotFound(const char* text)
    {
        return QStringLiteral("\"%1\" が見つかりません。").arg(QString::fromUtf8(text));
    }

    size_t m_seenBoxes = 0;
};

TEST_F(FindTest, CtrlFOpensTheDialogAndBringsTheOpenOneToTheFrontUnchanged)
{
    Press(Qt::Key_F, Qt::ControlModifier);
    // A QPointer becomes null when its object is deleted, which lets the test tell a closed dialog
    // from one that is merely hidden.
    QPointer<CFindReplaceDialog> dialog = Dialog();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
    EXPECT_EQ(Field()->text(), QString());
    EXPECT_TRUE(DownButton()->isChecked());
    EXPECT_FALSE(MatchCaseBox()->isChecked());
    EXPECT_FALSE(DialogChild<QPushButton>("findNext")->isEnabled());

    QTest::keyClicks(Field(), "abc");
    QTest::mouseClick(UpButton(), Qt::LeftButton);
    QTest::mouseClick(MatchCaseBox(), Qt::LeftButton);

    // Back to the list, and Ctrl+F again: the same dialog, as it was.
    Press(Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(Dialog(), dialog.data());
    // This counts the view's dialogs, as a second one behind the first would not show in the find
    // state.
    EXPECT_EQ(View()->findChildren<CFindReplaceDialog*>().size(), 1);
    EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
    EXPECT_EQ(Field()->text(), QStringLiteral("abc"));
    EXPECT_TRUE(UpButton()->isChecked());
    EXPECT_TRUE(MatchCaseBox()->isChecked());

    // Closed without a search: what was typed is not kept.
    CloseDialogWithEsc();
    EXPECT_FALSE(dialog);
    EXPECT_EQ(Dialog(), nullptr);
    // Typing alone does not touch the stored text; it is taken over by a search. That is why the
    // dialog opened next is empty again.
    EXPECT_EQ(AfxGetFindState().m_strFind, QString());
    Press(Qt::Key_F, Qt::ControlModifier);
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_EQ(Field()->text(), QString());
    EXPECT_TRUE(DownButton()->isChecked());
    EXPECT_FALSE(MatchCaseBox()->isChecked());
    EXPECT_TRUE(NewBoxes().isEmpty());
}

TEST_F(FindTest, FindNextDownAndUpWithAndWithoutMatchCase)
{
    // One dialog stays open through all the steps, and each step starts from the row where the one
    // before left the selection. Down from none: rows 1, 3, 5, then nothing. Up from 5: row 3
    // without match case, then nothing with it, as the only one left is ABC in row 1.
    Press(Qt::Key_F, Qt::ControlModifier);
    const struct {
        const char* find;
        bool down, matchCase;
        int found;  // -1: not found, the selection stays
    } steps[] = {
        {"abc", true, false, 1},                                                       // ABC, without match case
        {"abc", true, false, 3},  {"abc", true, false, 5},  {"abc", true, false, -1},  // the end of the list: no wrap
        {"abc", false, false, 3}, {"abc", false, true, -1},  // up to row 0, and ABC is not abc
        {"abc", true, true, 5},   {"ABC", false, true, 1},  {"HELLO", false, false, 0}, {"hello", true, true, -1},
    };
    int selected = -1;
    for (const auto& s : steps) {
        SCOPED_TRACE(testing::Message() << s.find << (s.down ? " down" : " up") << (s.matchCase ? " case" : ""));
        FindNext(QString::fromLatin1(s.find), s.down, s.matchCase);
        if (s.found >= 0)
            selected = s.found;
        EXPECT_EQ(SelectedRow(), selected);
        EXPECT_EQ(NewBoxes(), s.found >= 0 ? QStringList() : QStringList{NotFound(s.find)});
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the wait cursor is down again";
        ASSERT_NE(Dialog(), nullptr) << "the dialog stays open";
        EXPECT_TRUE(Dialog()->isVisible());
        // The state takes over text, direction and match case even from a search that finds
        // nothing.
        const CFindState& state = AfxGetFindState();
        EXPECT_EQ(state.m_strFind, QString::fromLatin1(s.find));
        EXPECT_EQ(state.m_bSearchDown, s.down);
        EXPECT_EQ(state.m_bMatchCase, s.matchCase);
    }
}

TEST_F(FindTest, TheSelectedRowIsSkippedAndNeitherEndWraps)
{
    Press(Qt::Key_F, Qt::ControlModifier);
    const struct {
        int click;  // the row clicked first; -1: none
        const char* find;
        bool down;
        int selected;  // afterwards
        bool found;
    } steps[] = {
        {-1, "Hello", false, -1, false},                                 // up with nothing selected: not found at once
        {-1, "Hello", true, 0, true},                                    // down with nothing selected: row 0 counts
        {5, "last", true, 5, false},                                     // only in the selected row
        {5, "Hello", true, 5, false},                                    // down from the last row: no wrap
        {1, "Hello", false, 0, true},    {0, "Hello", false, 0, false},  // up from row 0: nothing
        {0, "0000ABCD", true, 0, false},                                 // keys are not searched
        {0, "zebra", true, 0, false},                                    // nor are other tables
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(testing::Message() << s.find << " from " << s.click << (s.down ? " down" : " up"));
        // With -1 nothing is clicked, and the selection stays as it is. The two steps that use it
        // come first, while no row is selected yet.
        if (s.click >= 0) {
            ClickRow(s.click);
            ASSERT_EQ(SelectedRow(), s.click);
        }
        FindNext(QString::fromLatin1(s.find), s.down, false);
        EXPECT_EQ(SelectedRow(), s.selected);
        EXPECT_EQ(NewBoxes(), s.found ? QStringList() : QStringList{NotFound(s.find)});
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

TEST_F(FindTest, TheMatchIsSelectedAloneAndScrolledFullyIntoView)
{
    ChooseTable(kLong);
    ClickRow(2);
    // The current row is kept apart from the selection: the click sets both to row 2, and a search
    // may move only the selection.
    const QModelIndex current = View()->currentIndex();
    ASSERT_EQ(current.row(), 2);
    // The whole rectangle of the row must lie in the viewport; a row cut off at the edge does not
    // count.
    const auto fullyShown = [this](int row) {
        const QRect rect = View()->visualRect(View()->model()->index(row, 0));
        return rect.isValid() && View()->viewport()->rect().contains(rect);
    };
    // If row 150 were visible from the start, the checks below would pass without any scrolling.
    ASSERT_FALSE(fullyShown(150));

    Press(Qt::Key_F, Qt::ControlModifier);
    // Upward from 150 the first text containing "row 1" is "row 149", so row 149 is expected and
    // not row 1. "row 0" occurs in row 0 alone.
    const struct {
        const char* find;
        bool down;
        int row;
    } steps[] = {
        {"needle", true, 150},
        {"row 1", false, 149},
        {"row 0", false, 0},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.find);
        FindNext(QString::fromLatin1(s.find), s.down, false);
        EXPECT_EQ(SelectedRow(), s.row);
        EXPECT_EQ(View()->selectionModel()->selectedRows().size(), 1);
        EXPECT_TRUE(fullyShown(s.row));
        EXPECT_EQ(View()->currentIndex(), current) << "the focus row does not move";
        EXPECT_TRUE(NewBoxes().isEmpty());
    }
    // The row pane follows the search's selection.
    FindNext(QStringLiteral("needle"), true, false);
    // The pane shows the selected row counted from 0, filled up with a space to four characters.
    EXPECT_EQ(Frame()->Pane(ID_INDICATOR_KANA)->text(), QStringLiteral(" 150"));
}

TEST_F(FindTest, F3RepeatsTheLastSearchAfterTheDialogIsClosed)
{
    Press(Qt::Key_F, Qt::ControlModifier);
    FindNext(QStringLiteral("abc"), true, false);
    FindNext(QStringLiteral("abc"), true, false);
    FindNext(QStringLiteral("abc"), true, false);
    ASSERT_EQ(SelectedRow(), 5);
    // The last search differs from the earlier ones in direction and match case, so F3 below shows
    // that it repeats these settings too and not only the text.
    FindNext(QStringLiteral("abc"), false, true);
    ASSERT_EQ(SelectedRow(), 3);

    QPointer<CFindReplaceDialog> dialog = Dialog();
    QTest::mouseClick(DialogChild<QPushButton>("cancel"), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(dialog);
    EXPECT_EQ(Dialog(), nullptr);

    // Up, matching case, from row 3: ABC in row 1 does not count.
    Press(Qt::Key_F3);
    EXPECT_EQ(SelectedRow(), 3);
    EXPECT_EQ(NewBoxes(), QStringList{NotFound("abc")});
    // From row 5 the same upward search has row 3 ahead of it, so the stored settings are seen to
    // find something as well.
    ClickRow(5);
    Press(Qt::Key_F3);
    EXPECT_EQ(SelectedRow(), 3);
    EXPECT_TRUE(NewBoxes().isEmpty());

    // The next dialog opens with the last search.
    Press(Qt::Key_F, Qt::ControlModifier);
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_EQ(Field()->text(), QStringLiteral("abc"));
    EXPECT_TRUE(UpButton()->isChecked());
    EXPECT_TRUE(MatchCaseBox()->isChecked());
}

TEST_F(FindTest, ASearchThatFindsNothingStillEnablesFindNext)
{
    Idle();
    EXPECT_TRUE(Action(ID_EDIT_FIND)->isEnabled());
    // The repeat command needs rows in the list and a stored search. Here the rows are present and
    // the search is not, so F3 neither moves the selection nor shows a box.
    EXPECT_FALSE(Action(ID_EDIT_REPEAT)->isEnabled()) << "no search yet";
    ClickRow(2);
    Press(Qt::Key_F3);
    EXPECT_TRUE(NewBoxes().isEmpty());
    EXPECT_EQ(SelectedRow(), 2);

    Press(Qt::Key_F, Qt::ControlModifier);
    FindNext(QStringLiteral("zzz"), true, false);
    EXPECT_EQ(NewBoxes(), QStringList{NotFound("zzz")});
    CloseDialogWithEsc();
    Idle();
    // What enables the command is that a search was stored, not that it succeeded.
    EXPECT_TRUE(Action(ID_EDIT_REPEAT)->isEnabled());
    Press(Qt::Key_F3);
    EXPECT_EQ(NewBoxes(), QStringList{NotFound("zzz")});
    EXPECT_EQ(SelectedRow(), 2);
}

TEST_F(FindTest, NothingToSearchOnAnEmptyList)
{
    Press(Qt::Key_F, Qt::ControlModifier);
    FindNext(QStringLiteral("abc"), true, false);
    ASSERT_EQ(SelectedRow(), 1);

    // With the dialog still open, the list becomes empty.
    ChooseTable(kEmpty);
    // The open dialog can still search after the list became empty and reports that nothing was
    // found. The commands behave differently: they are disabled, so their keys show no box at all.
    FindNext(QStringLiteral("abc"), true, false);
    EXPECT_EQ(NewBoxes(), QStringList{NotFound("abc")});
    CloseDialogWithEsc();

    Idle();
    EXPECT_FALSE(Action(ID_EDIT_FIND)->isEnabled());
    EXPECT_FALSE(Action(ID_EDIT_REPEAT)->isEnabled()) << "a stored search, but no rows";
    Press(Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(Dialog(), nullptr);
    Press(Qt::Key_F3);
    EXPECT_TRUE(NewBoxes().isEmpty());

    // The stored search has survived the empty table, so both commands come back as soon as there
    // are rows.
    ChooseTable(kMain);
    Idle();
    EXPECT_TRUE(Action(ID_EDIT_FIND)->isEnabled());
    EXPECT_TRUE(Action(ID_EDIT_REPEAT)->isEnabled());
}

TEST_F(FindTest, MatchesTheTextsAsShownInEitherMode)
{
    // In the subtitle mode the file's codes show as katakana, and the search sees those.
    Press(Qt::Key_F, Qt::ControlModifier);
    // The row holds the bytes 80 81 82, shown as ｱｲｳ, so the last two characters match inside the
    // text.
    FindNext(QStringLiteral("ｲｳ"), true, true);
    EXPECT_EQ(SelectedRow(), 4);
    EXPECT_TRUE(NewBoxes().isEmpty());

    Activate();
    Action(ID_VIEW_JAPANESE)->trigger();
    Idle();
    ASSERT_FALSE(View()->m_bJapanese);
    FindNext(QStringLiteral("ｲｳ"), true, true);
    // Switching the mode lists the table anew and drops the selection, and the failed search
    // selects nothing, which leaves -1.
    EXPECT_EQ(SelectedRow(), -1);
    EXPECT_EQ(NewBoxes(), QStringList{NotFound("ｲｳ")});

    // Shown as the file holds them, full-width capitals fold to their small forms.
    ChooseTable(kOther);
    FindNext(QStringLiteral("ａｂｃ"), true, false);
    EXPECT_EQ(SelectedRow(), 1);
    EXPECT_TRUE(NewBoxes().isEmpty());
    FindNext(QStringLiteral("ａｂｃ"), false, true);
    EXPECT_EQ(SelectedRow(), 1);
    EXPECT_EQ(NewBoxes(), QStringList{NotFound("ａｂｃ")});

    // A text that code page 932 cannot hold is on no row.
    FindNext(QStringLiteral("café"), true, false);
    EXPECT_EQ(SelectedRow(), 1);
    EXPECT_EQ(NewBoxes(), QStringList{NotFound("café")});
}

TEST_F(FindTest, TheStateForgetsTheDialogWhenTheProgramEnds)
{
    Press(Qt::Key_F, Qt::ControlModifier);
    FindNext(QStringLiteral("abc"), true, false);
    ASSERT_NE(Dialog(), nullptr);
    // The program ends with the dialog still open. The state's pointer must be null afterwards,
    // since the state itself lives as long as the process.
    Quit();
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_EQ(AfxGetFindState().m_strFind, QStringLiteral("abc")) << "the state outlives the view";
}

class FindNoFileTest : public FindTest {
protected:
    QStringList StartArguments() override { return {}; }
};

TEST_F(FindNoFileTest, FindAndFindNextAreDisabled)
{
    // A search text is stored by hand so that the repeat command is disabled for want of rows and
    // not for want of a search.
    AfxGetFindState().m_strFind = QStringLiteral("abc");
    Idle();
    EXPECT_FALSE(Action(ID_EDIT_FIND)->isEnabled());
    EXPECT_FALSE(Action(ID_EDIT_REPEAT)->isEnabled());
    // The keys must have no effect either: neither a dialog nor a box may appear.
    Press(Qt::Key_F, Qt::ControlModifier);
    Press(Qt::Key_F3);
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_TRUE(NewBoxes().isEmpty());
}

}  // namespace
