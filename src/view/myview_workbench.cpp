// SPDX-License-Identifier: MIT

#include "view/myview.h"

#include <QColor>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPalette>
#include <QSortFilterProxyModel>

#include "doc/mydoc.h"
#include "doc/updatehints.h"
#include "framework/cmdui.h"
#include "resources/resource.h"
#include "resources/strings.h"
#include "text/shown.h"
#include "text/tokencheck.h"
#include "view/displaytext.h"
#include "view/entrywalk.h"
#include "view/tokenproblem.h"

namespace {

// The rows of the untranslated entries. Not re-filtered as texts change: a row just
// translated stays in sight until the table is listed again.
class CUntranslatedFilter : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool filterAcceptsRow(int row, const QModelIndex&) const override
    {
        return static_cast<const CEntryModel*>(sourceModel())->IsUntranslated(row);
    }
};

// A hue between amber and the base colour: a light amber on a light palette, a dark
// one on a dark palette, where the text colour reads on either.
QColor Tinted(const QColor& base)
{
    const QColor amber(255, 176, 0);
    constexpr double kShare = 0.3;
    return QColor::fromRgbF(float(base.redF() * (1 - kShare) + amber.redF() * kShare),
                            float(base.greenF() * (1 - kShare) + amber.greenF() * kShare),
                            float(base.blueF() * (1 - kShare) + amber.blueF() * kShare));
}

}  // namespace

void CMyView::RegisterWorkbenchCommands()
{
    const auto withOriginal = [this] {
        const CMyDoc* doc = GetDocument();
        return doc && doc->HasOriginal();
    };
    OnCommand(ID_VIEW_UNTRANSLATED_ONLY, [this] { SetUntranslatedOnly(!m_bUntranslatedOnly); });
    OnUpdateCommandUI(ID_VIEW_UNTRANSLATED_ONLY, [this, withOriginal](CCmdUI* ui) {
        ui->Enable(withOriginal());
        ui->SetCheck(m_bUntranslatedOnly ? 1 : 0);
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
        const CMyDoc* doc = GetDocument();
        const long entry = GetSelectedEntry();
        ui->Enable(doc && entry >= 0 && m_nTable >= 0 && doc->OriginalText(size_t(m_nTable), size_t(entry)));
    });
}

void CMyView::SetRowColours()
{
    const QPalette& p = palette();
    m_pModel->SetColours(Tinted(p.color(QPalette::Active, QPalette::Base)),
                         p.color(QPalette::Disabled, QPalette::Text));
}

void CMyView::SetUntranslatedOnly(bool on)
{
    if (on == m_bUntranslatedOnly)
        return;
    const long entry = GetSelectedEntry();
    m_bUntranslatedOnly = on;
    if (on) {
        m_pFilter = new CUntranslatedFilter(this);
        m_pFilter->setDynamicSortFilter(false);
        m_pFilter->setSourceModel(m_pModel);
        setModel(m_pFilter);
    } else {
        setModel(m_pModel);
        delete m_pFilter;
        m_pFilter = nullptr;
    }
    FitTextColumn();
    if (entry >= 0 && RowOfEntry(entry) >= 0)
        SelectEntry(entry);
    else if (CMyDoc* doc = GetDocument(); doc && m_nTable >= 0)
        doc->NotePlace({size_t(m_nTable), -1});
    emit SelectedEntryChanged();
}

void CMyView::SelectEntry(long entry)
{
    SelectRow(int(entry), true);
}

void CMyView::GoToEntry(size_t table, long entry)
{
    if (long(table) != m_nTable) {
        // Through the document, so that the table selector follows.
        const CShowTableHint show{table};
        GetDocument()->UpdateAllViews(nullptr, &show);
    }
    SelectEntry(entry);
}

bool CMyView::GoToUntranslated(bool forward)
{
    CMyDoc* doc = GetDocument();
    if (!doc || !doc->HasOriginal() || m_nTable < 0)
        return false;
    const GXT& gxt = *doc->m_pGxt;
    const auto found = WalkEntries(
        gxt.TableCount(), EntryPlace{size_t(m_nTable), GetSelectedEntry()}, forward,
        [&gxt](size_t t) { return gxt.EntryCount(t); }, [doc](size_t t) { return doc->Counts(t).untranslated > 0; },
        [doc](size_t t, size_t e) { return doc->Status(t, e) == entrytext::EntryStatus::Untranslated; });
    if (!found) {
        doc->ShowMessage(texts::NoUntranslated());
        return false;
    }
    GoToEntry(found->table, found->entry);
    return true;
}

bool CMyView::GoToTokenProblem()
{
    CMyDoc* doc = GetDocument();
    if (!doc || !doc->HasOriginal() || m_nTable < 0)
        return false;
    const GXT& gxt = *doc->m_pGxt;
    entrytext::TokenChecker checker;
    const auto found = WalkEntries(
        gxt.TableCount(), EntryPlace{size_t(m_nTable), GetSelectedEntry()}, true,
        [&gxt](size_t t) { return gxt.EntryCount(t); }, [](size_t) { return true; },
        [doc, &checker](size_t t, size_t e) { return doc->CheckTokens(t, e, checker); });
    if (!found) {
        doc->ShowMessage(texts::NoTokenProblems());
        return false;
    }
    // A text with a problem is translated: the untranslated-only list would hide it.
    SetUntranslatedOnly(false);
    GoToEntry(found->table, found->entry);
    doc->ShowMessage(TokenProblemText(checker, doc->OriginalText(found->table, size_t(found->entry)).has_value()));
    return true;
}

void CMyView::OnCommitAndNext()
{
    m_strCommitProblem.clear();
    // A text that cannot be stored keeps its editor, and the list stays where it is.
    if (!CommitPendingEdits())
        return;
    const QString problem = m_strCommitProblem;
    if (GoToUntranslated(true)) {
        edit(currentIndex(), AllEditTriggers, nullptr);  // through ours, so the open edit is known
    } else if (!problem.isEmpty()) {
        // Both words: what the commit found, and that nothing is left.
        GetDocument()->ShowMessage(problem + QStringLiteral("　") + texts::NoUntranslated());
    }
}

void CMyView::OnCopyOriginal()
{
    CMyDoc* doc = GetDocument();
    const long entry = GetSelectedEntry();
    if (!doc || entry < 0 || m_nTable < 0)
        return;
    const std::optional<std::string_view> original = doc->OriginalText(size_t(m_nTable), size_t(entry));
    if (!original)
        return;
    // Into an open editor as it would show, for the user to go on from; else stored as it is.
    if (auto* editor = qobject_cast<QLineEdit*>(OpenEditor())) {
        editor->setText(ToQString(entrytext::ShownText(*original, ShownMode())));
        return;
    }
    doc->SetEntryText(size_t(m_nTable), size_t(entry), *original);
}

void CMyView::TellCommitted(size_t table, size_t entry)
{
    CMyDoc* doc = GetDocument();
    if (!doc->HasOriginal())
        return;
    // What the game will read: the stored bytes.
    entrytext::TokenChecker checker;
    m_strCommitProblem = doc->CheckTokens(table, entry, checker)
                             ? TokenProblemText(checker, doc->OriginalText(table, entry).has_value())
                             : QString();
    doc->ShowMessage(m_strCommitProblem);
}
