// SPDX-License-Identifier: MIT

#include "view/workbenchcommands.h"

#include <QLineEdit>

#include <optional>
#include <string_view>

#include "doc/mydoc.h"
#include "framework/cmdui.h"
#include "resources/resource.h"
#include "resources/strings.h"
#include "text/shown.h"
#include "text/tokencheck.h"
#include "view/displaytext.h"
#include "view/entrywalk.h"
#include "view/myview.h"
#include "view/tokenproblem.h"

// Binds the translator's commands to handlers that act through the view and its document, and
// enables them by what is open and selected. Moving commands walk the entries from the selected
// one, show the one found and put the outcome in the message line. A committed edit comes back
// through the view's EditCommitted signal to TellCommitted, which checks the tokens and leaves its
// finding in m_strCommitProblem. OnCommitAndNext reads that member straight after committing, so
// it depends on the signal being handled before CommitPendingEdits returns.
CWorkbenchCommands::CWorkbenchCommands(CMyView& view) : m_view(view)
{
    // Looks the document up on each call instead of capturing it, so the answer follows whatever
    // the view shows at that time. The handlers below take copies, since this local is gone once
    // the constructor ends.
    const auto withOriginal = [this] {
        const CMyDoc* doc = m_view.GetDocument();
        return doc && doc->HasOriginal();
    };
    OnCommand(ID_VIEW_UNTRANSLATED_ONLY, [this] { m_view.SetUntranslatedOnly(!m_view.UntranslatedOnly()); });
    OnUpdateCommandUI(ID_VIEW_UNTRANSLATED_ONLY, [this, withOriginal](CCmdUI* ui) {
        ui->Enable(withOriginal());
        ui->SetCheck(m_view.UntranslatedOnly() ? 1 : 0);
    });
    OnCommand(ID_EDIT_NEXT_UNTRANSLATED, [this] { GoToUntranslated(true); });
    OnCommand(ID_EDIT_PREV_UNTRANSLATED, [this] { GoToUntranslated(false); });
    OnCommand(ID_EDIT_COMMIT_NEXT, [this] { OnCommitAndNext(); });
    OnCommand(ID_EDIT_NEXT_PROBLEM, [this] { GoToTokenProblem(); });
    for (unsigned id :
         {ID_EDIT_NEXT_UNTRANSLATED, ID_EDIT_PREV_UNTRANSLATED, ID_EDIT_COMMIT_NEXT, ID_EDIT_NEXT_PROBLEM})
        OnUpdateCommandUI(id, [withOriginal](CCmdUI* ui) { ui->Enable(withOriginal()); });
    OnCommand(ID_EDIT_COPY_ORIGINAL, [this] { OnCopyOriginal(); });
    OnUpdateCommandUI(ID_EDIT_COPY_ORIGINAL, [this](CCmdUI* ui) {
        const CMyDoc* doc = m_view.GetDocument();
        // Can be negative when nothing is selected, so the sign is tested before the cast to
        // size_t, which would turn -1 into a huge index.
        const long entry = m_view.GetSelectedEntry();
        const std::optional<size_t> table = m_view.ShownTable();
        ui->Enable(doc && entry >= 0 && table && doc->OriginalText(*table, size_t(entry)));
    });
    QObject::connect(&m_view, &CMyView::EditCommitted,
                     [this](size_t table, size_t entry, const QString& note) { TellCommitted(table, entry, note); });
}

// The walk starts from the selected entry of the shown table. The per-table count lets it pass
// over tables with nothing untranslated; only in the others is the status of single entries asked.
bool CWorkbenchCommands::GoToUntranslated(bool forward)
{
    CMyDoc* doc = m_view.GetDocument();
    const std::optional<size_t> shown = m_view.ShownTable();
    if (!doc || !doc->HasOriginal())
        return false;
    const GXT& gxt = *m_view.GetTableSet();
    // A table set without tables has no table on show and nothing to walk.
    const auto found = WalkEntries(
        shown ? gxt.TableCount() : 0, EntryPlace{shown.value_or(0), m_view.GetSelectedEntry()}, forward,
        [&gxt](size_t t) { return gxt.EntryCount(t); }, [doc](size_t t) { return doc->Counts(t).untranslated > 0; },
        [doc](size_t t, size_t e) { return doc->Status(t, e) == entrytext::EntryStatus::Untranslated; });
    if (!found) {
        doc->ShowMessage(texts::NoUntranslated());
        return false;
    }
    m_view.ShowEntry(found->table, found->entry);
    return true;
}

