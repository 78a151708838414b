#include "app/myapp.h"

#include <QCoreApplication>

#include "app/aboutdlg.h"
#include "app/resources/menus.h"
#include "app/resources/resource.h"
#include "app/resources/strings.h"
#include "doc/mydoc.h"
#include "frame/mainframe.h"
#include "framework/filedialog.h"
#include "framework/messagebox.h"
#include "framework/profile.h"
#include "view/myview.h"

CMyApp::CMyApp() : m_arguments(QCoreApplication::arguments())
{
    OnCommand(ID_APP_ABOUT, [this] { OnAppAbout(); });
}

bool CMyApp::InitInstance()
{
    // Every setting, the recent-file list included, goes to the INI file beside the program.
    AfxGetProfile().SetPath(IniPathForProgram(m_strProgramPath));
    AfxSetAppTitle(LoadResString(AFX_IDS_APP_TITLE));
    AfxSetDocumentFileType({DocString(DocStringIndex::filterName), DocString(DocStringIndex::filterExt)});
    LoadStdProfileSettings(kMaxRecentFiles);

    AddDocTemplate(std::make_unique<CSingleDocTemplate>(
        MainFrameResources(), [] { return std::make_unique<CMyDoc>(); }, [] { return new CMainFrame(); },
        [](CFrameWnd* frame) {
            auto* view = new CMyView(frame);
            frame->setCentralWidget(view);
            return view;
        }));

    CCommandLineInfo info;
    ParseCommandLine(info, m_arguments);
    if (!ProcessShellCommand(info))
        return false;

    if (m_nCmdShow == SW_SHOWMAXIMIZED)
        m_pMainWnd->showMaximized();
    else
        m_pMainWnd->show();
    m_pMainWnd->DragAcceptFiles(true);
    return true;
}

void CMyApp::OnAppAbout()
{
    CAboutDlg dlg(AfxGetMainWidget());
    dlg.exec();
}
