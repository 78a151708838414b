// SPDX-License-Identifier: MIT
// The entry states a GXT file cannot hold, in the running program: 確認済 and 要確認
// from the 編集 menu and their keys, the counts, tint, filter and Ctrl+J that take
// them in, undo, and the file of states beside the translation, read with its open
// and written with every save, damaged or in the way.

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <QTextDocument>

#include <sys/stat.h>

#include <string>

#include "app/apptest.h"
#include "doc/mydoc.h"
#include "frame/mainframe.h"
#include "gxt/fifowriter.h"
#include "resources/resource.h"
#include "view/myview.h"

namespace {

using entrytext::EntryMark;

const QString kEditMenu = QStringLiteral("編集(&E)");
const QString kFileMenu = QStringLiteral("ファイル(&F)");

// MAIN $1 translated, $2 untranslated, $3 has no original; ABC $10 untranslated.
const std::vector<FixtureTable> kTranslation = {
    {"MAIN", {{1, "Hola"}, {2, "WASTED"}, {3, "NEW"}}},
    {"ABC", {{10, "Hi"}}},
};
const std::vector<FixtureTable> kOriginal = {
    {"MAIN", {{1, "Hello"}, {2, "WASTED"}}},
    {"ABC", {{10, "Hi"}}},
};

class StatesTest : public AppTest {
protected:
    void SetUp() override
    {
        m_translation = WriteFile(QStringLiteral("ja.gxt"), CanonicalGxt(kTranslation));
        m_original = WriteFile(QStringLiteral("en.gxt"), CanonicalGxt(kOriginal));
        m_states = m_translation + QStringLiteral(".tekimo");
    }

    void StartWithOriginal()
    {
        ASSERT_TRUE(Start({m_translation, QStringLiteral("--original"), m_original}));
        ASSERT_TRUE(Doc()->HasOriginal());
        Activate();
    }
    void Press(int key, Qt::KeyboardModifiers modifiers)
    {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : Frame(), Qt::Key(key), modifiers);
        Idle();
    }
    void MarkDone() { Press(Qt::Key_D, Qt::ControlModifier | Qt::AltModifier); }
    void MarkReview() { Press(Qt::Key_R, Qt::ControlModifier | Qt::AltModifier); }

    QString CountPane() const { return Frame()->Pane(ID_INDICATOR_TRANSLATED)->text(); }
    QVariant Tint(int row) const { return View()->model()->index(row, 0).data(Qt::BackgroundRole); }
    std::pair<int, long> At() const { return {TableCombo()->currentIndex(), View()->GetSelectedEntry()}; }
    QByteArray States() const { return ReadFile(m_states); }

    QString m_translation;
    QString m_original;
    QString m_states;
};

TEST_F(StatesTest, DoneCountsAsTranslatedAndIsOneUndoStep)
{
    StartWithOriginal();
    QAction* done = Action(ID_EDIT_MARK_DONE);
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(MenuItem(kEditMenu, QStringLiteral("確認済にする\tCtrl+Alt+D")), done);
    EXPECT_EQ(MenuItem(kEditMenu, QStringLiteral("要確認にする\tCtrl+Alt+R")), Action(ID_EDIT_MARK_REVIEW));
    ASSERT_TRUE(done->isCheckable());
    EXPECT_FALSE(done->isEnabled()) << "no entry selected";
    EXPECT_EQ(CountPane(), "翻訳済 1 / 2 · 全体 1 / 3");
    EXPECT_TRUE(Tint(1).isValid());

    ClickRow(1);
    Idle();
    EXPECT_TRUE(done->isEnabled());
    EXPECT_FALSE(done->isChecked());
    MarkDone();
    EXPECT_EQ(Doc()->Mark(0, 1), EntryMark::Done);
    EXPECT_TRUE(done->isChecked());
    EXPECT_EQ(CountPane(), "翻訳済 2 / 2 · 全体 2 / 3");
    EXPECT_EQ(TableNames()[0], "MAIN  2/2");
    EXPECT_FALSE(Tint(1).isValid()) << "done: no longer tinted";
    EXPECT_TRUE(Doc()->IsModified());
    EXPECT_TRUE(Title().contains(u'*'));
    EXPECT_EQ(Doc()->UndoStepName(), "MAIN $00000002 の状態の変更");

    // The toggle: chosen again, the mark goes.
    MarkDone();
    EXPECT_EQ(Doc()->Mark(0, 1), EntryMark::None);
    EXPECT_EQ(CountPane(), "翻訳済 1 / 2 · 全体 1 / 3");
    Doc()->Undo();
    Idle();
    EXPECT_EQ(Doc()->Mark(0, 1), EntryMark::Done);
    Doc()->Undo();
    Idle();
    EXPECT_EQ(Doc()->Mark(0, 1), EntryMark::None);
    EXPECT_EQ(TableNames()[0], "MAIN  1/2");
    EXPECT_FALSE(Doc()->IsModified()) << "undone back to the saved state";
    Doc()->Redo();
    Idle();
    EXPECT_EQ(Doc()->Mark(0, 1), EntryMark::Done);
    EXPECT_EQ(CountPane(), "翻訳済 2 / 2 · 全体 2 / 3");
}

