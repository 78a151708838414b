// SPDX-License-Identifier: MIT
// The translation memory in the running program: what a commit and an import put into
// it, the dock of suggestions and Ctrl+1 to Ctrl+5, 同じ原文に適用, the memory's menu,
// and a memory that fails, each against a database of the test's own beside the
// program.

#include <QAction>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

#include <unistd.h>

#include <functional>
#include <string>

#include "app/apptest.h"
#include "doc/mydoc.h"
#include "frame/mainframe.h"
#include "memory/location.h"
#include "memory/memory.h"
#include "resources/resource.h"
#include "view/editorpane.h"
#include "view/memorycommands.h"
#include "view/memorylink.h"
#include "view/memorypane.h"
#include "view/myview.h"

namespace {

using memory::Mode;
using memory::TranslationMemory;

// MAIN $1 is translated; $2 and $3 have the same original, untranslated; $4's
// original is near theirs; $5 another, translated.
const std::vector<FixtureTable> kTranslation = {
    {"MAIN", {{1, "\x80\x81"}, {2, "Get in the car"}, {3, "Get in the car"}, {4, "Get in the big car"}, {5, "\x82"}}},
};
// Same keys as the translation, entry by entry. $2, $3 and $4 hold the same bytes on both sides,
// which is what makes them untranslated; $1 and $5 differ and count as translated. The tests'
// counts of 2 and 3 come from this.
const std::vector<FixtureTable> kOriginal = {
    {"MAIN",
     {{1, "Get in the car"}, {2, "Get in the car"}, {3, "Get in the car"}, {4, "Get in the big car"}, {5, "Wasted"}}},
};

// Holds a translation and its original on disk and the helpers to drive the program over them. A
// test that needs a filled or broken database prepares it before it starts the program.
class MemoryTest : public AppTest {
protected:
    // Only writes the two files. Starting is left to the tests, because several of them must first
    // put something at MemoryPath() or replace the files.
    void SetUp() override
    {
        m_translation = WriteFile(QStringLiteral("ja.gxt"), CanonicalGxt(kTranslation));
        m_original = WriteFile(QStringLiteral("en.gxt"), CanonicalGxt(kOriginal));
    }

    QString MemoryPath() const { return Path(QString::fromUtf8(memory::kPortableName)); }
    // Starts with the pair loaded. The ASSERTs leave this helper only, not the test that called
    // it.
    void StartWithOriginal()
    {
        ASSERT_TRUE(Start({m_translation, QStringLiteral("--original"), m_original}));
        ASSERT_TRUE(Doc()->HasOriginal());
        Activate();
    }
    CMemoryCommands* Commands() const { return View()->GetPart<CMemoryCommands>(); }
    CMemoryPane* Pane() const { return qobject_cast<CMemoryPane*>(Frame()->m_wndMemoryDock->widget()); }
    CEditorPane* EditorPane() const { return qobject_cast<CEditorPane*>(Frame()->m_wndEditorDock->widget()); }
    // Every job of the memory done and its answer shown.
    void Settle() const
    {
        // An idle pass on both sides of the wait: what the last action left pending gets its turn
        // before Wait, and the answers that came in meanwhile reach the widgets after it.
        Idle();
        Commands()->Link().Wait();
        Idle();
    }
    // The command is a toggle: called while the dock is visible it would hide it, and the ASSERT
    // would fail. Settling afterwards lets the lookup for the selected entry finish before rows
    // are read.
    void ShowDock()
    {
        Action(ID_VIEW_MEMORY)->trigger();
        ASSERT_TRUE(Frame()->m_wndMemoryDock->isVisible());
        Settle();
    }
    void Select(int row)
    {
        ClickRow(row);
        Settle();
    }
    // The raw bytes in the document's first table, not the text shown, so an expected "\x80\x81"
    // stands for ｱｲ on screen. The copy stays valid when the entry is edited later.
    std::string Stored(size_t entry) const { return std::string(Doc()->GetTableSet()->Text(0, entry)); }
    QString Message() const { return Frame()->Pane(0)->text(); }
    // The pane can own labels that are not in use, so only those shown within it count. The texts
    // are rich text, which is why some tests look for pieces of markup in them.
    QStringList Rows() const
    {
        QStringList out;
        for (QLabel* row : Pane()->Rows())
            if (row->isVisibleTo(Pane()))
                out << row->text();
        return out;
    }
    // The database object lives for this call only, so it is closed again before the program under
    // test opens the same file.
    void Fill(const std::vector<memory::Unit>& units)
    {
        TranslationMemory tm(MemoryPath().toStdString());
        tm.Add(units);
    }
    // A unit whose bytes are in the subtitle mapping and whose origin is another file, so a test
    // can tell the memory's suggestions from the open file's own. A larger time means a newer
    // unit.
    static memory::Unit Subtitled(std::string original, std::string bytes, int64_t when)
    {
        return memory::UnitFromBytes(original, bytes, Mode::Subtitle, {"old.gxt", "MAIN", "$00000009"}, when);
    }

