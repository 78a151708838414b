#include "doc/mydoc.h"

#include <QFileInfo>

#include <stdexcept>

#include "app/resources/resource.h"
#include "app/resources/strings.h"
#include "doc/updatehints.h"
#include "framework/archive.h"
#include "framework/cmdui.h"
#include "framework/filedialog.h"
#include "framework/filememory.h"
#include "framework/messagebox.h"
#include "framework/profile.h"
#include "framework/winapp.h"
#include "text/tokencheck.h"

namespace {

const CFileMemory& FileMemory()
{
    static const CFileMemory memory(kSectionFileMemory, {kKeyOriginal, kKeyTable, kKeyRow}, kMaxRememberedFiles);
    return memory;
}

}  // namespace

CMyDoc::CMyDoc()
{
    OnCommand(ID_FILE_OPEN_ORIGINAL, [this] { OnFileOpenOriginal(); });
    OnUpdateCommandUI(ID_FILE_OPEN_ORIGINAL, [this](CCmdUI* ui) { ui->Enable(m_pGxt != nullptr); });
    OnCommand(ID_FILE_CLOSE_ORIGINAL, [this] { CloseOriginal(); });
    OnUpdateCommandUI(ID_FILE_CLOSE_ORIGINAL, [this](CCmdUI* ui) { ui->Enable(HasOriginal()); });
}

void CMyDoc::OnFileOpenOriginal()
{
    // The dialog starts at the original open now, else beside the translation.
    const QString start = m_strOriginalPath.isEmpty() ? QFileInfo(GetPathName()).path() : m_strOriginalPath;
    if (const auto path = AfxGetFileName(AfxGetMainWidget(), FileDialogKind::Open, start))
        OpenOriginal(*path);
}

CMyDoc::~CMyDoc()
{
    RememberFile();
}

std::unique_ptr<GXT> CMyDoc::ReadTableSet(ByteFile& file)
{
    auto gxt = std::make_unique<GXT>();
    const auto warn = [](const std::string& text) { AfxMessageBox(QString::fromStdString(text), MB_OK); };
    if (gxt->Read(file, warn))
        return gxt;
    AfxMessageBox(texts::OpenFailed(), MB_ICONERROR);
    return nullptr;
}

void CMyDoc::WarnUnterminated(const GXT& gxt)
{
    if (const size_t open = gxt.UnterminatedTexts())
        AfxMessageBox(texts::UnterminatedTexts(open), MB_OK);
}

