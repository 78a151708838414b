// SPDX-License-Identifier: MIT

#include "view/memorycommands.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <new>

#include "doc/mydoc.h"
#include "doc/updatehints.h"
#include "framework/cmdui.h"
#include "framework/filedialog.h"
#include "framework/messagebox.h"
#include "framework/profile.h"
#include "gxt/bytefile.h"
#include "gxt/gxt.h"
#include "memory/transfer.h"
#include "resources/resource.h"
#include "resources/settings.h"
#include "resources/strings.h"
#include "text/key.h"
#include "text/shown.h"
#include "view/displaytext.h"
#include "view/memorylink.h"
#include "view/myview.h"
#include "view/suggestionrules.h"

namespace {

// Drops the folders: "/data/text/american.gxt" becomes "american.gxt". Units are labelled with
// this short name.
std::string FileNameOf(const QString& path)
{
    return QFileInfo(path).fileName().toStdString();
}

// An error number gives the system's text for it; with 0 there is none, and the exception's own
// text is used. Both are read in the local 8-bit encoding.
QString ReasonOf(const FileError& e)
{
    return QString::fromLocal8Bit(e.errnum() ? std::strerror(e.errnum()) : e.what());
}

// A GXT file for the memory, read as an open reads it; a failure is told in a box.
std::unique_ptr<GXT> ReadGxt(const QString& path)
{
    // A non-zero result, a FileError and a lack of memory all fall through to the same box and a
    // null result, so callers need only test the pointer. The empty callback discards the messages
    // Read passes to it.
    auto gxt = std::make_unique<GXT>();
    try {
        DiskFile file(path.toStdString(), DiskFile::Mode::Read);
        if (gxt->Read(file, [](const std::string&) {}) != 0)
            return gxt;
    } catch (const FileError&) {
    } catch (const std::bad_alloc&) {
    }
    AfxMessageBox(texts::OpenFailed(), MB_ICONWARNING);
    return nullptr;
}

}  // namespace

// The memory hears of every changed text as the list does: through the document's hints.
class CMemoryCommands::CFeed final : public CView {
public:
    explicit CFeed(CMemoryCommands& owner) : m_owner(owner) {}
    void OnInitialUpdate() override { m_owner.Refresh(); }
    void OnUpdate(CView*, const CUpdateHint* hint) override
    {
        // A changed entry may go to the memory. Hints that only tell of an entry's state or ask to
        // show one leave the suggestions alone. Whatever else comes, a null hint included, gives
        // null in each cast and causes a full refresh.
        if (const auto* changed = dynamic_cast<const CEntryChangedHint*>(hint))
            m_owner.OnEntryChanged(changed->m_nTable, changed->m_nEntry);
        else if (!dynamic_cast<const CEntryStateHint*>(hint) && !dynamic_cast<const CShowEntryHint*>(hint))
            m_owner.Refresh();
    }

private:
    CMemoryCommands& m_owner;
};

