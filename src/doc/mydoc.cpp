#include "doc/mydoc.h"

#include "app/resources/strings.h"
#include "framework/archive.h"
#include "framework/messagebox.h"

namespace {

// Told once after a load; the texts themselves read as the file has them.
QString UnterminatedTextsWarning(size_t count)
{
    return QStringLiteral("%1 件のテキストに終端がありません。").arg(count);
}

}  // namespace

CMyDoc::CMyDoc() = default;

CMyDoc::~CMyDoc() = default;

void CMyDoc::Serialize(CArchive& ar)
{
    if (ar.IsLoading()) {
        m_pGxt = std::make_unique<GXT>();
        const auto warn = [](const QString& text) { AfxMessageBox(text, MB_OK); };
        if (m_pGxt->Read(ar.GetFile(), [&warn](const std::string& text) { warn(QString::fromStdString(text)); })) {
            UpdateAllViews(nullptr, 0, nullptr);
            if (const size_t open = m_pGxt->UnterminatedTexts())
                warn(UnterminatedTextsWarning(open));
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
