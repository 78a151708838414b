// SPDX-License-Identifier: MIT

#include "app/myapp.h"

#include <QCoreApplication>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QStatusBar>
#include <QVBoxLayout>

#include <cstdio>
#include <cstdlib>
#include <functional>

#include "app/aboutdlg.h"
#include "app/commandline.h"
#include "doc/mydoc.h"
#include "frame/mainframe.h"
#include "framework/filedialog.h"
#include "framework/messagebox.h"
#include "framework/profile.h"
#include "memory/location.h"
#include "resources/menus.h"
#include "resources/resource.h"
#include "resources/settings.h"
#include "resources/strings.h"
#include "view/editorpane.h"
#include "view/filtercommands.h"
#include "view/memorylink.h"
#include "view/memorypane.h"
#include "view/myview.h"
#include "view/previewpane.h"
#include "view/problemspane.h"

namespace {

constexpr int kSavedMessageMs = 4000;
constexpr int kStartNoteMs = 15000;

// The document as the program assembles it: a save is also told in the status bar.
class CSavingDoc final : public CMyDoc {
public:
    bool OnSaveDocument(const QString& path) override
    {
        if (!CMyDoc::OnSaveDocument(path))
            return false;
        if (CFrameWnd* frame = AfxGetMainWnd())
            frame->statusBar()->showMessage(texts::Saved(QFileInfo(path).fileName()), kSavedMessageMs);
        return true;
    }

    void ShowMessage(const QString& text) override
    {
        if (CFrameWnd* frame = AfxGetMainWnd())
            frame->SetMessageText(text);
    }
};

// A dock starts hidden: what it shows is made when it first comes on screen, so
// that the start does not wait for it.
void FillWhenShown(QDockWidget* dock, std::function<QWidget*(QDockWidget*)> make)
{
    QObject::connect(dock, &QDockWidget::visibilityChanged, dock, [dock, make = std::move(make)](bool visible) {
        if (visible && !dock->widget())
            dock->setWidget(make(dock));
    });
}

// The docks' contents, which follow the view (and the problems, the document). The
// editor pane comes and goes with an original, and the problems pane is a view of the
// document from the start; the others are made when first shown.
void AddPanes(CMainFrame& frame, CMyView* view)
{
    auto* editor = new CEditorPane(view, frame.m_wndEditorDock);
    frame.m_wndEditorDock->setWidget(editor);
    QObject::connect(editor, &CEditorPane::OriginalShown, &frame, &CMainFrame::OnOriginalShown);
    FillWhenShown(frame.m_wndPreviewDock, [view, editor](QDockWidget* dock) {
        auto* preview = new CPreviewPane(view, dock);
        QObject::connect(editor, &CEditorPane::Typed, preview, &CPreviewPane::ShowTyped);
        return preview;
    });
    auto* problems = new CProblemsPane(view, frame.m_wndProblemsDock);
    frame.m_wndProblemsDock->setWidget(problems);
    QObject::connect(problems, &CProblemsPane::TitleChanged, frame.m_wndProblemsDock, &QDockWidget::setWindowTitle);
    FillWhenShown(frame.m_wndMemoryDock, [view](QDockWidget* dock) { return new CMemoryPane(view, dock); });
}

}  // namespace

CMyApp::CMyApp() : m_arguments(QCoreApplication::arguments())
{
    OnCommand(ID_APP_ABOUT, [this] { OnAppAbout(); });
}

bool CMyApp::InitInstance()
{
    // Every setting, the recent-file list included, goes to one INI file: beside the
    // program where it may write, else in the user's configuration folder.
    const ProfileLocation profile = LocateProfile(m_strProgramPath, QStringLiteral(TEKIMO_INSTALL_BINDIR),
                                                  QStringLiteral("tekimo"), QStringLiteral("tekimo.ini"));
    AfxGetProfile().SetPath(profile.path);
    // The translation memory follows the same rule, found only when it is first needed.
    CMemoryLink::SetLocation([program = m_strProgramPath.toStdString()] {
        return memory::DefaultMemoryPath(program, TEKIMO_INSTALL_BINDIR,
                                         [](const char* name) { return std::getenv(name); });
    });
    AfxSetAppTitle(LoadResString(AFX_IDS_APP_TITLE));
    AfxSetDocumentFileType({DocString(DocStringIndex::filterName), DocString(DocStringIndex::filterExt)});
    LoadStdProfileSettings(kMaxRecentFiles);

    AddDocTemplate(std::make_unique<CSingleDocTemplate>(
        MainFrameResources(), [] { return std::make_unique<CSavingDoc>(); }, [] { return new CMainFrame(); },
        [](CFrameWnd* frame) {
            // The filter box above the list.
            auto* central = new QWidget(frame);
            auto* view = new CMyView(central);
            auto* column = new QVBoxLayout(central);
            column->setContentsMargins(0, 0, 0, 0);
            column->setSpacing(0);
            column->addWidget(view->GetPart<CFilterCommands>()->Box());
            column->addWidget(view, 1);
            frame->setCentralWidget(central);
            if (auto* main = dynamic_cast<CMainFrame*>(frame))
                AddPanes(*main, view);
            return view;
        }));

    // main has refused what is not understood; an option left here is ignored.
    const EditorCommandLine commandLine = ParseEditorCommandLine(m_arguments, IsJapaneseLocale());
    const QStringList& files = commandLine.files;
    CCommandLineInfo info;
    if (!files.isEmpty()) {
        info.m_nShellCommand = CCommandLineInfo::FileOpen;
        info.m_strFileName = files.first();
    }
    if (files.size() > 1)
        std::fputs(texts::ExtraFilesIgnored(files.first(), files.mid(1), IsJapaneseLocale()).toLocal8Bit().constData(),
                   stderr);
    if (!ProcessShellCommand(info))
        return false;
    // The key names of the last session, without a box if they are gone.
    const QString names = AfxGetProfile().GetProfileString(kSectionSettings, kKeyKeyNames);
    if (auto* doc = dynamic_cast<CMyDoc*>(GetDocTemplate()->GetDocument()); doc && !names.isEmpty())
        doc->LoadKeyNames(names, true);
    // The original named on the command line, in place of the one remembered.
    if (!commandLine.original.isEmpty())
        if (auto* doc = static_cast<CMyDoc*>(GetDocTemplate()->GetDocument()); doc && doc->GetTableSet())
            doc->OpenOriginal(commandLine.original);

    if (m_nCmdShow == SW_SHOWMAXIMIZED)
        m_pMainWnd->showMaximized();
    else
        m_pMainWnd->show();
    m_pMainWnd->DragAcceptFiles(true);

    QStringList notes;
    if (profile.path.isEmpty())
        notes << texts::SettingsUnavailable(QDir::toNativeSeparators(profile.folder));
    if (files.size() > 1)
        notes << texts::OneFileAtATime(QFileInfo(files.first()).fileName());
    if (!notes.isEmpty())
        m_pMainWnd->statusBar()->showMessage(notes.join(u'　'), kStartNoteMs);
    return true;
}

void CMyApp::OnAppAbout()
{
    CAboutDlg dlg(AfxGetMainWidget());
    dlg.exec();
}
