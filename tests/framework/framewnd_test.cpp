// SPDX-License-Identifier: MIT
// A main frame built from a small resource description of the test's own: the
// framework alone makes the menu, the shortcuts, the prompts, the icon and the
// title from what a program hands it.

#include "framework/framewnd.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>

#include "framework/filedialog.h"
#include "framework/ids.h"
#include "framework/recordingboxes.h"

namespace {

// Feeds CFrameWnd a menu, accelerators, an icon and a string lookup, and checks what it builds
// from them. TestResources makes the description, the fixture loads it into a TestFrame, and the
// tests reach the results through CommandAction, which gives the one QAction that stands for a
// command id. The two ids of the test's own cover a command with a string and a key and one with
// neither. The last test leaves the frame aside and clears the file type that the file dialogs
// use.
constexpr unsigned kCmdShout = 32800;     // a command of the program's own, with a key
constexpr unsigned kCmdNoString = 32801;  // one that the string table does not know

CFrameResources TestResources()
{
    // Static, because the lookup function returned below reads the map after this function has
    // ended. The text before the line break becomes the status prompt and the text after it the
    // tool tip, so "Quits" gives a prompt alone.
    static const std::map<unsigned, QString> strings = {
        {ID_FILE_OPEN, QStringLiteral("Opens a file\nOpen")},
        {ID_APP_EXIT, QStringLiteral("Quits")},
        {kCmdShout, QStringLiteral("Shouts\nShout")},
        {AFX_IDS_IDLEMESSAGE, QStringLiteral("Idle")},
    };
    // The pixmap needs a size, as an icon made from an empty one would be null and the icon check
    // could not succeed.
    QPixmap picture(16, 16);
    picture.fill(Qt::red);
    return {
        QStringLiteral("Test Program"),
        QIcon(picture),
        {
            {QStringLiteral("&File"),
             {
                 {QStringLiteral("&Open...\tCtrl+O"), ID_FILE_OPEN},
                 {QString(), 0, false, true},
                 {QStringLiteral("E&xit"), ID_APP_EXIT},
             }},
            {QStringLiteral("&Tools"),
             {
                 {QStringLiteral("&Shout\tF5"), kCmdShout},
                 {QStringLiteral("&Quiet"), kCmdNoString},
             }},
        },
        {{QKeySequence(Qt::CTRL | Qt::Key_O), ID_FILE_OPEN}, {QKeySequence(Qt::Key_F5), kCmdShout}},
        [](unsigned id) {
            // An unknown id gives an empty string, which is how kCmdNoString comes to have an
            // empty prompt.
            const auto it = strings.find(id);
            return it == strings.end() ? QString() : it->second;
        },
    };
}

// A frame that counts the program's command.
class TestFrame : public CFrameWnd {
public:
    TestFrame()
    {
        // The handler is registered in the constructor, before LoadFrame builds the menu and the
        // shortcuts for the same id.
        OnCommand(kCmdShout, [this] { ++shouts; });
    }
    int shouts = 0;
};

class FrameWndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_frame = std::make_unique<TestFrame>();
        ASSERT_TRUE(m_frame->LoadFrame(TestResources()));
    }

    // Takes the position in the menu bar, counted from 0, and gives the menu that drops down from
    // it.
    QMenu* Menu(int index) const { return m_frame->menuBar()->actions().at(index)->menu(); }

    std::unique_ptr<TestFrame> m_frame;
};

TEST_F(FrameWndTest, MenuItemsAreTheDescribedCommandsWithTheirPrompts)
{
    const struct {
        int menu;
        unsigned id;
        const char* text;
        const char* prompt;
        const char* tooltip;  // empty: Qt shows the item's text
    } cases[] = {
        {0, ID_FILE_OPEN, "&Open...\tCtrl+O", "Opens a file", "Open"},
        {0, ID_APP_EXIT, "E&xit", "Quits", ""},
        {1, kCmdShout, "&Shout\tF5", "Shouts", "Shout"},
        {1, kCmdNoString, "&Quiet", "", ""},
    };
    ASSERT_EQ(m_frame->menuBar()->actions().size(), 2);
    EXPECT_EQ(m_frame->menuBar()->actions().at(0)->text(), "&File");
    EXPECT_EQ(m_frame->menuBar()->actions().at(1)->text(), "&Tools");
    // The separator counts as an action too, so two commands and one separator make three.
    EXPECT_EQ(Menu(0)->actions().size(), 3);
    EXPECT_TRUE(Menu(0)->actions().at(1)->isSeparator());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        QAction* action = m_frame->CommandAction(c.id);
        // The menu must hold the very action that CommandAction returns, so that a change made
        // through one shows in the other.
        EXPECT_TRUE(Menu(c.menu)->actions().contains(action));
        EXPECT_EQ(action->text(), c.text);
        EXPECT_EQ(action->statusTip(), c.prompt);
        // Without a tool tip of its own an action reports one that Qt derives from its text, so an
        // empty entry is not compared.
        if (*c.tooltip) {
            EXPECT_EQ(action->toolTip(), c.tooltip);
        }
    }
}

TEST_F(FrameWndTest, AcceleratorsBecomeShortcutsOfTheirCommands)
{
    EXPECT_EQ(m_frame->CommandAction(ID_FILE_OPEN)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    EXPECT_EQ(m_frame->CommandAction(kCmdShout)->shortcut(), QKeySequence(Qt::Key_F5));
    // Exit has no entry in the accelerator list, so it must be left without a shortcut.
    EXPECT_TRUE(m_frame->CommandAction(ID_APP_EXIT)->shortcut().isEmpty());

    // Qt delivers a window's shortcuts only while that window is active, so the test waits for
    // this before it presses F5.
    m_frame->show();
    m_frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame.get()));
    QTest::keyClick(m_frame.get(), Qt::Key_F5);
    EXPECT_EQ(m_frame->shouts, 1);
}

TEST_F(FrameWndTest, TitleIconAndIdleMessageComeFromTheResources)
{
    EXPECT_EQ(m_frame->windowTitle(), "Test Program");
    EXPECT_FALSE(m_frame->windowIcon().isNull());

    QLabel pane;
    m_frame->AddPane(ID_SEPARATOR, &pane);
    m_frame->SetMessageText(QStringLiteral("busy"));
    EXPECT_EQ(pane.text(), "busy");
    // An empty message does not blank the pane but brings back the idle text, looked up as
    // AFX_IDS_IDLEMESSAGE.
    m_frame->SetMessageText(QString());
    EXPECT_EQ(pane.text(), "Idle");
}

TEST(DocumentFileType, WithoutOneDialogsShowEveryFileAndNamesAreKept)
{
    // The setting is shared by the whole program, and the call hands back the former value. It is
    // put back before the first check, so that a failed ASSERT cannot leave it cleared for the
    // tests that follow.
    const DocumentFileType program = AfxSetDocumentFileType({});
    ScriptedFileDialogs dialogs{"/d/a"};
    const std::optional<QString> name = AfxGetFileName(nullptr, FileDialogKind::Save);
    AfxSetDocumentFileType(program);
    EXPECT_EQ(name, "/d/a");
    ASSERT_EQ(dialogs.Requests().size(), 1u);
    EXPECT_EQ(dialogs.Requests()[0].filter, QString());
}

}  // namespace
