// SPDX-License-Identifier: MIT
// The translator's workbench in the running program: the original beside the
// translation, what is left, the token checks and the preview, driven by keys,
// menus and clicks.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>

#include <string>

#include "app/apptest.h"
#include "doc/mydoc.h"
#include "frame/mainframe.h"
#include "framework/finddialog.h"
#include "resources/resource.h"
#include "view/entrymodel.h"
#include "view/findstate.h"
#include "view/myview.h"
#include "view/previewpane.h"

namespace {

const QString kFileMenu = QStringLiteral("ファイル(&F)");
const QString kViewMenu = QStringLiteral("表示(&V)");
const QString kNoneLeft = QStringLiteral("未完了の項目はありません。");

// Entry by entry: MAIN $1 translated, $2 untranslated, $3 has no original, $4 lacks
// the original's ~g~; ABC $10 untranslated, $11 translated; XYZ is not in the
// original; DEF $30 untranslated.
const std::vector<FixtureTable> kTranslation = {
    {"MAIN", {{1, "~r~\x80\x81"}, {2, "WASTED"}, {3, "NEW"}, {4, "\x82"}}},
    {"ABC", {{10, "Hi"}, {11, "ok"}}},
    {"XYZ", {{20, "x"}}},
    {"DEF", {{30, "Yes"}}},
};
// The tables stand in another order than in the translation, and MAIN lacks entry 3. Pairing by
// position would therefore give wrong partners; it has to go by table name and entry key.
const std::vector<FixtureTable> kOriginal = {
    {"DEF", {{30, "Yes"}}},
    {"MAIN", {{1, "~r~WASTED"}, {2, "WASTED"}, {4, "~g~Go"}}},
    {"ABC", {{10, "Hi"}, {11, "OK"}}},
};

class WorkbenchTest : public AppTest {
protected:
    // Only writes the two files. Each test starts the program itself, with or without the
    // original.
    void SetUp() override
    {
        m_translation = WriteFile(QStringLiteral("ja.gxt"), CanonicalGxt(kTranslation));
        m_original = WriteFile(QStringLiteral("en.gxt"), CanonicalGxt(kOriginal));
    }

    // This name hides the base class's function of the same name, so the call has to be qualified
    // to reach the one with two arguments.
    void StartWithOriginal() { AppTest::StartWithOriginal(m_translation, m_original); }

    void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The key goes where a user's would: to an open in-place editor if that has the focus, and
        // to the frame when nothing has it.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : Frame(), Qt::Key(key), modifiers);
        Idle();
    }

    QString Message() const { return Frame()->Pane(0)->text(); }
    QString CountPane() const { return Frame()->Pane(ID_INDICATOR_TRANSLATED)->text(); }
    QString RowPane() const { return Frame()->Pane(ID_INDICATOR_KANA)->text(); }
    QVariant Data(int row, int column, int role) const { return View()->model()->index(row, column).data(role); }
    std::string Stored(size_t table, size_t entry) const
    {
        return std::string(Doc()->GetTableSet()->Text(table, entry));
    }
    QLineEdit* Editor() const
    {
        // findChildren also returns hidden children, such as an editor that is closed but not yet
        // deleted, so only a visible one counts as open. The result is null when no entry is being
        // edited.
        for (QLineEdit* e : View()->findChildren<QLineEdit*>(QStringLiteral("labelEdit")))
            if (e->isVisible())
                return e;
        return nullptr;
    }
    // Where the list is: table on show and selected entry.
    std::pair<int, long> At() const { return {TableCombo()->currentIndex(), View()->GetSelectedEntry()}; }

    QString m_translation;
    QString m_original;
};

