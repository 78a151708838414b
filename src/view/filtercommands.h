// SPDX-License-Identifier: MIT

#pragma once

#include <QLineEdit>
#include <QPointer>

#include "framework/cmdtarget.h"

class CMyView;

// The filter box above the list (絞り込み, Ctrl+Shift+F): as the user types, the list shows
// the rows whose text, original, key or key name holds what is typed (view/rowfilter.h),
// together with the untranslated filter; Esc in the box empties it. The box is made
// here, and the program puts it above the list.
class CFilterCommands : public CCmdTarget {
public:
    explicit CFilterCommands(CMyView& view);
    ~CFilterCommands() override;

    QLineEdit* Box() const { return m_pBox; }

private:
    CMyView& m_view;
    QPointer<QLineEdit> m_pBox;
};
