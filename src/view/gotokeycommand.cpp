// SPDX-License-Identifier: MIT

#include "view/gotokeycommand.h"

#include <optional>
#include <string>
#include <vector>

#include "doc/mydoc.h"
#include "framework/cmdui.h"
#include "framework/messagebox.h"
#include "resources/resource.h"
#include "resources/strings.h"
#include "text/key.h"
#include "text/keynames.h"
#include "view/gotokeydlg.h"
#include "view/myview.h"

namespace {

// The keys a typed text may mean, the likeliest first: "$..." is hex digits alone;
// otherwise a listed name, then hex digits, then the hash of the text as a name
// (names such as "CAFE" read as hex too).
std::vector<uint32_t> KeysMeant(const std::string& typed, const entrytext::KeyNames& names)
{
    // One key may be listed twice, for instance when hex digits and a listed name lead to the same
    // key. That is harmless: GotoKey stops at the first hit, and a key that missed only misses
    // again.
    std::vector<uint32_t> keys;
    // After "$" nothing but hex digits is tried: "$xyz" yields an empty list, so GotoKey goes
    // straight to its message rather than hashing the text as a name.
    if (!typed.empty() && typed.front() == '$') {
        if (const auto key = entrytext::ParseKey(typed))
            keys.push_back(*key);
        return keys;
    }
    if (const auto key = names.KeyOf(typed))
        keys.push_back(*key);
    if (const auto key = entrytext::ParseKey(typed))
        keys.push_back(*key);
    if (!typed.empty())
        keys.push_back(entrytext::KeyOfName(typed));
    return keys;
}

// A plain scan that relies on no order of the keys; should a key occur twice in a table, the lower
// index wins.
std::optional<size_t> EntryOf(const GXT& gxt, size_t table, uint32_t key)
{
    const size_t n = gxt.EntryCount(table);
    for (size_t i = 0; i < n; ++i)
        if (gxt.Key(table, i) == key)
            return i;
    return std::nullopt;
}

}  // namespace

CGotoKeyCommand::CGotoKeyCommand(CMyView& view) : m_view(view)
{
    OnCommand(ID_EDIT_GOTO_KEY, [this] {
        CGotoKeyDlg dlg(&m_view);
        if (dlg.exec() == QDialog::Accepted)
            GotoKey(dlg.Typed());
    });
    OnUpdateCommandUI(ID_EDIT_GOTO_KEY, [this](CCmdUI* ui) {
        const GXT* gxt = m_view.GetTableSet();
        ui->Enable(gxt && gxt->TableCount() > 0);
    });
}

bool CGotoKeyCommand::GotoKey(const QString& typed)
{
    const GXT* set = m_view.GetTableSet();
    if (!set)
        return false;
    const GXT& gxt = *set;
    const std::optional<size_t> shown = m_view.ShownTable();
    const std::string text = typed.trimmed().toStdString();
    // Readings go outside, tables inside: a likelier reading found in the last table beats a less
    // likely one in the table on show.
    for (const uint32_t key : KeysMeant(text, m_view.GetDocument()->m_keyNames)) {
        // With three tables and table 1 on show the order is 1, 0, 2. With none on show, t !=
        // shown holds for each t, and the order is 0, 1, 2.
        std::vector<size_t> order;
        if (shown)
            order.push_back(*shown);
        for (size_t t = 0; t < gxt.TableCount(); ++t)
            if (t != shown)
                order.push_back(t);
        for (const size_t table : order) {
            const std::optional<size_t> entry = EntryOf(gxt, table, key);
            if (!entry)
                continue;
            m_view.ShowEntry(table, long(*entry));
            m_view.setFocus();
            return true;
        }
    }
    // Reached only when each reading has missed in each table, so a failed search gives one box,
    // not one per reading.
    AfxMessageBox(texts::KeyNotFound(typed.trimmed()), MB_OK | MB_ICONERROR);
    return false;
}