// The setting is text a user may have altered: a word that is no number reads as 0 and becomes 1,
// and 250 becomes 100, so the threshold stays a percentage from 1 to 100.
CMemoryCommands::CMemoryCommands(CMyView& view)
    : m_view(view), m_pFeed(std::make_unique<CFeed>(*this)),
      m_nThreshold(std::clamp(AfxGetProfile()
                                  .GetProfileString(kSectionSettings, kKeyMemoryThreshold,
                                                    QString::number(memory::TranslationMemory::kDefaultThreshold))
                                  .toInt(),
                              1, 100))
{
    // The document is the view's from its first idle moment on; the feed joins it
    // there, never while the document is telling its views of a change.
    const auto attach = [this] {
        // Runs at each update of the commands below, so it must do nothing once the feed is on the
        // view's document; after a change of document it moves the feed over.
        if (m_pFeed->GetDocument() != m_view.GetDocument())
            m_pFeed->AttachDocument(m_view.GetDocument());
    };
    QObject::connect(&m_view, &CMyView::SelectedEntryChanged, this, [this] { Refresh(); });
    const auto withDocument = [this, attach](CCmdUI* ui) {
        attach();
        ui->Enable(m_view.GetTableSet() != nullptr);
    };
    OnCommand(ID_FILE_MEMORY_ADD_PAIR, [this] { OnAddPair(); });
    OnCommand(ID_FILE_MEMORY_IMPORT, [this] { OnImportTmx(); });
    OnCommand(ID_FILE_MEMORY_EXPORT, [this] { OnExportTmx(); });
    // These three work on the memory and on files picked by the user, so they ask for no open
    // document, only that the memory has not been found unavailable.
    for (unsigned id : {ID_FILE_MEMORY_ADD_PAIR, ID_FILE_MEMORY_IMPORT, ID_FILE_MEMORY_EXPORT})
        OnUpdateCommandUI(id, [this, attach](CCmdUI* ui) {
            attach();
            ui->Enable(!MemoryOff());
        });
    OnCommand(ID_EDIT_APPLY_SAME_ORIGINAL, [this] { OnApplySameOriginal(); });
    OnUpdateCommandUI(ID_EDIT_APPLY_SAME_ORIGINAL, [this, withDocument](CCmdUI* ui) {
        withDocument(ui);
        ui->Enable(CanApplySameOriginal());
    });
    // Command n stands for suggestion n, counted from 0, which needs consecutive command ids.
    // While a lookup runs they stay off even if matches from this file are listed: the answer
    // rebuilds the list, and the same number could then mean another suggestion.
    for (unsigned n = 0; n < kSuggestionCommands; ++n) {
        OnCommand(ID_EDIT_USE_SUGGESTION1 + n, [this, n] { UseSuggestion(n); });
        OnUpdateCommandUI(ID_EDIT_USE_SUGGESTION1 + n, [this, n](CCmdUI* ui) {
            ui->Enable(m_state == State::Ready && n < m_suggestions.size() && m_suggestions[n].Insertable());
        });
    }
}

// The posted flush has this object as its context and would not run once it is gone, so
// translations still waiting are handed over here.
CMemoryCommands::~CMemoryCommands()
{
    FlushCommitted();
}

// Each use of the memory goes through here, and the first creates the link. If the memory proves
// unavailable, a lookup under way is ended as Ready, which leaves the matches from this file
// usable instead of waiting for an answer.
CMemoryLink& CMemoryCommands::Link()
{
    if (!m_pLink) {
        m_pLink = std::make_unique<CMemoryLink>();
        QObject::connect(m_pLink.get(), &CMemoryLink::Unavailable, this, [this](const QString& message) {
            if (CMyDoc* doc = m_view.GetDocument())
                doc->ShowMessage(message);
            if (m_state == State::Looking)
                m_state = State::Ready;
            emit SuggestionsChanged();
        });
    }
    return *m_pLink;
}

// Asks without creating the link: a memory not yet used counts as not off, so its commands are
// enabled until a first use fails.
bool CMemoryCommands::MemoryOff() const
{
    return m_pLink && m_pLink->IsOff();
}

// A follower is only an address to compare, never dereferenced. Repeating a call changes nothing,
// and the suggestions are looked up anew only when the first follower comes or the last one goes,
// not when a second joins.
void CMemoryCommands::SetFollowing(const void* follower, bool on)
{
    const auto at = std::find(m_followers.begin(), m_followers.end(), follower);
    if ((at != m_followers.end()) == on)
        return;
    const bool before = Following();
    if (on)
        m_followers.push_back(follower);
    else
        m_followers.erase(at);
    if (Following() != before)
        Refresh();
}

// Needs an open table set and an original text for this entry, as both are dereferenced unchecked;
// callers test for them first. The origin is made of file name, table name and formatted key.
memory::Unit CMemoryCommands::UnitOf(size_t table, size_t entry) const
{
    const CMyDoc& doc = *m_view.GetDocument();
    const GXT& gxt = *doc.GetTableSet();
    return memory::UnitFromBytes(*doc.OriginalText(table, entry), gxt.Text(table, entry), m_view.ShownMode(),
                                 {FileNameOf(doc.GetPathName()), memory::PlainUtf8(gxt.TableName(table)),
                                  entrytext::FormatKey(gxt.Key(table, entry))},
                                 memory::Now());
}

