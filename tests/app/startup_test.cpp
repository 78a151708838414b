// SPDX-License-Identifier: MIT
// Start-up and settings: the command line, and the window placement kept in the
// INI file beside the program from one run to the next.

#include <QAbstractItemModel>
#include <QApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QSettings>
#include <QStatusBar>
#include <QTimer>

#include <functional>
#include <optional>

#include "app/apptest.h"
#include "doc/mydoc.h"
#include "frame/mainframe.h"
#include "framework/placement.h"
#include "view/myview.h"

namespace {

// What the main window showed the first time it was shown.
class FirstShow : public QObject {
public:
    // Filtering on the application catches events of every object, so the frame need not exist
    // yet. Construct this after the QApplication and before the start under test, or the first
    // show is missed.
    FirstShow() { qApp->installEventFilter(this); }
    ~FirstShow() override { qApp->removeEventFilter(this); }

    // Latches at the first show. While it is false, title stays empty and rows stays -1; rows also
    // stays -1 when the active view is no CMyView.
    bool seen = false;
    QString title;
    int rows = -1;

protected:
    // Qt runs the filter before the frame receives the event, so the values are those from before
    // the frame handles its own show. Returning false lets every event go on to its target.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* frame = qobject_cast<CMainFrame*>(watched);
        // Without the check of seen, a later Show would overwrite what the first one recorded.
        if (frame && event->type() == QEvent::Show && !seen) {
            seen = true;
            title = ShownTitle(frame);
            if (auto* view = dynamic_cast<CMyView*>(frame->GetActiveView()))
                rows = view->model()->rowCount();
        }
        return false;
    }
};

class StartupTest : public AppTest {
protected:
    // Reads the INI value afresh at each call, so a test can compare the moments before and after
    // a close. The result is empty when no placement is stored.
    std::optional<WindowPlacement> StoredPlacement() const
    {
        // The value is text, two hex digits to a byte. fromHex skips characters that are not hex
        // digits, so rejecting unusable data is left to FromBytes.
        const QString hex = IniValue(QStringLiteral("Settings"), QStringLiteral("Window"));
        return WindowPlacement::FromBytes(QByteArray::fromHex(hex.toLatin1()));
    }
};