TEST_F(StatesTest, NeedsReviewIsNotDoneHasATintOfItsOwnAndGoesWithAChangedText)
{
    StartWithOriginal();
    const QVariant untranslated = Tint(1);
    ClickRow(0);
    Idle();
    MarkReview();
    EXPECT_EQ(Doc()->Mark(0, 0), EntryMark::NeedsReview);
    EXPECT_TRUE(Action(ID_EDIT_MARK_REVIEW)->isChecked());
    EXPECT_FALSE(Action(ID_EDIT_MARK_DONE)->isChecked());
    EXPECT_EQ(CountPane(), "翻訳済 0 / 2 · 全体 0 / 3");
    const QVariant review = Tint(0);
    ASSERT_TRUE(review.canConvert<QColor>());
    EXPECT_NE(review, untranslated);
    EXPECT_NE(review.value<QColor>(), View()->palette().color(QPalette::Base));

    // One mark at a time: done replaces needs review.
    MarkDone();
    EXPECT_EQ(Doc()->Mark(0, 0), EntryMark::Done);
    MarkReview();
    EXPECT_EQ(Doc()->Mark(0, 0), EntryMark::NeedsReview);

    // The filter and Ctrl+J list and find it beside the untranslated entries.
    Action(ID_VIEW_UNTRANSLATED_ONLY)->trigger();
    Idle();
    EXPECT_EQ(Column(0), (QStringList{"Hola", "WASTED"}));
    Action(ID_VIEW_UNTRANSLATED_ONLY)->trigger();
    Idle();
    ClickRow(2);
    Idle();
    const std::pair<int, long> forward[] = {{1, 0}, {0, 0}, {0, 1}};
    for (const auto& expected : forward) {
        Press(Qt::Key_J, Qt::ControlModifier);
        EXPECT_EQ(At(), expected);
    }

    // A changed text committed is reviewed; the same step undone brings the mark back.
    ClickRow(0);
    Idle();
    ReplaceAndCommit(EditRow(0), QStringLiteral("Holla"));
    EXPECT_EQ(Doc()->Mark(0, 0), EntryMark::None);
    EXPECT_EQ(CountPane(), "翻訳済 1 / 2 · 全体 1 / 3");
    Doc()->Undo();
    Idle();
    EXPECT_EQ(std::string(Doc()->GetTableSet()->Text(0, 0)), "Hola");
    EXPECT_EQ(Doc()->Mark(0, 0), EntryMark::NeedsReview);
    EXPECT_EQ(CountPane(), "翻訳済 0 / 2 · 全体 0 / 3");

    // Without an original the mark still shows.
    Doc()->CloseOriginal();
    Idle();
    EXPECT_EQ(Tint(0), review);
    EXPECT_FALSE(Tint(1).isValid());
}

