#pragma once

#include <QString>
#include <QStringList>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/document.h"
#include "gxt/gxt.h"
#include "text/keynames.h"

class QUndoStack;

// One entry's new text, for a batch of edits that is one undo step.
struct CEntryEdit {
    size_t table;
    size_t entry;
    std::string bytes;  // the file's bytes
};

// The program's one document: owns the table set of the open file and the undo
// stack of its text changes.
class CMyDoc : public CDocument {
public:
    CMyDoc();
    ~CMyDoc() override;

    void Serialize(CArchive& ar) override;
    bool OnNewDocument() override;
    // Refuses a save with no table set before the target is touched.
    bool OnSaveDocument(const QString& path) override;
    // Opening another file or starting afresh forgets every step.
    void DeleteContents() override;
    // Not modified is the stack's clean state: a save marks it, and undoing back
    // to it makes the document unmodified again.
    void SetModifiedFlag(bool modified = true) override;

    // The one way a text changes: stores the bytes as entry's text as one undo step
    // ("MAIN $87AA5FA6 の編集"), marks the document modified and tells every view
    // which entry changed (CEntryChangedHint). The same bytes again change nothing.
    // table and entry must exist (std::out_of_range, and nothing changes).
    void SetEntryText(size_t table, size_t entry, std::string_view bytes);
    // Several texts as one undo step named stepName; each entry changed is told as
    // SetEntryText tells it. Of two edits of one entry the later counts. Every entry
    // must exist (std::out_of_range, and nothing changes).
    void SetEntryTexts(const std::vector<CEntryEdit>& edits, const QString& stepName);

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

    // Tells the user something in passing (the status bar in the program).
    virtual void ShowMessage(const QString&) {}

    // Reads a key names file (also the command ID_VIEW_KEYNAMES, which asks for one):
    // the names replace the known ones, the path is remembered, and the status bar
    // says how many were read and how many collided. A file that cannot be read is
    // said so (a box, or with quiet only the status bar) and the known names stay.
    bool LoadKeyNames(const QString& path, bool quiet = false);

    // The first save of each file in a session keeps the file it replaces as
    // NAME.gxt.bak (the checked command ID_FILE_BACKUP, remembered).
    bool m_bBackupOnSave = false;
    QString BackupPathFor(const QString& path) const override;

    std::unique_ptr<GXT> m_pGxt;  // null while no table set is loaded
    // The names known for keys; they outlive the files opened.
    entrytext::KeyNames m_keyNames;

private:
    friend class CTextsCommand;
    void ApplyTexts(size_t table, size_t entry, std::string_view bytes);
    void CheckEntry(size_t table, size_t entry) const;
    void OnViewKeyNames();
    void OnFileBackup();

    std::unique_ptr<QUndoStack> m_pUndo;
    QStringList m_backedUp;  // the files saved this session with a backup kept
};
