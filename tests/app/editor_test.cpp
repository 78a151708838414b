// SPDX-License-Identifier: MIT
// Browsing and editing in the running program: the table selector, the rows, the
// Japanese subtitle mode and in-place editing, driven by keys, clicks and menus.

#include <QAction>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <string>

#include "app/apptest.h"
#include "doc/mydoc.h"
#include "frame/mainframe.h"
#include "framework/messagebox.h"
#include "resources/resource.h"
#include "view/myview.h"

namespace {

const QString kViewMenu = QStringLiteral("表示(&V)");
const QString kJapaneseItem = QStringLiteral("日本語字幕(&J)");

// File codes 0x80 0x23 0x3E show as ｱｯ｡ in the subtitle mode; 0xB5 shows as ｵ either way.
const std::vector<FixtureTable> kTables = {
    {"MAIN", {{0x0000ABCD, "\x80\x23\x3E"}, {0xFFFFFFFF, "WASTED"}, {0x12345678, "\xB5"}}},
    {"INTRO", {{0x00000001, "Go"}, {0x00000002, "\x8E\x8F"}}},
    {"EMPTY", {}},
};

class EditorTest : public AppTest {
protected:
    void SetUp() override
    {
        m_file = WriteFile(QStringLiteral("edit.gxt"), CanonicalGxt(kTables));
        ASSERT_TRUE(Start({m_file}));
    }

    bool Editing() const { return View()->findChild<QLineEdit*>(QStringLiteral("labelEdit")) != nullptr; }

    std::string Stored(size_t table, size_t entry) const
    {
        return std::string(Doc()->GetTableSet()->Text(table, entry));
    }

