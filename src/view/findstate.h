// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

class CFindReplaceDialog;

// The last search and the open find or replace dialog: one per process, made on
// first use and kept until the program ends, so that it outlives every dialog and
// view. Find Next repeats the search it holds, and the next dialog opens with its
// texts, direction and options.
class CFindState {
public:
    CFindReplaceDialog* m_pDialog = nullptr;  // not owned: the dialog deletes itself when it closes
    bool m_bFindOnly = false;                 // kind of the open dialog
    QString m_strFind;                        // text of the last search
    QString m_strReplace;                     // text of the last replace
    bool m_bMatchCase = false;
    bool m_bSearchDown = true;
    bool m_bAllTables = false;  // on from the last row of a table into the next (or previous) table
    bool m_bOriginal = false;   // the original column rather than the texts, while an original is open
};

CFindState& AfxGetFindState();

// The object name of the dialogs' "すべてのテーブル" check box.
inline const char* const kOptionAllTables = "allTables";
// The object name of the find dialog's "原文を検索" check box, there while an original is open.
inline const char* const kOptionOriginal = "searchOriginal";
