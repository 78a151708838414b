// SPDX-License-Identifier: MIT
// The main window around the document: the recent-file list in the File menu,
// files dropped on the window, the About box and a command grayed between two
// idle passes.

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <cstdint>
#include <functional>

#include "app/aboutdlg.h"
#include "app/apptest.h"
#include "doc/mydoc.h"
#include "doc/updatehints.h"
#include "frame/mainframe.h"
#include "framework/messagebox.h"
#include "framework/whenmodal.h"
#include "resources/resource.h"
#include "view/findstate.h"

namespace {

const QString kFileMenu = QStringLiteral("ファイル(&F)");
const QString kEditMenu = QStringLiteral("編集(&E)");
const QString kHelpMenu = QStringLiteral("ヘルプ(&H)");
const QString kRecentFiles = QStringLiteral("最近使ったファイル");
const QString kRecentSection = QStringLiteral("Recent File List");

class FrameTest : public AppTest {
protected:
    // A small file of its own for each name: one table named after the file.
    QString MakeFile(const QString& name)
    {
        return WriteFile(name + QStringLiteral(".gxt"), CanonicalGxt({{name.toUpper().toStdString(), {{1, "TEXT"}}}}));
    }

    void OpenWithCtrlO(const QString& path)
    {
        m_dialogs.Queue(path);
        Activate();
        QTest::keyClick(Frame(), Qt::Key_O, Qt::ControlModifier);
        Idle();
    }

