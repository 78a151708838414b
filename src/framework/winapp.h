// SPDX-License-Identifier: MIT

#pragma once

#include <QMetaObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

#include "framework/cmdtarget.h"
#include "framework/frameresources.h"
#include "framework/placement.h"
#include "framework/recentfilelist.h"

class CDocument;
class CFrameWnd;
class CView;
class QWidget;

// The one document, its frame and its view, made once and reused for every file;
// the frame is built from the program's resources.
class CSingleDocTemplate {
public:
    using DocumentFactory = std::function<std::unique_ptr<CDocument>()>;
    using FrameFactory = std::function<CFrameWnd*()>;       // owned by the template
    using ViewFactory = std::function<CView*(CFrameWnd*)>;  // owned by the frame's widgets

    CSingleDocTemplate(CFrameResources resources, DocumentFactory doc, FrameFactory frame, ViewFactory view);
    ~CSingleDocTemplate();

    // Opens a file, or starts a new document for an empty path. Asks to save a
    // modified document first. Returns null when nothing was opened.
    CDocument* OpenDocumentFile(const QString& path);

    CDocument* GetDocument() const { return m_doc.get(); }

private:
    bool CreateFrame();

    CFrameResources m_resources;
    DocumentFactory m_makeDocument;
    FrameFactory m_makeFrame;
    ViewFactory m_makeView;
    std::unique_ptr<CDocument> m_doc;
    CFrameWnd* m_frame = nullptr;
};

// What the command line asks for: a file to open, or a new document.
struct CCommandLineInfo {
    enum Shell { FileNew, FileOpen };
    Shell m_nShellCommand = FileNew;
    QString m_strFileName;
};

class CWinApp : public CCmdTarget {
public:
    CWinApp();
    ~CWinApp() override;

    virtual bool InitInstance() = 0;
    virtual int ExitInstance();

    // The path of the program's own file; settings live beside it.
    QString m_strProgramPath;
    uint32_t m_nCmdShow = SW_SHOWNORMAL;  // how the main window is first shown
    CFrameWnd* m_pMainWnd = nullptr;

    void AddDocTemplate(std::unique_ptr<CSingleDocTemplate> tmpl) { m_template = std::move(tmpl); }
    CSingleDocTemplate* GetDocTemplate() const { return m_template.get(); }
    CDocument* OpenDocumentFile(const QString& path);

    void LoadStdProfileSettings(int maxMRU);
    void AddToRecentFileList(const QString& path);
    CRecentFileList* GetRecentFileList() const { return m_pRecentFileList.get(); }

    static void ParseCommandLine(CCommandLineInfo& info, const QStringList& arguments);
    bool ProcessShellCommand(const CCommandLineInfo& info);

protected:
    void OnFileNew();
    void OnFileOpen();
    void OnAppExit();
    bool OnOpenRecentFile(unsigned id);

private:
    void WriteRecentFileList();

    std::unique_ptr<CSingleDocTemplate> m_template;
    std::unique_ptr<CRecentFileList> m_pRecentFileList;
    bool m_bStarting = false;                   // in the start's own open
    QMetaObject::Connection m_recentWriteIdle;  // the start's write of the list, waiting for the event loop
};

CWinApp* AfxGetApp();
CFrameWnd* AfxGetMainWnd();
QWidget* AfxGetMainWidget();
