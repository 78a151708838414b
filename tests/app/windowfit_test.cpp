// SPDX-License-Identifier: MIT
// The main window on a small screen at Qt's scale factor 2: 1280x800 pixels, 640x400
// for the window. Its own executable, since the screen and the scale are set before
// Qt starts.

#include <QDockWidget>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QStatusBar>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "app/apptest.h"
#include "doc/mydoc.h"
#include "frame/mainframe.h"
#include "framework/placement.h"
#include "framework/profile.h"

namespace {

// Before the test environment makes the QApplication.
const bool kScreenSet = [] {
    // The process id keeps two runs at the same time from writing one file. It also lets the exit
    // handler build the same path again, since std::atexit takes a plain function pointer and so a
    // lambda without captures.
    const std::filesystem::path config =
        std::filesystem::temp_directory_path() / ("tekimo-screen-" + std::to_string(getpid()) + ".json");
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // Qt can read the file.
    std::ofstream(config) << R"({"screens":[{"name":"small","x":0,"y":0,"width":1280,"height":800,)"
                             R"("logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})";
    // Qt reads both variables while the application object is constructed. The last argument, 1,
    // replaces values inherited from the caller's environment.
    setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config.string()).c_str(), 1);
    setenv("QT_SCALE_FACTOR", "2", 1);
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove(
            std::filesystem::temp_directory_path() / ("tekimo-screen-" + std::to_string(getpid()) + ".json"), ignored);
    });
    // The value only gives the lambda something to initialise, which makes it run before main.
    return true;
}();

class WindowFitTest : public AppTest {
protected:
    // The whole window, frame and status bar, lies on the screen's available area.
    void ExpectOnScreen() const
    {
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        // On a screen of another size the checks below would prove nothing. An ASSERT in a helper
        // ends only the helper, not the test that called it.
        ASSERT_EQ(available.size(), QSize(640, 400)) << "the small screen at scale 2";
        EXPECT_TRUE(available.contains(Frame()->frameGeometry()))
            << Frame()->frameGeometry().width() << "x" << Frame()->frameGeometry().height();
        QStatusBar* bar = Frame()->statusBar();
        ASSERT_TRUE(bar->isVisible());
        const QRect shown(bar->mapToGlobal(QPoint(0, 0)), bar->size());
        EXPECT_TRUE(available.contains(shown)) << "status bar at " << shown.y() << "+" << shown.height();
    }

    void StorePlacement(const QRect& rect) const
    {
        WindowPlacement p;
        // The right and bottom edges are left plus width and top plus height. QRect::right() is
        // one less: for a left of 100 and a width of 1600 this stores 1700, not 1699.
        p.left = rect.left();
        p.top = rect.top();
        p.right = rect.left() + rect.width();
        p.bottom = rect.top() + rect.height();
        AfxGetProfile().SetPath(IniPath());
        AfxGetProfile().WriteProfileBinary(kSectionSettings, kKeyWindow, p.ToBytes());
    }
};

TEST_F(WindowFitTest, TheDefaultSizeIsShrunkToTheScreen)
{
    ASSERT_TRUE(kScreenSet);
    ASSERT_TRUE(Start());
    ExpectOnScreen();
}

TEST_F(WindowFitTest, AStoredPlacementOfALargerScreenIsClampedToThisOne)
{
    // The first rectangle is larger than the 640x400 screen. The second would fit by size but
    // starts at 900,700, beyond it, and the third starts above and to the left of it. The last two
    // must therefore keep their size and only move.
    for (const QRect& stored : {QRect(100, 100, 1600, 1200), QRect(900, 700, 600, 300), QRect(-300, -200, 620, 300)}) {
        SCOPED_TRACE(stored.x());
        StorePlacement(stored);
        ASSERT_TRUE(Start());
        ExpectOnScreen();
        // What fitted is kept: the size where it fits.
        if (stored.width() <= 640 && stored.height() <= 300)
            EXPECT_EQ(Frame()->size(), stored.size());
        Discard();
    }
}

TEST_F(WindowFitTest, WithAnOriginalAndItsEditorPaneTheWindowStillFits)
{
    const QByteArray gxt = CanonicalGxt({{"MAIN", {{1, "~r~Hello ~n~world"}, {2, "Two"}}}});
    const QString translation = WriteFile(QStringLiteral("ja.gxt"), gxt);
    const QString original = WriteFile(QStringLiteral("en.gxt"), gxt);
    // Twice the screen in each direction, so the window has to shrink while the editor pane also
    // takes its room.
    StorePlacement(QRect(0, 0, 1280, 800));
    ASSERT_TRUE(Start({translation, QStringLiteral("--original"), original}));
    ASSERT_TRUE(Doc()->HasOriginal());
    EXPECT_TRUE(Frame()->m_wndEditorDock->isVisible());
    ExpectOnScreen();
}

}  // namespace
