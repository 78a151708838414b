// SPDX-License-Identifier: MIT

#include "view/myview.h"

#include <optional>
#include <string>
#include <vector>

#include "app/resources/strings.h"
#include "doc/mydoc.h"
#include "framework/messagebox.h"
#include "text/key.h"
#include "text/shown.h"
#include "view/displaytext.h"
#include "view/textsearch.h"
#include "view/waitcursor.h"

// Replaces a find text in the selected entry, or in every entry of one table or of all. Matching
// and replacing work on the bytes as shown in the current mode; the result is turned into file
// bytes and handed to the document as a named step. The replacement text is converted first, and
// an empty optional, returned after a box has said why, stops the caller before anything is
// stored.
std::optional<std::string> CMyView::ReplaceBytes(const QString& with) const
{
    // Converted as a typed text is; what it cannot store would go into every row it
    // changes, so nothing is replaced.
    entrytext::Encoded shown = entrytext::EncodeShown(Utf16Of(with), ShownMode());
    // Asked before ok(), so that the box can list the characters at fault; other refusals get the
    // general wording below.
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
    TellEnlarged(shown);
    return std::move(shown.bytes);
}

void CMyView::ReplaceSelected(const QString& find, const QString& with, bool bMatchCase, bool bAllTables)
{
    CMyDoc* doc = GetDocument();
    if (!doc || !doc->m_pGxt || m_nTable < 0)
        return;
    const std::optional<CTextMatcher> matcher = CTextMatcher::ForText(Utf16Of(find), bMatchCase, ShownMode());
    const int row = int(GetSelectedEntry());  // an entry of the table, also while the list is filtered
    // Only a selected entry that matches now is changed. Otherwise the call just searches, so a
    // first press finds an entry and the next one replaces in it.
    if (matcher && row >= 0 && matcher->Matches(m_pModel->ShownBytes(row))) {
        const std::optional<std::string> withBytes = ReplaceBytes(with);
        // Leaves without searching on, so the selection stays on the entry while the user corrects
        // the replacement.
        if (!withBytes)
            return;
        std::string shown, file;
        matcher->Replace(m_pModel->ShownBytes(row), *withBytes, shown);
        entrytext::ShownToFileBytes(shown, ShownMode(), file);
        const size_t table = size_t(m_nTable);
        const QString name =
            texts::ReplaceStep(ToQString(entrytext::ShownText(doc->m_pGxt->TableName(table), entrytext::Mode::Plain)),
                               QString::fromLatin1(entrytext::FormatKey(doc->m_pGxt->Key(table, size_t(row)))));
        doc->SetEntryTexts({{table, size_t(row), std::move(file)}}, name);
    }
    // Always downwards, whether or not something was replaced. A find text with no matcher fails
    // in SearchList too, and so is reported as not found.
    if (!SearchList(find, true, bMatchCase, bAllTables))
        ReportNotFound(find);
}

size_t CMyView::ReplaceAllTexts(const QString& find, const QString& with, bool bMatchCase, bool bAllTables)
{
    CMyDoc* doc = GetDocument();
    if (!doc || !doc->m_pGxt || m_nTable < 0)
        return 0;
    const std::optional<CTextMatcher> matcher = CTextMatcher::ForText(Utf16Of(find), bMatchCase, ShownMode());
    // Without a matcher an empty string stands in, so the replacement is neither converted nor
    // complained about and the code runs on to the not-found report.
    const std::optional<std::string> withBytes = matcher ? ReplaceBytes(with) : std::string();
    if (!withBytes)
        return 0;

    size_t replaced = 0;
    // Edits are gathered and stored in one call after the loop, so every row is read from
    // unchanged texts and the whole replacement is one step.
    std::vector<CEntryEdit> edits;
    if (matcher) {
        CWaitCursor wait;
        const GXT& gxt = *doc->m_pGxt;
        // A half-open range: with table 2 on show it is 2 to 3, or 0 to TableCount() for all
        // tables.
        const size_t first = bAllTables ? 0 : size_t(m_nTable);
        const size_t end = bAllTables ? gxt.TableCount() : size_t(m_nTable) + 1;
        std::string buffer, shown;
        for (size_t table = first; table < end; ++table) {
            // Counts the table's entries, not the list's rows, so entries hidden by a filter are
            // replaced too.
            const size_t rows = gxt.EntryCount(table);
            for (size_t row = 0; row < rows; ++row) {
                // The input may be a view into buffer, good only until the next row, so the result
                // needs its own string.
                const size_t n = matcher->Replace(RowShownBytes(table, row, buffer), *withBytes, shown);
                if (n == 0)
                    continue;
                // Sums what Replace returns, not rows: two rows returning 3 and 1 report 4, with
                // two edits.
                replaced += n;
                CEntryEdit& edit = edits.emplace_back(CEntryEdit{table, row, {}});
                entrytext::ShownToFileBytes(shown, ShownMode(), edit.bytes);
            }
        }
        doc->SetEntryTexts(edits, texts::ReplaceAllStep(replaced));
    }
    if (replaced == 0)
        ReportNotFound(find);
    else
        AfxMessageBox(texts::Replaced(replaced), MB_OK | MB_ICONINFORMATION);
    return replaced;
}