TEST_F(WorkbenchTest, TheOriginalColumnStatusesAndCounts)
{
    StartWithOriginal();
    // An entry counts as translated when its text differs from its original. In MAIN that holds
    // for entries 1 and 4 but not 2, and entry 3 has no original and is left out of both numbers:
    // 2/3. A missing token does not keep entry 4 from counting.
    EXPECT_EQ(TableNames(), (QStringList{"MAIN  2/3", "ABC  1/2", "XYZ  0/0", "DEF  0/1"}));
    EXPECT_EQ(View()->model()->columnCount(), 3);
    EXPECT_EQ(View()->model()->headerData(2, Qt::Horizontal).toString(), "原文");
    // The original as stored, never through the subtitle mapping; the text as ever.
    EXPECT_EQ(Column(0), (QStringList{"~r~ｱｲ", "WASTED", "NEW", "ｳ"}));
    EXPECT_EQ(Column(2), (QStringList{"~r~WASTED", "WASTED", "(原文なし)", "~g~Go"}));
    // The second pair sums all tables: 2+1+0+0 translated of 3+2+0+1 pairs.
    EXPECT_EQ(CountPane(), "翻訳済 2 / 3 · 全体 3 / 6");

    // Untranslated rows have a background of their own; a missing original is greyed.
    const QColor base = View()->palette().color(QPalette::Base);
    const QVariant untranslated = Data(1, 0, Qt::BackgroundRole);
    ASSERT_TRUE(untranslated.canConvert<QColor>());
    EXPECT_NE(untranslated.value<QColor>(), base);
    EXPECT_EQ(Data(1, 2, Qt::BackgroundRole), untranslated);
    // An invalid variant leaves the painting to the view's default, so a translated row gets no
    // colour of its own.
    EXPECT_FALSE(Data(0, 0, Qt::BackgroundRole).isValid());
    EXPECT_EQ(Data(2, 2, Qt::ForegroundRole).value<QColor>(),
              View()->palette().color(QPalette::Disabled, QPalette::Text));
    EXPECT_FALSE(Data(0, 2, Qt::ForegroundRole).isValid());
    EXPECT_FALSE(View()->model()->flags(View()->model()->index(0, 2)) & Qt::ItemIsEditable);

    // The tooltip holds both whole texts.
    QTextDocument tip;
    // The tooltip is HTML. Reading it through a text document compares the words and paragraphs
    // without depending on the markup.
    tip.setHtml(Data(0, 2, Qt::ToolTipRole).toString());
    EXPECT_EQ(tip.toPlainText(), "訳文:\n~r~ｱｲ\n原文:\n~r~WASTED");  // two paragraphs

    // An edit moves the counts of its table, in the pane and the selector.
    ReplaceAndCommit(EditRow(1), QStringLiteral("ｼﾎﾞｳ"));
    // Entry 2 no longer equals its original, so both translated counts rise by one while the
    // numbers of pairs stay.
    EXPECT_EQ(CountPane(), "翻訳済 3 / 3 · 全体 4 / 6");
    EXPECT_EQ(TableNames()[0], "MAIN  3/3");
    EXPECT_FALSE(Data(1, 0, Qt::BackgroundRole).isValid());

    ChooseTable(2);
    EXPECT_EQ(CountPane(), "翻訳済 0 / 0 · 全体 4 / 6") << "counts count only the pairs that exist";
    EXPECT_EQ(Column(2), QStringList{"(原文なし)"});
}

