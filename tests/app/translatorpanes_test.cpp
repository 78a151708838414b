// SPDX-License-Identifier: MIT
// The translator's panes in the running program: the editor pane below the list, the
// problems of the whole file, the filter box above the list and the progress pane,
// driven by keys, menus and clicks.

#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>

#include <string>

#include "app/apptest.h"
#include "doc/mydoc.h"
#include "frame/mainframe.h"
#include "resources/resource.h"
#include "view/editorpane.h"
#include "view/entrymodel.h"
#include "view/filtercommands.h"
#include "view/myview.h"
#include "view/previewpane.h"
#include "view/problemspane.h"

namespace {

const QString kViewMenu = QStringLiteral("表示(&V)");

// MAIN $1 translated, $2 untranslated, $3 without an original, $4 lacks the original's
// ~g~; ABC $10 untranslated, $11 translated. The original has MAIN $5 and a table GONE
// besides.
const std::vector<FixtureTable> kTranslation = {
    {"MAIN", {{1, "~r~\x80\x81"}, {2, "WASTED"}, {3, "NEW"}, {4, "\x82"}}},
    {"ABC", {{10, "Hi"}, {11, "ok"}}},
};
const std::vector<FixtureTable> kOriginal = {
    {"MAIN", {{1, "~r~WASTED"}, {2, "WASTED"}, {4, "~g~Go ~n~~1~"}, {5, "Five"}}},
    {"ABC", {{10, "Hi"}, {11, "OK"}}},
    {"GONE", {{9, "x"}}},
};

class TranslatorPanesTest : public AppTest {
protected:
    void SetUp() override
    {
        m_translation = WriteFile(QStringLiteral("ja.gxt"), CanonicalGxt(kTranslation));
        m_original = WriteFile(QStringLiteral("en.gxt"), CanonicalGxt(kOriginal));
    }

    void StartWithOriginal() { AppTest::StartWithOriginal(m_translation, m_original); }

    CEditorPane* Pane() const { return static_cast<CEditorPane*>(Frame()->m_wndEditorDock->widget()); }
    QPlainTextEdit* Typing() const { return Pane()->Translation(); }
    CProblemsPane* Problems() const { return static_cast<CProblemsPane*>(Frame()->m_wndProblemsDock->widget()); }
    QLineEdit* FilterBox() const { return View()->GetPart<CFilterCommands>()->Box(); }
    std::string Stored(size_t table, size_t entry) const
    {
        return std::string(Doc()->GetTableSet()->Text(table, entry));
    }
    // Selects an entry of MAIN and puts the keyboard into the pane's editor.
    void EditInPane(int row)
    {
        ClickRow(row);
        Idle();
        Typing()->setFocus();
        Typing()->moveCursor(QTextCursor::End);
        Idle();
    }
    void Key(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        QTest::keyClick(widget, key, modifiers);
        Idle();
    }
    QStringList ProblemRows() const
    {
        QStringList rows;
        const QAbstractItemModel* model = Problems()->List()->model();
        for (int r = 0; r < model->rowCount(); ++r)
            rows << model->index(r, 0).data().toString() + u' ' + model->index(r, 1).data().toString() + u' ' +
                        model->index(r, 2).data().toString();
        return rows;
    }

