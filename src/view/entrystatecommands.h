// SPDX-License-Identifier: MIT

#pragma once

#include "framework/cmdtarget.h"
#include "text/progress.h"

class CMyView;

// 編集 > 確認済にする and 要確認にする: checked toggles of the selected entry's mark,
// each an undo step through the document. Setting one clears the other; choosing the
// checked one again clears it.
class CEntryStateCommands : public CCmdTarget {
public:
    explicit CEntryStateCommands(CMyView& view);

    // Toggles mark on the selected entry; false when none is selected.
    bool ToggleMark(entrytext::EntryMark mark);

private:
    CMyView& m_view;
};