    void ExpectToldOnceAndEditingGoesOn(const QString& words);

    QString m_translation, m_original;
};

// Committing, saving and quitting are the moments at which a database might be made. The file is
// looked for again after Quit, since closing could create it too.
TEST_F(MemoryTest, WithoutAnOriginalAndTheDockHiddenNoDatabaseIsMade)
{
    ASSERT_TRUE(Start({m_translation}));
    Activate();
    ReplaceAndCommit(EditRow(1), QStringLiteral("ｱ"));
    Idle();
    Action(ID_FILE_SAVE)->trigger();
    Idle();
    EXPECT_FALSE(QFile::exists(MemoryPath()));
    Quit();
    EXPECT_FALSE(QFile::exists(MemoryPath()));
}

TEST_F(MemoryTest, ACommitWithAnOriginalGoesIntoTheMemory)
{
    StartWithOriginal();
    // Row 4 is $5, whose original is "Wasted". ｼﾈ is stored as the two bytes 8B 97, and these
    // bytes, not the typed text, are expected in the unit.
    ReplaceAndCommit(EditRow(4), QStringLiteral("ｼﾈ"));
    Settle();
    ASSERT_TRUE(QFile::exists(MemoryPath()));
    TranslationMemory tm(MemoryPath().toStdString());
    const std::vector<memory::Unit> units = tm.Exact("Wasted");
    // One unit only: the old translation "\x82", which the commit replaced, must not have been
    // recorded beside the new one.
    ASSERT_EQ(units.size(), 1u);
    EXPECT_EQ(units[0].bytes, std::optional<std::string>("\x8B\x97"));
    EXPECT_EQ(units[0].mode, Mode::Subtitle);
    EXPECT_EQ(units[0].origin.file, "ja.gxt");
    EXPECT_EQ(units[0].origin.key, "$00000005");
}

TEST_F(MemoryTest, TheDockShowsTheFileFirstThenExactThenNearAndCtrlNumberPutsOneIn)
{
    // Two exact units for $2, one in subtitle bytes and one in kanji that the subtitle mode cannot
    // store, and one near unit. With the file's own $1 this makes four rows: ｱｲ, ｶｷ, 車に乗れ, then
    // the near one.
    Fill({Subtitled("Get in the car", "\x85\x86", 200),
          memory::UnitFromText("Get in the car", "車に乗れ", Mode::Plain, {"kanji.tmx", "", ""}, 100),
          Subtitled("Get in the big car", "\x8A\x8B", 50)});
    StartWithOriginal();
    ShowDock();
    Select(1);  // $2
    const QStringList rows = Rows();
    ASSERT_EQ(rows.size(), 4) << rows.join(u'\n').toStdString();
    EXPECT_TRUE(rows[0].contains(QStringLiteral("Ctrl+1"))) << rows[0].toStdString();
    EXPECT_TRUE(rows[0].contains(QStringLiteral("ｱｲ")));
    EXPECT_TRUE(rows[0].contains(QStringLiteral("このファイル")));
    EXPECT_TRUE(rows[1].contains(QStringLiteral("ｶｷ")));
    EXPECT_TRUE(rows[1].contains(QStringLiteral("old.gxt MAIN $00000009")));
    EXPECT_TRUE(rows[2].contains(QStringLiteral("車に乗れ")));
    EXPECT_TRUE(rows[2].contains(QStringLiteral("字幕では使えない")));
    // A row that cannot be stored keeps its place in the order but shows no shortcut.
    EXPECT_FALSE(rows[2].contains(QStringLiteral("Ctrl+3")));
    // "Get in the car" has 14 characters and "Get in the big car" 18, four of them extra. 14/18 is
    // 0.777, which agrees with 77% when the fraction is cut off.
    EXPECT_TRUE(rows[3].contains(QStringLiteral("77%"))) << rows[3].toStdString();
    // The inserted word may be marked with the space before it or without it; both describe the
    // same difference, so either is accepted.
    EXPECT_TRUE(rows[3].contains(QStringLiteral("#ffd27f\">big")) || rows[3].contains(QStringLiteral("#ffd27f\"> big")))
        << rows[3].toStdString();

    PressKey(Qt::Key_3, Qt::ControlModifier);  // not storable: nothing
    EXPECT_EQ(Stored(1), "Get in the car");
    // Taking a suggestion on a selected row stores it at once, and a single undo must bring the
    // former bytes back.
    PressKey(Qt::Key_2, Qt::ControlModifier);
    EXPECT_EQ(Stored(1), "\x85\x86");
    Action(ID_EDIT_UNDO)->trigger();
    EXPECT_EQ(Stored(1), "Get in the car");

    // Into an open editor, for the user to go on from.
    Select(2);
    QLineEdit* editor = EditRow(2);
    ASSERT_NE(editor, nullptr);
    // The key goes to the open row editor instead of the frame. $2 was undone above, so the file's
    // first suggestion for $3 is again ｱｲ from $1.
    QTest::keyClick(editor, Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(editor->text(), QStringLiteral("ｱｲ"));
}

// The lookup depends on someone being there to show its result. With both panes hidden a selection
// leaves the state at NoEntry and no file appears; showing the dock looks up the entry that is
// already selected.
TEST_F(MemoryTest, WithTheDockAndTheEditorPaneHiddenNothingIsLookedUp)
{
    StartWithOriginal();
    ASSERT_TRUE(Frame()->m_wndEditorDock->isVisible());
    Action(ID_VIEW_EDITOR_PANE)->trigger();
    Idle();
    ASSERT_FALSE(Frame()->m_wndEditorDock->isVisible());
    Select(1);
    EXPECT_EQ(Commands()->GetState(), CMemoryCommands::State::NoEntry);
    EXPECT_FALSE(QFile::exists(MemoryPath()));
    ShowDock();
    EXPECT_EQ(Commands()->GetState(), CMemoryCommands::State::Ready);
    EXPECT_EQ(Rows().size(), 1);  // the file's own $1
    // Hidden again, it follows the selection no more: the editor pane was hidden too.
    Action(ID_VIEW_MEMORY)->trigger();
    Select(2);
    EXPECT_EQ(Commands()->GetState(), CMemoryCommands::State::NoEntry);
}

TEST_F(MemoryTest, TheEditorPaneShowsTheBestAndItsButtonIsCtrl1)
{
    Fill({Subtitled("Wasted", "\x85\x86", 200),
          memory::UnitFromText("Get in the big car", "大きい車に乗れ", Mode::Plain, {"kanji.tmx", "", ""}, 100)});
    StartWithOriginal();
    ASSERT_TRUE(Frame()->m_wndEditorDock->isVisible());
    ASSERT_FALSE(Frame()->m_wndMemoryDock->isVisible());
    // The file's own translation of the same original is the best for $2.
    Select(1);
    // $1 has the same original as $2, so it is a full match and comes before anything in the
    // database.
    EXPECT_TRUE(EditorPane()->Suggestion()->text().contains(QStringLiteral("100%")));
    EXPECT_TRUE(EditorPane()->Suggestion()->text().contains(QStringLiteral("ｱｲ")));
    ASSERT_TRUE(EditorPane()->UseSuggestion()->isVisible());
    ASSERT_TRUE(EditorPane()->UseSuggestion()->isEnabled());
    QTest::mouseClick(EditorPane()->UseSuggestion(), Qt::LeftButton);
    Idle();
    EXPECT_EQ(Stored(1), "\x80\x81");
    EXPECT_EQ(EditorPane()->Translation()->toPlainText(), QStringLiteral("ｱｲ"));
    Action(ID_EDIT_UNDO)->trigger();
    Settle();
    EXPECT_EQ(Stored(1), "Get in the car");

    // One the subtitle mode cannot store: greyed, said so, and no button to press.
    Select(3);
    // For $4 the memory has an exact unit in kanji. It is shown as the best although it cannot be
    // stored, and Ctrl+1 must then do nothing instead of putting in some other suggestion.
    const QString kanji = EditorPane()->Suggestion()->text();
    EXPECT_TRUE(kanji.contains(QStringLiteral("大きい車に乗れ"))) << kanji.toStdString();
    EXPECT_TRUE(kanji.contains(QStringLiteral("color:gray")));
    EXPECT_TRUE(kanji.contains(QStringLiteral("字幕では使えない")));
    EXPECT_FALSE(EditorPane()->UseSuggestion()->isEnabled());
    PressKey(Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(Stored(3), "Get in the big car");

    // Ctrl+1 while typing in the pane puts it into the pane's text, kept with Enter: for
    // $5 the memory's, the file having no other entry of its original.
    Select(4);
    EXPECT_TRUE(EditorPane()->Suggestion()->text().contains(QStringLiteral("ｶｷ")));
    QPlainTextEdit* typing = EditorPane()->Translation();
    // With the focus in the pane, Ctrl+1 has to reach its text box and not the list. The entry
    // keeps "\x82" until Enter commits, unlike the button above, which stores straight away.
    typing->setFocus();
    Idle();
    QTest::keyClick(typing, Qt::Key_1, Qt::ControlModifier);
    Idle();
    EXPECT_EQ(typing->toPlainText(), QStringLiteral("ｶｷ"));
    EXPECT_EQ(Stored(4), "\x82") << "not stored before Enter";
    QTest::keyClick(typing, Qt::Key_Return);
    Idle();
    EXPECT_EQ(Stored(4), "\x85\x86");
}

// An entry needs a non-empty original to be looked up. Row 0 has no partner key in the original
// file and row 1 has a partner with an empty text; both must give the same state, and a commit on
// such an entry must not create the database either.
TEST_F(MemoryTest, TheEditorPaneOpensNoDatabaseForAnEntryWithoutAnOriginal)
{
    // $1 has no original, $2 an empty one.
    m_translation = WriteFile(QStringLiteral("ja.gxt"), CanonicalGxt({{"MAIN", {{1, "\x80"}, {2, "\x81"}}}}));
    m_original = WriteFile(QStringLiteral("en.gxt"), CanonicalGxt({{"MAIN", {{2, ""}, {3, "Three"}}}}));
    StartWithOriginal();
    ASSERT_TRUE(Frame()->m_wndEditorDock->isVisible());
    for (int row : {0, 1}) {
        Select(row);
        EXPECT_EQ(Commands()->GetState(), CMemoryCommands::State::NeedsOriginal) << row;
        EXPECT_TRUE(EditorPane()->Suggestion()->text().isEmpty()) << row;
        EXPECT_FALSE(EditorPane()->UseSuggestion()->isVisible()) << row;
    }
    ReplaceAndCommit(EditRow(0), QStringLiteral("ｱｲ"));
    Settle();
    EXPECT_FALSE(QFile::exists(MemoryPath()));
}

// $1's translation goes to $2 and $3, which share its original, and not to $4, whose original is
// only near. One undo takes both entries back, so the whole command is a single step.
TEST_F(MemoryTest, ApplyToTheSameOriginalIsOneStep)
{
    StartWithOriginal();
    Select(0);
    Action(ID_EDIT_APPLY_SAME_ORIGINAL)->trigger();
    Idle();
    EXPECT_EQ(Stored(1), "\x80\x81");
    EXPECT_EQ(Stored(2), "\x80\x81");
    EXPECT_EQ(Stored(3), "Get in the big car");
    EXPECT_EQ(Message(), QStringLiteral("同じ原文の 2 件に適用しました。"));
    Action(ID_EDIT_UNDO)->trigger();
    EXPECT_EQ(Stored(1), "Get in the car");
    EXPECT_EQ(Stored(2), "Get in the car");
    // An untranslated entry has nothing to give.
    Select(3);
    Idle();
    EXPECT_FALSE(Action(ID_EDIT_APPLY_SAME_ORIGINAL)->isEnabled());
}

// A memory that cannot be used is told once; the translation goes on and is saved.
void MemoryTest::ExpectToldOnceAndEditingGoesOn(const QString& words)
{
    StartWithOriginal();
    // The editor pane's suggestion for the entry selected is the first need of the memory.
    Select(4);
    // %1 takes the cause in words, so the caller's text must match the failure it has set up.
    EXPECT_EQ(Message(), QStringLiteral("翻訳メモリを使えません (%1)。翻訳メモリなしで続けます。").arg(words));
    EXPECT_TRUE(Commands()->MemoryOff());
    ReplaceAndCommit(EditRow(4), QStringLiteral("ｼﾈ"));
    Settle();
    EXPECT_EQ(Stored(4), "\x8B\x97");
    // The file's own suggestions still come.
    ShowDock();
    Select(1);
    // The one row is $1's translation, taken from the open document and therefore there without a
    // database.
    EXPECT_EQ(Rows().size(), 1);
    EXPECT_TRUE(Pane()->Note()->text().contains(QStringLiteral("翻訳メモリを使えません")));
    ReplaceAndCommit(EditRow(3), QStringLiteral("ｻ"));
    Settle();
    // The second half of "told once": a further commit after the failure must not put the message
    // back in the status bar.
    EXPECT_FALSE(Message().contains(QStringLiteral("翻訳メモリ")));
    Action(ID_FILE_SAVE)->trigger();
    Idle();
    EXPECT_FALSE(Doc()->IsModified());
    // Read back from disk, to show that the edit made while the memory was off was really saved.
    EXPECT_EQ(ParseGxt(ReadFile(m_translation))->Text(0, 4), "\x8B\x97");
}

TEST_F(MemoryTest, ADamagedMemoryIsToldOnce)
{
    QFile f(MemoryPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A full block of the same letter: the file exists and has a size, but no database header.
    f.write(QByteArray(4096, 'x'));
    f.close();
    ExpectToldOnceAndEditingGoesOn(QStringLiteral("データベースが壊れています"));
}

TEST_F(MemoryTest, AFolderInTheMemorysPlaceIsToldOnce)
{
    ASSERT_TRUE(QDir().mkdir(MemoryPath()));
    ExpectToldOnceAndEditingGoesOn(QStringLiteral("開けません"));
}

TEST_F(MemoryTest, AReadOnlyMemoryIsToldOnce)
{
    // File modes do not stop root, so the commit below would succeed and no message would come.
    if (geteuid() == 0)
        GTEST_SKIP() << "root may write any file";
    Fill({Subtitled("Wasted", "\x85", 1)});
    ASSERT_TRUE(QFile::setPermissions(MemoryPath(), QFileDevice::ReadOwner));
    StartWithOriginal();
    // A read-only database can still be opened and read, so the message is looked for only after a
    // commit has tried to write.
    ReplaceAndCommit(EditRow(4), QStringLiteral("ｼﾈ"));
    Settle();
    EXPECT_TRUE(Message().contains(QStringLiteral("翻訳メモリを使えません"))) << Message().toStdString();
    EXPECT_EQ(Stored(4), "\x8B\x97");
}

TEST_F(MemoryTest, TheMenuAddsAPairImportsAndExportsTmx)
{
    StartWithOriginal();
    // The two answers are taken in the order queued: the translation first, then the original.
    m_dialogs.Queue(m_translation);
    m_dialogs.Queue(m_original);
    Action(ID_FILE_MEMORY_ADD_PAIR)->trigger();
    Settle();
    // Added are $1 and $5. $2, $3 and $4 equal their originals and are counted as untranslated: 2
    // + 3 makes the five entries.
    EXPECT_EQ(Message(), QStringLiteral("翻訳メモリに 2 件を追加しました (未翻訳 3 件)。"));

    const QString bad =
        WriteFile(QStringLiteral("bad.tmx"), "<?xml version=\"1.0\"?>\n<tmx version=\"1.4\">\n<body>\n<tu>\n</body>\n");
    m_dialogs.Queue(bad);
    Action(ID_FILE_MEMORY_IMPORT)->trigger();
    Settle();
    ASSERT_EQ(m_boxes.Texts().size(), 1) << m_boxes.Texts().join(u'|').toStdString();
    EXPECT_TRUE(m_boxes.Texts()[0].contains(QStringLiteral("bad.tmx の 4 行目: a <tu> before the <header>")))
        << m_boxes.Texts()[0].toStdString();

    const QString good = WriteFile(QStringLiteral("good.tmx"),
                                   "<?xml version=\"1.0\"?>\n<tmx version=\"1.4\"><header srclang=\"en\"/><body>"
                                   "<tu><tuv xml:lang=\"en\"><seg>Busted</seg></tuv>"
                                   "<tuv xml:lang=\"ja\"><seg>ﾀｲﾎ</seg></tuv></tu></body></tmx>\n");
    m_dialogs.Queue(good);
    Action(ID_FILE_MEMORY_IMPORT)->trigger();
    Settle();
    EXPECT_EQ(Message(), QStringLiteral("翻訳メモリに 1 件を読み込みました。"));

    const QString out = Path(QStringLiteral("out.tmx"));
    m_dialogs.Queue(out);
    Action(ID_FILE_MEMORY_EXPORT)->trigger();
    Settle();
    // The two units of the pair and the one imported; the refused file has left nothing behind.
    EXPECT_EQ(Message(), QStringLiteral("翻訳メモリの 3 件を out.tmx に書き出しました。"));
    const QByteArray written = ReadFile(out);
    EXPECT_TRUE(written.contains("<seg>Busted</seg>"));
    EXPECT_TRUE(written.contains("<seg>Wasted</seg>"));
}

}  // namespace
