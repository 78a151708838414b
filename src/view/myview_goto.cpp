// SPDX-License-Identifier: MIT

#include "view/myview.h"

#include <optional>
#include <string>
#include <vector>

#include "doc/mydoc.h"
#include "doc/updatehints.h"
#include "framework/cmdui.h"
#include "framework/messagebox.h"
#include "resources/resource.h"
#include "resources/strings.h"
#include "text/key.h"
#include "text/keynames.h"
#include "view/gotokeydlg.h"

namespace {

// The keys a typed text may mean, the likeliest first: "$..." is hex digits alone;
// otherwise a listed name, then hex digits, then the hash of the text as a name
// (names such as "CAFE" read as hex too).
std::vector<uint32_t> KeysMeant(const std::string& typed, const entrytext::KeyNames& names)
{
    std::vector<uint32_t> keys;
    // A text starting with '$' ends here whatever it parses to: if the digits are bad the list is
    // empty, and it is never looked up or hashed as a name.
    if (!typed.empty() && typed.front() == '$') {
        if (const auto key = entrytext::ParseKey(typed))
            keys.push_back(*key);
        return keys;
    }
    if (const auto key = names.KeyOf(typed))
        keys.push_back(*key);
    // The readings are not compared with one another, so a key may stand in the list twice; that
    // only costs a second search that fails like the first.
    if (const auto key = entrytext::ParseKey(typed))
        keys.push_back(*key);
    if (!typed.empty())
        keys.push_back(entrytext::KeyOfName(typed));
    return keys;
}

// A linear scan from the top: should a key occur twice in the table, the lowest index wins.
std::optional<size_t> EntryOf(const GXT& gxt, size_t table, uint32_t key)
{
    const size_t n = gxt.EntryCount(table);
    for (size_t i = 0; i < n; ++i)
        if (gxt.Key(table, i) == key)
            return i;
    return std::nullopt;
}

}  // namespace

void CMyView::RegisterGotoCommand()
{
    OnCommand(ID_EDIT_GOTO_KEY, [this] {
        CGotoKeyDlg dlg(this);
        if (dlg.exec() == QDialog::Accepted)
            GotoKey(dlg.Typed());
    });
    OnUpdateCommandUI(ID_EDIT_GOTO_KEY, [this](CCmdUI* ui) {
        const CMyDoc* doc = GetDocument();
        ui->Enable(doc && doc->m_pGxt && doc->m_pGxt->TableCount() > 0);
    });
}

bool CMyView::GotoKey(const QString& typed)
{
    CMyDoc* doc = GetDocument();
    if (!doc || !doc->m_pGxt)
        return false;
    const GXT& gxt = *doc->m_pGxt;
    const std::string text = typed.trimmed().toStdString();
    // Keys outside, tables inside: a likelier reading found in any table beats a less likely one
    // in the table on show.
    for (const uint32_t key : KeysMeant(text, doc->m_keyNames)) {
        // The table on show is searched first, then the others in file order: with table 2 of 4 on
        // show the order is 2, 0, 1, 3. With a negative m_nTable it is simply file order.
        std::vector<size_t> order;
        if (m_nTable >= 0 && size_t(m_nTable) < gxt.TableCount())
            order.push_back(size_t(m_nTable));
        for (size_t t = 0; t < gxt.TableCount(); ++t)
            if (long(t) != m_nTable)
                order.push_back(t);
        for (const size_t table : order) {
            const std::optional<size_t> entry = EntryOf(gxt, table, key);
            if (!entry)
                continue;
            // The switch has to come before SelectRow, which takes its entry as one of the table
            // on show. It goes through the document so that the other views follow.
            if (long(table) != m_nTable) {
                const CShowTableHint show(table);
                doc->UpdateAllViews(nullptr, &show);
            }
            SelectRow(int(*entry), true);
            setFocus();
            return true;
        }
    }
    // Reached only when no reading gave a key that any table holds; the selection and the table on
    // show are untouched.
    AfxMessageBox(texts::KeyNotFound(typed.trimmed()), MB_OK | MB_ICONERROR);
    return false;
}
