// SPDX-License-Identifier: MIT

#pragma once

#include <QString>
#include <QStringList>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/states.h"
#include "framework/document.h"
#include "gxt/gxt.h"
#include "text/consistency.h"
#include "text/keynames.h"
#include "text/pairing.h"
#include "text/progress.h"

class ByteFile;
class QUndoStack;
namespace entrytext {
class TokenChecker;
enum class Mode;
}  // namespace entrytext
namespace exchange {
enum class Format;
struct ImportResult;
}  // namespace exchange

// One entry's new text, for a batch of edits that is one undo step, and with it, when
// given, its new mark and comment (an import's).
struct CEntryEdit {
    size_t table;
    size_t entry;
    std::string bytes;  // the file's bytes
    std::optional<entrytext::EntryMark> mark = std::nullopt;
    std::optional<std::string> comment = std::nullopt;
};

// One entry's change of mark or comment within an undo step.
struct CStateChange {
    size_t table;
    size_t entry;
    entrytext::EntryMark markBefore, markAfter;
    bool comment = false;  // whether the comment changes
    std::string commentBefore, commentAfter;
};

// The program's one document: owns the table set of the open file, the undo stack
// of its text changes and, beside it, the original it is translated from.
class CMyDoc : public CDocument {
public:
    CMyDoc();
    ~CMyDoc() override;

    void Serialize(CArchive& ar) override;
    bool OnNewDocument() override;
    // Opens the file, the entry states beside it (NAME.gxt.tekimo) and, when it was
    // opened before, its original and the place the user was at (GetPlace).
    bool OnOpenDocument(const QString& path) override;
    // Refuses a save with no table set before the target is touched; writes the entry
    // states beside the file saved.
    bool OnSaveDocument(const QString& path) override;
    // Forgets every undo step, keeps the place and the original of the file that
    // goes, and drops the original.
    void DeleteContents() override;
    // Not modified is the stack's clean state: a save marks it, and undoing back
    // to it makes the document unmodified again.
    void SetModifiedFlag(bool modified = true) override;

    // The one way a text changes: stores the bytes as entry's text as one undo step
    // ("MAIN $87AA5FA6 の編集"), marks the document modified and tells every view
    // which entry changed (CEntryChangedHint). The same bytes again change nothing.
    // A changed text is reviewed: "要確認" goes in the same step. table and entry
    // must exist (std::out_of_range, and nothing changes).
    void SetEntryText(size_t table, size_t entry, std::string_view bytes);
    // Several texts (and the marks and comments given with them) as one undo step
    // named stepName; each entry changed is told as SetEntryText and SetEntryMark tell
    // it. Marks stay unless given. Of two edits of one entry the later counts. Every
    // entry must exist (std::out_of_range, and nothing changes).
    void SetEntryTexts(const std::vector<CEntryEdit>& edits, const QString& stepName);

    // The states of the entries that the GXT cannot hold (exchange/states.h), read
    // with the file and written with every save of it. A change of a mark or a
    // comment is an undo step of its own, as a text's is, and is told to the views
    // (CEntryStateHint). The same state again changes nothing; table and entry must
    // exist (std::out_of_range).
    entrytext::EntryMark Mark(size_t table, size_t entry) const;
    std::string_view Comment(size_t table, size_t entry) const;
    void SetEntryMark(size_t table, size_t entry, entrytext::EntryMark mark);
    void SetEntryComment(size_t table, size_t entry, std::string comment);
    const exchange::EntryStates& States() const { return m_states; }

    // Undo and redo (also the commands ID_EDIT_UNDO and ID_EDIT_REDO). A step undone
    // or redone is shown: the views are asked to select its (first) entry
    // (CShowEntryHint) after they are told of the change.
    bool CanUndo() const;
    bool CanRedo() const;
    QString UndoStepName() const;  // empty when there is nothing to undo
    QString RedoStepName() const;
    void Undo();
    void Redo();
    QUndoStack& UndoStack() const { return *m_pUndo; }

    // The original file, read-only, paired with the translation by table name and key.
    // OpenOriginal reads it with the translation's reader and tells a failure as an
    // open does; the translation, and the original open before, then stay as they
    // were. The original is remembered with the translation's file when that is
    // closed (a write of the profile is a wait for the disk). Both tell the views
    // (COriginalChangedHint).
    bool OpenOriginal(const QString& path);
    void CloseOriginal();
    bool HasOriginal() const { return m_pOriginal != nullptr; }
    const QString& GetOriginalPath() const { return m_strOriginalPath; }

    // An entry of the translation beside its original; none, NoOriginal and empty
    // counts while no original is open. Progress and Counts take the entry's mark in
    // (text/progress.h): done counts as translated, needs review as not done.
    std::optional<std::string_view> OriginalText(size_t table, size_t entry) const;
    entrytext::EntryStatus Status(size_t table, size_t entry) const;
    entrytext::Progress Progress(size_t table, size_t entry) const;
    // Not done: untranslated or needing review (the list's filter, Ctrl+J).
    bool IsOpen(size_t table, size_t entry) const;
    entrytext::ProgressCounts Counts(size_t table) const;
    // Whether an entry's tokens have a problem, checked against its original (without
    // one, for faults only); checker says which. False while no original is open.
    bool CheckTokens(size_t table, size_t entry, entrytext::TokenChecker& checker) const;