TEST_F(StatesTest, CommentsAreUndoStepsShownInTheTooltip)
{
    StartWithOriginal();
    const std::string comment = "first line\nsecond, \"quoted\" \\ \t\r\nend";
    Doc()->SetEntryComment(0, 1, comment);
    Idle();
    EXPECT_EQ(Doc()->Comment(0, 1), comment);
    EXPECT_TRUE(Doc()->IsModified());
    EXPECT_EQ(Doc()->UndoStepName(), "MAIN $00000002 のコメントの編集");
    QTextDocument tip;
    tip.setHtml(View()->model()->index(1, 0).data(Qt::ToolTipRole).toString());
    EXPECT_TRUE(tip.toPlainText().contains(QStringLiteral("コメント:"))) << tip.toPlainText().toStdString();
    EXPECT_TRUE(tip.toPlainText().contains(QStringLiteral("first line"))) << tip.toPlainText().toStdString();
    Doc()->Undo();
    EXPECT_TRUE(Doc()->Comment(0, 1).empty());
    EXPECT_FALSE(Doc()->IsModified());
}

TEST_F(StatesTest, SavedBesideTheFileReadWithItsOpenAndWithSaveAsBesideTheNewName)
{
    StartWithOriginal();
    ClickRow(1);
    Idle();
    MarkDone();
    Doc()->SetEntryComment(1, 0, "line one\nline two");
    EXPECT_FALSE(QFile::exists(m_states)) << "written with the save, not before";
    Press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(Doc()->IsModified());
    EXPECT_EQ(States(),
              "tekimo-states 1\nfile ja.gxt\n[MAIN]\n$00000002 done\n[ABC]\n$0000000A comment line one\\nline "
              "two\nend\n");

    const QString copy = Path(QStringLiteral("copy.gxt"));
    m_dialogs.Queue(copy);
    MenuItem(kFileMenu, QStringLiteral("名前を付けて保存(&A)..."))->trigger();
    Idle();
    EXPECT_TRUE(ReadFile(copy + QStringLiteral(".tekimo")).startsWith("tekimo-states 1\nfile copy.gxt\n"));
    Discard();

    // Opened again, the marks count and the comment is there.
    ASSERT_TRUE(Start({m_translation, QStringLiteral("--original"), m_original}));
    EXPECT_EQ(Doc()->Mark(0, 1), EntryMark::Done);
    EXPECT_EQ(Doc()->Comment(1, 0), "line one\nline two");
    EXPECT_EQ(TableNames()[0], "MAIN  2/2");
    EXPECT_FALSE(Doc()->IsModified());
    EXPECT_TRUE(m_boxes.Boxes().empty());

    // Every mark taken away, the file says so rather than keep the old ones.
    Doc()->SetEntryMark(0, 1, EntryMark::None);
    Doc()->SetEntryComment(1, 0, "");
    ASSERT_TRUE(Doc()->DoFileSave());
    EXPECT_EQ(States(), "tekimo-states 1\nfile ja.gxt\nend\n");
}

TEST_F(StatesTest, NoFileOfStatesIsMadeForNoStates)
{
    StartWithOriginal();
    Doc()->SetEntryText(0, 0, "Hallo");
    ASSERT_TRUE(Doc()->DoFileSave());
    EXPECT_FALSE(QFile::exists(m_states));
}