    QString m_translation;
    QString m_original;
};

TEST_F(TranslatorPanesTest, WithoutAnOriginalTheWindowIsTheListAndItsFourPanes)
{
    ASSERT_TRUE(Start({m_translation}));
    EXPECT_FALSE(Frame()->m_wndEditorDock->isVisible());
    EXPECT_FALSE(Frame()->m_wndProblemsDock->isVisible());
    EXPECT_FALSE(Frame()->m_wndPreviewDock->isVisible());
    EXPECT_TRUE(Frame()->Pane(ID_INDICATOR_TRANSLATED)->isHidden());
    for (unsigned id : {ID_INDICATOR_NUM, ID_INDICATOR_KANA, ID_INDICATOR_CAPS})
        EXPECT_FALSE(Frame()->Pane(id)->isHidden()) << id;
    // The filter box comes when asked for, and goes when emptied.
    EXPECT_FALSE(FilterBox()->isVisible());
    Activate();
    Key(View(), Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(FilterBox()->isVisible());
    EXPECT_TRUE(FilterBox()->hasFocus());
    QTest::keyClicks(FilterBox(), QStringLiteral("ne"));
    Idle();
    EXPECT_EQ(Column(0), QStringList{"NEW"});
    Key(FilterBox(), Qt::Key_Escape);
    EXPECT_FALSE(FilterBox()->isVisible());
    EXPECT_EQ(Column(0).size(), 4);

    // The original brings the counts and the editor pane; closing it takes them away.
    ASSERT_TRUE(Doc()->OpenOriginal(m_original));
    Idle();
    EXPECT_TRUE(Frame()->m_wndEditorDock->isVisible());
    EXPECT_FALSE(Frame()->Pane(ID_INDICATOR_TRANSLATED)->isHidden());
    EXPECT_EQ(Frame()->Pane(ID_INDICATOR_TRANSLATED)->text(), "翻訳済 2 / 3 · 全体 3 / 5");
    Doc()->CloseOriginal();
    Idle();
    EXPECT_FALSE(Frame()->m_wndEditorDock->isVisible());
    EXPECT_TRUE(Frame()->Pane(ID_INDICATOR_TRANSLATED)->isHidden());
}

TEST_F(TranslatorPanesTest, ThePaneShowsTheSelectedEntryItsTokensAndItsLength)
{
    StartWithOriginal();
    ClickRow(3);
    Idle();
    EXPECT_EQ(Pane()->Original()->toPlainText(), "~g~Go ~n~~1~");
    EXPECT_TRUE(Pane()->Original()->isReadOnly());
    EXPECT_EQ(Typing()->toPlainText(), "ｳ");
    QStringList tokens;
    for (QToolButton* b : Pane()->TokenButtons())
        tokens << b->text();
    EXPECT_EQ(tokens, (QStringList{"~g~", "~n~", "~1~"}));
    EXPECT_EQ(Pane()->Counter()->text(), "1 / 原文 12 バイト");

    // An entry without an original: its length alone.
    ClickRow(2);
    Idle();
    EXPECT_EQ(Pane()->Original()->toPlainText(), "(原文なし)");
    EXPECT_TRUE(Pane()->TokenButtons().empty());
    EXPECT_EQ(Pane()->Counter()->text(), "3 バイト");
}

TEST_F(TranslatorPanesTest, TypingFollowsInThePreviewAndEnterStoresItAsOneStep)
{
    StartWithOriginal();
    Frame()->m_wndPreviewDock->show();
    EditInPane(1);
    auto* preview = static_cast<CPreviewPane*>(Frame()->m_wndPreviewDock->widget());
    const std::vector<PreviewRun> before = preview->Translation()->Runs();
    QTest::keyClick(Typing(), Qt::Key_A, Qt::ControlModifier);
    // Full-width kana as an input method commits them become half-width as they come.
    TypeCommitted(Typing(), QStringLiteral("ガメ"));
    Idle();
    EXPECT_EQ(Typing()->toPlainText(), "ｶﾞﾒ");
    EXPECT_EQ(Pane()->Counter()->text(), "3 / 原文 6 バイト");
    EXPECT_NE(preview->Translation()->Runs(), before) << "the preview follows each keystroke";
    EXPECT_EQ(Stored(0, 1), "WASTED") << "nothing stored before Enter";

    Key(Typing(), Qt::Key_Return);
    EXPECT_EQ(Stored(0, 1), "\x85\xAE\xA1");
    EXPECT_TRUE(Doc()->IsModified());
    EXPECT_EQ(Column(0)[1], "ｶﾞﾒ");
    EXPECT_EQ(Typing()->toPlainText(), "ｶﾞﾒ") << "Enter keeps, it adds no line";
    EXPECT_TRUE(Typing()->hasFocus());
    Doc()->Undo();
    Idle();
    EXPECT_EQ(Stored(0, 1), "WASTED");
    EXPECT_EQ(Typing()->toPlainText(), "WASTED");
}

TEST_F(TranslatorPanesTest, ASaveTakesWhatIsTypedInThePaneAndItsComment)
{
    StartWithOriginal();
    EditInPane(1);
    QTest::keyClick(Typing(), Qt::Key_A, Qt::ControlModifier);
    TypeCommitted(Typing(), QStringLiteral("ガメ"));
    Pane()->Comment()->setPlainText(QStringLiteral("メモ"));
    Frame()->Execute(ID_FILE_SAVE);
    EXPECT_EQ(Stored(0, 1), "\x85\xAE\xA1");
    EXPECT_EQ(Doc()->Comment(0, 1), "メモ");
    EXPECT_FALSE(Doc()->IsModified()) << "saved with both";
}

TEST_F(TranslatorPanesTest, EscShiftEnterAndTheTokenKeys)
{
    StartWithOriginal();
    EditInPane(3);
    // Alt+1 to Alt+3: the original's tokens at the cursor; Shift+Enter a line break token.
    Key(Typing(), Qt::Key_1, Qt::AltModifier);
    Key(Typing(), Qt::Key_Return, Qt::ShiftModifier);
    Key(Typing(), Qt::Key_3, Qt::AltModifier);
    Key(Typing(), Qt::Key_9, Qt::AltModifier);  // no ninth token: nothing
    EXPECT_EQ(Typing()->toPlainText(), "ｳ~g~~n~~1~");
    EXPECT_FALSE(Doc()->IsModified()) << "before the click";
    QTest::mouseClick(Pane()->TokenButtons()[1], Qt::LeftButton);
    Idle();
    EXPECT_EQ(Typing()->toPlainText(), "ｳ~g~~n~~1~~n~");
    // Esc puts the stored text back.
    Key(Typing(), Qt::Key_Escape);
    EXPECT_EQ(Typing()->toPlainText(), "ｳ");
    EXPECT_FALSE(Doc()->IsModified());
}

TEST_F(TranslatorPanesTest, CtrlEnterStoresAndGoesToTheNextEntryNotDone)
{
    StartWithOriginal();
    EditInPane(0);
    TypeCommitted(Typing(), QStringLiteral("!"));
    Key(Typing(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(Stored(0, 0), "~r~\x80\x81!");
    EXPECT_EQ(View()->GetSelectedEntry(), 1);
    EXPECT_EQ(Typing()->toPlainText(), "WASTED");
    EXPECT_TRUE(Typing()->hasFocus());
    EXPECT_EQ(Doc()->UndoStack().count(), 1);
}

TEST_F(TranslatorPanesTest, ASmallKanaIsStoredLargeAndSaidSo)
{
    StartWithOriginal();
    EditInPane(1);
    QTest::keyClick(Typing(), Qt::Key_A, Qt::ControlModifier);
    TypeCommitted(Typing(), QStringLiteral("ﾃｨ"));
    Key(Typing(), Qt::Key_Return);
    EXPECT_EQ(Stored(0, 1), "\x92\x81");
    EXPECT_EQ(Typing()->toPlainText(), "ﾃｲ") << "the pane shows what is stored";
    EXPECT_TRUE(Frame()->Pane(0)->text().contains(QStringLiteral("ｨ→ｲ"))) << Frame()->Pane(0)->text().toStdString();
}

TEST_F(TranslatorPanesTest, ATextThatCannotBeStoredStaysInThePane)
{
    StartWithOriginal();
    EditInPane(1);
    TypeCommitted(Typing(), QStringLiteral("日本"));
    Key(Typing(), Qt::Key_Return);
    ASSERT_EQ(m_boxes.Boxes().size(), 1u);
    EXPECT_TRUE(m_boxes.Boxes()[0].text.contains(QStringLiteral("「日」「本」")))
        << m_boxes.Boxes()[0].text.toStdString();
    EXPECT_EQ(Stored(0, 1), "WASTED");
    EXPECT_EQ(Typing()->toPlainText(), "WASTED日本");
    EXPECT_FALSE(Doc()->IsModified());
}

TEST_F(TranslatorPanesTest, TheCommentIsKeptAsOneStepAndFollowsTheEntry)
{
    StartWithOriginal();
    EditInPane(1);
    QPlainTextEdit* comment = Pane()->Comment();
    ASSERT_TRUE(comment->isEnabled());
    EXPECT_TRUE(comment->toPlainText().isEmpty());
    comment->setFocus();
    Idle();
    // Any character, and Enter breaks the line: nothing is stored until Ctrl+Enter.
    TypeCommitted(comment, QStringLiteral("名前 ~n~ \\"));
    Key(comment, Qt::Key_Return);
    TypeCommitted(comment, QStringLiteral("二行目"));
    EXPECT_EQ(Doc()->UndoStack().count(), 0);
    Key(comment, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(Doc()->Comment(0, 1), "名前 ~n~ \\\n二行目");
    EXPECT_EQ(Doc()->UndoStack().count(), 1);
    EXPECT_EQ(Stored(0, 1), "WASTED") << "the translation is not touched";
    EXPECT_TRUE(Typing()->hasFocus()) << "Ctrl+Enter goes back to the translation";
    EXPECT_TRUE(Doc()->IsModified());

    // Each entry its own; the comment comes back with its entry.
    ClickRow(0);
    Idle();
    EXPECT_TRUE(comment->toPlainText().isEmpty());
    ClickRow(1);
    Idle();
    EXPECT_EQ(comment->toPlainText(), "名前 ~n~ \\\n二行目");

    // Undo and redo, and a change made elsewhere, show in the field.
    Doc()->Undo();
    Idle();
    EXPECT_TRUE(comment->toPlainText().isEmpty());
    Doc()->Redo();
    Idle();
    EXPECT_EQ(comment->toPlainText(), "名前 ~n~ \\\n二行目");
    Doc()->SetEntryComment(0, 1, "外から");
    Idle();
    EXPECT_EQ(comment->toPlainText(), "外から");

    // Esc puts the stored one back; leaving the field keeps what is typed, for the entry
    // it was typed for.
    comment->setFocus();
    comment->moveCursor(QTextCursor::End);
    TypeCommitted(comment, QStringLiteral("!"));
    Key(comment, Qt::Key_Escape);
    EXPECT_EQ(comment->toPlainText(), "外から");
    TypeCommitted(comment, QStringLiteral("?"));
    const int steps = Doc()->UndoStack().count();
    ClickRow(2);
    Idle();
    EXPECT_EQ(Doc()->Comment(0, 1), "外から?");
    EXPECT_EQ(Doc()->Comment(0, 2), "");
    EXPECT_EQ(Doc()->UndoStack().count(), steps + 1);
    EXPECT_TRUE(comment->toPlainText().isEmpty());
    // Typed and emptied again, nothing changes.
    comment->setFocus();
    TypeCommitted(comment, QStringLiteral("x"));
    Key(comment, Qt::Key_Backspace);
    View()->setFocus();
    Idle();
    EXPECT_EQ(Doc()->UndoStack().count(), steps + 1);
}

TEST_F(TranslatorPanesTest, AHiddenPaneStaysHiddenAtTheNextStart)
{
    StartWithOriginal();
    ASSERT_TRUE(Frame()->m_wndEditorDock->isVisible());
    MenuItem(kViewMenu, QStringLiteral("翻訳ペイン"))->trigger();
    Idle();
    EXPECT_FALSE(Frame()->m_wndEditorDock->isVisible());
    Quit();
    EXPECT_EQ(IniValue(QStringLiteral("Settings"), QStringLiteral("EditorPane")), "0");
    StartWithOriginal();
    EXPECT_FALSE(Frame()->m_wndEditorDock->isVisible());
    MenuItem(kViewMenu, QStringLiteral("翻訳ペイン"))->trigger();
    Idle();
    EXPECT_TRUE(Frame()->m_wndEditorDock->isVisible());
}

TEST_F(TranslatorPanesTest, TheProblemsOfTheFileFollowEachEditAndLeadToTheirEntry)
{
    StartWithOriginal();
    MenuItem(kViewMenu, QStringLiteral("問題一覧"))->trigger();
    Idle();
    ASSERT_TRUE(Frame()->m_wndProblemsDock->isVisible());
    EXPECT_EQ(Frame()->m_wndProblemsDock->windowTitle(), "問題一覧 (3)");
    EXPECT_EQ(ProblemRows(),
              (QStringList{
                  "MAIN $00000004 トークンが原文と一致しません: ~g~ が足りません、~n~ が足りません、~1~ が足りません",
                  "MAIN $00000005 原文にだけあるキーです", "GONE  原文にだけあるテーブルです"}));

    // Broken elsewhere, in a table not on show: one more, in its place; also when the
    // dock was hidden at the time.
    MenuItem(kViewMenu, QStringLiteral("問題一覧"))->trigger();
    Idle();
    ASSERT_FALSE(Frame()->m_wndProblemsDock->isVisible());
    Doc()->SetEntryText(1, 0, "~r~Hi");
    MenuItem(kViewMenu, QStringLiteral("問題一覧"))->trigger();
    Idle();
    EXPECT_EQ(Frame()->m_wndProblemsDock->windowTitle(), "問題一覧 (4)");
    EXPECT_EQ(ProblemRows()[2], "ABC $0000000A トークンが原文と一致しません: ~r~ が余分です");

    // A click goes to the entry, Enter too; a key only the original has to its table.
    QTableView* list = Problems()->List();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(2, 0)).center());
    Idle();
    EXPECT_EQ(TableCombo()->currentIndex(), 1);
    EXPECT_EQ(View()->GetSelectedEntry(), 0);
    list->setFocus();
    list->setCurrentIndex(list->model()->index(0, 0));
    Key(list, Qt::Key_Return);
    EXPECT_EQ(TableCombo()->currentIndex(), 0);
    EXPECT_EQ(View()->GetSelectedEntry(), 3);

    // Mended: the row goes, and undone it comes back.
    EditInPane(3);
    QTest::keyClick(Typing(), Qt::Key_A, Qt::ControlModifier);
    TypeCommitted(Typing(), QStringLiteral("~g~ｲｹ ~n~~1~"));
    Key(Typing(), Qt::Key_Return);
    EXPECT_EQ(Frame()->m_wndProblemsDock->windowTitle(), "問題一覧 (3)");
    EXPECT_FALSE(ProblemRows().join(u'\n').contains(QStringLiteral("$00000004")));
    Doc()->Undo();
    Idle();
    EXPECT_EQ(ProblemRows()[0].left(14), "MAIN $00000004");
}

TEST_F(TranslatorPanesTest, OneOriginalTranslatedTwoWaysIsAProblemOfItsOwnAndMarked)
{
    // MAIN $1 and ABC $A read "auto" for "Car"; MAIN $2 and $3 are untranslated.
    m_translation = WriteFile(QStringLiteral("two.gxt"),
                              CanonicalGxt({{"MAIN", {{1, "auto"}, {2, "Car"}, {3, "Car"}}}, {"ABC", {{10, "auto"}}}}));
    m_original = WriteFile(QStringLiteral("two-en.gxt"),
                           CanonicalGxt({{"MAIN", {{1, "Car"}, {2, "Car"}, {3, "Car"}}}, {"ABC", {{10, "Car"}}}}));
    StartWithOriginal();
    Action(ID_VIEW_JAPANESE)->trigger();  // the plain texts, as typed
    MenuItem(kViewMenu, QStringLiteral("問題一覧"))->trigger();
    Idle();
    ASSERT_EQ(Frame()->m_wndProblemsDock->windowTitle(), "問題一覧 (0)");
    const auto problem = [this](int row) {
        return View()->Model()->index(row, CEntryModel::TextColumn).data(CEntryModel::ProblemRole).toString();
    };

    EditInPane(1);
    QTest::keyClick(Typing(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(Typing(), QStringLiteral("wagen"));
    Key(Typing(), Qt::Key_Return);
    EXPECT_EQ(Frame()->m_wndProblemsDock->windowTitle(), "問題一覧 (3)");
    EXPECT_EQ(ProblemRows(), (QStringList{"MAIN $00000001 同じ原文の MAIN $00000002 と訳が違います",
                                          "MAIN $00000002 同じ原文の MAIN $00000001 と訳が違います",
                                          "ABC $0000000A 同じ原文の MAIN $00000002 と訳が違います"}));
    EXPECT_EQ(problem(0), "同じ原文の MAIN $00000002 と訳が違います");
    EXPECT_EQ(problem(1), "同じ原文の MAIN $00000001 と訳が違います");
    EXPECT_TRUE(problem(2).isEmpty()) << "an untranslated entry has no second wording";
    EXPECT_FALSE(View()->Model()->index(0, CEntryModel::TextColumn).data(Qt::DecorationRole).isNull());

    // Made to agree elsewhere, in a table not on show: the marks go with the rows.
    Doc()->SetEntryText(1, 0, "wagen");
    Doc()->SetEntryText(0, 0, "wagen");
    Idle();
    EXPECT_EQ(Frame()->m_wndProblemsDock->windowTitle(), "問題一覧 (0)");
    EXPECT_TRUE(problem(0).isEmpty());
    EXPECT_TRUE(problem(1).isEmpty());
    // Undone, they come back.
    Doc()->Undo();
    Doc()->Undo();
    Idle();
    EXPECT_EQ(Frame()->m_wndProblemsDock->windowTitle(), "問題一覧 (3)");
    ChooseTable(0);
    EXPECT_EQ(problem(1), "同じ原文の MAIN $00000001 と訳が違います");
}

TEST_F(TranslatorPanesTest, TheFilterBoxListsTheRowsThatHoldWhatIsTyped)
{
    StartWithOriginal();
    ClickRow(0);
    Key(View(), Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(FilterBox()->hasFocus());
    // The text, the original, the key, whatever the case.
    const struct {
        QString typed;
        QStringList rows;
    } cases[] = {
        {"wast", {"~r~ｱｲ", "WASTED"}},  // WASTED in the first row's original
        {"NE", {"NEW"}},
        {"$00000004", {"ｳ"}},
        {"go", {"ｳ"}},
        {"zzz", {}},
        {"", {"~r~ｱｲ", "WASTED", "NEW", "ｳ"}},
    };
    for (const auto& c : cases) {
        FilterBox()->selectAll();
        if (c.typed.isEmpty())
            Key(FilterBox(), Qt::Key_Delete);
        else
            QTest::keyClicks(FilterBox(), c.typed);
        Idle();
        EXPECT_EQ(Column(0), c.rows) << c.typed.toStdString();
    }
    // Together with the filter of the entries not done.
    QTest::keyClicks(FilterBox(), QStringLiteral("WAS"));
    MenuItem(kViewMenu, QStringLiteral("未完了のみ表示"))->trigger();
    Idle();
    EXPECT_EQ(Column(0), QStringList{"WASTED"});
    EXPECT_EQ(View()->EntryOfRow(0), 1);
    // Esc empties the box.
    FilterBox()->setFocus();
    Key(FilterBox(), Qt::Key_Escape);
    EXPECT_TRUE(FilterBox()->text().isEmpty());
    EXPECT_EQ(Column(0), (QStringList{"WASTED"}));
    // The filter stays with the next table.
    QTest::keyClicks(FilterBox(), QStringLiteral("h"));
    ChooseTable(1);
    EXPECT_EQ(Column(0), QStringList{"Hi"});
}

}  // namespace
