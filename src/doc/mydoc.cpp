// SPDX-License-Identifier: MIT

#include "doc/mydoc.h"

#include <QDir>
#include <QFileInfo>
#include <QUndoCommand>
#include <QUndoStack>

#include <cstring>
#include <exception>
#include <stdexcept>
#include <unordered_map>

#include "doc/updatehints.h"
#include "framework/archive.h"
#include "framework/cmdui.h"
#include "framework/filedialog.h"
#include "framework/filememory.h"
#include "framework/messagebox.h"
#include "framework/profile.h"
#include "framework/winapp.h"
#include "gxt/bytefile.h"
#include "jp/shiftjisguess.h"
#include "resources/resource.h"
#include "resources/settings.h"
#include "resources/strings.h"
#include "text/key.h"
#include "text/shown.h"
#include "text/tokencheck.h"

// A step of text changes, and of the marks and comments that go with them. The
// first redo is the change itself, made where the user is looking; every later undo
// or redo brings its entry into sight.
class CTextsCommand : public QUndoCommand {
public:
    // Without states the vector stays empty, and undo and redo then leave marks and comments
    // alone.
    CTextsCommand(CMyDoc& doc, const QString& name, std::vector<CStateChange> states = {})
        : m_doc(doc), m_states(std::move(states))
    {
        setText(name);
    }

    // The mirror of redo: states go back first, then texts. ApplyTexts counts progress with the
    // mark in force at that moment, so each text is swapped under the same marks in both
    // directions.
    void undo() override
    {
        if (!m_states.empty())
            m_doc.ApplyStates(m_states, true);
        Apply(true);
        Show();
    }
    // QUndoStack::push calls this at once, with m_bDone still false, so the first run applies the
    // change without asking the views to move. Later calls come from a real redo and do show the
    // entry.
    void redo() override
    {
        Apply(false);
        if (!m_states.empty())
            m_doc.ApplyStates(m_states, false);
        if (m_bDone)
            Show();
        m_bDone = true;
    }

protected:
    virtual void Apply(bool undo) = 0;
    virtual void FirstEntry(size_t& table, size_t& entry) const = 0;

    void Store(size_t table, size_t entry, std::string_view bytes) { m_doc.ApplyTexts(table, entry, bytes); }
    const std::vector<CStateChange>& States() const { return m_states; }

private:
    void Show()
    {
        size_t table = 0, entry = 0;
        FirstEntry(table, entry);
        const CShowEntryHint show(table, entry);
        m_doc.UpdateAllViews(nullptr, &show);
    }

    CMyDoc& m_doc;
    std::vector<CStateChange> m_states;
    bool m_bDone = false;
};

namespace {

// Every text looked at once; after a byte that rules Shift_JIS out, only counted.
bool LooksLikeShiftJis(const GXT& gxt)
{
    cp932::ShiftJisGuess guess;
    for (size_t t = 0; t < gxt.TableCount(); ++t)
        for (size_t i = 0; i < gxt.EntryCount(t); ++i)
            guess.Add(gxt.Text(t, i));
    return guess.Likely();
}

// Built on first use and shared by all calls. The order of the keys is the order of the values
// read back: OnOpenDocument takes the original as 0, the table as 1 and the row as 2.
const CFileMemory& FileMemory()
{
    static const CFileMemory memory(kSectionFileMemory, {kKeyOriginal, kKeyTable, kKeyRow}, kMaxRememberedFiles);
    return memory;
}

// One entry's change. A hundred thousand of them stay small: both texts share one
// allocation.
class CEntryTextCommand final : public CTextsCommand {
public:
    // Copies both texts, because before may be a view of the very text that the first redo
    // replaces. "abc" changed to "de" is kept as "abcde" with lengths 3 and 2: undo takes the
    // first 3 bytes, redo the 2 after them.
    CEntryTextCommand(CMyDoc& doc, const QString& name, size_t table, size_t entry, std::string_view before,
                      std::string_view after, std::vector<CStateChange> states)
        : CTextsCommand(doc, name, std::move(states)), m_nTable(uint32_t(table)), m_nEntry(uint32_t(entry)),
          m_nBefore(uint32_t(before.size())), m_nAfter(uint32_t(after.size())),
          m_bytes(new char[before.size() + after.size()])
    {
        std::memcpy(m_bytes.get(), before.data(), before.size());
        std::memcpy(m_bytes.get() + before.size(), after.data(), after.size());
    }

protected:
    void Apply(bool undo) override
    {
        const std::string_view bytes =
            undo ? std::string_view(m_bytes.get(), m_nBefore) : std::string_view(m_bytes.get() + m_nBefore, m_nAfter);
        Store(m_nTable, m_nEntry, bytes);
    }
    void FirstEntry(size_t& table, size_t& entry) const override
    {
        table = m_nTable;
        entry = m_nEntry;
    }

private:
    uint32_t m_nTable, m_nEntry, m_nBefore, m_nAfter;
    std::unique_ptr<char[]> m_bytes;
};

// Many entries' changes, all texts in one pool.
class CEntryTextsCommand final : public CTextsCommand {
public:
    // Offsets rather than views, since the pool grows while the changes are collected and is then
    // moved into the command; either could leave a view dangling.
    struct Change {
        size_t table, entry;
        size_t before, beforeLength, after, afterLength;  // places in the pool
    };

