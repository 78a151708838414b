// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

#include <cstddef>
#include <optional>
#include <string>

#include "framework/cmdtarget.h"

class CFindReplaceDialog;
class CMyView;

// 編集 > 置換: the find dialog with replace buttons. The texts are matched as Find
// matches them; a row replaced is stored as an edit of its new text would be. A
// replace text that cannot be stored is refused, its characters named, and nothing
// changes.
class CReplaceCommands : public CCmdTarget {
public:
    explicit CReplaceCommands(CMyView& view);

    // Replaces in the selected row when it holds the text (one undo step), then finds
    // the next row down that does.
    void ReplaceSelected(const QString& find, const QString& with, bool bMatchCase, bool bAllTables);
    // Replaces in every row of the table on show, or of every table: one undo step.
    // Returns how many were replaced.
    size_t ReplaceAllTexts(const QString& find, const QString& with, bool bMatchCase, bool bAllTables);

private:
    void OnReplaceButton(CFindReplaceDialog& dialog);
    // The shown bytes of a replace text, or none (and said why) when it cannot be stored.
    std::optional<std::string> ReplaceBytes(const QString& with) const;

    CMyView& m_view;
};
