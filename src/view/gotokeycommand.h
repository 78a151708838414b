// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

#include "framework/cmdtarget.h"

class CMyView;

// 編集 > キーへ移動: a key typed as "$87AA5FA6", "87AA5FA6" or a key's name.
class CGotoKeyCommand : public CCmdTarget {
public:
    explicit CGotoKeyCommand(CMyView& view);

    // The table on show first, then the others in order. False (and said so) when none has it.
    bool GotoKey(const QString& typed);

private:
    CMyView& m_view;
};