TEST_F(StartupTest, TheCommandLineOpensItsFileBeforeTheWindowIsShown)
{
    const QString sample = WriteFile(QStringLiteral("sample.gxt"), SampleGxt());
    // The first four bytes, "no G", are 6e 6f 20 47; read as a little-endian number they give the
    // 47206f6e expected in the first box below.
    const QString broken = WriteFile(QStringLiteral("broken.gxt"), "no GXT");
    const QString missing = Path(QStringLiteral("missing.gxt"));
    const struct {
        const char* what;
        QStringList args;
        bool runs;
        QString title;  // at the first show
        bool rows;
        QStringList boxes;
    } cases[] = {
        {"no file", {}, true, "無題 - Tekimo (GTASA)", false, {}},
        {"a file", {sample}, true, "sample.gxt - Tekimo (GTASA)", true, {}},
        {"an option and a file", {"-x", sample}, true, "sample.gxt - Tekimo (GTASA)", true, {}},
        // A file that is read and refused leaves an empty document to work on.
        {"a broken file",
         {broken},
         true,
         "無題 - Tekimo (GTASA)",
         false,
         {"GXT::dwMagic = 47206f6e", "ファイルのオープンに失敗しました。"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The boxes add up over the cases, so each case compares only the texts from this index
        // on.
        const size_t before = m_boxes.Boxes().size();
        // A new watcher for each case, in place before Start because the window is shown during
        // it.
        FirstShow shown;
        ASSERT_EQ(Start(c.args), c.runs);
        EXPECT_TRUE(shown.seen);
        EXPECT_EQ(shown.title, c.title);
        EXPECT_EQ(shown.rows > 0, c.rows);
        EXPECT_TRUE(Frame()->isVisible());
        EXPECT_TRUE(Frame()->acceptDrops());
        EXPECT_EQ(m_boxes.Texts().mid(qsizetype(before)), c.boxes);
        Quit();
    }

    // A file that cannot be opened at all ends the start: no window is ever shown.
    FirstShow shown;
    EXPECT_FALSE(Start({missing}));
    EXPECT_FALSE(shown.seen);
    // back() on an empty container is undefined, so the test stops here if no box came.
    ASSERT_FALSE(m_boxes.Boxes().empty());
    EXPECT_TRUE(m_boxes.Boxes().back().text.startsWith(missing + " を開けません。"))
        << m_boxes.Boxes().back().text.toStdString();
}

TEST_F(StartupTest, TheWindowPlacementIsStoredOnCloseAndAppliedAtTheNextStart)
{
    const QRect normal(40, 50, 640, 400);
    const struct {
        const char* state;
        // Runs after the geometry is set, so that the normal rectangle is known before the window
        // changes state.
        std::function<void(QWidget&)> leave;
        uint32_t showCmd;
        bool maximizedNext;
    } cases[] = {
        {"normal", [](QWidget&) {}, SW_SHOWNORMAL, false},
        {"maximized", [](QWidget& w) { w.showMaximized(); }, SW_SHOWMAXIMIZED, true},
        // A minimized window comes back normal.
        {"minimized", [](QWidget& w) { w.showMinimized(); }, SW_SHOWMINIMIZED, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        // Each case starts without a stored value; otherwise the placement of the case before
        // would be found below.
        QFile::remove(IniPath());
        ASSERT_TRUE(Start());
        EXPECT_FALSE(StoredPlacement()) << "written as the window goes, not before";
        Frame()->setGeometry(normal);
        c.leave(*Frame());
        Idle();
        Quit();

        const std::optional<WindowPlacement> stored = StoredPlacement();
        ASSERT_TRUE(stored);
        // The size of the Win32 WINDOWPLACEMENT layout: three 4-byte fields, two 8-byte points and
        // a 16-byte rectangle, 12 + 16 + 16 = 44.
        EXPECT_EQ(stored->length, 44u);
        EXPECT_EQ(stored->showCmd, c.showCmd);
        // The rectangle is the normal one in all three cases, even if the window was maximized or
        // minimized when it closed.
        EXPECT_EQ(stored->NormalRect(), normal);

        // The INI file is kept this time, so this start reads what the Quit above stored.
        ASSERT_TRUE(Start());
        EXPECT_EQ(Frame()->isMaximized(), c.maximizedNext);
        EXPECT_FALSE(Frame()->isMinimized());
        EXPECT_EQ(Frame()->normalGeometry(), normal);
        // A maximized window's geometry is not its normal one, so it is restored before the two
        // are compared.
        if (c.maximizedNext) {
            Frame()->showNormal();
            Idle();
            EXPECT_EQ(Frame()->geometry(), normal) << "restoring gives the rectangle from before";
        } else {
            EXPECT_EQ(Frame()->geometry(), normal);
        }
        Quit();
    }
}

TEST_F(StartupTest, OfTwoFilesTheFirstIsOpenedAndTheStatusBarSaysSo)
{
    const QString first = WriteFile(QStringLiteral("first.gxt"), SampleGxt());
    const QString second = WriteFile(QStringLiteral("second.gxt"), SampleGxt());
    ASSERT_TRUE(Start({first, second}));
    // The document holds the full path, while the message names the file without its folder.
    EXPECT_EQ(Doc()->GetPathName(), first);
    EXPECT_EQ(Frame()->statusBar()->currentMessage(), "一度に開けるファイルは 1 つです。first.gxt を開きました。");
    EXPECT_TRUE(m_boxes.Boxes().empty());
}

TEST_F(StartupTest, TheStartsFileReachesTheRecentListOnDiskOnceTheEventLoopHasGoneRound)
{
    const QString sample = WriteFile(QStringLiteral("sample.gxt"), SampleGxt());
    const QString recent = QStringLiteral("Recent File List");
    // Built by hand rather than with Start, so that the state right after InitInstance can be
    // checked before the event loop runs.
    m_app = std::make_unique<CMyApp>();
    m_app->m_strProgramPath = Path(QStringLiteral("tekimo"));
    // The program's path comes first, as in argv; the file follows it.
    m_app->m_arguments = QStringList{m_app->m_strProgramPath, sample};
    ASSERT_TRUE(m_app->InitInstance());
    EXPECT_EQ(m_app->GetRecentFileList()->Files(), QStringList{sample}) << "the list and its menu at once";
    EXPECT_EQ(IniValue(recent, QStringLiteral("File1")), QString()) << "the window does not wait for the disk";

    // The event loop runs until the value is there, however long a busy machine takes.
    QEventLoop loop;
    QTimer poll;
    // In milliseconds. When it expires the loop ends all the same, and the check after it fails
    // instead of the test hanging.
    QDeadlineTimer deadline(10000);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (IniValue(recent, QStringLiteral("File1")) == sample || deadline.hasExpired())
            loop.quit();
    });
    poll.start(5);
    loop.exec();
    EXPECT_EQ(IniValue(recent, QStringLiteral("File1")), sample);

    // A file opened later is written at once.
    const QString other = WriteFile(QStringLiteral("other.gxt"), SampleGxt());
    ASSERT_TRUE(m_app->OpenDocumentFile(other));
    // Read with no turn of the event loop in between, which shows that this write is not put off.
    // The newest file comes first and moves the start's file to File2.
    EXPECT_EQ(IniValue(recent, QStringLiteral("File1")), other);
    EXPECT_EQ(IniValue(recent, QStringLiteral("File2")), sample);
    Quit();
}

TEST_F(StartupTest, WithoutAFolderForItsSettingsTheProgramRunsWithDefaultsAndSaysSoOnce)
{
    // The program's folder and the configuration folder both lie below a regular file:
    // neither can be written or made, even by root.
    const QString blocker = WriteFile(QStringLiteral("file"), "not a folder");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", (blocker + "/config").toLocal8Bit());
    const QString sample = WriteFile(QStringLiteral("sample.gxt"), SampleGxt());

    m_app = std::make_unique<CMyApp>();
    m_app->m_strProgramPath = blocker + "/bin/tekimo";
    m_app->m_arguments = QStringList{m_app->m_strProgramPath, sample};
    const bool started = m_app->InitInstance();
    // Comes before the variable is restored, so that work put off to the event loop, such as
    // writing the recent list, still meets the blocked folder.
    Idle();
    // Restored before the ASSERT, which would leave the function on failure and pass the changed
    // environment on to later tests.
    qputenv("XDG_CONFIG_HOME", oldConfig);
    ASSERT_TRUE(started);

    EXPECT_EQ(Frame()->statusBar()->currentMessage(),
              "設定フォルダー " + blocker +
                  "/config/tekimo を作成できません。既定の設定で動作し、設定は保存されません。");
    EXPECT_EQ(Doc()->GetPathName(), sample);
    EXPECT_EQ(m_app->GetRecentFileList()->Files(), QStringList{sample});
    EXPECT_TRUE(m_boxes.Boxes().empty()) << "no box for every write that cannot be made";
    Quit();
    // Checked after Quit, since closing is when the placement would otherwise be written.
    EXPECT_FALSE(QFile::exists(IniPath()));
}

TEST_F(StartupTest, AStartThatFailsKeepsTheStoredPlacement)
{
    const QRect normal(40, 50, 640, 400);
    ASSERT_TRUE(Start());
    Frame()->setGeometry(normal);
    // Maximized and with a rectangle of its own, the stored placement can be told from that of an
    // untouched window.
    Frame()->showMaximized();
    Idle();
    Quit();
    const std::optional<WindowPlacement> stored = StoredPlacement();
    // Two empty optionals compare equal, so without this the last check could pass with nothing
    // ever stored.
    ASSERT_TRUE(stored);

    // The frame that was made for the missing file goes unseen and stores what it was given.
    EXPECT_FALSE(Start({Path(QStringLiteral("missing.gxt"))}));
    Discard();
    EXPECT_EQ(StoredPlacement(), stored);
}

}  // namespace
