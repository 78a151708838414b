// SPDX-License-Identifier: MIT
// Undo and redo in the running program, by their keys: across a table switch and back
// to the saved state, the title's mark, the status bar's prompt, a save and an open,
// and the in-place editor's own undo.

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <string>

#include "app/apptest.h"
#include "doc/mydoc.h"
#include "frame/mainframe.h"
#include "framework/messagebox.h"
#include "resources/resource.h"
#include "view/myview.h"

namespace {

const std::vector<FixtureTable> kTables = {
    {"MAIN", {{0x0000ABCD, "\x80\x23\x3E"}, {0xFFFFFFFF, "WASTED"}, {0x12345678, "\xB5"}}},
    {"INTRO", {{0x00000001, "Go"}, {0x00000002, "\x8E\x8F"}}},
};

class UndoTest : public AppTest {
protected:
    void SetUp() override
    {
        m_file = WriteFile(QStringLiteral("undo.gxt"), CanonicalGxt(kTables));
        ASSERT_TRUE(Start({m_file}));
    }

    std::string Stored(size_t table, size_t entry) const
    {
        return std::string(Doc()->GetTableSet()->Text(table, entry));
    }

    // What the status bar says while the pointer rests on a command's menu item.
    QString PromptShown(unsigned id) const
    {
        Idle();
        Action(id)->showStatusText(Frame());
        return Frame()->Pane(ID_SEPARATOR)->text();
    }

