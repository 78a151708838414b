#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "framework/document.h"
#include "gxt/gxt.h"
#include "text/pairing.h"

class ByteFile;
namespace entrytext {
class TokenChecker;
}

// The program's one document: owns the table set of the open file and, beside it,
// the original it is translated from.
class CMyDoc : public CDocument {
public:
    CMyDoc();
    ~CMyDoc() override;

    void Serialize(CArchive& ar) override;
    bool OnNewDocument() override;
    // Opens the file and, when it was opened before, its original and the place the
    // user was at (GetPlace).
    bool OnOpenDocument(const QString& path) override;
    // Refuses a save with no table set before the target is touched.
    bool OnSaveDocument(const QString& path) override;
    // Keeps the place and the original of the file that goes, and drops the original.
    void DeleteContents() override;

    // The one way a text changes: stores the bytes as entry's text, marks the
    // document modified and tells every view which entry changed
    // (CEntryChangedHint). table and entry must exist.
    void SetEntryText(size_t table, size_t entry, std::string_view bytes);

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
    // counts while no original is open.
    std::optional<std::string_view> OriginalText(size_t table, size_t entry) const;
    entrytext::EntryStatus Status(size_t table, size_t entry) const;
    entrytext::StatusCounts Counts(size_t table) const;
    // Whether an entry's tokens have a problem, checked against its original (without
    // one, for faults only); checker says which. False while no original is open.
    bool CheckTokens(size_t table, size_t entry, entrytext::TokenChecker& checker) const;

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

    std::unique_ptr<GXT> m_pGxt;             // null while no table set is loaded
    std::unique_ptr<const GXT> m_pOriginal;  // null while no original is open

private:
    // The table set of a file, or null after the user was told why not.
    static std::unique_ptr<GXT> ReadTableSet(ByteFile& file);
    static void WarnUnterminated(const GXT& gxt);
    bool LoadOriginal(const QString& path);
    void OnFileOpenOriginal();
    void PairWithOriginal();
    void RememberFile();

    entrytext::Pairing m_pairing;
    std::vector<entrytext::StatusCounts> m_counts;  // by table, while an original is open
    QString m_strOriginalPath;
    Place m_place;
};