void CMyDoc::Serialize(CArchive& ar)
{
    if (ar.IsLoading()) {
        m_pGxt = ReadTableSet(ar.GetFile());
        // Already told: the open counts as failed, so the broken file is neither
        // named in the title nor kept in the recent-file list.
        if (!m_pGxt)
            AfxThrowUserException();
        const CShowTableHint first(0);
        UpdateAllViews(nullptr, &first);
        WarnUnterminated(*m_pGxt);
        return;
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

bool CMyDoc::OnOpenDocument(const QString& path)
{
    if (!CDocument::OnOpenDocument(path))
        return false;
    const CFileMemory& memory = FileMemory();
    CProfile& profile = AfxGetProfile();
    // In the order FileMemory names them.
    const QStringList kept = memory.Values(profile, path);
    bool tableOk = false, rowOk = false;
    const size_t table = kept[1].toULongLong(&tableOk);
    const long row = kept[2].toLong(&rowOk);
    if (tableOk && table < m_pGxt->TableCount())
        m_place = {table, rowOk && row >= 0 && size_t(row) < m_pGxt->EntryCount(table) ? row : -1};
    const QString& original = kept[0];
    // One that no longer reads is told once and then forgotten.
    if (!original.isEmpty() && !LoadOriginal(original))
        memory.Remember(profile, path, {{kKeyOriginal, QString()}});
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

void CMyDoc::DeleteContents()
{
    RememberFile();
    m_pOriginal.reset();
    m_strOriginalPath.clear();
    m_pairing.Clear();
    m_counts.clear();
    m_place = {};
}

void CMyDoc::RememberFile()
{
    if (GetPathName().isEmpty() || !m_pGxt)
        return;
    const bool placed = m_place.table < m_pGxt->TableCount();
    FileMemory().Remember(AfxGetProfile(), GetPathName(),
                          {{kKeyOriginal, m_strOriginalPath},
                           {kKeyTable, placed ? QString::number(m_place.table) : QString()},
                           {kKeyRow, placed && m_place.entry >= 0 ? QString::number(m_place.entry) : QString()}});
}

void CMyDoc::SetEntryText(size_t table, size_t entry, std::string_view bytes)
{
    if (!m_pGxt || table >= m_pGxt->TableCount() || entry >= m_pGxt->EntryCount(table))
        throw std::out_of_range("CMyDoc::SetEntryText: no such entry");
    const bool counted = m_pOriginal && table < m_counts.size();
    if (counted && Status(table, entry) == entrytext::EntryStatus::Untranslated)
        --m_counts[table].untranslated;
    m_pGxt->SetText(table, entry, bytes);
    if (counted && Status(table, entry) == entrytext::EntryStatus::Untranslated)
        ++m_counts[table].untranslated;
    SetModifiedFlag(true);
    const CEntryChangedHint changed(table, entry);
    UpdateAllViews(nullptr, &changed);
}

bool CMyDoc::LoadOriginal(const QString& path)
{
    std::unique_ptr<GXT> original;
    if (!ReadFile(path, [&original](ByteFile& file) {
            original = ReadTableSet(file);
            if (!original)
                AfxThrowUserException();
        }))
        return false;
    WarnUnterminated(*original);
    m_pOriginal = std::move(original);
    m_strOriginalPath = QFileInfo(path).absoluteFilePath();
    PairWithOriginal();
    return true;
}

bool CMyDoc::OpenOriginal(const QString& path)
{
    if (!m_pGxt || !LoadOriginal(path))
        return false;
    const COriginalChangedHint changed;
    UpdateAllViews(nullptr, &changed);
    return true;
}

void CMyDoc::CloseOriginal()
{
    if (!m_pOriginal)
        return;
    m_pOriginal.reset();
    m_strOriginalPath.clear();
    m_pairing.Clear();
    m_counts.clear();
    const COriginalChangedHint changed;
    UpdateAllViews(nullptr, &changed);
}

void CMyDoc::PairWithOriginal()
{
    m_pairing.Clear();
    m_counts.clear();
    if (!m_pGxt || !m_pOriginal)
        return;
    m_pairing.Build(*m_pGxt, *m_pOriginal);
    m_counts.resize(m_pGxt->TableCount());
    for (size_t t = 0; t < m_counts.size(); ++t)
        m_counts[t] = m_pairing.Count(*m_pGxt, *m_pOriginal, t);
}

std::optional<std::string_view> CMyDoc::OriginalText(size_t table, size_t entry) const
{
    if (!m_pOriginal)
        return std::nullopt;
    return m_pairing.OriginalText(*m_pOriginal, table, entry);
}

entrytext::EntryStatus CMyDoc::Status(size_t table, size_t entry) const
{
    if (!m_pGxt || !m_pOriginal)
        return entrytext::EntryStatus::NoOriginal;
    return m_pairing.Status(*m_pGxt, *m_pOriginal, table, entry);
}

entrytext::StatusCounts CMyDoc::Counts(size_t table) const
{
    return table < m_counts.size() ? m_counts[table] : entrytext::StatusCounts{};
}

bool CMyDoc::CheckTokens(size_t table, size_t entry, entrytext::TokenChecker& checker) const
{
    if (!m_pGxt || !m_pOriginal || table >= m_pGxt->TableCount() || entry >= m_pGxt->EntryCount(table))
        return false;
    return checker.Check(OriginalText(table, entry), m_pGxt->Text(table, entry));
}

void CMyDoc::ShowMessage(const QString&)
{
}
