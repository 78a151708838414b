// SPDX-License-Identifier: MIT

#include "view/entrystatecommands.h"

#include <optional>

#include "doc/mydoc.h"
#include "framework/cmdui.h"
#include "resources/resource.h"
#include "view/myview.h"

// Binds the two mark commands to one toggle and keeps their menu state in step with the selected
// entry. Both handlers look up document, table and entry afresh at each call, so nothing here has
// to be told when the selection moves.
CEntryStateCommands::CEntryStateCommands(CMyView& view) : m_view(view)
{
    for (const auto& [id, mark] : {std::pair{ID_EDIT_MARK_DONE, entrytext::EntryMark::Done},
                                   std::pair{ID_EDIT_MARK_REVIEW, entrytext::EntryMark::NeedsReview}}) {
        OnCommand(id, [this, mark] { ToggleMark(mark); });
        OnUpdateCommandUI(id, [this, mark](CCmdUI* ui) {
            const CMyDoc* doc = m_view.GetDocument();
            const std::optional<size_t> table = m_view.ShownTable();
            const long entry = m_view.GetSelectedEntry();
            const bool selected = doc && table && entry >= 0;
            ui->Enable(selected);
            // The table is dereferenced only when selected holds, so no selection means unchecked.
            ui->SetCheck(selected && doc->Mark(*table, size_t(entry)) == mark ? 1 : 0);
        });
    }
}

bool CEntryStateCommands::ToggleMark(entrytext::EntryMark mark)
{
    CMyDoc* doc = m_view.GetDocument();
    const std::optional<size_t> table = m_view.ShownTable();
    const long entry = m_view.GetSelectedEntry();
    if (!doc || !table || entry < 0)
        return false;
    // A text still in its editor is the one the mark is about.
    if (!m_view.CommitPendingEdits())
        return false;
    // Choosing Done on an entry marked NeedsReview stores Done; choosing it again finds Done and
    // stores None.
    const bool on = doc->Mark(*table, size_t(entry)) == mark;
    doc->SetEntryMark(*table, size_t(entry), on ? entrytext::EntryMark::None : mark);
    return true;
}