// Only a translated entry with text on both sides is worth remembering. The suggestions are
// refreshed in any case, since a change elsewhere in the file can add or remove a match for the
// selected entry.
void CMemoryCommands::OnEntryChanged(size_t table, size_t entry)
{
    const CMyDoc* doc = m_view.GetDocument();
    if (doc && doc->HasOriginal() && doc->Status(table, entry) == entrytext::EntryStatus::Translated &&
        !doc->OriginalText(table, entry)->empty() && !doc->GetTableSet()->Text(table, entry).empty()) {
        // The unit is built now, not at the flush, so it holds the text as this change left it
        // even if another follows.
        m_committed.push_back(UnitOf(table, entry));
        // A batch of edits (an import, すべて置換) goes to the memory as one write.
        if (!m_bFlushPosted) {
            m_bFlushPosted = true;
            // A zero timer fires when control is back in the event loop. An import of 500 entries
            // thus queues up to 500 units but posts one flush.
            QTimer::singleShot(0, this, [this] { FlushCommitted(); });
        }
    }
    Refresh();
}

// The flag is lowered first so that the next change posts a new flush. The destructor calls this
// too, perhaps with nothing waiting; returning early then avoids opening the memory for an empty
// write.
void CMemoryCommands::FlushCommitted()
{
    m_bFlushPosted = false;
    if (m_committed.empty())
        return;
    Link().Add(std::move(m_committed));
    // A moved-from vector has no promised content; clearing it makes it certainly empty for the
    // next batch.
    m_committed.clear();
}

// Exact matches within the open file: other translated entries with the same original bytes, each
// rated 100. It walks all tables at each lookup, so the work grows with the file. The entry itself
// is left out, or its own text would be suggested to it.
std::vector<memory::Suggestion> CMemoryCommands::FromThisFile(size_t table, size_t entry,
                                                              std::string_view original) const
{
    const CMyDoc& doc = *m_view.GetDocument();
    const GXT& gxt = *doc.GetTableSet();
    std::vector<memory::Suggestion> out;
    for (size_t t = 0; t < gxt.TableCount(); ++t)
        for (size_t e = 0; e < gxt.EntryCount(t); ++e)
            if ((t != table || e != entry) && doc.Status(t, e) == entrytext::EntryStatus::Translated &&
                doc.OriginalText(t, e) == original && !gxt.Text(t, e).empty())
                out.push_back(memory::SuggestionOf(UnitOf(t, e), m_view.ShownMode(), 100, true));
    // The user sees a label for "this file" as the source instead of the file's name that UnitOf
    // put there.
    for (memory::Suggestion& s : out)
        s.unit.origin.file = texts::SuggestionFromThisFile().toStdString();
    return out;
}

// Starts over from the current selection. Matches from this file are listed at once; the memory is
// asked afterwards and its answer replaces the list with a merge of both. The state tells which of
// these stages the list is in.
void CMemoryCommands::Refresh()
{
    const State before = m_state;
    const bool hadAny = !m_suggestions.empty();
    m_suggestions.clear();
    m_strOriginal.clear();
    // Raised even when nothing will be looked up, which makes any answer still on its way out of
    // date. If lookup 7 is running and the selection moves, the counter becomes 8 and answer 7 is
    // dropped.
    ++m_nLookup;
    const CMyDoc* doc = m_view.GetDocument();
    const long entry = m_view.GetSelectedEntry();
    const std::optional<size_t> table = m_view.ShownTable();
    if (!Following() || !doc || entry < 0 || !table) {
        m_state = State::NoEntry;
    } else if (const std::optional<std::string_view> original = doc->OriginalText(*table, size_t(entry));
               !original || original->empty()) {
        m_state = State::NeedsOriginal;
    } else {
        // Records what the suggestions belong to. UseSuggestion compares this with the view before
        // it writes.
        m_nTable = *table;
        m_nEntry = size_t(entry);
        m_mode = m_view.ShownMode();
        m_strOriginal = memory::PlainUtf8(*original);
        std::vector<memory::Suggestion> fromFile = FromThisFile(*table, size_t(entry), *original);
        // A first list from this file alone. fromFile is kept whole here because the answer below
        // merges it again with what the memory found.
        m_suggestions = MergeSuggestions(fromFile, {}, memory::TranslationMemory::kDefaultLimit);
        m_state = MemoryOff() ? State::Ready : State::Looking;
        if (!MemoryOff()) {
            const unsigned asked = m_nLookup;
            Link().Lookup(m_strOriginal, m_mode, m_nThreshold,
                          [this, asked, fromFile = std::move(fromFile)](std::vector<memory::Suggestion> found) mutable {
                              if (asked != m_nLookup)
                                  return;
                              m_suggestions = MergeSuggestions(std::move(fromFile), std::move(found),
                                                               memory::TranslationMemory::kDefaultLimit);
                              m_state = State::Ready;
                              emit SuggestionsChanged();
                          });
        }
    }
    // Silent only when the state is the same and the list was and is empty, so moving between
    // entries without suggestions does not redraw the followers.
    if (m_state != before || hadAny || !m_suggestions.empty())
        emit SuggestionsChanged();
}

