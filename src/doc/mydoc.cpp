#include "doc/mydoc.h"

#include <stdexcept>

#include "app/resources/strings.h"
#include "doc/updatehints.h"
#include "framework/archive.h"
#include "framework/messagebox.h"

CMyDoc::CMyDoc() = default;

CMyDoc::~CMyDoc() = default;

void CMyDoc::Serialize(CArchive& ar)
{
    if (ar.IsLoading()) {
        m_pGxt = std::make_unique<GXT>();
        const auto warn = [](const QString& text) { AfxMessageBox(text, MB_OK); };
        if (m_pGxt->Read(ar.GetFile(), [&warn](const std::string& text) { warn(QString::fromStdString(text)); })) {
            const CShowTableHint first(0);
            UpdateAllViews(nullptr, &first);
            if (const size_t open = m_pGxt->UnterminatedTexts())
                warn(texts::UnterminatedTexts(open));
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

void CMyDoc::SetEntryText(size_t table, size_t entry, std::string_view bytes)
{
    if (!m_pGxt || table >= m_pGxt->TableCount() || entry >= m_pGxt->EntryCount(table))
        throw std::out_of_range("CMyDoc::SetEntryText: no such entry");
    m_pGxt->SetText(table, entry, bytes);
    SetModifiedFlag(true);
    const CEntryChangedHint changed(table, entry);
    UpdateAllViews(nullptr, &changed);
}
