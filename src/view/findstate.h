#pragma once

#include <QString>

class CFindReplaceDialog;

// The last search and the open find dialog: one per process, made on first use and
// kept until the program ends, so that it outlives every dialog and view. Find Next
// repeats the search it holds, and the next dialog opens with its text, direction
// and case.
class CFindState {
public:
    CFindReplaceDialog* m_pDialog = nullptr;  // not owned: the dialog deletes itself when it closes
    bool m_bFindOnly = false;                 // kind of the open dialog
    QString m_strFind;                        // text of the last search
    QString m_strReplace;                     // handed to a new dialog; nothing changes it
    bool m_bMatchCase = false;
    bool m_bSearchDown = true;
};

CFindState& AfxGetFindState();
