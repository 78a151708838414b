// SPDX-License-Identifier: MIT

#include "view/myview.h"

#include <QItemSelectionModel>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "doc/mydoc.h"
#include "doc/updatehints.h"
#include "framework/cmdui.h"
#include "framework/finddialog.h"
#include "framework/messagebox.h"
#include "framework/replacedialog.h"
#include "resources/resource.h"
#include "resources/strings.h"
#include "text/shown.h"
#include "view/displaytext.h"
#include "view/findstate.h"
#include "view/tablesearch.h"
#include "view/textsearch.h"
#include "view/waitcursor.h"

namespace {

// The stored search once more (Find Next, and each Find Next of the dialog once stored).
void RepeatSearch(CMyView& view)
{
    const CFindState& state = AfxGetFindState();
    if (!view.SearchList(state.m_strFind, state.m_bSearchDown, state.m_bMatchCase, state.m_bAllTables,
                         state.m_bOriginal))
        view.ReportNotFound(state.m_strFind);
}

// The dialogs' notifications: the closing first, then their buttons; the replace
// buttons are onReplace's.
void OnFindReplace(CMyView& view, CFindReplaceDialog& dialog, const std::function<void(CFindReplaceDialog&)>& onReplace)
{
    CFindState& state = AfxGetFindState();
    if (dialog.IsTerminating()) {
        if (state.m_pDialog == &dialog)
            state.m_pDialog = nullptr;
        return;
    }
    state.m_bAllTables = dialog.OptionChecked(QString::fromLatin1(kOptionAllTables));
    if (dialog.FindNext()) {
        // A dialog opened without an original has no such box; the choice made before stays.
        if (dialog.HasOption(QString::fromLatin1(kOptionOriginal)))
            state.m_bOriginal = dialog.OptionChecked(QString::fromLatin1(kOptionOriginal));
        view.FindNextText(dialog.GetFindString(), dialog.SearchDown(), dialog.MatchCase());
    } else if (onReplace) {
        onReplace(dialog);
    }
}

}  // namespace

void CMyView::RegisterFindCommands()
{
    OnCommand(ID_EDIT_FIND, [this] { OpenFindDialog(true); });
    OnUpdateCommandUI(ID_EDIT_FIND, [this](CCmdUI* ui) { ui->Enable(model()->rowCount() > 0); });
    OnCommand(ID_EDIT_REPEAT, [this] { RepeatSearch(*this); });
    OnUpdateCommandUI(ID_EDIT_REPEAT, [this](CCmdUI* ui) {
        ui->Enable(model()->rowCount() > 0 && !AfxGetFindState().m_strFind.isEmpty());
    });
    // The dialog goes with the view (it is the dialog's owner); the state must not point at it.
    connect(this, &QObject::destroyed, [] { AfxGetFindState().m_pDialog = nullptr; });
}

void CMyView::OpenFindDialog(bool bFindOnly, std::function<void(CFindReplaceDialog&)> onReplace)
{
    CFindState& state = AfxGetFindState();
    if (state.m_pDialog && state.m_bFindOnly == bFindOnly) {
        // The open one comes to the front as it is.
        state.m_pDialog->show();
        state.m_pDialog->raise();
        state.m_pDialog->activateWindow();
        return;
    }
    if (state.m_pDialog)
        state.m_pDialog->close();  // it reports its closing, and the state forgets it

    unsigned flags = FR_HIDEWHOLEWORD;
    if (state.m_bSearchDown)
        flags |= FR_DOWN;
    if (state.m_bMatchCase)
        flags |= FR_MATCHCASE;
    CFindReplaceDialog* dialog = nullptr;
    bool created = false;
    if (bFindOnly) {
        dialog = new CFindReplaceDialog;
        dialog->AddOption(QString::fromLatin1(kOptionAllTables), texts::FindAllTables(), state.m_bAllTables);
        if (const CMyDoc* doc = GetDocument(); doc && doc->HasOriginal())
            dialog->AddOption(QString::fromLatin1(kOptionOriginal), texts::FindInOriginal(), state.m_bOriginal);
        created = dialog->Create(true, state.m_strFind, state.m_strReplace, flags, this);
    } else {
        auto* replace = new CReplaceDialog;
        dialog = replace;
        dialog->AddOption(QString::fromLatin1(kOptionAllTables), texts::FindAllTables(), state.m_bAllTables);
        created = replace->Create(state.m_strFind, state.m_strReplace, flags, this);
    }
    state.m_pDialog = dialog;
    if (!created) {
        state.m_pDialog = nullptr;
        delete dialog;
        return;
    }
    dialog->SetNotifier(
        [this, onReplace = std::move(onReplace)](CFindReplaceDialog& d) { OnFindReplace(*this, d, onReplace); });
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    state.m_bFindOnly = bFindOnly;
}