// Tries three places in turn: the open in-place editor, the editor beside the list, and last the
// document itself. The first two only receive the text for the user to go on editing; the last
// stores it.
bool CMemoryCommands::UseSuggestion(size_t index)
{
    CMyDoc* doc = m_view.GetDocument();
    // Table, entry and mode must still be those the lookup was made for; otherwise a suggestion
    // for one entry could land in another, or in the wrong encoding.
    if (!doc || m_state != State::Ready || index >= m_suggestions.size() || !m_suggestions[index].Insertable() ||
        m_view.ShownTable() != m_nTable || m_view.GetSelectedEntry() != long(m_nEntry) || m_view.ShownMode() != m_mode)
        return false;
    // A copy, not a reference: storing the text sends a hint that leads back to Refresh, which
    // clears m_suggestions while the bytes are still in use.
    const std::string bytes = m_suggestions[index].bytes;
    if (QLineEdit* editor = m_view.OpenEditor()) {
        // The editor holds text as the user sees it, so the bytes are converted for the mode
        // first. The other two places take the bytes as they are.
        editor->setText(ToQString(entrytext::ShownText(bytes, m_mode)));
        return true;
    }
    if (m_typingTarget && m_typingTarget(bytes, m_mode))
        return true;
    doc->SetEntryText(m_nTable, m_nEntry, bytes);
    return true;
}

// Shared by the command's enabling and the command itself. The selected entry must be translated,
// as its text is what gets copied to the others.
bool CMemoryCommands::CanApplySameOriginal() const
{
    const CMyDoc* doc = m_view.GetDocument();
    const long entry = m_view.GetSelectedEntry();
    const std::optional<size_t> table = m_view.ShownTable();
    return doc && doc->HasOriginal() && entry >= 0 && table &&
           doc->Status(*table, size_t(entry)) == entrytext::EntryStatus::Translated;
}

void CMemoryCommands::OnApplySameOriginal()
{
    // The edit in progress is stored first because it may change the very text to be copied, or
    // the entry's status; hence the test comes after it, not before.
    if (!m_view.CommitPendingEdits() || !CanApplySameOriginal())
        return;
    CMyDoc* doc = m_view.GetDocument();
    const size_t table = *m_view.ShownTable(), entry = size_t(m_view.GetSelectedEntry());
    const GXT& gxt = *doc->GetTableSet();
    const std::string_view original = *doc->OriginalText(table, entry);
    // Copied out of the table set before any entry is changed. The edits are collected first and
    // applied after the loop, so the set is not altered while it is being walked.
    const std::string text(gxt.Text(table, entry));
    std::vector<CEntryEdit> edits;
    for (size_t t = 0; t < gxt.TableCount(); ++t)
        for (size_t e = 0; e < gxt.EntryCount(t); ++e)
            if (doc->Progress(t, e) == entrytext::Progress::Untranslated && doc->OriginalText(t, e) == original)
                edits.push_back({t, e, text});
    if (edits.empty()) {
        doc->ShowMessage(texts::NoSameOriginal());
        return;
    }
    // All edits go in one call under one step name. For an original that occurs in 12 untranslated
    // entries, 12 edits are passed and the message says 12; entries with another progress keep
    // their text.
    doc->SetEntryTexts(edits, texts::ApplySameOriginalStep());
    doc->ShowMessage(texts::AppliedSameOriginal(edits.size()));
}