    // The items of the File menu between its two separators, as the menu shows
    // them once it is opened: text and whether enabled.
    QList<std::pair<QString, bool>> RecentItems() const
    {
        QMenu* menu = Menu(kFileMenu);
        emit menu->aboutToShow();
        // The recent files are the group before the last one, アプリケーションの終了.
        QList<QList<std::pair<QString, bool>>> groups(1);
        for (QAction* action : menu->actions()) {
            if (action->isSeparator())
                groups.push_back({});
            else
                groups.back().push_back({action->text(), action->isEnabled()});
        }
        return groups.size() < 2 ? QList<std::pair<QString, bool>>() : groups[groups.size() - 2];
    }
};

using RecentList = QList<std::pair<QString, bool>>;

TEST_F(FrameTest, RecentFilesShowInTheFileMenuAndTheIni)
{
    ASSERT_TRUE(Start());
    EXPECT_EQ(RecentItems(), (RecentList{{kRecentFiles, false}}));

    QStringList paths;
    for (const char* name : {"a", "b", "c", "d", "e"})
        paths.push_back(MakeFile(QString::fromLatin1(name)));
    for (const QString& path : paths)
        OpenWithCtrlO(path);

    const RecentList newestFirst = {{"&1 e.gxt", true}, {"&2 d.gxt", true}, {"&3 c.gxt", true}, {"&4 b.gxt", true}};
    EXPECT_EQ(RecentItems(), newestFirst);
    EXPECT_EQ(IniValue(kRecentSection, "File1"), paths[4]);
    EXPECT_EQ(IniValue(kRecentSection, "File2"), paths[3]);
    EXPECT_EQ(IniValue(kRecentSection, "File3"), paths[2]);
    EXPECT_EQ(IniValue(kRecentSection, "File4"), paths[1]);
    EXPECT_EQ(IniValue(kRecentSection, "File5"), QString());

    // Choosing one opens it and puts it first.
    MenuItem(kFileMenu, "&3 c.gxt")->trigger();
    Idle();
    EXPECT_EQ(Title(), "c.gxt - Tekimo (GTASA)");
    EXPECT_EQ(TableNames(), QStringList{"C"});
    EXPECT_EQ(RecentItems(),
              (RecentList{{"&1 c.gxt", true}, {"&2 e.gxt", true}, {"&3 d.gxt", true}, {"&4 b.gxt", true}}));

    // The next start reads the list back.
    Quit();
    ASSERT_TRUE(Start());
    EXPECT_EQ(RecentItems(),
              (RecentList{{"&1 c.gxt", true}, {"&2 e.gxt", true}, {"&3 d.gxt", true}, {"&4 b.gxt", true}}));

    // A listed file that has gone is said to be missing and leaves the list.
    ASSERT_TRUE(QFile::remove(paths[3]));
    MenuItem(kFileMenu, "&3 d.gxt")->trigger();
    Idle();
    ASSERT_EQ(m_boxes.Boxes().size(), 1u);
    EXPECT_TRUE(m_boxes.Boxes()[0].text.startsWith(paths[3] + " を開けません。"))
        << m_boxes.Boxes()[0].text.toStdString();
    EXPECT_EQ(RecentItems(), (RecentList{{"&1 c.gxt", true}, {"&2 e.gxt", true}, {"&3 b.gxt", true}}));
    EXPECT_EQ(IniValue(kRecentSection, "File4"), QString());
}

TEST_F(FrameTest, ADroppedFileIsOpened)
{
    const QString a = MakeFile("a");
    const QString b = MakeFile("b");
    ASSERT_TRUE(Start());
    EXPECT_TRUE(Frame()->acceptDrops());

    EXPECT_FALSE(Drop({QUrl("https://example.com/a.gxt")})) << "only local files are taken";
    EXPECT_EQ(Title(), "無題 - Tekimo (GTASA)");

    EXPECT_TRUE(Drop({QUrl::fromLocalFile(a)}));
    EXPECT_EQ(Title(), "a.gxt - Tekimo (GTASA)");
    EXPECT_EQ(TableNames(), QStringList{"A"});
    EXPECT_EQ(Column(0), QStringList{"TEXT"});
    EXPECT_EQ(IniValue(kRecentSection, "File1"), a);

    // A drop replaces the document like any open: a modified one is asked about first.
    ReplaceAndCommit(EditRow(0), QStringLiteral("CHANGED"));
    m_boxes.Queue(IDCANCEL);
    EXPECT_TRUE(Drop({QUrl::fromLocalFile(b)}));
    EXPECT_EQ(m_boxes.Texts(), QStringList{a + " への変更を保存しますか？"});
    EXPECT_EQ(Title(), "a.gxt* - Tekimo (GTASA)");
    EXPECT_TRUE(Doc()->IsModified());

    m_boxes.Queue(IDNO);
    EXPECT_TRUE(Drop({QUrl::fromLocalFile(b)}));
    EXPECT_EQ(Title(), "b.gxt - Tekimo (GTASA)");
    EXPECT_EQ(TableNames(), QStringList{"B"});
}

// The selector is a view of the document of its own: it shows whichever table the
// views are told to show, whoever tells them, and nothing for a table the set lacks.
TEST_F(FrameTest, TheTableSelectorFollowsTheTableTheViewsAreTold)
{
    const QString path =
        WriteFile(QStringLiteral("three.gxt"),
                  CanonicalGxt({{"MAIN", {{1, "M"}}}, {"INTRO", {{2, "I"}}}, {"OUTRO", {{3, "O"}, {4, "P"}}}}));
    ASSERT_TRUE(Start({path}));
    const struct {
        size_t table;
        int selected;
        QStringList texts;
    } cases[] = {
        {2, 2, {"O", "P"}}, {0, 0, {"M"}}, {3, -1, {}}, {1, 1, {"I"}}, {SIZE_MAX, -1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        const CShowTableHint show{c.table};
        Doc()->UpdateAllViews(nullptr, &show);
        EXPECT_EQ(TableCombo()->currentIndex(), c.selected);
        EXPECT_EQ(Column(0), c.texts);
    }
    EXPECT_EQ(TableNames(), (QStringList{"MAIN", "INTRO", "OUTRO"}));
}

TEST_F(FrameTest, TheAboutBoxOpensFromTheHelpMenuAndTheToolbarAndClosesWithEsc)
{
    ASSERT_TRUE(Start());
    const struct {
        const char* how;
        std::function<void()> open;
    } ways[] = {
        {"Help menu", [this] { MenuItem(kHelpMenu, "バージョン情報(&A)...")->trigger(); }},
        {"toolbar", [this] { QTest::mouseClick(ToolButton(ID_APP_ABOUT), Qt::LeftButton); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        QString caption, version;
        bool modal = false;
        WhenModal<CAboutDlg> answer([&](CAboutDlg& dlg) {
            caption = dlg.windowTitle();
            if (auto* label = dlg.findChild<QLabel*>(QStringLiteral("versionLabel")))
                version = label->text();
            modal = dlg.isModal() && dlg.parentWidget() == Frame();
            QTest::keyClick(&dlg, Qt::Key_Escape);
        });
        way.open();  // returns once the box is closed
        EXPECT_EQ(caption, "バージョン情報");
        EXPECT_EQ(version, "Tekimo (GTASA) Ver.1.0.0.2");
        EXPECT_TRUE(modal) << "over the main window";
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

TEST_F(FrameTest, ACommandGrayedSinceTheLastIdlePassIsNotCarriedOutFromItsShortcut)
{
    const QString path = WriteFile(QStringLiteral("two.gxt"), CanonicalGxt({{"MAIN", {{1, "TEXT"}}}, {"EMPTY", {}}}));
    ASSERT_TRUE(Start({path}));
    Activate();
    Idle();
    ASSERT_TRUE(Action(ID_EDIT_FIND)->isEnabled());

    // The list empties and no idle pass follows yet: the shortcut still fires, and
    // the command is asked again before it runs.
    TableCombo()->setFocus();
    QTest::keyClick(TableCombo(), Qt::Key_Down);
    ASSERT_TRUE(Column(0).isEmpty());
    ASSERT_TRUE(Action(ID_EDIT_FIND)->isEnabled());
    QTest::keyClick(Frame(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(AfxGetFindState().m_pDialog, nullptr);
    Idle();
    EXPECT_FALSE(Action(ID_EDIT_FIND)->isEnabled());

    // With rows again, the same shortcut opens the find dialog.
    ChooseTable(0);
    QTest::keyClick(Frame(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_NE(AfxGetFindState().m_pDialog, nullptr);
}

}  // namespace
