#include "view/myview.h"

#include <QItemSelectionModel>

#include <optional>
#include <string_view>

#include "app/resources/resource.h"
#include "app/resources/strings.h"
#include "framework/cmdui.h"
#include "framework/finddialog.h"
#include "framework/messagebox.h"
#include "view/displaytext.h"
#include "view/findstate.h"
#include "view/textsearch.h"
#include "view/waitcursor.h"

namespace {

// The stored search once more (Find Next, and each Find Next of the dialog once stored).
void RepeatSearch(CMyView& view)
{
    const CFindState& state = AfxGetFindState();
    if (!view.SearchList(state.m_strFind, state.m_bSearchDown, state.m_bMatchCase))
        view.ReportNotFound(state.m_strFind);
}

// The dialog's notifications: its closing first, then its Find Next button.
void OnFindReplace(CMyView& view, CFindReplaceDialog& dialog)
{
    CFindState& state = AfxGetFindState();
    if (dialog.IsTerminating()) {
        if (state.m_pDialog == &dialog)
            state.m_pDialog = nullptr;
    } else if (dialog.FindNext()) {
        view.FindNextText(dialog.GetFindString(), dialog.SearchDown(), dialog.MatchCase());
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

    auto* dialog = new CFindReplaceDialog;
    state.m_pDialog = dialog;
    unsigned flags = FR_HIDEWHOLEWORD;
    if (state.m_bSearchDown)
        flags |= FR_DOWN;
    if (state.m_bMatchCase)
        flags |= FR_MATCHCASE;
    if (!dialog->Create(bFindOnly, state.m_strFind, state.m_strReplace, flags, this)) {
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

bool CMyView::SearchList(const QString& find, bool bSearchDown, bool bMatchCase)
{
    // Over the rows as listed, which the untranslated filter may make fewer.
    const int count = model()->rowCount();
    const int selected = GetSelectedRow();
    if (!SearchExaminesRows(selected, bSearchDown))
        return false;
    const std::optional<CTextMatcher> matcher = CTextMatcher::ForText(Utf16Of(find), bMatchCase);
    if (!matcher)
        return false;  // code page 932 cannot hold it, so no row shows it
    CWaitCursor wait;
    const CEntryModel& entries = *m_pModel;
    const int found = SearchRows(
        count, [this, &entries](int row) { return entries.ShownBytes(EntryOfRow(row)); }, selected, bSearchDown,
        *matcher);
    if (found < 0)
        return false;
    // Only the selection moves; the current (focus) row stays where it was.
    const QModelIndex index = model()->index(found, 0);
    selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index, QAbstractItemView::EnsureVisible);
    return true;
}