void CMyView::FindNextText(const QString& find, bool bSearchDown, bool bMatchCase)
{
    // Kept whatever the outcome, so that Find Next can repeat a search that found nothing.
    CFindState& state = AfxGetFindState();
    state.m_strFind = find;
    state.m_bSearchDown = bSearchDown;
    state.m_bMatchCase = bMatchCase;
    RepeatSearch(*this);
}

void CMyView::ReportNotFound(const QString& find)
{
    AfxMessageBox(texts::NotFound(find), MB_OK | MB_ICONERROR);
}

std::string_view CMyView::RowShownBytes(size_t table, size_t row, std::string& buffer) const
{
    if (m_nTable >= 0 && table == size_t(m_nTable))
        return m_pModel->ShownBytes(int(row));
    entrytext::ToShownBytes(GetTableSet()->Text(table, row), ShownMode(), buffer);
    return buffer;
}

bool CMyView::SearchList(const QString& find, bool bSearchDown, bool bMatchCase, bool bAllTables, bool bOriginal)
{
    const int selected = GetSelectedRow();
    if (!SearchExaminesRows(selected, bSearchDown) && !bAllTables)
        return false;
    const CMyDoc* doc = GetDocument();
    const GXT* gxt = GetTableSet();
    const bool inOriginal = bOriginal && doc && doc->HasOriginal();
    // The original column shows its texts plain.
    const std::optional<CTextMatcher> matcher =
        CTextMatcher::ForText(Utf16Of(find), bMatchCase, inOriginal ? entrytext::Mode::Plain : ShownMode());
    if (!matcher)
        return false;  // it cannot be stored, so no row shows it
    CWaitCursor wait;
    const entrytext::KeyNames* names = doc && !doc->m_keyNames.Empty() ? &doc->m_keyNames : nullptr;
    // Without a table set the list alone is searched, as one table.
    const size_t shown = gxt && m_nTable >= 0 ? size_t(m_nTable) : 0;
    const size_t tables = gxt && m_nTable >= 0 ? gxt->TableCount() : 1;
    const CEntryModel& entries = *m_pModel;
    std::string buffer;
    const std::optional<TablePlace> found = SearchTables(
        tables, shown, selected < 0 ? -1 : EntryOfRow(selected), bSearchDown, bAllTables,
        [&](size_t table) { return table == shown ? size_t(entries.rowCount()) : gxt->EntryCount(table); },
        [&](size_t table, size_t entry) {
            // The untranslated filter lists the untranslated rows only.
            if (table == shown)
                return !m_pFilter || RowOfEntry(long(entry)) >= 0;
            return !UntranslatedOnly() || doc->Status(table, entry) == entrytext::EntryStatus::Untranslated;
        },
        [&](size_t table, size_t entry) {
            const bool here = table == shown;
            const uint32_t key = here ? entries.Key(int(entry)) : gxt->Key(table, entry);
            const std::string_view text = inOriginal ? doc->OriginalText(table, entry).value_or(std::string_view())
                                          : here     ? entries.ShownBytes(int(entry))
                                                     : RowShownBytes(table, entry, buffer);
            return EntryMatches(*matcher, text, names ? names->NameOf(key) : std::string_view());
        });
    if (!found)
        return false;
    if (found->table == shown) {
        // Only the selection moves; the current (focus) row stays where it was.
        SelectRow(int(found->entry), false);
        return true;
    }
    const CShowTableHint show(found->table);
    GetDocument()->UpdateAllViews(nullptr, &show);
    SelectRow(int(found->entry), true);
    return true;
}