    // Entries of one original translated two ways (text/consistency.h), kept current
    // with every change of a text: the other entry an entry's translation differs from,
    // and the entries of its original. None while no original is open.
    std::optional<entrytext::EntryRef> Conflict(size_t table, size_t entry) const
    {
        return m_consistency.ConflictOf(table, entry);
    }
    std::vector<entrytext::EntryRef> SameOriginal(size_t table, size_t entry) const
    {
        return m_consistency.SameOriginal(table, entry);
    }
    const entrytext::Consistency& GetConsistency() const { return m_consistency; }

    // Where the user is: the table on show and its selected entry (-1: none). The
    // views note it as it changes; it is remembered with the file when the file is
    // closed, and after an open it is where the user left that file.
    struct Place {
        size_t table = 0;
        long entry = -1;
    };
    void NotePlace(const Place& place) { m_place = place; }
    const Place& GetPlace() const { return m_place; }

    // A word for the status bar's message pane; an empty text puts back its idle text.
    // Nothing by default: the program's document passes it to its frame.
    virtual void ShowMessage(const QString& text);

    // Reads a key names file (also the command ID_VIEW_KEYNAMES, which asks for one):
    // the names replace the known ones, the path is remembered, and the status bar
    // says how many were read and how many collided. A file that cannot be read is
    // said so (a box, or with quiet only the status bar) and the known names stay.
    bool LoadKeyNames(const QString& path, bool quiet = false);

    // File > Export and Import (mydoc_exchange.cpp). WriteExport writes every entry in
    // mode to a PO or CSV file, the original's texts and the keys' names beside them,
    // through a temporary file, so that a failure (FileError) leaves the file as it was.
    // ReadImport reads one against the table set into what SetEntryTexts would store;
    // FileError or std::bad_alloc when it cannot be read. Neither changes a text.
    void WriteExport(const QString& path, exchange::Format format, entrytext::Mode mode) const;
    exchange::ImportResult ReadImport(const QString& path, exchange::Format format) const;

    // The first save of each file in a session keeps the file it replaces as
    // NAME.gxt.bak (the checked command ID_FILE_BACKUP, remembered).
    bool m_bBackupOnSave = false;
    QString BackupPathFor(const QString& path) const override;

    // The table set, to read; null while none is loaded. Its texts change only
    // through SetEntryText and SetEntryTexts.
    const GXT* GetTableSet() const { return m_pGxt.get(); }
    const GXT* GetOriginal() const { return m_pOriginal.get(); }
    // The translation's entries paired with the original's; empty while no original is open.
    const entrytext::Pairing& GetPairing() const { return m_pairing; }
    // The names known for keys; they outlive the files opened.
    entrytext::KeyNames m_keyNames;

private:
    std::unique_ptr<GXT> m_pGxt;             // null while no table set is loaded
    std::unique_ptr<const GXT> m_pOriginal;  // null while no original is open

    friend class CTextsCommand;
    // Where every change of a text, an undo and a redo too, is stored and counted.
    void ApplyTexts(size_t table, size_t entry, std::string_view bytes);
    // Where every change of a state is stored (mydoc_states.cpp); the tables touched
    // are counted afresh.
    void ApplyStates(const std::vector<CStateChange>& changes, bool undo);
    void RecountTables(const std::vector<size_t>& tables);
    CStateChange MarkChange(size_t table, size_t entry, entrytext::EntryMark mark) const;
    void PushStates(std::vector<CStateChange> changes, const QString& stepName);
    // The states beside path, read into m_states (bound to the table set); a damaged
    // or unreadable file is told once.
    void ReadStates(const QString& path);
    // False, after telling the user, when they could not be written.
    bool WriteStates(const QString& path);
    void CheckEntry(size_t table, size_t entry) const;
    // An entry's step name: step(table name, key), as EditStep takes them.
    QString StepName(size_t table, size_t entry, QString (*step)(const QString&, const QString&)) const;
    void OnViewKeyNames();
    void OnFileBackup();
    // The table set of a file, or null after the user was told why not.
    static std::unique_ptr<GXT> ReadTableSet(ByteFile& file);
    // What the read noticed that a save would change, a box for each kind.
    static void WarnAfterRead(const GXT& gxt);
    static QString ReadHints(const GXT& gxt);
    bool LoadOriginal(const QString& path);
    void OnFileOpenOriginal();
    void PairWithOriginal();
    void RememberFile();

    std::unique_ptr<QUndoStack> m_pUndo;
    QStringList m_backedUp;  // the files saved this session with a backup kept
    entrytext::Pairing m_pairing;
    entrytext::Consistency m_consistency;             // while an original is open
    std::vector<entrytext::ProgressCounts> m_counts;  // by table, while an original is open
    exchange::EntryStates m_states;
    QString m_strOriginalPath;
    Place m_place;
};
