// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

#include <cstddef>

#include "framework/cmdtarget.h"

class CMyView;

// The translator's commands while an original is open: 表示 > 未翻訳のみ表示, the next
// (or previous) untranslated entry, the next token problem, commit and go to the next
// untranslated, copy the original; and the word on a committed text's tokens.
class CWorkbenchCommands : public CCmdTarget {
public:
    explicit CWorkbenchCommands(CMyView& view);

    // Goes to the next (or previous) untranslated entry, in this table or another;
    // says so in the status bar when there is none. True when it went to one.
    bool GoToUntranslated(bool forward);
    bool GoToTokenProblem();

private:
    void OnCommitAndNext();
    void OnCopyOriginal();
    void TellCommitted(size_t table, size_t entry, const QString& note);

    CMyView& m_view;
    QString m_strCommitProblem;  // what the last commit said of its tokens
};
