// SPDX-License-Identifier: MIT
// The status panes of the running program: the table on show, the selected row and
// the subtitle mode, as they stand after each idle moment; and the message pane.

#include <QAction>
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include <string>

#include "app/apptest.h"
#include "doc/mydoc.h"
#include "frame/mainframe.h"
#include "resources/resource.h"
#include "resources/strings.h"
#include "view/myview.h"

namespace {

// Text and enabled state are compared together, so a pane with the right text but the wrong state
// fails too.
struct PaneState {
    QString text;
    bool enabled;
    bool operator==(const PaneState&) const = default;
};

// googletest finds this through the argument's namespace and uses it in failure messages. It has
// to stay in the same namespace as PaneState.
void PrintTo(const PaneState& p, std::ostream* os)
{
    *os << '"' << p.text.toStdString() << '"' << (p.enabled ? "" : " (disabled)");
}

const PaneState kBlank{QString(), false};

// The sizes serve the checks: MAIN has enough rows for a two-digit row number, the second name is
// eight characters long, and BIG has 12346 entries so that its last row, 12345, has five digits.
std::vector<FixtureTable> Tables()
{
    FixtureTable main{"MAIN", {}};
    for (uint32_t i = 0; i < 20; ++i)
        main.entries.push_back({i, "text " + std::to_string(i)});
    FixtureTable big{"BIG", {}};
    for (uint32_t i = 0; i < 12346; ++i)
        big.entries.push_back({i, "x"});
    return {main, {"ABCDEFGH", {{1, "eight"}}}, big};
}

class StatusPanesTest : public AppTest {
protected:
    // Returns a value, so the ASSERT macros, which return nothing, cannot be used here. A null
    // pane fails the test through EXPECT_NE, and the empty state then keeps the code from reading
    // through the pointer.
    PaneState Pane(unsigned id) const
    {
        const QLabel* pane = Frame()->Pane(id);
        EXPECT_NE(pane, nullptr) << id;
        return pane ? PaneState{pane->text(), pane->isEnabled()} : PaneState{};
    }
    // The identifiers do not tell what the panes hold: the one for NUM shows the table, KANA the
    // selected row and CAPS the subtitle mode.
    PaneState Table() const { return Pane(ID_INDICATOR_NUM); }
    PaneState Row() const { return Pane(ID_INDICATOR_KANA); }
    PaneState Mode() const { return Pane(ID_INDICATOR_CAPS); }

    void ToggleMode() const
    {
        // The panes follow at the next idle moment, so a check made straight after the trigger
        // could still see the old text.
        Action(ID_VIEW_JAPANESE)->trigger();
        Idle();
    }
};

const PaneState kJapanese{QStringLiteral("日本語字幕"), true};

TEST_F(StatusPanesTest, NoFileLoaded)
{
    ASSERT_TRUE(Start());
    EXPECT_EQ(Table(), kBlank);
    EXPECT_EQ(Row(), kBlank);
    // The mode does not depend on a file: it is on from the start and can be switched with nothing
    // loaded.
    EXPECT_EQ(Mode(), kJapanese);
    EXPECT_EQ(Frame()->Pane(0)->text(), QStringLiteral("レディ"));
    ToggleMode();
    EXPECT_EQ(Mode(), kBlank);
}

TEST_F(StatusPanesTest, FollowLoadSelectionTableAndMode)
{
    ASSERT_TRUE(Start({WriteFile(QStringLiteral("panes.gxt"), CanonicalGxt(Tables()))}));
    EXPECT_EQ(Table(), (PaneState{QStringLiteral("MAIN"), true}));
    EXPECT_EQ(Row(), kBlank) << "a freshly filled list has no selection";
    EXPECT_EQ(Mode(), kJapanese);

    ClickRow(0);
    Idle();
    // Rows count from 0 and are padded on the left to four places.
    EXPECT_EQ(Row(), (PaneState{QStringLiteral("   0"), true}));
    ClickRow(12);
    Idle();
    EXPECT_EQ(Row(), (PaneState{QStringLiteral("  12"), true}));

    ChooseTable(1);
    EXPECT_EQ(Table(), (PaneState{QStringLiteral("ABCDEFGH"), true})) << "eight characters, whole";
    // Choosing another table drops the selection, although a row was selected in the one before.
    EXPECT_EQ(Row(), kBlank);

    ChooseTable(2);
    EXPECT_EQ(Table(), (PaneState{QStringLiteral("BIG"), true}));
    ClickRow(0);
    // Ctrl+End goes to the last row without scrolling through thousands. Its five digits are wider
    // than the padding and must appear whole.
    QTest::keyClick(View(), Qt::Key_End, Qt::ControlModifier);
    Idle();
    EXPECT_EQ(Row(), (PaneState{QStringLiteral("12345"), true}));

    // The toggle lists the table again, without a selection.
    ToggleMode();
    EXPECT_EQ(Mode(), kBlank);
    EXPECT_EQ(Row(), kBlank);
    EXPECT_EQ(Table(), (PaneState{QStringLiteral("BIG"), true}));
    ToggleMode();
    EXPECT_EQ(Mode(), kJapanese);
}

TEST_F(StatusPanesTest, ATableSetWithoutTablesNamesNoTable)
{
    ASSERT_TRUE(Start({WriteFile(QStringLiteral("none.gxt"), CanonicalGxt({}))}));
    // Tells this case from a failed load: the set exists and no box was shown, yet there is no
    // current table whose name the pane could take.
    ASSERT_NE(Doc()->GetTableSet(), nullptr) << "a table set, with no tables in it";
    EXPECT_TRUE(m_boxes.Boxes().empty());
    EXPECT_EQ(Table(), kBlank);
    EXPECT_EQ(Row(), kBlank);
    EXPECT_EQ(Mode(), kJapanese);
}

// The first pane is the message pane: a button's prompt while the pointer rests on it.
TEST_F(StatusPanesTest, MessagePaneShowsPromptsAndReadyAtRest)
{
    ASSERT_TRUE(Start({WriteFile(QStringLiteral("panes.gxt"), CanonicalGxt(Tables()))}));
    Activate();
    QLabel* message = Frame()->Pane(0);
    EXPECT_EQ(message->text(), QStringLiteral("レディ"));
    QToolButton* button = ToolButton(ID_VIEW_JAPANESE);
    ASSERT_NE(button, nullptr);
    QTest::mouseMove(button);
    Idle();
    EXPECT_EQ(message->text(), CommandPrompt(ID_VIEW_JAPANESE));
    // Moving on to the list takes the pointer off the button, and the pane has to return to its
    // text at rest.
    QTest::mouseMove(View()->viewport());
    Idle();
    EXPECT_EQ(message->text(), QStringLiteral("レディ"));
}

}  // namespace