TEST_F(WorkbenchTest, OpenedFromTheFileMenuRememberedWithTheFileAndClosed)
{
    ASSERT_TRUE(Start({m_translation}));
    EXPECT_EQ(View()->model()->columnCount(), 2);
    EXPECT_EQ(TableNames(), (QStringList{"MAIN", "ABC", "XYZ", "DEF"}));
    EXPECT_FALSE(Action(ID_FILE_CLOSE_ORIGINAL)->isEnabled());
    EXPECT_FALSE(Action(ID_VIEW_UNTRANSLATED_ONLY)->isEnabled());
    EXPECT_FALSE(Frame()->Pane(ID_INDICATOR_TRANSLATED)->isEnabled());

    ClickRow(3);
    // The answer is queued before the command, because trigger() runs the command, file dialog
    // included, before it returns.
    m_dialogs.Queue(m_original);
    MenuItem(kFileMenu, QStringLiteral("原文ファイルを開く..."))->trigger();
    Idle();
    EXPECT_EQ(View()->model()->columnCount(), 3);
    EXPECT_EQ(View()->GetSelectedEntry(), 3) << "the selection stays on its entry";
    EXPECT_FALSE(Doc()->IsModified()) << "the translation is not changed by its original";
    EXPECT_TRUE(m_boxes.Boxes().empty());

    // Reopened, the file comes with its original.
    Quit();
    // Started with the translation alone, so the original can only come from what the run before
    // remembered.
    ASSERT_TRUE(Start({m_translation}));
    ASSERT_TRUE(Doc()->HasOriginal());
    EXPECT_EQ(Doc()->GetOriginalPath(), m_original);
    EXPECT_EQ(Column(2)[0], "~r~WASTED");

    MenuItem(kFileMenu, QStringLiteral("原文ファイルを閉じる"))->trigger();
    Idle();
    EXPECT_FALSE(Doc()->HasOriginal());
    EXPECT_EQ(View()->model()->columnCount(), 2);
    EXPECT_EQ(TableNames(), (QStringList{"MAIN", "ABC", "XYZ", "DEF"}));
    EXPECT_FALSE(Frame()->Pane(ID_INDICATOR_TRANSLATED)->isEnabled());
    Quit();
    // Closing the original has to be remembered as well, or this run would bring it back.
    ASSERT_TRUE(Start({m_translation}));
    EXPECT_FALSE(Doc()->HasOriginal());
}

