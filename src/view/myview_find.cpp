// SPDX-License-Identifier: MIT

#include "view/myview.h"

#include <QItemSelectionModel>

#include <optional>
#include <string>
#include <string_view>

#include "app/resources/resource.h"
#include "app/resources/strings.h"
#include "doc/mydoc.h"
#include "doc/updatehints.h"
#include "framework/cmdui.h"
#include "framework/finddialog.h"
#include "framework/messagebox.h"
#include "framework/replacedialog.h"
#include "text/shown.h"
#include "view/displaytext.h"
#include "view/findstate.h"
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

// The dialogs' notifications: the closing first, then their buttons.
void OnFindReplace(CMyView& view, CFindReplaceDialog& dialog)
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
    } else if (dialog.ReplaceCurrent() || dialog.ReplaceAll()) {
        state.m_strFind = dialog.GetFindString();
        state.m_strReplace = dialog.GetReplaceString();
        state.m_bSearchDown = true;
        state.m_bMatchCase = dialog.MatchCase();
        if (dialog.ReplaceCurrent())
            view.ReplaceSelected(state.m_strFind, state.m_strReplace, state.m_bMatchCase, state.m_bAllTables);
        else
            view.ReplaceAllTexts(state.m_strFind, state.m_strReplace, state.m_bMatchCase, state.m_bAllTables);
    }
}

}  // namespace

void CMyView::RegisterFindCommands()
{
    OnCommand(ID_EDIT_FIND, [this] { OpenFindDialog(true); });
    OnUpdateCommandUI(ID_EDIT_FIND, [this](CCmdUI* ui) { ui->Enable(model()->rowCount() > 0); });
    OnCommand(ID_EDIT_REPLACE, [this] { OpenFindDialog(false); });
    OnUpdateCommandUI(ID_EDIT_REPLACE, [this](CCmdUI* ui) { ui->Enable(model()->rowCount() > 0); });
    OnCommand(ID_EDIT_REPEAT, [this] { RepeatSearch(*this); });
    OnUpdateCommandUI(ID_EDIT_REPEAT, [this](CCmdUI* ui) {
        ui->Enable(model()->rowCount() > 0 && !AfxGetFindState().m_strFind.isEmpty());
    });
    // The dialog goes with the view (it is the dialog's owner); the state must not point at it.
    connect(this, &QObject::destroyed, [] { AfxGetFindState().m_pDialog = nullptr; });
}

void CMyView::OpenFindDialog(bool bFindOnly)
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
    dialog->SetNotifier([this](CFindReplaceDialog& d) { OnFindReplace(*this, d); });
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
    entrytext::ToShownBytes(GetDocument()->m_pGxt->Text(table, row), ShownMode(), buffer);
    return buffer;
}

bool CMyView::SearchList(const QString& find, bool bSearchDown, bool bMatchCase, bool bAllTables, bool bOriginal)
{
    // Over the rows as listed, which the untranslated filter may make fewer.
    const int count = model()->rowCount();
    const int selected = GetSelectedRow();
    const bool here = SearchExaminesRows(selected, bSearchDown);
    if (!here && !bAllTables)
        return false;
    CMyDoc* doc = GetDocument();
    const bool inOriginal = bOriginal && doc && doc->HasOriginal();
    // The original column shows its texts plain.
    const std::optional<CTextMatcher> matcher =
        CTextMatcher::ForText(Utf16Of(find), bMatchCase, inOriginal ? entrytext::Mode::Plain : ShownMode());
    if (!matcher)
        return false;  // it cannot be stored, so no row shows it
    CWaitCursor wait;
    const entrytext::KeyNames* names = doc && !doc->m_keyNames.Empty() ? &doc->m_keyNames : nullptr;
    // A row matches by the text it shows (or its original's) or by its key's listed name,
    // which the key column shows.
    const auto matches = [&](size_t table, size_t entry, uint32_t key, std::string_view shown) {
        if (inOriginal)
            shown = doc->OriginalText(table, entry).value_or(std::string_view());
        if (matcher->Matches(shown))
            return true;
        const std::string_view name = names ? names->NameOf(key) : std::string_view();
        return !name.empty() && matcher->Matches(name);
    };
    const CEntryModel& entries = *m_pModel;
    const size_t shownTable = m_nTable < 0 ? 0 : size_t(m_nTable);
    const int found =
        here ? SearchRows(
                   count,
                   [&](int row) {
                       const int entry = EntryOfRow(row);
                       return matches(shownTable, size_t(entry), entries.Key(entry), entries.ShownBytes(entry));
                   },
                   selected, bSearchDown)
             : -1;
    if (found >= 0) {
        // Only the selection moves; the current (focus) row stays where it was.
        SelectRow(EntryOfRow(found), false);
        return true;
    }
    if (!bAllTables || !doc || !doc->m_pGxt || m_nTable < 0)
        return false;

    // On through the tables after (or before) the one on show, each from its first
    // (or last) row; no wrap past either end.
    const GXT& gxt = *doc->m_pGxt;
    std::string buffer;
    const long step = bSearchDown ? 1 : -1;
    for (long t = m_nTable + step; t >= 0 && size_t(t) < gxt.TableCount(); t += step) {
        const size_t table = size_t(t);
        const int rows = int(gxt.EntryCount(table));
        const int row = SearchRows(
            rows,
            [&](int r) {
                // The untranslated filter lists that table's untranslated rows only.
                if (m_pFilter && doc->Status(table, size_t(r)) != entrytext::EntryStatus::Untranslated)
                    return false;
                return matches(table, size_t(r), gxt.Key(table, size_t(r)),
                               inOriginal ? std::string_view() : RowShownBytes(table, size_t(r), buffer));
            },
            bSearchDown ? -1 : rows, bSearchDown);
        if (row < 0)
            continue;
        const CShowTableHint show(table);
        doc->UpdateAllViews(nullptr, &show);
        SelectRow(row, true);
        return true;
    }
    return false;
}