    CEntryTextsCommand(CMyDoc& doc, const QString& name, std::vector<Change> changes, std::string pool,
                       std::vector<CStateChange> states)
        : CTextsCommand(doc, name, std::move(states)), m_changes(std::move(changes)), m_pool(std::move(pool))
    {
    }

protected:
    void Apply(bool undo) override
    {
        // Backwards when undoing, so each entry ends with the text it had first.
        const size_t n = m_changes.size();
        for (size_t k = 0; k < n; ++k) {
            // With three changes an undo visits 2, 1, 0 and a redo 0, 1, 2.
            const Change& c = m_changes[undo ? n - 1 - k : k];
            const std::string_view bytes = undo ? std::string_view(m_pool).substr(c.before, c.beforeLength)
                                                : std::string_view(m_pool).substr(c.after, c.afterLength);
            Store(c.table, c.entry, bytes);
        }
    }
    void FirstEntry(size_t& table, size_t& entry) const override
    {
        // A step may hold states and no text. SetEntryTexts pushes nothing when both lists are
        // empty, so one of the two has a front.
        table = m_changes.empty() ? States().front().table : m_changes.front().table;
        entry = m_changes.empty() ? States().front().entry : m_changes.front().entry;
    }

private:
    std::vector<Change> m_changes;
    std::string m_pool;
};

// Marks and comments alone.
class CEntryStatesCommand final : public CTextsCommand {
public:
    using CTextsCommand::CTextsCommand;

protected:
    // There is no text to store; the base class applies the states in its undo and redo.
    void Apply(bool) override {}
    void FirstEntry(size_t& table, size_t& entry) const override
    {
        // Needs at least one state change, as front() of an empty vector is undefined.
        table = States().front().table;
        entry = States().front().entry;
    }
};

}  // namespace

CMyDoc::CMyDoc() : m_pUndo(std::make_unique<QUndoStack>())
{
    // Calls the base class's flag directly: the override would turn round and call setClean on the
    // stack that has just reported its state.
    QObject::connect(m_pUndo.get(), &QUndoStack::cleanChanged, m_pUndo.get(),
                     [this](bool clean) { CDocument::SetModifiedFlag(!clean); });
    OnCommand(ID_EDIT_UNDO, [this] { Undo(); });
    OnCommand(ID_EDIT_REDO, [this] { Redo(); });
    OnUpdateCommandUI(ID_EDIT_UNDO, [this](CCmdUI* ui) {
        ui->Enable(CanUndo());
        ui->SetPrompt(CanUndo() ? texts::UndoPrompt(UndoStepName()) : CommandPrompt(ID_EDIT_UNDO));
    });
    OnUpdateCommandUI(ID_EDIT_REDO, [this](CCmdUI* ui) {
        ui->Enable(CanRedo());
        ui->SetPrompt(CanRedo() ? texts::RedoPrompt(RedoStepName()) : CommandPrompt(ID_EDIT_REDO));
    });
    OnCommand(ID_VIEW_KEYNAMES, [this] { OnViewKeyNames(); });
    OnCommand(ID_FILE_BACKUP, [this] { OnFileBackup(); });
    OnUpdateCommandUI(ID_FILE_BACKUP, [this](CCmdUI* ui) { ui->SetCheck(m_bBackupOnSave ? 1 : 0); });
    // Any value other than "1" leaves backups off.
    m_bBackupOnSave = AfxGetProfile().GetProfileString(kSectionSettings, kKeyBackupOnSave) == u"1";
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
    // Must run in the destructor's body, while m_pGxt, m_strOriginalPath and m_place are still
    // alive to be read.
    RememberFile();
}