TEST_F(WorkbenchTest, AnOriginalThatDoesNotReadIsToldAsAnOpenAndTheTranslationStays)
{
    QByteArray viceCity = CanonicalGxt(kOriginal);
    viceCity.remove(0, 4);  // no leading word: the table directory first
    const struct {
        const char* what;
        QString path;
    } cases[] = {
        {"the other game's layout", WriteFile(QStringLiteral("vc.gxt"), viceCity)},
        {"cut short", WriteFile(QStringLiteral("short.gxt"), CanonicalGxt(kOriginal).left(30))},
        {"missing", Path(QStringLiteral("none.gxt"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // What an open of the file as the translation says.
        const size_t first = m_boxes.Boxes().size();
        // The result is not checked: this start is made for the message boxes it raises, which are
        // the yardstick for the original's case below.
        Start({c.path});
        // The recorded boxes pile up over the runs, so only those from this start on are taken.
        const QStringList openBoxes = m_boxes.Texts().mid(qsizetype(first));
        // Without this, two empty lists would compare equal below and the case would pass with no
        // message told.
        ASSERT_FALSE(openBoxes.isEmpty());
        Discard();

        const size_t before = m_boxes.Boxes().size();
        // A good original is open first, so that the failed open has something it could wrongly
        // replace.
        StartWithOriginal();
        m_dialogs.Queue(c.path);
        MenuItem(kFileMenu, QStringLiteral("原文ファイルを開く..."))->trigger();
        Idle();
        EXPECT_EQ(m_boxes.Texts().mid(qsizetype(before)), openBoxes);
        EXPECT_EQ(Doc()->GetOriginalPath(), m_original) << "the original open before stays";
        EXPECT_EQ(Column(0)[0], "~r~ｱｲ");
        EXPECT_EQ(Title(), "ja.gxt - Tekimo (GTASA)");
        Discard();
    }
}

TEST_F(WorkbenchTest, AFileAsItsOwnOriginalIsAllUntranslated)
{
    ASSERT_TRUE(Start({m_translation, QStringLiteral("--original"), m_translation}));
    // Each entry is paired with its own bytes, so none is translated and each total is the table's
    // entry count. XYZ has a pair here too, hence 0/1 where the other original gives 0/0.
    EXPECT_EQ(TableNames(), (QStringList{"MAIN  0/4", "ABC  0/2", "XYZ  0/1", "DEF  0/1"}));
    // The same bytes: the text through the subtitle mapping, the original as stored.
    EXPECT_EQ(Column(0), (QStringList{"~r~ｱｲ", "WASTED", "NEW", "ｳ"}));
    // The same bytes differ by column: 0x80 is ｱ in the text but U+0080 here, and 0x81 and 0x82, ｲ
    // and ｳ there, are U+F781 and U+F782.
    EXPECT_EQ(Column(2),
              (QStringList{QString::fromUtf16(u"~r~\u0080\uF781"), "WASTED", "NEW", QString::fromUtf16(u"\uF782")}));
    for (int row = 0; row < 4; ++row)
        EXPECT_TRUE(Data(row, 0, Qt::BackgroundRole).isValid()) << row;
}

TEST_F(WorkbenchTest, TheUntranslatedOnlyListKeepsTheEntriesIndexInTheRowPane)
{
    StartWithOriginal();
    QAction* filter = MenuItem(kViewMenu, QStringLiteral("未完了のみ表示"));
    ASSERT_NE(filter, nullptr);
    filter->trigger();
    Idle();
    EXPECT_TRUE(filter->isChecked());
    EXPECT_EQ(Column(0), QStringList{"WASTED"});
    ClickRow(0);
    Idle();
    // The only row listed is row 0, but it holds entry 1. The pane shows the entry's index, padded
    // to four characters.
    EXPECT_EQ(RowPane(), "   1") << "entry 1 of the table";

    // Find in every table goes through the rows the filter lists: ABC's translated "ok"
    // is passed over, DEF's untranslated "Yes" found.
    EXPECT_FALSE(View()->SearchList(QStringLiteral("ok"), true, false, true));
    // A search that fails leaves table and selection alone. At() gives the entry's index, so the
    // filtered row 0 reads as 1.
    EXPECT_EQ(At(), (std::pair<int, long>{0, 1}));
    EXPECT_TRUE(View()->SearchList(QStringLiteral("yes"), true, false, true));
    EXPECT_EQ(At(), (std::pair<int, long>{3, 0}));
    ChooseTable(0);
    ClickRow(0);
    Idle();

    // Translated, the row stays in sight until the table is listed again.
    ReplaceAndCommit(EditRow(0), QStringLiteral("ｼﾎﾞｳ"));
    // The list is not filtered again on a commit, or the row would vanish from under the user.
    // Coming back to the table lists it anew, which leaves MAIN empty below.
    EXPECT_EQ(Column(0), QStringList{"ｼﾎﾞｳ"});
    ChooseTable(1);
    EXPECT_EQ(Column(0), QStringList{"Hi"});
    ChooseTable(0);
    EXPECT_TRUE(Column(0).isEmpty());

    filter->trigger();
    Idle();
    EXPECT_FALSE(filter->isChecked());
    EXPECT_EQ(Column(0).size(), 4);
}

TEST_F(WorkbenchTest, CtrlJGoesToTheNextUntranslatedAcrossTablesAndSaysWhenNoneIsLeft)
{
    StartWithOriginal();
    // ABC's entry 0 is followed by DEF's, since XYZ has no original and so nothing untranslated.
    // The fourth press wraps round to the first find.
    const std::pair<int, long> forward[] = {{0, 1}, {1, 0}, {3, 0}, {0, 1}};
    for (const auto& expected : forward) {
        Press(Qt::Key_J, Qt::ControlModifier);
        EXPECT_EQ(At(), expected);
        EXPECT_EQ(View()->m_nTable, expected.first);
    }
    // Backwards from MAIN's entry 1 there is nothing earlier, so the search wraps to DEF, the last
    // table, and then passes over XYZ to ABC.
    Press(Qt::Key_J, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(At(), (std::pair<int, long>{3, 0}));
    Press(Qt::Key_J, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(At(), (std::pair<int, long>{1, 0}));

    // Everything translated: a word in the status bar, no box, the list where it was.
    Doc()->SetEntryText(0, 1, "x");
    Doc()->SetEntryText(1, 0, "x");
    Doc()->SetEntryText(3, 0, "x");
    // The three texts were set straight in the document, which moves no selection, so the list
    // still stands at table 1, entry 0 when the search comes up empty.
    Press(Qt::Key_J, Qt::ControlModifier);
    EXPECT_EQ(Message(), kNoneLeft);
    EXPECT_TRUE(m_boxes.Boxes().empty());
    EXPECT_EQ(At(), (std::pair<int, long>{1, 0}));
}

TEST_F(WorkbenchTest, CtrlEnterCommitsAndEditsTheNextUntranslated)
{
    StartWithOriginal();
    QLineEdit* editor = EditRow(1);
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    TypeCommitted(editor, QStringLiteral("ｼﾎﾞｳ"));
    QTest::keyClick(editor, Qt::Key_Return, Qt::ControlModifier);
    Idle();
    // One byte for each half-width character, with the voicing mark ﾞ as a character of its own: ｼ
    // 8B, ﾎ 9D, ﾞ AE, ｳ 82.
    EXPECT_EQ(Stored(0, 1), "\x8B\x9D\xAE\x82");
    EXPECT_EQ(At(), (std::pair<int, long>{1, 0}));
    // The editor has to be looked up again: the old pointer belongs to the one the commit closed.
    editor = Editor();
    ASSERT_NE(editor, nullptr) << "the next untranslated entry is being edited";
    EXPECT_EQ(editor->text(), "Hi");

    // End drops any selection, so the "!" is added to "Hi" instead of replacing it.
    QTest::keyClick(editor, Qt::Key_End);
    TypeCommitted(editor, QStringLiteral("!"));
    QTest::keyClick(editor, Qt::Key_Return, Qt::ControlModifier);
    Idle();
    EXPECT_EQ(Stored(1, 0), "Hi!");
    EXPECT_EQ(At(), (std::pair<int, long>{3, 0}));
    editor = Editor();
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_End);
    TypeCommitted(editor, QStringLiteral("!"));
    QTest::keyClick(editor, Qt::Key_Return, Qt::ControlModifier);
    Idle();
    EXPECT_EQ(Stored(3, 0), "Yes!");
    // DEF's entry was the last one left, so the commit opens no further editor and the status bar
    // says why.
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_EQ(Message(), kNoneLeft);
    EXPECT_TRUE(m_boxes.Boxes().empty());
}

TEST_F(WorkbenchTest, CtrlBCopiesTheOriginalInOneEdit)
{
    StartWithOriginal();
    ClickRow(0);
    Idle();
    Press(Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(Stored(0, 0), "~r~WASTED");
    EXPECT_TRUE(Doc()->IsModified());
    EXPECT_EQ(Column(0)[0], "~r~WASTED");
    // The copy makes the entry equal to its original, so it counts as untranslated again: 2 falls
    // to 1 in the table and 3 to 2 overall.
    EXPECT_EQ(CountPane(), "翻訳済 1 / 3 · 全体 2 / 6");
    EXPECT_TRUE(Data(0, 0, Qt::BackgroundRole).isValid());

    // Into an open editor instead, for the user to go on from.
    QLineEdit* editor = EditRow(3);
    ASSERT_NE(editor, nullptr);
    Idle();
    Press(Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(editor->text(), "~g~Go");
    // The document keeps the old byte until the editor commits, and Escape below throws the copied
    // text away.
    EXPECT_EQ(Stored(0, 3), "\x82");

    // No original for the entry: nothing to copy.
    QTest::keyClick(editor, Qt::Key_Escape);
    ClickRow(2);
    Idle();
    EXPECT_FALSE(Action(ID_EDIT_COPY_ORIGINAL)->isEnabled());

    // The copy undoes as one step, and the counts follow it back.
    Press(Qt::Key_Z, Qt::ControlModifier);
    // One undo is enough, since the cancelled editor left no step of its own on the stack.
    EXPECT_EQ(Stored(0, 0), "~r~\x80\x81");
    EXPECT_EQ(CountPane(), "翻訳済 2 / 3 · 全体 3 / 6");
    EXPECT_FALSE(Doc()->IsModified());
}

TEST_F(WorkbenchTest, FindSearchesTheOriginalColumnWhenAsked)
{
    AfxGetFindState() = CFindState();  // it outlives each program run of the process
    StartWithOriginal();
    Press(Qt::Key_F, Qt::ControlModifier);
    CFindReplaceDialog* dialog = AfxGetFindState().m_pDialog;
    ASSERT_NE(dialog, nullptr);
    auto* inOriginal = dialog->findChild<QCheckBox*>(QString::fromLatin1(kOptionOriginal));
    ASSERT_NE(inOriginal, nullptr);
    EXPECT_EQ(inOriginal->text(), "原文を検索(&O)");
    QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("findWhat")), "go");
    auto* findNext = dialog->findChild<QPushButton*>(QStringLiteral("findNext"));

    // "go" is in no text, but in MAIN $4's original "~g~Go".
    QTest::mouseClick(findNext, Qt::LeftButton);
    Idle();
    // The miss with the option off shows that the find after the tick comes from searching the
    // originals.
    EXPECT_EQ(m_boxes.Texts(), QStringList{"\"go\" が見つかりません。"});
    QTest::mouseClick(inOriginal, Qt::LeftButton);
    QTest::mouseClick(findNext, Qt::LeftButton);
    Idle();
    EXPECT_EQ(At(), (std::pair<int, long>{0, 3}));
    // Still the one box from the first search, so the second raised none.
    EXPECT_EQ(m_boxes.Texts().size(), 1);
    dialog->close();

    // Without an original the dialog has no such box.
    Action(ID_FILE_CLOSE_ORIGINAL)->trigger();
    Idle();
    Action(ID_EDIT_FIND)->trigger();
    // The dialog is read from the find state again, because the earlier pointer belongs to the one
    // that was closed.
    ASSERT_NE(AfxGetFindState().m_pDialog, nullptr);
    EXPECT_EQ(AfxGetFindState().m_pDialog->findChild<QCheckBox*>(QString::fromLatin1(kOptionOriginal)), nullptr);
}

TEST_F(WorkbenchTest, ATokenProblemIsMarkedToldOnCommitAndFoundWithF8)
{
    StartWithOriginal();
    const QString missingG = QStringLiteral("トークンが原文と一致しません: ~g~ が足りません");
    EXPECT_FALSE(Data(3, 0, Qt::DecorationRole).value<QIcon>().isNull());
    EXPECT_EQ(Data(3, 0, CEntryModel::ProblemRole).toString(), missingG);
    QTextDocument tip;
    tip.setHtml(Data(3, 0, Qt::ToolTipRole).toString());
    EXPECT_TRUE(tip.toPlainText().startsWith(missingG)) << tip.toPlainText().toStdString();
    // Row 0 keeps its ~r~, row 1 equals its original and row 2 has no original to be compared
    // with.
    for (int row : {0, 1, 2})
        EXPECT_TRUE(Data(row, 0, Qt::DecorationRole).isNull()) << row;

    // F8 goes to it, and on round to the same again.
    Press(Qt::Key_F8);
    // MAIN's entry 3 is the only problem in the file, so the next press goes round all tables and
    // ends on it again.
    EXPECT_EQ(At(), (std::pair<int, long>{0, 3}));
    Press(Qt::Key_F8);
    EXPECT_EQ(At(), (std::pair<int, long>{0, 3}));

    // A commit that loses a token is stored, and said so.
    ReplaceAndCommit(EditRow(0), QStringLiteral("ｼﾎﾞｳ~"));
    // The check warns but does not block: the text is stored as typed, with the lone ~ at its end.
    EXPECT_EQ(Stored(0, 0), "\x8B\x9D\xAE\x82~");
    // Two problems in one message, joined by 、: the original's ~r~ is gone, and a single ~ is an
    // odd number of them.
    EXPECT_EQ(Message(), "トークンが原文と一致しません: ~r~ が足りません、~ の数が奇数です");
    EXPECT_TRUE(m_boxes.Boxes().empty());
    EXPECT_FALSE(Data(0, 0, Qt::DecorationRole).isNull());
    // Starting from the other problem row makes the wrap visible: F8 now has to go on to row 0
    // instead of coming back to row 3.
    ClickRow(3);
    Idle();
    Press(Qt::Key_F8);
    EXPECT_EQ(At(), (std::pair<int, long>{0, 0}));

    // Mended, the marker goes and the message pane is free again.
    ReplaceAndCommit(EditRow(0), QStringLiteral("~r~ｼﾎﾞｳ"));
    EXPECT_TRUE(Data(0, 0, Qt::DecorationRole).isNull());
    EXPECT_EQ(Message(), "レディ");
}

TEST_F(WorkbenchTest, ReopeningAFileGoesBackToTheTableAndRowOfBefore)
{
    ASSERT_TRUE(Start({m_translation}));
    ChooseTable(1);
    ClickRow(1);
    Quit();
    ASSERT_TRUE(Start({m_translation}));
    EXPECT_EQ(At(), (std::pair<int, long>{1, 1}));
    EXPECT_EQ(View()->m_nTable, 1);
    EXPECT_EQ(Column(0), (QStringList{"Hi", "ok"}));

    // Another file knows nothing of it.
    ASSERT_TRUE(m_app->OpenDocumentFile(m_original));
    Idle();
    // A file with no remembered position opens on its first table, and -1 means that no entry is
    // selected.
    EXPECT_EQ(At(), (std::pair<int, long>{0, -1}));
    ASSERT_TRUE(m_app->OpenDocumentFile(m_translation));
    Idle();
    // The position also comes back within one run, after another file was open in between.
    EXPECT_EQ(At(), (std::pair<int, long>{1, 1}));
}

TEST_F(WorkbenchTest, ThePreviewShowsTheSelectedEntryAndItsOriginal)
{
    StartWithOriginal();
    auto* dock = Frame()->findChild<QDockWidget*>(QStringLiteral("previewDock"));
    ASSERT_NE(dock, nullptr);
    EXPECT_FALSE(dock->isVisible());
    MenuItem(kViewMenu, QStringLiteral("プレビュー"))->trigger();
    Idle();
    EXPECT_TRUE(dock->isVisible());
    auto* pane = dock->findChild<CPreviewPane*>();
    ASSERT_NE(pane, nullptr);

    ClickRow(0);
    Idle();
    // The text is "~r~ｱｲ", yet there is one run: the colour token makes no run of its own but sets
    // the colour of the one after it.
    ASSERT_EQ(pane->Translation()->Runs().size(), 1u);
    EXPECT_EQ(pane->Translation()->Runs()[0].text, "ｱｲ") << "katakana in the subtitle mode";
    EXPECT_NE(pane->Translation()->Runs()[0].colour, PreviewDefaultColour()) << "in ~r~'s colour";
    EXPECT_TRUE(pane->Original()->isVisible());
    ASSERT_EQ(pane->Original()->Runs().size(), 1u);
    EXPECT_EQ(pane->Original()->Runs()[0].text, "WASTED");

    // It follows an edit of the entry.
    ReplaceAndCommit(EditRow(0), QStringLiteral("A~n~B"));
    // "A~n~B" gives three runs: A, the line break and B. The break is a run of its own, unlike a
    // colour token.
    ASSERT_EQ(pane->Translation()->Runs().size(), 3u);
    EXPECT_EQ(pane->Translation()->Runs()[1].kind, PreviewRun::LineBreak);

    MenuItem(kFileMenu, QStringLiteral("原文ファイルを閉じる"))->trigger();
    Idle();
    EXPECT_FALSE(pane->Original()->isVisible());
}

}  // namespace
