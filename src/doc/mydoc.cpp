#include "doc/mydoc.h"

#include "app/resources/strings.h"
#include "framework/archive.h"
#include "framework/messagebox.h"

CMyDoc::CMyDoc() = default;

CMyDoc::~CMyDoc() = default;

void CMyDoc::Serialize(CArchive& ar)
{
    if (ar.IsLoading()) {
        m_pGxt = std::make_unique<GXT>();
        const auto warn = [](const std::string& text) { AfxMessageBox(QString::fromStdString(text), MB_OK); };
        if (m_pGxt->Read(ar.GetFile(), warn)) {
            UpdateAllViews(nullptr, 0, nullptr);
            return;
        }
        m_pGxt.reset();
        AfxMessageBox(texts::OpenFailed(), MB_ICONERROR);
        // Already told: the open counts as failed, so the broken file is neither
        // named in the title nor kept in the recent-file list.
        AfxThrowUserException();
    }

    if (!m_pGxt) {
        AfxMessageBox(texts::NothingToSave(), MB_ICONERROR);
        AfxThrowUserException();
    }
    m_pGxt->Write(ar.GetFile());
}

bool CMyDoc::OnNewDocument()
{
    if (!CDocument::OnNewDocument())
        return false;
    m_pGxt.reset();
    return true;
}

bool CMyDoc::OnSaveDocument(const QString& path)
{
    if (!m_pGxt) {
        AfxMessageBox(texts::NothingToSave(), MB_ICONERROR);
        return false;
    }
    return CDocument::OnSaveDocument(path);
}