std::unique_ptr<GXT> CMyDoc::ReadTableSet(ByteFile& file)
{
    auto gxt = std::make_unique<GXT>();
    // A warning is a box and does not stop the read; whether it failed is told by Read's result
    // alone.
    const auto warn = [](const std::string& text) { AfxMessageBox(QString::fromStdString(text), MB_OK); };
    if (gxt->Read(file, warn))
        return gxt;
    // The layouts that the reader recognises but does not take get a box of their own; any other
    // failure gets the general one.
    switch (gxt->LastFailure().error) {
    case ReadError::ViceCityLayout:
        AfxMessageBox(texts::ViceCityFile(), MB_ICONERROR);
        break;
    case ReadError::ThreeLayout:
        AfxMessageBox(texts::ThreeFile(), MB_ICONERROR);
        break;
    case ReadError::WideCharacters:
        AfxMessageBox(texts::WideCharacterFile(), MB_ICONERROR);
        break;
    default:
        AfxMessageBox(texts::OpenFailed(), MB_ICONERROR);
        break;
    }
    return nullptr;
}

void CMyDoc::WarnAfterRead(const GXT& gxt)
{
    const ReadNotes& notes = gxt.Notes();
    if (notes.directoryRunsIntoRecord)
        AfxMessageBox(texts::DirectorySizeOverlaps(gxt.tabl.dwSize), MB_OK);
    if (notes.uncoveredBytes)
        AfxMessageBox(texts::UncoveredBytes(notes.uncoveredBytes), MB_OK);
    if (const size_t open = gxt.UnterminatedTexts())
        AfxMessageBox(texts::UnterminatedTexts(open), MB_OK);
}

// What the file holds that the editor leaves as it is, for the status bar: keys the
// game cannot all find, and text that the subtitle mode would show garbled.
QString CMyDoc::ReadHints(const GXT& gxt)
{
    QStringList hints;
    if (!gxt.Notes().unorderedTables.empty()) {
        QStringList names;
        for (size_t t : gxt.Notes().unorderedTables)
            names << QString::fromStdU16String(entrytext::ShownText(gxt.TableName(t), entrytext::Mode::Plain));
        hints << texts::UnorderedKeys(names);
    }
    if (LooksLikeShiftJis(gxt))
        hints << texts::LooksLikeShiftJis();
    // With no hints this is an empty text, which puts the pane back to its idle text.
    return hints.join(u'\u3000');
}

