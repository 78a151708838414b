// SPDX-License-Identifier: MIT
// The entry list's model in the running program, checked by QAbstractItemModelTester
// throughout: an edit refreshes its one row, a listing resets the model.

#include <QAbstractItemModelTester>
#include <QAction>
#include <QLineEdit>
#include <QSignalSpy>

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "app/apptest.h"
#include "doc/mydoc.h"
#include "resources/resource.h"
#include "view/myview.h"

namespace {

// The tester's complaints, which it logs under its own category.
QStringList& ModelTestWarnings()
{
    // The list is reached through a function because a Qt message handler is a plain function
    // pointer and can carry no state of its own. It lives as long as the process, so each test has
    // to clear it.
    static QStringList warnings;
    return warnings;
}

// While this handler is installed, messages of other categories are dropped. The category may be
// null, and it is compared by content, not by pointer.
void RecordModelTestWarnings(QtMsgType, const QMessageLogContext& context, const QString& text)
{
    if (context.category && QByteArray(context.category) == "qt.modeltest")
        ModelTestWarnings().push_back(text);
}

// The fixture puts the model tester and two signal spies on the view's model once the program has
// loaded a file of two tables. Tests then act through the view, the document or the menu and
// compare how many dataChanged and modelReset signals came out. Any complaint of the tester on the
// way fails the test in TearDown.
class EntryModelTest : public AppTest {
protected:
    void SetUp() override
    {
        const QString file = WriteFile(
            QStringLiteral("rows.gxt"),
            CanonicalGxt({{"MAIN", {{1, "\x80\x81"}, {2, "WASTED"}, {3, "Go"}}}, {"OTHER", {{4, "one"}, {5, "two"}}}}));
        ASSERT_TRUE(Start({file}));
        ModelTestWarnings().clear();
        // The handler goes in before the tester is made, because the tester already checks the
        // model in its constructor.
        m_previousHandler = qInstallMessageHandler(RecordModelTestWarnings);
        m_tester = std::make_unique<QAbstractItemModelTester>(View()->model(),
                                                              QAbstractItemModelTester::FailureReportingMode::Warning);
        // The spies start after the file is loaded, so the signals of the first listing are not in
        // their counts.
        m_changed = std::make_unique<QSignalSpy>(View()->model(), &QAbstractItemModel::dataChanged);
        m_reset = std::make_unique<QSignalSpy>(View()->model(), &QAbstractItemModel::modelReset);
    }

    void TearDown() override
    {
        // The tester goes first, while its complaints are still recorded; only then is the earlier
        // handler put back and the list judged.
        m_tester.reset();
        qInstallMessageHandler(m_previousHandler);
        EXPECT_TRUE(ModelTestWarnings().isEmpty()) << ModelTestWarnings().join(u'\n').toStdString();
        AppTest::TearDown();
    }

    // The one row that each dataChanged so far named, as (first row, last row, first column, last column).
    std::vector<std::array<int, 4>> ChangedCells() const
    {
        std::vector<std::array<int, 4>> cells;
        for (const QList<QVariant>& signal : *m_changed) {
            // Row and column are stored in the index itself, so they can still be read after the
            // signal has passed.
            const auto first = signal[0].value<QModelIndex>();
            const auto last = signal[1].value<QModelIndex>();
            cells.push_back({first.row(), last.row(), first.column(), last.column()});
        }
        return cells;
    }

    QtMessageHandler m_previousHandler = nullptr;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
    std::unique_ptr<QSignalSpy> m_changed;
    std::unique_ptr<QSignalSpy> m_reset;
};

TEST_F(EntryModelTest, AnEditRefreshesItsRowAlone)
{
    ReplaceAndCommit(EditRow(1), QStringLiteral("BUSTED"));

    // The four numbers say row 1 to row 1, column 0 to column 0: one signal for one cell.
    EXPECT_EQ(ChangedCells(), (std::vector<std::array<int, 4>>{{1, 1, 0, 0}}));
    EXPECT_EQ(m_reset->count(), 0);
    EXPECT_EQ(Column(0), (QStringList{"ｱｲ", "BUSTED", "Go"}));
    EXPECT_EQ(Doc()->GetTableSet()->Text(0, 1), "BUSTED");
    EXPECT_TRUE(Doc()->IsModified());
}

TEST_F(EntryModelTest, TheDocumentsEditPathRefreshesTheRowOnShow)
{
    // As an undo or an import will change a text: through the document alone.
    Doc()->SetEntryText(0, 2, "\x82\x83");
    EXPECT_EQ(ChangedCells(), (std::vector<std::array<int, 4>>{{2, 2, 0, 0}}));
    EXPECT_EQ(m_reset->count(), 0);
    EXPECT_EQ(Column(0), (QStringList{"ｱｲ", "WASTED", "ｳｴ"}));
    EXPECT_TRUE(Doc()->IsModified());

    // A table not on show: nothing on screen changes until it is listed.
    Doc()->SetEntryText(1, 0, "ONE");
    // The count of 1 is still that of the first edit; the edit in table 1 added none.
    EXPECT_EQ(m_changed->count(), 1);
    EXPECT_EQ(m_reset->count(), 0);
    ChooseTable(1);
    EXPECT_EQ(m_reset->count(), 1);
    EXPECT_EQ(Column(0), (QStringList{"ONE", "two"}));
}

TEST_F(EntryModelTest, ARefusedEditChangesNothing)
{
    // The flag is cleared first so that the check below speaks of the refused edit alone.
    Doc()->SetModifiedFlag(false);
    ReplaceAndCommit(EditRow(0), QStringLiteral("é"));
    EXPECT_EQ(m_changed->count(), 0);
    EXPECT_EQ(m_reset->count(), 0);
    EXPECT_FALSE(Doc()->IsModified());
    EXPECT_EQ(Column(0), (QStringList{"ｱｲ", "WASTED", "Go"}));
}

TEST_F(EntryModelTest, ListingAndClosingResetTheModel)
{
    // The steps build on each other. The subtitle mode stays off after the second, so back in MAIN
    // the bytes 80 81 show as U+0080 and U+F781 and no longer as ｱｲ.
    const struct {
        const char* how;
        std::function<void()> act;
        QStringList texts;
    } steps[] = {
        {"the other table", [this] { ChooseTable(1); }, {"one", "two"}},
        {"the subtitle mode off", [this] { Action(ID_VIEW_JAPANESE)->trigger(); }, {"one", "two"}},
        {"back to MAIN", [this] { ChooseTable(0); }, {QString::fromUtf16(u"\u0080\uF781"), "WASTED", "Go"}},
        {"a new document", [this] { Action(ID_FILE_NEW)->trigger(); }, {}},
    };
    int resets = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.how);
        step.act();
        Idle();
        // Each step must add exactly one reset, so a listing that resets twice fails as surely as
        // one that does not reset.
        EXPECT_EQ(m_reset->count(), ++resets);
        EXPECT_EQ(Column(0), step.texts);
    }
    EXPECT_EQ(m_changed->count(), 0);
}

}  // namespace