// Each damage is told once, in one box; what can be used is used; the file stays as
// it is until the user saves, and what could not be used goes back into it then.
TEST_F(StatesTest, ADamagedFileIsToldOnceTheRestUsedAndKeptUntilASave)
{
    struct Case {
        const char* name;
        QByteArray file;
        QString told;
        QByteArray keptLine;  // a line not used, written back with the save
    };
    const QByteArray head = "tekimo-states 1\nfile ja.gxt\n[MAIN]\n$00000002 done\n";
    const Case cases[] = {
        {"not UTF-8", head + "$00000001 comment \xff\xfe\nend\n", QStringLiteral("UTF-8 ではありません"),
         "$00000001 comment \xff\xfe"},
        {"cut", head + "$00000001 comm", QStringLiteral("途中で切れています"), "$00000001 comm"},
        {"a table the file lacks", head + "[NOPE]\n$00000005 done\nend\n",
         QStringLiteral("このファイルにないテーブルがあります: NOPE"), "$00000005 done"},
        {"a key the file lacks", head + "$00000099 review\nend\n",
         QStringLiteral("このファイルにないキーがあります: MAIN/$00000099"), "$00000099 review"},
        {"another file's", "tekimo-states 1\nfile other.gxt\n[MAIN]\n$00000002 done\nend\n",
         QStringLiteral("別のファイル other.gxt の状態ファイルです"), "file ja.gxt\n"},  // now this file's
        {"a line of no form", head + "$00000001 done done\nend\n", QStringLiteral("読めない書式です"),
         "$00000001 done done"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(QStringLiteral("ja.gxt.tekimo"), c.file);
        const qsizetype before = m_boxes.Texts().size();
        ASSERT_TRUE(Start({m_translation, QStringLiteral("--original"), m_original}));
        const QStringList told = m_boxes.Texts().mid(before);
        ASSERT_EQ(told.size(), 1);
        EXPECT_TRUE(told[0].contains(c.told)) << told[0].toStdString();
        EXPECT_TRUE(told[0].contains(QDir::toNativeSeparators(m_states)));
        EXPECT_EQ(Doc()->Mark(0, 1), EntryMark::Done) << "the usable state is used";
        EXPECT_EQ(TableNames()[0], "MAIN  2/2");
        EXPECT_FALSE(Doc()->IsModified());

        // An edit is not a save: the file is as it was.
        Doc()->SetEntryText(0, 0, "Hallo");
        EXPECT_EQ(States(), c.file);
        ASSERT_TRUE(Doc()->DoFileSave());
        const QByteArray saved = States();
        EXPECT_TRUE(saved.contains(c.keptLine)) << saved.toStdString();
        EXPECT_TRUE(saved.contains("$00000002 done\n")) << saved.toStdString();
        Discard();
        QFile::remove(m_states);
        WriteFile(QStringLiteral("ja.gxt"), CanonicalGxt(kTranslation));
    }
}

TEST_F(StatesTest, AFolderOrAFifoInItsPlaceIsRefusedAtOnceAndNotWrittenOver)
{
    for (const bool fifo : {false, true}) {
        SCOPED_TRACE(fifo ? "FIFO" : "folder");
        if (fifo)
            ASSERT_EQ(::mkfifo(QFile::encodeName(m_states).constData(), 0600), 0);
        else
            ASSERT_TRUE(QDir().mkdir(m_states));
        const qsizetype before = m_boxes.Texts().size();
        {
            // Should the open wait for a writer, this one comes and the test fails rather than hangs.
            const FifoWriter writer(QFile::encodeName(m_states).toStdString());
            ASSERT_TRUE(Start({m_translation, QStringLiteral("--original"), m_original}));
        }
        ASSERT_EQ(m_boxes.Texts().size(), before + 1);
        EXPECT_TRUE(m_boxes.Texts()[before].contains(QStringLiteral("を読み込めません")))
            << m_boxes.Texts()[before].toStdString();
        EXPECT_EQ(Doc()->GetTableSet()->TableCount(), 2u) << "the translation opens";
        EXPECT_EQ(TableNames()[0], "MAIN  1/2");

        // A save with no states leaves it be; one with states saves the translation and
        // says that the states were not, and the document stays modified.
        Doc()->SetEntryText(0, 0, "Hallo");
        ASSERT_TRUE(Doc()->DoFileSave());
        EXPECT_EQ(m_boxes.Texts().size(), before + 1);
        EXPECT_FALSE(Doc()->IsModified());
        Doc()->SetEntryMark(0, 1, EntryMark::Done);
        Doc()->DoFileSave();
        ASSERT_EQ(m_boxes.Texts().size(), before + 2);
        EXPECT_TRUE(m_boxes.Texts()[before + 1].contains(QStringLiteral("訳文は保存しましたが")))
            << m_boxes.Texts()[before + 1].toStdString();
        EXPECT_TRUE(Doc()->IsModified());
        const QFileInfo there(m_states);
        EXPECT_FALSE(there.isFile());
        EXPECT_TRUE(fifo ? !there.isDir() : there.isDir());
        Discard();
        if (fifo)
            QFile::remove(m_states);
        else
            QDir().rmdir(m_states);
    }
}

}  // namespace