    QString m_file;
};

TEST_F(EditorTest, SelectorListsTheTablesAndTheChosenTableIsListed)
{
    EXPECT_EQ(TableNames(), (QStringList{"MAIN", "INTRO", "EMPTY"}));
    EXPECT_EQ(TableCombo()->currentIndex(), 0);
    EXPECT_EQ(Column(0), (QStringList{"ｱｯ｡", "WASTED", "ｵ"}));
    EXPECT_EQ(Column(1), (QStringList{"$0000ABCD", "$FFFFFFFF", "$12345678"}));

    const struct {
        int table;
        QStringList texts;
        QStringList keys;
    } choices[] = {
        {1, {"Go", "ｿﾀ"}, {"$00000001", "$00000002"}},
        {2, {}, {}},
        {0, {"ｱｯ｡", "WASTED", "ｵ"}, {"$0000ABCD", "$FFFFFFFF", "$12345678"}},
    };
    for (const auto& c : choices) {
        SCOPED_TRACE(c.table);
        ChooseTable(c.table);
        EXPECT_EQ(TableCombo()->currentIndex(), c.table);
        EXPECT_EQ(View()->m_nTable, c.table);
        EXPECT_EQ(Column(0), c.texts);
        EXPECT_EQ(Column(1), c.keys);
    }
    EXPECT_FALSE(Doc()->IsModified());
}

TEST_F(EditorTest, SubtitleModeToggleFromTheViewMenuAndTheToolbar)
{
    const struct {
        const char* how;
        std::function<void()> toggle;
    } ways[] = {
        {"View menu", [this] { MenuItem(kViewMenu, kJapaneseItem)->trigger(); }},
        {"toolbar button", [this] { QTest::mouseClick(ToolButton(ID_VIEW_JAPANESE), Qt::LeftButton); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        ChooseTable(1);
        QAction* item = MenuItem(kViewMenu, kJapaneseItem);
        ASSERT_NE(item, nullptr);
        ASSERT_NE(ToolButton(ID_VIEW_JAPANESE), nullptr);
        EXPECT_TRUE(item->isChecked());
        EXPECT_TRUE(ToolButton(ID_VIEW_JAPANESE)->isChecked());
        EXPECT_EQ(Column(0), (QStringList{"Go", "ｿﾀ"}));
        ClickRow(1);

        way.toggle();
        Idle();
        EXPECT_FALSE(View()->m_bJapanese);
        EXPECT_FALSE(item->isChecked());
        EXPECT_FALSE(ToolButton(ID_VIEW_JAPANESE)->isChecked());
        // The same table, listed again as the file holds it: no katakana.
        EXPECT_EQ(TableCombo()->currentIndex(), 1);
        EXPECT_EQ(Column(0), (QStringList{"Go", "誌"}));  // 0x8E 0x8F read as one character
        EXPECT_FALSE(View()->selectionModel()->hasSelection()) << "the listing starts afresh";

        way.toggle();
        Idle();
        EXPECT_TRUE(item->isChecked());
        EXPECT_TRUE(ToolButton(ID_VIEW_JAPANESE)->isChecked());
        EXPECT_EQ(Column(0), (QStringList{"Go", "ｿﾀ"}));
    }
    EXPECT_FALSE(Doc()->IsModified());
}

TEST_F(EditorTest, EnterCommitsTheReverseMappedText)
{
    // Typed through an input method and as key events carrying the text.
    const struct {
        const char* how;
        std::function<void(QLineEdit*)> type;
    } ways[] = {
        {"input method", [](QLineEdit* e) { TypeCommitted(e, QStringLiteral("ｱｲ#")); }},
        {"key events",
         [](QLineEdit* e) {
             for (const QString& ch : {QStringLiteral("ｱ"), QStringLiteral("ｲ"), QStringLiteral("#")}) {
                 QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, ch);
                 QCoreApplication::sendEvent(e, &press);
             }
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        Doc()->SetModifiedFlag(false);
        ChooseTable(1);
        QLineEdit* editor = EditRow(1);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->text(), "ｿﾀ");
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        way.type(editor);
        QTest::keyClick(editor, Qt::Key_Return);
        Idle();

        EXPECT_FALSE(Editing());
        EXPECT_TRUE(Doc()->IsModified());
        EXPECT_EQ(Stored(1, 1), "\x80\x81#");
        EXPECT_EQ(Stored(1, 0), "Go");
        // The row shows what was stored, as the next listing does: # is the file code of ｯ.
        EXPECT_EQ(Column(0), (QStringList{"Go", "ｱｲｯ"}));
        EXPECT_TRUE(m_boxes.Boxes().empty());
        ChooseTable(1);
        EXPECT_EQ(Column(0), (QStringList{"Go", "ｱｲｯ"}));
        Doc()->Undo();  // the file's text again for the next way
    }
}

TEST_F(EditorTest, AnEditEvenOfTheSameTextIsStoredThroughTheMapping)
{
    // 0xB5 shows as ｵ with or without the mapping; mapped back it is the file code 0x84.
    QLineEdit* editor = EditRow(2);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "ｵ");
    QTest::keyClick(editor, Qt::Key_Return);
    Idle();

    EXPECT_TRUE(Doc()->IsModified());
    EXPECT_EQ(Stored(0, 2), "\x84");
}

TEST_F(EditorTest, F2EditsTheTextWhereverTheRowWasClicked)
{
    // A click on the key selects the row as well; the text is what is edited.
    const QRect key = View()->visualRect(View()->model()->index(1, 1));
    QTest::mouseClick(View()->viewport(), Qt::LeftButton, {}, key.center());
    QTest::keyClick(View(), Qt::Key_F2);
    QLineEdit* editor = View()->findChild<QLineEdit*>(QStringLiteral("labelEdit"));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "WASTED");
    ReplaceAndCommit(editor, QStringLiteral("BUSTED"));

    EXPECT_EQ(Stored(0, 1), "BUSTED");
    EXPECT_EQ(Column(1)[1], "$FFFFFFFF");
}

TEST_F(EditorTest, HomeAndEndGoToTheFirstAndLastRow)
{
    ClickRow(1);
    QTest::keyClick(View(), Qt::Key_End);
    EXPECT_EQ(View()->GetSelectedRow(), 2);
    QTest::keyClick(View(), Qt::Key_Home);
    EXPECT_EQ(View()->GetSelectedRow(), 0);
}

TEST_F(EditorTest, EscapeCancelsTheEdit)
{
    QLineEdit* editor = EditRow(0);
    ASSERT_NE(editor, nullptr);
    TypeCommitted(editor, QStringLiteral("ｶﾝｾﾙ"));
    QTest::keyClick(editor, Qt::Key_Escape);
    Idle();

    EXPECT_FALSE(Editing());
    EXPECT_FALSE(Doc()->IsModified());
    EXPECT_EQ(Stored(0, 0), "\x80\x23\x3E");
    EXPECT_EQ(Column(0), (QStringList{"ｱｯ｡", "WASTED", "ｵ"}));
    EXPECT_TRUE(m_boxes.Boxes().empty());
}

// In the subtitle mode a full-width character is made half-width as it is typed, or,
// where it has no half-width form, named in one box while the text stays in its
// editor; with the mode off it is stored as code page 932 has it.
TEST_F(EditorTest, FullWidthCharactersAreMadeHalfWidthOrRefusedWhileTheModeIsOn)
{
    const struct {
        QString typed;
        std::string bytes;  // code page 932, as typed: stored with the mode off
        // With the mode on: the editor's text, the box (none: stored), what is stored
        // and how the row shows it.
        QString converted;
        QString box;
        std::string mapped;
        QString shown;
    } cases[] = {
        {"Ａ", "\x82\x60", "A", "", "A", "A"},
        {"あ", "\x82\xA0", "ｱ", "", "\x80", "ｱ"},
        {"ガー。", "\x83\x4B\x81\x5B\x81\x42", "ｶﾞｰ｡", "", "\x85\xAE\x60\x3E", "ｶﾞｰ｡"},
        {"日", "\x93\xFA", "日", "「日」 は字幕では使えない文字です。修正して下さい。", "", ""},
        {"漢", "\x8A\xBF", "漢", "「漢」 は字幕では使えない文字です。修正して下さい。", "", ""},
        {"ｱ日ｲ日本", "\xB1\x93\xFA\xB2\x93\xFA\x96\x7B", "ｱ日ｲ日本",
         "「日」「本」 は字幕では使えない文字です。修正して下さい。", "", ""},
        // Marks the game has no codes for, also those whose ASCII forms it draws as kana.
        {"「ア」・～＃", "\x81\x75\x83\x41\x81\x76\x81\x45\x81\x60\x81\x94", "｢ｱ｣･～＃",
         "「｢」「｣」「･」「～」「＃」 は字幕では使えない文字です。修正して下さい。", "", ""},
        // The small kana it cannot draw are stored large.
        {"フィ", "\x83\x74\x83\x42", "ﾌｨ", "", "\x9B\x81", "ﾌｲ"},
    };
    for (bool japanese : {true, false}) {
        if (View()->m_bJapanese != japanese)
            Action(ID_VIEW_JAPANESE)->trigger();
        for (const auto& c : cases) {
            SCOPED_TRACE(c.typed.toStdString() + (japanese ? " (mode on)" : " (mode off)"));
            const size_t before = m_boxes.Boxes().size();
            Doc()->SetModifiedFlag(false);
            ChooseTable(0);
            const std::string storedBefore = Stored(0, 1);
            const QString shownBefore = Column(0)[1];
            QLineEdit* editor = EditRow(1);
            ReplaceAndCommit(editor, c.typed);

            QStringList shown;
            for (size_t i = before; i < m_boxes.Boxes().size(); ++i) {
                shown.push_back(m_boxes.Boxes()[i].text);
                EXPECT_EQ(m_boxes.Boxes()[i].caption, "Tekimo");
            }
            const bool refused = japanese && !c.box.isEmpty();
            EXPECT_EQ(shown, refused ? QStringList{c.box} : QStringList{});
            if (refused) {
                ASSERT_TRUE(Editing());
                EXPECT_EQ(editor->text(), c.converted);
                EXPECT_FALSE(Doc()->IsModified());
                EXPECT_EQ(Stored(0, 1), storedBefore);
                QTest::keyClick(editor, Qt::Key_Escape);
                Idle();
                EXPECT_EQ(Column(0)[1], shownBefore);
                continue;
            }
            EXPECT_FALSE(Editing());
            EXPECT_TRUE(Doc()->IsModified());
            EXPECT_EQ(Stored(0, 1), japanese ? c.mapped : c.bytes);
            // The row shows what was stored, the same as the next listing.
            EXPECT_EQ(Column(0)[1], japanese ? c.shown : c.typed);
            ChooseTable(0);
            EXPECT_EQ(Column(0)[1], japanese ? c.shown : c.typed);
        }
    }
}

TEST_F(EditorTest, AnInputMethodsKanaAreMadeHalfWidthAsTheyAreTyped)
{
    QLineEdit* editor = EditRow(1);
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    TypeCommitted(editor, QStringLiteral("ガッコウ"));
    EXPECT_EQ(editor->text(), "ｶﾞｯｺｳ");
    EXPECT_EQ(editor->cursorPosition(), 5);

    // Into the middle: the cursor stays after what was typed.
    editor->setCursorPosition(2);
    TypeCommitted(editor, QStringLiteral("ぱィ"));
    EXPECT_EQ(editor->text(), "ｶﾞﾊﾟｨｯｺｳ");
    EXPECT_EQ(editor->cursorPosition(), 5);
    QTest::keyClicks(editor, "!");
    EXPECT_EQ(editor->text(), "ｶﾞﾊﾟｨ!ｯｺｳ");
    EXPECT_EQ(editor->cursorPosition(), 6);

    // A composition still under way is the input method's, untouched.
    QInputMethodEvent preedit(QStringLiteral("にほん"), {});
    QCoreApplication::sendEvent(editor, &preedit);
    EXPECT_EQ(editor->text(), "ｶﾞﾊﾟｨ!ｯｺｳ");
    TypeCommitted(editor, QStringLiteral("ニホン"));
    EXPECT_EQ(editor->text(), "ｶﾞﾊﾟｨ!ﾆﾎﾝｯｺｳ");

    QTest::keyClick(editor, Qt::Key_Return);
    Idle();
    EXPECT_FALSE(Editing());
    // The game has no code for ｨ: it is stored as ｲ, and the status bar says so.
    EXPECT_EQ(Stored(0, 1), "\x85\xAE\x99\xAF\x81!\x95\x9D\xAD#\x89\x82");
    EXPECT_EQ(Column(0)[1], "ｶﾞﾊﾟｲ!ﾆﾎﾝｯｺｳ");
    EXPECT_EQ(Frame()->Pane(0)->text(), "字幕にない小さい文字を大きい文字にしました: ｨ→ｲ");
    EXPECT_TRUE(m_boxes.Boxes().empty());

    // With the mode off, what is typed stays as it is.
    Action(ID_VIEW_JAPANESE)->trigger();
    editor = EditRow(1);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    TypeCommitted(editor, QStringLiteral("ガ"));
    EXPECT_EQ(editor->text(), "ガ");
}

TEST_F(EditorTest, ACharacterCodePage932CannotHoldIsRefusedAndTheTextStaysInItsEditor)
{
    const struct {
        QString typed;
        QString box;
    } cases[] = {
        {"ｱé", "\"é\" (U+00E9) は保存できない文字です。修正して下さい。"},
        {"😀ｱ", "\"😀\" (U+1F600) は保存できない文字です。修正して下さい。"},
        // Each character once, in the order typed, in one box.
        {"é😀ｱé", "\"é\" (U+00E9)、\"😀\" (U+1F600) は保存できない文字です。修正して下さい。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        const size_t before = m_boxes.Boxes().size();
        QLineEdit* editor = EditRow(0);
        ReplaceAndCommit(editor, c.typed);

        ASSERT_EQ(m_boxes.Boxes().size(), before + 1);
        EXPECT_EQ(m_boxes.Boxes().back().text, c.box);
        EXPECT_EQ(m_boxes.Boxes().back().type & MB_ICONMASK, MB_ICONERROR);
        ASSERT_TRUE(Editing()) << "nothing typed is lost";
        EXPECT_EQ(editor->text(), c.typed);
        EXPECT_TRUE(editor->hasFocus());
        EXPECT_FALSE(Doc()->IsModified());
        EXPECT_EQ(Stored(0, 0), "\x80\x23\x3E");
        EXPECT_EQ(Column(0), (QStringList{"ｱｯ｡", "WASTED", "ｵ"}));
        QTest::keyClick(editor, Qt::Key_Escape);
        Idle();
        EXPECT_FALSE(Editing());
    }

    // Corrected in the editor, the text is stored.
    QLineEdit* editor = EditRow(0);
    ReplaceAndCommit(editor, QStringLiteral("ｱéｲ"));
    ASSERT_TRUE(Editing());
    QTest::keyClick(editor, Qt::Key_Left);
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClick(editor, Qt::Key_Return);
    Idle();
    EXPECT_FALSE(Editing());
    EXPECT_EQ(Stored(0, 0), "\x80\x81");
    EXPECT_EQ(Column(0)[0], "ｱｲ");
}

TEST_F(EditorTest, ATextLongerThanALineEditsDefaultIsTakenWhole)
{
    const QString typed(40000, QChar(u'ｱ'));
    ReplaceAndCommit(EditRow(2), typed);

    EXPECT_TRUE(Doc()->IsModified());
    EXPECT_EQ(Stored(0, 2), std::string(40000, '\x80'));
    EXPECT_EQ(Column(0)[2], typed);
}

TEST_F(EditorTest, AClickOnTheSelectedRowStartsAnEdit)
{
    ClickRow(1);
    EXPECT_FALSE(Editing()) << "the first click only selects";
    ClickRow(1);
    // The edit waits for the double-click time, so that a double click is not taken for two.
    ASSERT_TRUE(QTest::qWaitFor([this] { return Editing(); }, 5000));
    QLineEdit* editor = View()->findChild<QLineEdit*>(QStringLiteral("labelEdit"));
    EXPECT_EQ(editor->text(), "WASTED");
    ReplaceAndCommit(editor, QStringLiteral("BUSTED"));
    EXPECT_EQ(Stored(0, 1), "BUSTED");
}

}  // namespace
