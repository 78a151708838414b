// SPDX-License-Identifier: MIT

#pragma once

#include <QLineEdit>
#include <QPointer>

#include "framework/cmdtarget.h"

class CMyView;

// The filter box above the list (絞り込み, Ctrl+Shift+F): as the user types, the list shows
// the rows whose text, original, key or key name holds what is typed (view/rowfilter.h),
// together with the untranslated filter; Esc in the box empties it. The box is made
// here, and the program puts it above the list. It is there while an original is open;
// without one only from the command until it is emptied, so that the window is the
// list's alone until the user asks for a filter.
class CFilterCommands : public CCmdTarget {
public:
    explicit CFilterCommands(CMyView& view);
    ~CFilterCommands() override;

    QLineEdit* Box() const { return m_pBox; }

private:
    void UpdateShown();

    CMyView& m_view;
    bool m_bCalled = false;  // brought up by the command, and not emptied since
    QPointer<QLineEdit> m_pBox;
};