// Asks for the translation first and the original second; cancelling either dialog ends the
// command before a file is read.
void CMemoryCommands::OnAddPair()
{
    const std::optional<QString> translationPath =
        AfxGetFileName(&m_view, FileDialogKind::Open, {}, {}, texts::ChooseTranslationGxt());
    if (!translationPath)
        return;
    const std::optional<QString> originalPath =
        AfxGetFileName(&m_view, FileDialogKind::Open, {}, {}, texts::ChooseOriginalGxt());
    if (!originalPath)
        return;
    const std::unique_ptr<GXT> translation = ReadGxt(*translationPath);
    // The original is read only if the translation was, so one failed file brings one box and not
    // two.
    const std::unique_ptr<GXT> original = translation ? ReadGxt(*originalPath) : nullptr;
    if (!original)
        return;
    memory::PairUnits pair =
        memory::UnitsOfPair(*translation, *original, m_view.ShownMode(), FileNameOf(*translationPath), memory::Now());
    // Taken before the units are moved into the work below, where their number could no longer be
    // read from here.
    const size_t added = pair.units.size(), untranslated = pair.untranslated;
    // The first function does the work on the memory, the second gets its result. The work
    // captures its data by value and does not touch this object or the view; messages and Refresh
    // belong to the second.
    Link().Run<bool>(
        [units = std::move(pair.units)](memory::TranslationMemory& tm) {
            tm.Add(units);
            return true;
        },
        [this, added, untranslated](bool) {
            if (CMyDoc* doc = m_view.GetDocument())
                doc->ShowMessage(texts::MemoryPairAdded(added, untranslated));
            Refresh();
        });
}

void CMemoryCommands::OnImportTmx()
{
    const std::optional<QString> path = AfxGetFileName(&m_view, FileDialogKind::Open, {}, texts::TmxFilter());
    if (!path)
        return;
    // Mode and name are fixed when the command is given, so the import does not depend on what the
    // view shows by the time it runs.
    const memory::Mode mode = m_view.ShownMode();
    const std::string file = path->toStdString(), name = FileNameOf(*path);
    Link().Run<memory::TmxImport>(
        [file, mode, name](memory::TranslationMemory& tm) { return memory::ImportTmxFile(tm, file, mode, name); },
        [this, name](memory::TmxImport imported) {
            // A failed import names the file, the line and the reason in a box and stops there.
            // Only a good one reports its counts and refreshes, as the new units may match the
            // selected entry.
            if (!imported.result.ok) {
                AfxMessageBox(texts::MemoryImportFailed(QString::fromStdString(name), imported.result.line,
                                                        QString::fromStdString(imported.result.error)),
                              MB_ICONWARNING);
                return;
            }
            if (CMyDoc* doc = m_view.GetDocument())
                doc->ShowMessage(texts::MemoryImported(imported.added, imported.unstorable));
            Refresh();
        });
}

void CMemoryCommands::OnExportTmx()
{
    const std::optional<QString> path = AfxGetFileName(&m_view, FileDialogKind::Save, {}, texts::TmxFilter());
    if (!path)
        return;
    // Carries either the count of units or the reason for failure out of the work. While failure
    // is empty the export succeeded.
    struct Written {
        size_t units = 0;
        std::optional<QString> failure;
    };
    const std::string file = path->toStdString();
    const QString name = QFileInfo(*path).fileName();
    Link().Run<Written>(
        [file](memory::TranslationMemory& tm) {
            Written out;
            // The file error is caught inside the work and turned into text, so that the box is
            // shown by the function that receives the result.
            try {
                out.units = memory::ExportTmxFile(tm, file);
            } catch (const FileError& e) {
                out.failure = ReasonOf(e);
            }
            return out;
        },
        [this, name](Written written) {
            if (written.failure) {
                AfxMessageBox(texts::MemoryExportFailed(name, *written.failure), MB_ICONWARNING);
                return;
            }
            if (CMyDoc* doc = m_view.GetDocument())
                doc->ShowMessage(texts::MemoryExported(written.units, name));
        });
}
