// SPDX-License-Identifier: MIT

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

// Joins a document to its file on disk and to its views. Paths change between QString and the
// system's bytes here, and a FileError becomes words for the user. An open takes the file's stamp,
// opens it, drops the old contents and lets Serialize load; a save stores open edits, settles the
// name, checks for changes on disk, writes, and only then adopts the path. m_diskStamp and
// m_askedStamp carry what those steps learn to the later reload offer.
QString DisplayPath(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

}  // namespace

namespace {

// Byte b is held as 0xDC00 + b, so 0xE9 becomes U+DCE9.
constexpr char16_t kByteEscape = 0xDC00;

// Only 0x80 to 0xFF qualify: a byte below 0x80 is a character by itself and is never escaped.
bool IsEscapedByte(char16_t unit)
{
    return unit >= kByteEscape + 0x80 && unit <= kByteEscape + 0xFF;
}

// The top two bits must be 10, which is 0x80 to 0xBF.
bool IsContinuation(unsigned char b)
{
    return (b & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 character at bytes[i], or 0.
size_t Utf8Length(std::string_view bytes, size_t i)
{
    // The cast matters where char is signed: 0xE9 would otherwise be negative and fail the range
    // tests below.
    const auto at = [&](size_t k) { return static_cast<unsigned char>(bytes[i + k]); };
    const unsigned char b = at(0);
    const size_t left = bytes.size() - i;
    if (b < 0x80)
        return 1;
    // 0xC0 and 0xC1 could only begin overlong forms of ASCII, so they fall through to 0, as does a
    // stray continuation byte.
    if (b >= 0xC2 && b <= 0xDF)
        return left >= 2 && IsContinuation(at(1)) ? 2 : 0;
    if (b >= 0xE0 && b <= 0xEF) {
        // The length is tested first, so that at() never reads past the end.
        if (left < 3 || !IsContinuation(at(1)) || !IsContinuation(at(2)))
            return 0;
        // No overlong forms and no surrogates.
        return (b == 0xE0 && at(1) < 0xA0) || (b == 0xED && at(1) >= 0xA0) ? 0 : 3;
    }
    if (b >= 0xF0 && b <= 0xF4) {
        if (left < 4 || !IsContinuation(at(1)) || !IsContinuation(at(2)) || !IsContinuation(at(3)))
            return 0;
        // After 0xF0 a second byte below 0x90 is overlong; after 0xF4 one from 0x90 up would pass
        // U+10FFFF.
        return (b == 0xF0 && at(1) < 0x90) || (b == 0xF4 && at(1) >= 0x90) ? 0 : 4;
    }
    return 0;
}

}  // namespace

// Text between escaped bytes is encoded in whole runs, with each escaped byte put back raw: "a",
// U+DCE9, "b" gives 61 E9 62.
std::string LocalPath(const QString& path)
{
    std::string bytes;
    const QStringView units(path);
    qsizetype run = 0;
    // The loop goes one past the end, so that the last run is written too.
    for (qsizetype i = 0; i <= units.size(); ++i) {
        // A lone low surrogate: one that no high surrogate comes before.
        const bool escaped =
            i < units.size() && IsEscapedByte(units[i].unicode()) && (i == 0 || !units[i - 1].isHighSurrogate());
        if (!escaped && i < units.size())
            continue;
        bytes += units.mid(run, i - run).toUtf8().toStdString();
        if (escaped)
            bytes += char(units[i].unicode() - kByteEscape);
        run = i + 1;
    }
    return bytes;
}

// In 61 E9 62 the E9 announces three bytes but only two are left, so it is kept as U+DCE9 and the
// letters decode as usual.
QString PathFromLocal(std::string_view bytes)
{
    QString path;
    size_t run = 0;
    for (size_t i = 0; i < bytes.size();) {
        if (const size_t n = Utf8Length(bytes, i)) {
            i += n;
            continue;
        }
        path += QString::fromUtf8(bytes.data() + run, qsizetype(i - run));
        path += QChar(char16_t(kByteEscape + static_cast<unsigned char>(bytes[i])));
        // Just the one bad byte is passed over; a valid character may start at the next.
        run = ++i;
    }
    return path + QString::fromUtf8(bytes.data() + run, qsizetype(bytes.size() - run));
}

// From the errno of the call that failed; the system's own text is English.
QString FileErrorReason(const FileError& e)
{
    // A failure while closing is told as a failed write.
    const bool writing = e.op() == FileError::Op::Write || e.op() == FileError::Op::Close;
    switch (e.errnum()) {
    case EACCES:
    case EPERM:
        return texts::FileProblemText(texts::FileProblem::AccessDenied);
    case EROFS:
        return texts::FileProblemText(texts::FileProblem::ReadOnlyFileSystem);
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
    // An open that fails for another cause gets the general reason, as no reading or writing had
    // begun.
    if (e.op() == FileError::Op::Open)
        return texts::FileProblemText(texts::FileProblem::Other);
    return texts::FileProblemText(writing ? texts::FileProblem::WriteFailed : texts::FileProblem::ReadFailed);
}

CDocument::CDocument()
{
    OnCommand(ID_FILE_SAVE, [this] { OnFileSave(); });
    OnCommand(ID_FILE_SAVE_AS, [this] { OnFileSaveAs(); });
}

CDocument::~CDocument()
{
    // Views are not deleted with the document; they are handed a null one instead.
    for (CView* view : m_views)
        view->AttachDocument(nullptr);
}

// Without a path or a stamp, ChangedOnDisk has nothing to compare, so a new document is never
// offered for a reload.
bool CDocument::OnNewDocument()
{
    DeleteContents();
    SetModifiedFlag(false);
    m_strPathName.clear();
    m_diskStamp.reset();
    m_askedStamp.reset();
    return true;
}

// False can mean two things: the file did not open and the old document is intact, or the load
// failed and the document is now empty. OpenResetContents tells them apart. The path is not set
// here on success.
bool CDocument::OnOpenDocument(const QString& path)
{
    m_bOpenResetContents = false;
    // Taken before the read: a change while it reads shows as one afterwards.
    const std::optional<FileStamp> stamp = StampOf(LocalPath(path));
    std::optional<DiskFile> file;
    try {
        file.emplace(LocalPath(path), DiskFile::Mode::Read);
    } catch (const FileError& e) {
        AfxMessageBox(texts::CannotOpen(DisplayPath(path), FileErrorReason(e)), MB_ICONERROR);
        return false;
    }

    // Only now that the file is open may the old contents go.
    DeleteContents();
    SetModifiedFlag(false);
    try {
        CArchive ar(*file, CArchive::load);
        Serialize(ar);
    } catch (const CUserException&) {
        ResetAfterFailedOpen();
        return false;
    } catch (const FileError& e) {
        AfxMessageBox(texts::CannotOpen(DisplayPath(path), FileErrorReason(e)), MB_ICONERROR);
        ResetAfterFailedOpen();
        return false;
    }
    // Cleared again in case loading marked the document as modified.
    SetModifiedFlag(false);
    m_diskStamp = stamp;
    m_askedStamp.reset();
    return true;
}

// Touches no document's state. A FileError thrown by the callback is told in the same way as one
// from opening.
bool CDocument::ReadFile(const QString& path, const std::function<void(ByteFile&)>& read)
{
    try {
        DiskFile file(LocalPath(path), DiskFile::Mode::Read);
        read(file);
        return true;
    } catch (const CUserException&) {
    } catch (const FileError& e) {
        AfxMessageBox(texts::CannotOpen(DisplayPath(path), FileErrorReason(e)), MB_ICONERROR);
    }
    return false;
}

void CDocument::ResetAfterFailedOpen()
{
    // The old contents went when the load began; what the load left must not be
    // shown, edited or saved, so the document starts afresh.
    OnNewDocument();
    // The path is gone as well by now, so the next save asks for a name.
    m_bOpenResetContents = true;
}

// Commit comes last, so an exception from Serialize leaves before it. On failure the modified flag
// and the old stamp stay as they were.
bool CDocument::OnSaveDocument(const QString& path)
{
    try {
        SaveFile file(LocalPath(path));
        if (const QString backup = BackupPathFor(path); !backup.isEmpty())
            file.KeepBackup(LocalPath(backup));
        CArchive ar(file, CArchive::store);
        Serialize(ar);
        file.Commit();
        // Taken after Commit, so that the document's own save does not look like a change by
        // someone else.
        m_diskStamp = StampOf(LocalPath(path));
        m_askedStamp.reset();
    } catch (const CUserException&) {
        return false;
    } catch (const FileError& e) {
        AfxMessageBox(texts::CannotSave(DisplayPath(path), FileErrorReason(e)), MB_ICONERROR);
        return false;
    }
    SetModifiedFlag(false);
    return true;
}

// The path is kept absolute, the form that ConfirmOverwrite compares against.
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

// A view added twice is kept once, or it would get each update twice.
void CDocument::AddView(CView* view)
{
    if (std::find(m_views.begin(), m_views.end(), view) == m_views.end())
        m_views.push_back(view);
}

void CDocument::RemoveView(CView* view)
{
    m_views.erase(std::remove(m_views.begin(), m_views.end(), view), m_views.end());
}

// The loop walks m_views itself, so OnUpdate must not add or remove views.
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

// Stops at the first view that refuses; those before it have already stored their edits.
bool CDocument::CommitPendingEdits()
{
    for (CView* view : m_views)
        if (!view->CommitPendingEdits())
            return false;
    return true;
}

// True means the caller may go on: nothing to save, saved, or discarded by the user.
bool CDocument::SaveModified()
{
    // An edit still open counts as a change of its own.
    if (!CommitPendingEdits())
        return false;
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

// An empty path, from Save As or an untitled document, brings up the dialog. Each step can end the
// save with false.
bool CDocument::DoSave(const QString& path)
{
    if (!CommitPendingEdits())
        return false;
    QString target = path;
    if (target.isEmpty()) {
        const QString suggested = m_strPathName.isEmpty() ? GetTitle() : m_strPathName;
        const auto chosen = AfxGetFileName(AfxGetMainWidget(), FileDialogKind::Save, suggested);
        if (!chosen)
            return false;
        target = *chosen;
    }
    if (!ConfirmOverwrite(target))
        return false;
    if (!OnSaveDocument(target))
        return false;
    // Adopted only after the save worked, so a failed Save As leaves the document with its old
    // name.
    SetPathName(target);
    return true;
}

std::optional<FileStamp> CDocument::ChangedOnDisk() const
{
    if (!m_diskStamp || m_strPathName.isEmpty())
        return std::nullopt;
    // A file that is gone has nothing to read anew, and a save makes it again.
    std::optional<FileStamp> now = StampOf(LocalPath(m_strPathName));
    if (!now || *now == *m_diskStamp)
        return std::nullopt;
    return now;
}

// Asks only when the target is the document's own file and that file has changed; any other name
// passes.
bool CDocument::ConfirmOverwrite(const QString& target)
{
    if (QFileInfo(target).absoluteFilePath() != m_strPathName || !ChangedOnDisk())
        return true;
    return AfxMessageBox(texts::ChangedOnDiskOverwrite(DisplayPath(m_strPathName)), MB_YESNO | MB_ICONWARNING) == IDYES;
}

void CDocument::OfferReloadIfChangedOnDisk()
{
    const std::optional<FileStamp> now = ChangedOnDisk();
    // A change the user declined is not offered again, but a further one has a new stamp and is.
    if (!now || now == m_askedStamp)
        return;
    // An open edit is among the changes that a reload would drop.
    if (!CommitPendingEdits())
        return;
    // Noted before the question, so that another call finds this change already asked about.
    m_askedStamp = now;
    const QString name = DisplayPath(m_strPathName);
    const bool answer =
        IsModified() ? AfxMessageBox(texts::ChangedOnDiskReloadDiscarding(name), MB_YESNO | MB_ICONWARNING) == IDYES
                     : AfxMessageBox(texts::ChangedOnDiskReload(name), MB_YESNO | MB_ICONQUESTION) == IDYES;
    if (answer)
        Reload();
}

void CDocument::Reload()
{
    // A copy, because OnOpenDocument takes a reference and a failed load clears m_strPathName.
    const QString path = m_strPathName;
    // A file that no longer opens leaves the document as it is; one that no longer
    // reads leaves an empty one, as any open does.
    if (OnOpenDocument(path) || OpenResetContents())
        SendInitialUpdate();
}

// Any answer but yes or no counts as cancel, so nothing is discarded without a clear no.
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
