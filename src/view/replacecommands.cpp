// SPDX-License-Identifier: MIT

#include "view/replacecommands.h"

#include <optional>
#include <string>
#include <vector>

#include "doc/mydoc.h"
#include "framework/cmdui.h"
#include "framework/finddialog.h"
#include "framework/messagebox.h"
#include "resources/resource.h"
#include "resources/strings.h"
#include "text/key.h"
#include "text/shown.h"
#include "text/typed.h"
#include "view/displaytext.h"
#include "view/findstate.h"
#include "view/myview.h"
#include "view/tablesearch.h"
#include "view/textsearch.h"
#include "view/typednotes.h"
#include "view/waitcursor.h"

CReplaceCommands::CReplaceCommands(CMyView& view) : m_view(view)
{
    OnCommand(ID_EDIT_REPLACE,
              [this] { m_view.OpenFindDialog(false, [this](CFindReplaceDialog& d) { OnReplaceButton(d); }); });
    // With no rows in the list the command is disabled.
    OnUpdateCommandUI(ID_EDIT_REPLACE, [this](CCmdUI* ui) { ui->Enable(m_view.model()->rowCount() > 0); });
}

void CReplaceCommands::OnReplaceButton(CFindReplaceDialog& dialog)
{
    // Presses that ask for neither kind of replacing are dropped before the shared find state is
    // touched.
    if (!dialog.ReplaceCurrent() && !dialog.ReplaceAll())
        return;
    // The dialog's values go into the shared state before the work starts. m_bAllTables is only
    // read from it here, not taken from the dialog.
    CFindState& state = AfxGetFindState();
    state.m_strFind = dialog.GetFindString();
    state.m_strReplace = dialog.GetReplaceString();
    state.m_bSearchDown = true;
    state.m_bMatchCase = dialog.MatchCase();
    if (dialog.ReplaceCurrent())
        ReplaceSelected(state.m_strFind, state.m_strReplace, state.m_bMatchCase, state.m_bAllTables);
    else
        ReplaceAllTexts(state.m_strFind, state.m_strReplace, state.m_bMatchCase, state.m_bAllTables);
}

// No value means that the replacement was refused and the user has been told why. That differs
// from an empty string, which is a valid result and deletes the matches.
std::optional<std::string> CReplaceCommands::ReplaceBytes(const QString& with) const
{
    // Converted as a typed text is; what it cannot store would go into every row it
    // changes, so nothing is replaced.
    entrytext::Encoded shown = entrytext::EncodeShown(Utf16Of(with), m_view.ShownMode());
    // Comes before the general refusal, because this message can name the characters.
    if (!shown.unstorable.empty()) {
        std::vector<char32_t> chars;
        for (const entrytext::CharAt& c : shown.unstorable)
            chars.push_back(c.ch);
        AfxMessageBox(texts::ReplaceUnstorable(chars), MB_ICONERROR);
        return std::nullopt;
    }
    if (!shown.ok()) {
        AfxMessageBox(RefusalOf(shown), MB_ICONERROR);
        return std::nullopt;
    }
    // Only a note: the replacement goes ahead. It has to be made before the bytes are moved out
    // below.
    if (const QString note = EnlargedNote(shown); !note.isEmpty())
        m_view.GetDocument()->ShowMessage(note);
    return std::move(shown.bytes);
}

// Replaces in the selected entry if it matches, then goes on to the next match either way. When
// the selected entry does not match, a press therefore only searches.
void CReplaceCommands::ReplaceSelected(const QString& find, const QString& with, bool bMatchCase, bool bAllTables)
{
    CMyDoc* doc = m_view.GetDocument();
    const std::optional<size_t> shownTable = m_view.ShownTable();
    if (!shownTable)
        return;
    const CEntryModel& entries = *m_view.Model();
    const std::optional<CTextMatcher> matcher = CTextMatcher::ForText(Utf16Of(find), bMatchCase, m_view.ShownMode());
    const int row = int(m_view.GetSelectedEntry());  // an entry of the table, also while the list is filtered
    if (matcher && row >= 0 && matcher->Matches(entries.ShownBytes(row))) {
        const std::optional<std::string> withBytes = ReplaceBytes(with);
        // Refused, so the search below is skipped too and the selection stays where it is.
        if (!withBytes)
            return;
        std::string shown, file;
        // Matching and replacing work on the shown bytes, in which the search text was given; the
        // document takes file bytes, so the result is converted back.
        matcher->Replace(entries.ShownBytes(row), *withBytes, shown);
        entrytext::ShownToFileBytes(shown, m_view.ShownMode(), file);
        const size_t table = *shownTable;
        const GXT& gxt = *m_view.GetTableSet();
        const QString name =
            texts::ReplaceStep(ToQString(entrytext::ShownText(gxt.TableName(table), entrytext::Mode::Plain)),
                               QString::fromLatin1(entrytext::FormatKey(gxt.Key(table, size_t(row)))));
        doc->SetEntryTexts({{table, size_t(row), std::move(file)}}, name);
    }
    if (!m_view.SearchList(find, true, bMatchCase, bAllTables))
        m_view.ReportNotFound(find);
}

size_t CReplaceCommands::ReplaceAllTexts(const QString& find, const QString& with, bool bMatchCase, bool bAllTables)
{
    CMyDoc* doc = m_view.GetDocument();
    const std::optional<size_t> shownTable = m_view.ShownTable();
    if (!shownTable)
        return 0;
    const std::optional<CTextMatcher> matcher = CTextMatcher::ForText(Utf16Of(find), bMatchCase, m_view.ShownMode());
    // Without a matcher the replacement is not even encoded. The empty string lets the code run on
    // to the "not found" report instead of returning silently.
    const std::optional<std::string> withBytes = matcher ? ReplaceBytes(with) : std::string();
    if (!withBytes)
        return 0;

    size_t replaced = 0;
    if (matcher) {
        // Lasts to the end of this block, so the normal cursor is back before the message box
        // opens.
        CWaitCursor wait;
        const GXT& gxt = *m_view.GetTableSet();
        const entrytext::Mode mode = m_view.ShownMode();
        std::vector<CEntryEdit> edits;
        // The tables run from the first bound up to, not including, the second: with table 3 on
        // show and only that one wanted, 3 to 4.
        replaced = ReplaceInTables(
            *matcher, *withBytes, bAllTables ? 0 : *shownTable, bAllTables ? gxt.TableCount() : *shownTable + 1,
            [&gxt](size_t table) { return gxt.EntryCount(table); },
            [this](size_t table, size_t entry, std::string& buffer) {
                return m_view.RowShownBytes(table, entry, buffer);
            },
            [&edits, mode](size_t table, size_t entry, std::string_view shown, size_t) {
                // Edits are gathered and set after the walk, so the texts do not change while they
                // are being read, and all go to the document in one call under one name.
                CEntryEdit& edit = edits.emplace_back(CEntryEdit{table, entry, {}});
                entrytext::ShownToFileBytes(shown, mode, edit.bytes);
            });
        doc->SetEntryTexts(edits, texts::ReplaceAllStep(replaced));
    }
    if (replaced == 0)
        m_view.ReportNotFound(find);
    else
        AfxMessageBox(texts::Replaced(replaced), MB_OK | MB_ICONINFORMATION);
    // Also 0, from the early returns above, when no table is shown or the replacement was refused.
    return replaced;
}