    QString m_file;
};

TEST_F(UndoTest, UndoAndRedoGoAcrossATableSwitchAndBackToTheSavedState)
{
    Idle();
    EXPECT_FALSE(Action(ID_EDIT_UNDO)->isEnabled());
    EXPECT_FALSE(Action(ID_EDIT_REDO)->isEnabled());
    EXPECT_EQ(Title(), "undo.gxt - Tekimo (GTASA)");

    ChooseTable(1);
    ReplaceAndCommit(EditRow(1), QStringLiteral("ｱ"));
    ChooseTable(0);
    ReplaceAndCommit(EditRow(2), QStringLiteral("BUSTED"));
    ClickRow(0);
    EXPECT_EQ(Title(), "undo.gxt* - Tekimo (GTASA)");
    EXPECT_TRUE(Action(ID_EDIT_UNDO)->isEnabled());
    EXPECT_EQ(PromptShown(ID_EDIT_UNDO), "元に戻す: MAIN $12345678 の編集");

    PressKey(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Stored(0, 2), "\xB5");
    EXPECT_EQ(Column(0)[2], "ｵ");
    EXPECT_EQ(SelectedRow(), 2) << "the row the undo changed";
    EXPECT_TRUE(Doc()->IsModified());
    EXPECT_EQ(PromptShown(ID_EDIT_UNDO), "元に戻す: INTRO $00000002 の編集");
    EXPECT_EQ(PromptShown(ID_EDIT_REDO), "やり直し: MAIN $12345678 の編集");

    // The other table's change: its table comes on show, in the selector too.
    PressKey(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(TableCombo()->currentIndex(), 1);
    EXPECT_EQ(View()->m_nTable, 1);
    EXPECT_EQ(Column(0), (QStringList{"Go", "ｿﾀ"}));
    EXPECT_EQ(SelectedRow(), 1);
    EXPECT_EQ(Stored(1, 1), "\x8E\x8F");
    EXPECT_FALSE(Doc()->IsModified()) << "back at the file as opened";
    EXPECT_EQ(Title(), "undo.gxt - Tekimo (GTASA)");
    EXPECT_FALSE(Action(ID_EDIT_UNDO)->isEnabled());
    EXPECT_EQ(PromptShown(ID_EDIT_UNDO), "直前に行った動作を元に戻す");
    PressKey(Qt::Key_Z, Qt::ControlModifier);  // nothing more to undo
    EXPECT_EQ(Stored(1, 1), "\x8E\x8F");

    // Both keys of redo.
    PressKey(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Stored(1, 1), "\x80");
    EXPECT_EQ(Column(0)[1], "ｱ");
    EXPECT_EQ(Title(), "undo.gxt* - Tekimo (GTASA)");
    PressKey(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(TableCombo()->currentIndex(), 0);
    EXPECT_EQ(Stored(0, 2), "BUSTED");
    EXPECT_EQ(SelectedRow(), 2);
    EXPECT_FALSE(Action(ID_EDIT_REDO)->isEnabled());

    // Undone to the saved state once more: the program ends without asking.
    PressKey(Qt::Key_Z, Qt::ControlModifier);
    PressKey(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(Doc()->IsModified());
    Quit();
    EXPECT_TRUE(m_boxes.Boxes().empty());
}

TEST_F(UndoTest, ASaveIsTheNewStateToComeBackTo)
{
    ReplaceAndCommit(EditRow(1), QStringLiteral("ONE"));
    ReplaceAndCommit(EditRow(1), QStringLiteral("TWO"));
    PressKey(Qt::Key_S, Qt::ControlModifier);
    ASSERT_FALSE(Doc()->IsModified());
    EXPECT_EQ(Title(), "undo.gxt - Tekimo (GTASA)");

    PressKey(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Stored(0, 1), "ONE");
    EXPECT_TRUE(Doc()->IsModified()) << "the file holds TWO";
    EXPECT_EQ(Title(), "undo.gxt* - Tekimo (GTASA)");
    PressKey(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_FALSE(Doc()->IsModified());
    EXPECT_EQ(Title(), "undo.gxt - Tekimo (GTASA)");

    // Undone past the save, the program asks before it ends.
    PressKey(Qt::Key_Z, Qt::ControlModifier);
    m_boxes.Queue(IDNO);
    Quit();
    ASSERT_EQ(m_boxes.Boxes().size(), 1u);
    EXPECT_TRUE(m_boxes.Boxes()[0].text.endsWith("への変更を保存しますか？"));
}

TEST_F(UndoTest, OpeningAnotherFileForgetsTheSteps)
{
    ReplaceAndCommit(EditRow(1), QStringLiteral("ONE"));
    PressKey(Qt::Key_Z, Qt::ControlModifier);
    Idle();
    ASSERT_TRUE(Action(ID_EDIT_REDO)->isEnabled());
    ReplaceAndCommit(EditRow(1), QStringLiteral("TWO"));

    m_dialogs.Queue(WriteFile(QStringLiteral("other.gxt"), CanonicalGxt({{"OTHER", {{1, "X"}}}})));
    m_boxes.Queue(IDNO);
    PressKey(Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(Title(), "other.gxt - Tekimo (GTASA)");
    EXPECT_FALSE(Action(ID_EDIT_UNDO)->isEnabled());
    EXPECT_FALSE(Action(ID_EDIT_REDO)->isEnabled());
    PressKey(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Column(0), QStringList{"X"});
    EXPECT_FALSE(Doc()->IsModified());
}

TEST_F(UndoTest, WhileTheEditorIsOpenItsOwnUndoTakesTheKeys)
{
    // A step to undo and one to redo, so that either key would show on the stack.
    ReplaceAndCommit(EditRow(1), QStringLiteral("ONE"));
    ReplaceAndCommit(EditRow(1), QStringLiteral("TWO"));
    PressKey(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(Stored(0, 1), "ONE");

    QLineEdit* editor = EditRow(1);
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClicks(editor, "XY");
    ASSERT_EQ(editor->text(), "ONEXY");
    Idle();

    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
    Idle();
    EXPECT_EQ(editor->text(), "ONE") << "the typing is undone";
    EXPECT_EQ(Stored(0, 1), "ONE") << "not the step before it";
    for (const Qt::KeyboardModifiers modifiers :
         {Qt::KeyboardModifiers(Qt::ControlModifier), Qt::ControlModifier | Qt::ShiftModifier}) {
        QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(editor, modifiers == Qt::ControlModifier ? Qt::Key_Y : Qt::Key_Z, modifiers);
        Idle();
        EXPECT_EQ(editor->text(), "ONEXY");
        EXPECT_EQ(Stored(0, 1), "ONE") << "the stack's redo waits";
    }
    // The menu's items too, while the editor is open.
    Idle();
    Action(ID_EDIT_UNDO)->trigger();
    EXPECT_EQ(editor->text(), "ONE");
    Idle();
    Action(ID_EDIT_REDO)->trigger();
    EXPECT_EQ(editor->text(), "ONEXY");
    EXPECT_EQ(Stored(0, 1), "ONE");
    QTest::keyClick(editor, Qt::Key_Escape);
    Idle();

    // The editor closed, the keys are the document's again.
    PressKey(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Stored(0, 1), "TWO");
    PressKey(Qt::Key_Z, Qt::ControlModifier);
    PressKey(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Stored(0, 1), "WASTED");
}

}  // namespace