void CMyDoc::Serialize(CArchive& ar)
{
    if (ar.IsLoading()) {
        m_pGxt = ReadTableSet(ar.GetFile());
        // Already told: the open counts as failed, so the broken file is neither
        // named in the title nor kept in the recent-file list.
        if (!m_pGxt)
            AfxThrowUserException();
        // The states must fit the new table set before the views are told, since a view may ask
        // for an entry's mark while it updates.
        m_states.Bind(*m_pGxt);
        const CShowTableHint first(0);
        UpdateAllViews(nullptr, &first);
        WarnAfterRead(*m_pGxt);
        // Also when there is none: the last file's hint is not this one's.
        ShowMessage(ReadHints(*m_pGxt));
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
    // Replaced before the table set goes, so that no states stay bound to one already freed.
    m_states = {};
    m_pGxt.reset();
    return true;
}

bool CMyDoc::OnOpenDocument(const QString& path)
{
    // Everything below reads m_pGxt, so an open that failed must end here.
    if (!CDocument::OnOpenDocument(path))
        return false;
    // Before the original, whose counts take the marks in.
    ReadStates(path);
    const CFileMemory& memory = FileMemory();
    CProfile& profile = AfxGetProfile();
    // In the order FileMemory names them.
    const QStringList kept = memory.Values(profile, path);
    bool tableOk = false, rowOk = false;
    const size_t table = kept[1].toULongLong(&tableOk);
    const long row = kept[2].toLong(&rowOk);
    // The file may have changed since the place was kept, so both numbers are checked against it.
    // In a file of 2 tables, table 2 is ignored and m_place stays as it was; row 500 in a table of
    // 300 entries keeps the table and selects nothing (-1). An empty value fails the number
    // conversion and counts as no place.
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
    // Asked before the save, because the answer depends on whether the target exists. After the
    // save it does, and a first save under a new name would be noted as backed up although it
    // replaced nothing.
    const bool backup = !BackupPathFor(path).isEmpty();
    if (!CDocument::OnSaveDocument(path))
        return false;
    // Noted after the save has succeeded, so a failed one leaves the file due for its backup at
    // the next try.
    if (backup)
        m_backedUp.push_back(QFileInfo(path).absoluteFilePath());
    // The translation is saved whatever becomes of its states; states that could not
    // be written leave the document modified, so that they are asked about again.
    if (!WriteStates(path))
        CDocument::SetModifiedFlag(true);
    return true;
}

QString CMyDoc::BackupPathFor(const QString& path) const
{
    // No backup when the setting is off, when this file had one this session, or when there is
    // nothing to replace. Files are compared by absolute path, so a relative and an absolute
    // spelling of one path count as the same file.
    if (!m_bBackupOnSave || m_backedUp.contains(QFileInfo(path).absoluteFilePath()) || !QFileInfo::exists(path))
        return {};
    return path + QStringLiteral(".bak");
}

void CMyDoc::OnFileBackup()
{
    m_bBackupOnSave = !m_bBackupOnSave;
    // Written as the "1" or "0" that the constructor compares with at the next start.
    AfxGetProfile().WriteProfileString(kSectionSettings, kKeyBackupOnSave,
                                       m_bBackupOnSave ? QStringLiteral("1") : QStringLiteral("0"));
}

void CMyDoc::OnViewKeyNames()
{
    // The dialog starts at the list loaded last, which LoadKeyNames noted under this key.
    const QString last = AfxGetProfile().GetProfileString(kSectionSettings, kKeyKeyNames);
    const auto path = AfxGetFileName(AfxGetMainWidget(), FileDialogKind::Open, last, texts::KeyNamesFilter());
    if (path)
        LoadKeyNames(*path);
}

bool CMyDoc::LoadKeyNames(const QString& path, bool quiet)
{
    // Returns false so that each failure below can tell the user and leave in one statement.
    const auto refuse = [this, quiet](const QString& text) {
        if (quiet)
            ShowMessage(text);
        else
            AfxMessageBox(text, MB_ICONERROR);
        return false;
    };
    std::string bytes;
    try {
        // Through the byte file, which refuses a FIFO or a device rather than wait on it.
        bytes = ReadWholeFile(LocalPath(path));
    } catch (const std::exception&) {  // FileError, or std::bad_alloc for a file too large to hold
        return refuse(texts::KeyNamesUnreadable(QDir::toNativeSeparators(path)));
    }
    entrytext::NamesProblem problem;
    std::optional<entrytext::KeyNames> names = entrytext::KeyNames::Parse(bytes, &problem);
    if (!names)
        return refuse(texts::KeyNamesNotAList(QDir::toNativeSeparators(path), problem.line));
    // Replaced once the whole list has parsed, so a refusal above leaves the known names
    // untouched.
    m_keyNames = std::move(*names);
    // Kept as an absolute path, which still holds when the program is next started in another
    // directory.
    AfxGetProfile().WriteProfileString(kSectionSettings, kKeyKeyNames, QFileInfo(path).absoluteFilePath());
    ShowMessage(texts::KeyNamesLoaded(m_keyNames.Size(), m_keyNames.Collisions()));
    const CKeyNamesHint hint;
    UpdateAllViews(nullptr, &hint);
    return true;
}

void CMyDoc::DeleteContents()
{
    // The commands name entries by table and entry number, which would mean other entries in the
    // next file.
    m_pUndo->clear();
    // Has to come before the path and the place are cleared below, or empty values would be kept
    // for the file that goes.
    RememberFile();
    m_pOriginal.reset();
    m_strOriginalPath.clear();
    m_pairing.Clear();
    m_consistency.Clear();
    m_counts.clear();
    m_place = {};
}

void CMyDoc::RememberFile()
{
    // Without a path there is nothing to file the values under, and without a table set the place
    // cannot be checked; what was kept earlier then stays.
    if (GetPathName().isEmpty() || !m_pGxt)
        return;
    // A place outside the table set is stored as empty strings, and so is the row when it is -1;
    // OnOpenDocument reads these as no place. The original's path is stored even when empty, which
    // is how a closed original is forgotten.
    const bool placed = m_place.table < m_pGxt->TableCount();
    FileMemory().Remember(AfxGetProfile(), GetPathName(),
                          {{kKeyOriginal, m_strOriginalPath},
                           {kKeyTable, placed ? QString::number(m_place.table) : QString()},
                           {kKeyRow, placed && m_place.entry >= 0 ? QString::number(m_place.entry) : QString()}});
}

void CMyDoc::SetModifiedFlag(bool modified)
{
    // When the stack was not clean, this already clears the flag through cleanChanged. On a stack
    // that is clean already no signal comes, for instance after WriteStates failed, so the base
    // call below is needed as well.
    if (!modified)
        m_pUndo->setClean();
    CDocument::SetModifiedFlag(modified);
}

void CMyDoc::CheckEntry(size_t table, size_t entry) const
{
    // The order matters: the entry count may be asked for once the table is known to exist.
    if (!m_pGxt || table >= m_pGxt->TableCount() || entry >= m_pGxt->EntryCount(table))
        throw std::out_of_range("CMyDoc: no such entry");
}

// Does not check its numbers; callers run CheckEntry first.
QString CMyDoc::StepName(size_t table, size_t entry, QString (*step)(const QString&, const QString&)) const
{
    return step(QString::fromStdU16String(entrytext::ShownText(m_pGxt->TableName(table), entrytext::Mode::Plain)),
                QString::fromLatin1(entrytext::FormatKey(m_pGxt->Key(table, entry))));
}

void CMyDoc::SetEntryText(size_t table, size_t entry, std::string_view bytes)
{
    CheckEntry(table, entry);
    const std::string_view before = m_pGxt->Text(table, entry);
    // Leaves before the push, which would throw away the steps that can still be redone.
    if (before == bytes)
        return;
    const QString name = StepName(table, entry, &texts::EditStep);
    std::vector<CStateChange> states;
    // The change holds the old mark too, so undoing the edit brings NeedsReview back together with
    // the old text.
    if (Mark(table, entry) == entrytext::EntryMark::NeedsReview)
        states.push_back(MarkChange(table, entry, entrytext::EntryMark::None));
    // The stack takes ownership of the command and runs its redo inside push, so the new text is
    // stored when this returns.
    m_pUndo->push(new CEntryTextCommand(*this, name, table, entry, before, bytes, std::move(states)));
}

void CMyDoc::SetEntryTexts(const std::vector<CEntryEdit>& edits, const QString& stepName)
{
    // All entries are checked before anything is built, so one bad entry throws with no text
    // changed.
    for (const CEntryEdit& e : edits)
        CheckEntry(e.table, e.entry);
    // The last edit of each entry, in the order of the first. Edits in entry order
    // (a replace's) name each entry once and need no look-up.
    const auto place = [](const CEntryEdit& e) { return uint64_t(e.table) << 32 | e.entry; };
    bool ascending = true;
    // The comparison is strict, so an entry named twice in a row also fails it and takes the way
    // through the map.
    for (size_t i = 1; i < edits.size() && ascending; ++i)
        ascending = place(edits[i - 1]) < place(edits[i]);
    std::unordered_map<uint64_t, size_t> last;
    if (!ascending) {
        last.reserve(edits.size());
        // A later index overwrites an earlier one, which leaves the last edit of each entry.
        for (size_t i = 0; i < edits.size(); ++i)
            last[place(edits[i])] = i;
    }

    std::vector<CEntryTextsCommand::Change> changes;
    std::vector<CStateChange> states;
    std::string pool;
    changes.reserve(edits.size());
    for (size_t i = 0; i < edits.size(); ++i) {
        const CEntryEdit& e = edits[i];
        size_t which = i;
        // For edits of A, B, A the map holds A at 2 and B at 1. The first round takes edit 2 for A
        // and erases A, the second takes edit 1 for B, and the third finds no A and skips.
        if (!ascending) {
            const auto it = last.find(place(e));
            if (it == last.end())
                continue;  // taken already
            which = it->second;
            last.erase(it);
        }
        // From here last is the edit that counts and hides the map of that name. It names the same
        // entry as e, so the numbers of either will do.
        const CEntryEdit& last = edits[which];
        if (last.mark || last.comment) {
            // When only a comment is given, the present mark stands in as the new one, so the mark
            // does not change.
            CStateChange state = MarkChange(e.table, e.entry, last.mark.value_or(Mark(e.table, e.entry)));
            if (last.comment && *last.comment != Comment(e.table, e.entry)) {
                state.comment = true;
                state.commentBefore = std::string(Comment(e.table, e.entry));
                state.commentAfter = *last.comment;
            }
            // A mark and comment equal to the present ones are dropped, so an import that repeats
            // them adds nothing to the step.
            if (state.comment || state.markBefore != state.markAfter)
                states.push_back(std::move(state));
        }
        const std::string_view before = m_pGxt->Text(e.table, e.entry);
        if (before == last.bytes)
            continue;
        // The places are worked out before the pool grows. With 10 bytes in the pool, an old text
        // of 4 and a new one of 6, before is at 10 and after at 14, and the pool ends at 20.
        changes.push_back(
            {e.table, e.entry, pool.size(), before.size(), pool.size() + before.size(), last.bytes.size()});
        pool.append(before);
        pool.append(last.bytes);
    }
    // An empty step would clear the redo steps for nothing, and FirstEntry would have no entry to
    // name.
    if (changes.empty() && states.empty())
        return;
    m_pUndo->push(new CEntryTextsCommand(*this, stepName, std::move(changes), std::move(pool), std::move(states)));
}

// changes must hold at least one change, because the command takes the entry to show from the
// first.
void CMyDoc::PushStates(std::vector<CStateChange> changes, const QString& stepName)
{
    m_pUndo->push(new CEntryStatesCommand(*this, stepName, std::move(changes)));
}

void CMyDoc::ApplyTexts(size_t table, size_t entry, std::string_view bytes)
{
    const bool counted = m_pOriginal && table < m_counts.size();
    // The entry is taken out of the count under its old text and put back below under its new one.
    // If 12 were untranslated and this one becomes translated, 11 remain; if it is still
    // untranslated, the count returns to 12. That spares a recount of the table for each text.
    if (counted && Progress(table, entry) == entrytext::Progress::Untranslated)
        --m_counts[table].untranslated;
    m_pGxt->SetText(table, entry, bytes);
    // After SetText, as it is handed the table set and has to find the new text there.
    if (m_pOriginal)
        m_consistency.EntryChanged(*m_pGxt, table, entry);
    if (counted && Progress(table, entry) == entrytext::Progress::Untranslated)
        ++m_counts[table].untranslated;
    const CEntryChangedHint changed(table, entry);
    // Told last, so that a view asking for counts or conflicts in its update gets values that fit
    // the new text.
    UpdateAllViews(nullptr, &changed);
}

bool CMyDoc::CanUndo() const
{
    return m_pUndo->canUndo();
}

bool CMyDoc::CanRedo() const
{
    return m_pUndo->canRedo();
}

QString CMyDoc::UndoStepName() const
{
    return m_pUndo->undoText();
}

QString CMyDoc::RedoStepName() const
{
    return m_pUndo->redoText();
}

void CMyDoc::Undo()
{
    // With nothing to undo, QUndoStack does nothing, so callers need no CanUndo test first.
    m_pUndo->undo();
}

void CMyDoc::Redo()
{
    m_pUndo->redo();
}

bool CMyDoc::LoadOriginal(const QString& path)
{
    std::unique_ptr<GXT> original;
    if (!ReadFile(path, [&original](ByteFile& file) {
            original = ReadTableSet(file);
            // ReadTableSet has already told the user why; the exception turns its null into a
            // failed read, so that the lines below have a table set to work on.
            if (!original)
                AfxThrowUserException();
        }))
        return false;
    WarnAfterRead(*original);
    // The members change from here on, after the read has succeeded. The pairing still describes
    // the original just replaced, so PairWithOriginal must follow before anything asks for a
    // status.
    m_pOriginal = std::move(original);
    m_strOriginalPath = QFileInfo(path).absoluteFilePath();
    PairWithOriginal();
    return true;
}

bool CMyDoc::OpenOriginal(const QString& path)
{
    if (!m_pGxt || !LoadOriginal(path))
        return false;
    // LoadOriginal tells no view that the original changed, so it is done here.
    const COriginalChangedHint changed;
    UpdateAllViews(nullptr, &changed);
    return true;
}

void CMyDoc::CloseOriginal()
{
    // With no original open the views are not bothered with a hint.
    if (!m_pOriginal)
        return;
    m_pOriginal.reset();
    m_strOriginalPath.clear();
    m_pairing.Clear();
    m_consistency.Clear();
    m_counts.clear();
    const COriginalChangedHint changed;
    UpdateAllViews(nullptr, &changed);
}

void CMyDoc::PairWithOriginal()
{
    // Cleared first, so that the early return leaves nothing behind from an earlier pair.
    m_pairing.Clear();
    m_consistency.Clear();
    m_counts.clear();
    if (!m_pGxt || !m_pOriginal)
        return;
    m_pairing.Build(*m_pGxt, *m_pOriginal);
    // The consistency and the counts are both worked out from the pairing, so it has to be built
    // before them.
    m_consistency.Build(*m_pGxt, *m_pOriginal, m_pairing);
    m_counts.resize(m_pGxt->TableCount());
    // Takes the marks as they are now, which is why OnOpenDocument reads the states before it
    // loads the original.
    for (size_t t = 0; t < m_counts.size(); ++t)
        m_counts[t] = entrytext::CountProgress(m_pairing, *m_pGxt, *m_pOriginal, t, m_states.Marks(t));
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

entrytext::Progress CMyDoc::Progress(size_t table, size_t entry) const
{
    // Worked out afresh at each call from the present text and mark, not from m_counts; ApplyTexts
    // relies on this to compare before and after.
    return entrytext::ProgressOf(Status(table, entry), Mark(table, entry));
}

bool CMyDoc::IsOpen(size_t table, size_t entry) const
{
    const entrytext::Progress progress = Progress(table, entry);
    return progress == entrytext::Progress::Untranslated || progress == entrytext::Progress::NeedsReview;
}

entrytext::ProgressCounts CMyDoc::Counts(size_t table) const
{
    // m_counts is empty while no original is open, so any table then gets the default counts, as
    // does a table number out of range.
    return table < m_counts.size() ? m_counts[table] : entrytext::ProgressCounts{};
}

bool CMyDoc::CheckTokens(size_t table, size_t entry, entrytext::TokenChecker& checker) const
{
    // An entry that does not exist gives false here, where CheckEntry would throw. In these cases
    // checker is not run, so it tells nothing about this entry.
    if (!m_pGxt || !m_pOriginal || table >= m_pGxt->TableCount() || entry >= m_pGxt->EntryCount(table))
        return false;
    return checker.Check(OriginalText(table, entry), m_pGxt->Text(table, entry));
}

void CMyDoc::ShowMessage(const QString&)
{
}