// Searches forward only. No count of problems per table is at hand, so no table is ruled out
// beforehand and the tokens of the entries themselves are checked.
bool CWorkbenchCommands::GoToTokenProblem()
{
    CMyDoc* doc = m_view.GetDocument();
    const std::optional<size_t> shown = m_view.ShownTable();
    if (!doc || !doc->HasOriginal())
        return false;
    const GXT& gxt = *m_view.GetTableSet();
    // Shared by all checks of the walk. The message below relies on the walk ending at the entry
    // found, as the checker then still holds that entry's findings.
    entrytext::TokenChecker checker;
    const auto found = WalkEntries(
        shown ? gxt.TableCount() : 0, EntryPlace{shown.value_or(0), m_view.GetSelectedEntry()}, true,
        [&gxt](size_t t) { return gxt.EntryCount(t); }, [](size_t) { return true; },
        [doc, &checker](size_t t, size_t e) { return doc->CheckTokens(t, e, checker); });
    if (!found) {
        doc->ShowMessage(texts::NoTokenProblems());
        return false;
    }
    // A text with a problem is translated: the untranslated-only list would hide it.
    m_view.SetUntranslatedOnly(false);
    m_view.ShowEntry(found->table, found->entry);
    // Whether this entry has an original decides the wording: a difference from it, or faults of
    // the text alone.
    doc->ShowMessage(TokenProblemText(checker, doc->OriginalText(found->table, size_t(found->entry)).has_value()));
    return true;
}

void CWorkbenchCommands::OnCommitAndNext()
{
    // Emptied first, so that a finding of an earlier commit is not told again when this one
    // reports nothing.
    m_strCommitProblem.clear();
    // A text that cannot be stored keeps its editor, and the list stays where it is.
    if (!m_view.CommitPendingEdits())
        return;
    // A copy, because moving on to another entry could bring a further commit that overwrites the
    // member.
    const QString problem = m_strCommitProblem;
    if (GoToUntranslated(true)) {
        m_view.EditSelected();
    } else if (!problem.isEmpty()) {
        // Both words: what the commit found, and that nothing is left.
        m_view.GetDocument()->ShowMessage(problem + QStringLiteral("　") + texts::NoUntranslated());
    }
}

void CWorkbenchCommands::OnCopyOriginal()
{
    CMyDoc* doc = m_view.GetDocument();
    const long entry = m_view.GetSelectedEntry();
    const std::optional<size_t> table = m_view.ShownTable();
    if (!doc || entry < 0 || !table)
        return;
    const std::optional<std::string_view> original = doc->OriginalText(*table, size_t(entry));
    if (!original)
        return;
    // Into an open editor as it would show, for the user to go on from; else stored as it is.
    if (QLineEdit* editor = m_view.OpenEditor()) {
        // Only the editor's text is set on this path; SetEntryText is not called, so the user can
        // still change or cancel it.
        editor->setText(ToQString(entrytext::ShownText(*original, m_view.ShownMode())));
        return;
    }
    // The original's bytes go in as they are, without a detour through the shown form, which
    // depends on the display mode.
    doc->SetEntryText(*table, size_t(entry), *original);
}

// Without an original there is nothing to say of tokens, so just a non-empty note is shown and
// m_strCommitProblem stays as it was.
void CWorkbenchCommands::TellCommitted(size_t table, size_t entry, const QString& note)
{
    CMyDoc* doc = m_view.GetDocument();
    if (!doc->HasOriginal()) {
        if (!note.isEmpty())
            doc->ShowMessage(note);
        return;
    }
    // What the game will read: the stored bytes.
    entrytext::TokenChecker checker;
    // CheckTokens answers true when there is a problem. Otherwise the member becomes empty, which
    // OnCommitAndNext takes as nothing to add.
    m_strCommitProblem = doc->CheckTokens(table, entry, checker)
                             ? TokenProblemText(checker, doc->OriginalText(table, entry).has_value())
                             : QString();
    // The note beside what the commit had to say of the tokens, not over it.
    doc->ShowMessage(m_strCommitProblem.isEmpty() || note.isEmpty() ? m_strCommitProblem + note
                                                                    : m_strCommitProblem + QStringLiteral("  ") + note);
}
