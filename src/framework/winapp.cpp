// SPDX-License-Identifier: MIT

#include "framework/winapp.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QFileInfo>
#include <QScopedValueRollback>

#include "framework/cmdui.h"
#include "framework/document.h"
#include "framework/filedialog.h"
#include "framework/framewnd.h"
#include "framework/ids.h"
#include "framework/profile.h"
#include "framework/view.h"

namespace {
CWinApp* g_app = nullptr;
}

CWinApp* AfxGetApp()
{
    return g_app;
}

CFrameWnd* AfxGetMainWnd()
{
    return g_app ? g_app->m_pMainWnd : nullptr;
}

QWidget* AfxGetMainWidget()
{
    return AfxGetMainWnd();
}

CSingleDocTemplate::CSingleDocTemplate(CFrameResources resources, DocumentFactory doc, FrameFactory frame,
                                       ViewFactory view)
    : m_resources(std::move(resources)), m_makeDocument(std::move(doc)), m_makeFrame(std::move(frame)),
      m_makeView(std::move(view))
{
}

CSingleDocTemplate::~CSingleDocTemplate()
{
    // The view goes with the frame's widgets; it detaches itself from the document.
    if (m_frame)
        m_frame->DestroyWindow();
    delete m_frame;
    m_frame = nullptr;
    m_doc.reset();
}

bool CSingleDocTemplate::CreateFrame()
{
    m_doc = m_makeDocument();
    m_frame = m_makeFrame();
    if (CWinApp* app = AfxGetApp(); app && !app->m_pMainWnd)
        app->m_pMainWnd = m_frame;
    if (!m_frame->LoadFrame(m_resources)) {
        if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == m_frame)
            app->m_pMainWnd = nullptr;
        m_frame->DestroyWindow();
        delete m_frame;
        m_frame = nullptr;
        m_doc.reset();
        return false;
    }
    CView* view = m_makeView(m_frame);
    view->AttachDocument(m_doc.get());
    m_frame->SetActiveView(view);
    m_frame->OnDocumentAttached(m_doc.get());
    return true;
}

CDocument* CSingleDocTemplate::OpenDocumentFile(const QString& path)
{
    if (!m_frame) {
        if (!CreateFrame())
            return nullptr;
    } else if (!m_doc->SaveModified()) {
        return nullptr;
    }

    if (path.isEmpty()) {
        if (!m_doc->OnNewDocument())
            return nullptr;
    } else if (!m_doc->OnOpenDocument(path)) {
        // The views must not go on showing what the failed load dropped.
        if (m_doc->OpenResetContents())
            m_doc->SendInitialUpdate();
        m_frame->UpdateCmdUI();
        return nullptr;
    } else {
        m_doc->SetPathName(path);
    }
    m_doc->SendInitialUpdate();
    m_frame->UpdateCmdUI();
    return m_doc.get();
}

CWinApp::CWinApp()
{
    g_app = this;
    m_strProgramPath = QCoreApplication::applicationFilePath();
    OnCommand(ID_FILE_NEW, [this] { OnFileNew(); });
    OnCommand(ID_FILE_OPEN, [this] { OnFileOpen(); });
    OnCommand(ID_APP_EXIT, [this] { OnAppExit(); });
    for (unsigned i = 0; i < kRecentFileCommandCount; ++i)
        OnCommand(ID_FILE_MRU_FILE1 + i, [this, i] { OnOpenRecentFile(ID_FILE_MRU_FILE1 + i); });
    // The first item stands for the placeholder while the list is empty, which stays grayed.
    OnUpdateCommandUI(ID_FILE_MRU_FILE1, [this](CCmdUI* pCmdUI) {
        pCmdUI->Enable(m_pRecentFileList && !m_pRecentFileList->Files().isEmpty());
    });
}

CWinApp::~CWinApp()
{
    QObject::disconnect(m_recentWriteIdle);
    m_template.reset();
    if (g_app == this)
        g_app = nullptr;
}

int CWinApp::ExitInstance()
{
    if (m_pRecentFileList)
        WriteRecentFileList();
    return 0;
}

CDocument* CWinApp::OpenDocumentFile(const QString& path)
{
    return m_template ? m_template->OpenDocumentFile(path) : nullptr;
}

void CWinApp::LoadStdProfileSettings(int maxMRU)
{
    m_pRecentFileList = std::make_unique<CRecentFileList>(maxMRU);
    m_pRecentFileList->ReadList(AfxGetProfile());
}

void CWinApp::AddToRecentFileList(const QString& path)
{
    if (!m_pRecentFileList)
        return;
    m_pRecentFileList->Add(path);
    // Written at once, so that a crash later in the session loses nothing. The
    // start's file is written once the event loop has been round once, through what
    // waited as the window went up (its first paint among them): the write waits for
    // the disk, and the window would wait for it.
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (!m_bStarting || !dispatcher)
        WriteRecentFileList();
    else if (!m_recentWriteIdle)
        m_recentWriteIdle =
            QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [this, rounds = 0]() mutable {
                if (++rounds == 2)
                    WriteRecentFileList();
            });
    if (m_pMainWnd)
        m_pMainWnd->RebuildRecentFileMenu();
}

void CWinApp::WriteRecentFileList()
{
    QObject::disconnect(m_recentWriteIdle);
    m_recentWriteIdle = {};
    m_pRecentFileList->WriteList(AfxGetProfile());
}

void CWinApp::ParseCommandLine(CCommandLineInfo& info, const QStringList& arguments)
{
    // arguments[0] is the program; the first other word that is not an option names the file.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        if (arg.startsWith(QLatin1Char('-')) && arg.size() > 1)
            continue;
        info.m_nShellCommand = CCommandLineInfo::FileOpen;
        info.m_strFileName = arg;
        return;
    }
}

bool CWinApp::ProcessShellCommand(const CCommandLineInfo& info)
{
    const QScopedValueRollback starting(m_bStarting, true);
    if (info.m_nShellCommand == CCommandLineInfo::FileOpen) {
        if (OpenDocumentFile(info.m_strFileName))
            return true;
        // A file that was read and refused leaves an empty document to work on;
        // one that could not be opened at all ends the start.
        return m_template && m_template->GetDocument() && m_template->GetDocument()->OpenResetContents();
    }
    return OpenDocumentFile(QString()) != nullptr;
}

void CWinApp::OnFileNew()
{
    OpenDocumentFile(QString());
}

void CWinApp::OnFileOpen()
{
    // An edit that cannot be stored stops the open before a file is asked for.
    if (CDocument* doc = m_template ? m_template->GetDocument() : nullptr; doc && !doc->CommitPendingEdits())
        return;
    const auto path = AfxGetFileName(AfxGetMainWidget(), FileDialogKind::Open);
    if (path)
        OpenDocumentFile(*path);
}

void CWinApp::OnAppExit()
{
    if (m_pMainWnd)
        m_pMainWnd->close();
}

bool CWinApp::OnOpenRecentFile(unsigned id)
{
    if (!m_pRecentFileList)
        return false;
    const int index = int(id - ID_FILE_MRU_FILE1);
    const QStringList files = m_pRecentFileList->Files();
    if (index < 0 || index >= files.size())
        return false;
    const QString path = files[index];
    if (OpenDocumentFile(path))
        return true;
    // A recent file that no longer opens leaves the list.
    if (!QFileInfo::exists(path)) {
        m_pRecentFileList->Remove(path);
        m_pRecentFileList->WriteList(AfxGetProfile());
        if (m_pMainWnd)
            m_pMainWnd->RebuildRecentFileMenu();
    }
    return false;
}
