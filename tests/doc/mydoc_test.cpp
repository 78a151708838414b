// SPDX-License-Identifier: MIT
// CMyDoc on its own, over byte files in memory: what reaches the views after a
// load, and the paths the running program cannot reach (a read error of the byte
// file half-way, a store that gets past the check for a table set).

#include <QString>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <QUndoStack>

#include "app/apptest.h"
#include "doc/mydoc.h"
#include "doc/updatehints.h"
#include "framework/archive.h"
#include "framework/recordingboxes.h"
#include "framework/view.h"
#include "gxt/bytefile.h"

namespace {

// Remembers every update the document sends it.
class RecordingView : public CView {
public:
    void OnUpdate(CView*, const CUpdateHint* hint) override
    {
        const GXT* gxt = static_cast<CMyDoc*>(m_pDocument)->GetTableSet();
        const auto* show = dynamic_cast<const CShowTableHint*>(hint);
        hints.push_back(show ? long(show->m_nTable) : -1);
        if (const auto* entry = dynamic_cast<const CShowEntryHint*>(hint))
            shown.push_back({entry->m_nTable, entry->m_nEntry});
        tables.push_back(gxt ? int(gxt->TableCount()) : -1);
        if (const auto* changed = dynamic_cast<const CEntryChangedHint*>(hint))
            changes.push_back(
                {changed->m_nTable, changed->m_nEntry, std::string(gxt->Text(changed->m_nTable, changed->m_nEntry))});
    }
    struct Change {
        size_t table, entry;
        std::string text;  // the entry's text when the view heard of the change
        bool operator==(const Change&) const = default;
    };
    std::vector<long> hints;  // the table each update asks to show; -1: another kind of update
    std::vector<int> tables;  // the tables of the set on show at each update; -1: none
    std::vector<Change> changes;
    std::vector<std::pair<size_t, size_t>> shown;  // the entries each CShowEntryHint brings into sight
};

// A byte file in memory whose reads fail once they reach a given offset.
class FailingFile : public MemoryFile {
public:
    FailingFile(std::vector<uint8_t> bytes, uint64_t failAt) : MemoryFile(std::move(bytes)), m_failAt(failAt) {}
    size_t Read(void* buffer, size_t count) override
    {
        if (GetPosition() + count > m_failAt)
            throw FileError(FileError::Op::Read, "broken.gxt", EIO, "read failed");
        return MemoryFile::Read(buffer, count);
    }

private:
    uint64_t m_failAt;
};

// Two tables: MAIN (one entry) and EXTRA, laid out as the writer does.
std::vector<uint8_t> TwoTables()
{
    const QByteArray bytes = CanonicalGxt({{"MAIN", {{0x1234, "TEXT"}}}, {"EXTRA", {{0x1234, "TEXT"}}}});
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

class MyDocTest : public ::testing::Test {
protected:
    void SetUp() override { m_view.AttachDocument(&m_doc); }
    void TearDown() override { m_view.AttachDocument(nullptr); }

    RecordingBoxes m_boxes;
    CMyDoc m_doc;
    RecordingView m_view;
};

TEST_F(MyDocTest, ALoadShowsTableZeroOfTheNewSet)
{
    MemoryFile file(TwoTables());
    CArchive ar(file, CArchive::load);
    m_doc.Serialize(ar);

    ASSERT_NE(m_doc.GetTableSet(), nullptr);
    EXPECT_EQ(m_view.hints, std::vector<long>{0});
    EXPECT_EQ(m_view.tables, std::vector<int>{2});
    EXPECT_TRUE(m_boxes.Boxes().empty());
}

TEST_F(MyDocTest, AReadErrorHalfWayPassesOutAndNoViewIsShownThePartSet)
{
    const std::vector<uint8_t> bytes = TwoTables();
    MemoryFile first(bytes);
    CArchive load(first, CArchive::load);
    m_doc.Serialize(load);
    m_view.hints.clear();

    FailingFile broken(bytes, bytes.size() - 8);
    CArchive again(broken, CArchive::load);
    EXPECT_THROW(m_doc.Serialize(again), FileError);
    // The framework tells the user; the document shows nothing of its own.
    EXPECT_TRUE(m_boxes.Boxes().empty());
    EXPECT_TRUE(m_view.hints.empty());

    // The framework's reset then drops what was read.
    ASSERT_TRUE(m_doc.OnNewDocument());
    EXPECT_EQ(m_doc.GetTableSet(), nullptr);
}

TEST_F(MyDocTest, AStoreWithNoTableSetWritesNothing)
{
    MemoryFile file;
    CArchive ar(file, CArchive::store);
    EXPECT_THROW(m_doc.Serialize(ar), CUserException);  // told already: no second box
    EXPECT_TRUE(file.bytes().empty());
    EXPECT_EQ(m_boxes.Texts(), QStringList{QStringLiteral("保存するデータがありません。")});
}

TEST_F(MyDocTest, AnEntrysTextChangesThroughTheDocumentWhichNamesIt)
{
    MemoryFile file(TwoTables());
    CArchive ar(file, CArchive::load);
    m_doc.Serialize(ar);
    m_view.hints.clear();
    ASSERT_FALSE(m_doc.IsModified());

    m_doc.SetEntryText(1, 0, "NEW");
    EXPECT_EQ(m_doc.GetTableSet()->Text(1, 0), "NEW");
    EXPECT_EQ(m_doc.GetTableSet()->Text(0, 0), "TEXT");
    EXPECT_TRUE(m_doc.IsModified());
    EXPECT_EQ(m_view.hints, std::vector<long>{-1});
    EXPECT_EQ(m_view.changes, (std::vector<RecordingView::Change>{{1, 0, "NEW"}}));

    // No such entry: nothing is stored, marked or told.
    m_doc.SetModifiedFlag(false);
    EXPECT_THROW(m_doc.SetEntryText(0, 1, "X"), std::out_of_range);
    EXPECT_THROW(m_doc.SetEntryText(2, 0, "X"), std::out_of_range);
    EXPECT_FALSE(m_doc.IsModified());
    EXPECT_EQ(m_view.changes.size(), 1u);

    ASSERT_TRUE(m_doc.OnNewDocument());
    EXPECT_THROW(m_doc.SetEntryText(0, 0, "X"), std::out_of_range);
}

class MyDocUndoTest : public MyDocTest {
protected:
    void SetUp() override
    {
        MyDocTest::SetUp();
        MemoryFile file(TwoTables());
        CArchive ar(file, CArchive::load);
        m_doc.Serialize(ar);
        m_doc.SetModifiedFlag(false);
        m_view.hints.clear();
    }

    std::string Text(size_t table, size_t entry) const { return std::string(m_doc.GetTableSet()->Text(table, entry)); }
    using Change = RecordingView::Change;
};

TEST_F(MyDocUndoTest, EachEditIsAStepThatUndoesAndRedoesAndShowsItsEntry)
{
    EXPECT_FALSE(m_doc.CanUndo());
    EXPECT_FALSE(m_doc.CanRedo());
    m_doc.SetEntryText(1, 0, "ONE");
    m_doc.SetEntryText(0, 0, "TWO");
    EXPECT_TRUE(m_view.shown.empty()) << "an edit is made where the user looks";
    EXPECT_EQ(m_doc.UndoStepName(), QStringLiteral("MAIN $00001234 の編集"));

    m_doc.Undo();
    EXPECT_EQ(Text(0, 0), "TEXT");
    EXPECT_EQ(Text(1, 0), "ONE");
    EXPECT_EQ(m_doc.UndoStepName(), QStringLiteral("EXTRA $00001234 の編集"));
    EXPECT_EQ(m_doc.RedoStepName(), QStringLiteral("MAIN $00001234 の編集"));
    m_doc.Undo();
    EXPECT_EQ(Text(1, 0), "TEXT");
    EXPECT_FALSE(m_doc.CanUndo());
    EXPECT_FALSE(m_doc.IsModified()) << "back at the state as loaded";
    m_doc.Redo();
    EXPECT_EQ(Text(1, 0), "ONE");
    EXPECT_TRUE(m_doc.IsModified());

    // Every change told as it happened, the entry brought into sight after it.
    EXPECT_EQ(m_view.changes,
              (std::vector<Change>{{1, 0, "ONE"}, {0, 0, "TWO"}, {0, 0, "TEXT"}, {1, 0, "TEXT"}, {1, 0, "ONE"}}));
    EXPECT_EQ(m_view.shown, (std::vector<std::pair<size_t, size_t>>{{0, 0}, {1, 0}, {1, 0}}));
}

TEST_F(MyDocUndoTest, TheModifiedFlagFollowsTheSavedState)
{
    m_doc.SetEntryText(0, 0, "A");
    m_doc.SetEntryText(0, 0, "B");
    m_doc.SetModifiedFlag(false);  // what a save does
    EXPECT_FALSE(m_doc.IsModified());
    m_doc.Undo();
    EXPECT_TRUE(m_doc.IsModified()) << "the file on disk holds B";
    m_doc.Undo();
    EXPECT_TRUE(m_doc.IsModified());
    m_doc.Redo();
    m_doc.Redo();
    EXPECT_FALSE(m_doc.IsModified());

    // A new step after an undo: the saved state cannot come back.
    m_doc.Undo();
    m_doc.SetEntryText(0, 0, "C");
    EXPECT_TRUE(m_doc.IsModified());
    m_doc.Undo();
    EXPECT_TRUE(m_doc.IsModified());
    m_doc.Redo();
    EXPECT_EQ(Text(0, 0), "C");
}

TEST_F(MyDocUndoTest, TheSameTextAgainIsNoStep)
{
    m_doc.SetEntryText(0, 0, "TEXT");
    m_doc.SetEntryTexts({{0, 0, "TEXT"}, {1, 0, "TEXT"}}, QStringLiteral("import"));
    EXPECT_FALSE(m_doc.CanUndo());
    EXPECT_FALSE(m_doc.IsModified());
    EXPECT_TRUE(m_view.changes.empty());
}

TEST_F(MyDocUndoTest, ABatchIsOneStepAndTheLaterEditOfAnEntryCounts)
{
    m_doc.SetEntryTexts({{1, 0, "X"}, {0, 0, "Y"}, {1, 0, "Z"}}, QStringLiteral("すべて置換 (2 件)"));
    EXPECT_EQ(Text(0, 0), "Y");
    EXPECT_EQ(Text(1, 0), "Z");
    EXPECT_EQ(m_doc.UndoStack().count(), 1);
    EXPECT_EQ(m_doc.UndoStepName(), QStringLiteral("すべて置換 (2 件)"));
    EXPECT_EQ(m_view.changes, (std::vector<Change>{{1, 0, "Z"}, {0, 0, "Y"}}));

    m_doc.Undo();
    EXPECT_EQ(Text(0, 0), "TEXT");
    EXPECT_EQ(Text(1, 0), "TEXT");
    EXPECT_FALSE(m_doc.IsModified());
    EXPECT_EQ(m_view.shown, (std::vector<std::pair<size_t, size_t>>{{1, 0}})) << "its first entry";
    m_doc.Redo();
    EXPECT_EQ(Text(1, 0), "Z");
}

TEST_F(MyDocUndoTest, ABatchWithAnEntryThatIsNotThereChangesNothing)
{
    EXPECT_THROW(m_doc.SetEntryTexts({{0, 0, "X"}, {0, 1, "Y"}}, QStringLiteral("x")), std::out_of_range);
    EXPECT_THROW(m_doc.SetEntryTexts({{0, 0, "X"}, {5, 0, "Y"}}, QStringLiteral("x")), std::out_of_range);
    EXPECT_EQ(Text(0, 0), "TEXT");
    EXPECT_FALSE(m_doc.CanUndo());
    EXPECT_FALSE(m_doc.IsModified());
    EXPECT_TRUE(m_view.changes.empty());
}

TEST_F(MyDocUndoTest, AnotherFileOrANewDocumentForgetsEveryStep)
{
    m_doc.SetEntryText(0, 0, "A");
    m_doc.Undo();
    ASSERT_TRUE(m_doc.CanRedo());
    MemoryFile file(TwoTables());
    m_doc.DeleteContents();  // as an open does first
    CArchive ar(file, CArchive::load);
    m_doc.Serialize(ar);
    EXPECT_FALSE(m_doc.CanUndo());
    EXPECT_FALSE(m_doc.CanRedo());

    m_doc.SetEntryText(0, 0, "B");
    ASSERT_TRUE(m_doc.OnNewDocument());
    EXPECT_FALSE(m_doc.CanUndo());
    EXPECT_FALSE(m_doc.IsModified());
}

}  // namespace
