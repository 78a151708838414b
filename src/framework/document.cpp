#include "framework/document.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>

#include "framework/archive.h"
#include "framework/filedialog.h"
#include "framework/ids.h"
#include "framework/messagebox.h"
#include "framework/texts.h"
#include "framework/view.h"
#include "framework/winapp.h"
#include "gxt/bytefile.h"
#include "gxt/savefile.h"

namespace {

QString DisplayPath(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// The user's words for what went wrong with a file, from the errno of the call that
// failed; the system's own text is English.
QString Reason(const FileError& e)
{
    const bool writing = e.op() == FileError::Op::Write || e.op() == FileError::Op::Close;
    switch (e.errnum()) {
    case EACCES:
    case EPERM:
    case EROFS:
        return texts::FileProblemText(texts::FileProblem::AccessDenied);
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return texts::FileProblemText(texts::FileProblem::DiskFull);
    case ENOENT:
    case ENOTDIR:
        return texts::FileProblemText(texts::FileProblem::NotFound);
    case EISDIR:
        return texts::FileProblemText(texts::FileProblem::IsFolder);
    case 0:  // something that is no regular file
        return texts::FileProblemText(texts::FileProblem::Other);
    default:
        break;
    }
    if (e.op() == FileError::Op::Open)
        return texts::FileProblemText(texts::FileProblem::Other);
    return texts::FileProblemText(writing ? texts::FileProblem::WriteFailed : texts::FileProblem::ReadFailed);
}

std::string LocalPath(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

}  // namespace

CDocument::CDocument()
{
    OnCommand(ID_FILE_SAVE, [this] { OnFileSave(); });
    OnCommand(ID_FILE_SAVE_AS, [this] { OnFileSaveAs(); });
}

CDocument::~CDocument()
{
    for (CView* view : m_views)
        view->AttachDocument(nullptr);
}

bool CDocument::OnNewDocument()
{
    DeleteContents();
    SetModifiedFlag(false);
    m_strPathName.clear();
    return true;
}

bool CDocument::OnOpenDocument(const QString& path)
{
    m_bOpenResetContents = false;
    std::optional<DiskFile> file;
    try {
        file.emplace(LocalPath(path), DiskFile::Mode::Read);
    } catch (const FileError& e) {
        AfxMessageBox(texts::CannotOpen(DisplayPath(path), Reason(e)), MB_ICONERROR);
        return false;
    }

    DeleteContents();
    SetModifiedFlag(false);
    try {
        CArchive ar(*file, CArchive::load);
        Serialize(ar);
    } catch (const CUserException&) {
        ResetAfterFailedOpen();
        return false;
    } catch (const FileError& e) {
        AfxMessageBox(texts::CannotOpen(DisplayPath(path), Reason(e)), MB_ICONERROR);
        ResetAfterFailedOpen();
        return false;
    }
    SetModifiedFlag(false);
    return true;
}

bool CDocument::ReadFile(const QString& path, const std::function<void(ByteFile&)>& read)
{
    try {
        DiskFile file(LocalPath(path), DiskFile::Mode::Read);
        read(file);
        return true;
    } catch (const CUserException&) {
    } catch (const FileError& e) {
        AfxMessageBox(texts::CannotOpen(DisplayPath(path), Reason(e)), MB_ICONERROR);
    }
    return false;
}

void CDocument::ResetAfterFailedOpen()
{
    // The old contents went when the load began; what the load left must not be
    // shown, edited or saved, so the document starts afresh.
    OnNewDocument();
    m_bOpenResetContents = true;
}

bool CDocument::OnSaveDocument(const QString& path)
{
    try {
        SaveFile file(LocalPath(path));
        CArchive ar(file, CArchive::store);
        Serialize(ar);
        file.Commit();
    } catch (const CUserException&) {
        return false;
    } catch (const FileError& e) {
        AfxMessageBox(texts::CannotSave(DisplayPath(path), Reason(e)), MB_ICONERROR);
        return false;
    }
    SetModifiedFlag(false);
    return true;
}

void CDocument::SetPathName(const QString& path, bool addToMRU)
{
    m_strPathName = QFileInfo(path).absoluteFilePath();
    if (addToMRU)
        if (CWinApp* app = AfxGetApp())
            app->AddToRecentFileList(m_strPathName);
}

QString CDocument::GetTitle() const
{
    return m_strPathName.isEmpty() ? texts::Untitled() : QFileInfo(m_strPathName).fileName();
}

void CDocument::AddView(CView* view)
{
    if (std::find(m_views.begin(), m_views.end(), view) == m_views.end())
        m_views.push_back(view);
}

void CDocument::RemoveView(CView* view)
{
    m_views.erase(std::remove(m_views.begin(), m_views.end(), view), m_views.end());
}

void CDocument::UpdateAllViews(CView* sender, const CUpdateHint* hint)
{
    for (CView* view : m_views)
        if (view != sender)
            view->OnUpdate(sender, hint);
}

void CDocument::SendInitialUpdate()
{
    for (CView* view : m_views)
        view->OnInitialUpdate();
}

bool CDocument::SaveModified()
{
    if (!IsModified())
        return true;
    const QString name = m_strPathName.isEmpty() ? GetTitle() : DisplayPath(m_strPathName);
    switch (AskToSave(name)) {
    case SaveAnswer::Save:
        return DoFileSave();
    case SaveAnswer::Discard:
        return true;
    case SaveAnswer::Cancel:
        break;
    }
    return false;
}

bool CDocument::DoFileSave()
{
    return DoSave(m_strPathName);
}

bool CDocument::DoSave(const QString& path)
{
    QString target = path;
    if (target.isEmpty()) {
        const QString suggested = m_strPathName.isEmpty() ? GetTitle() : m_strPathName;
        const auto chosen = AfxGetFileName(AfxGetMainWidget(), FileDialogKind::Save, suggested);
        if (!chosen)
            return false;
        target = *chosen;
    }
    if (!OnSaveDocument(target))
        return false;
    SetPathName(target);
    return true;
}

SaveAnswer AskToSave(const QString& name)
{
    switch (AfxMessageBox(texts::AskToSave(name), MB_YESNOCANCEL | MB_ICONWARNING)) {
    case IDYES:
        return SaveAnswer::Save;
    case IDNO:
        return SaveAnswer::Discard;
    default:
        return SaveAnswer::Cancel;
    }
}
