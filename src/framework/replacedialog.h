// SPDX-License-Identifier: MIT

#pragma once

#include "framework/finddialog.h"

// The modeless replace dialog: the find text and the replace text, "match case" and
// the program's options, and the buttons Find Next, Replace, Replace All and Cancel.
// Like the find dialog it only collects: each press is told to the owner through the
// notifier (FR_FINDNEXT, FR_REPLACE or FR_REPLACEALL), and the search always goes
// down. With no text to find, no button but Cancel can be pressed.
class CReplaceDialog : public CFindReplaceDialog {
    Q_OBJECT

public:
    CReplaceDialog();

    // Builds the window, owned by owner, with the given texts and FR_MATCHCASE; it is
    // shown by the caller. False (and nothing built) without an owner or when the
    // window exists already.
    bool Create(const QString& findWhat, const QString& replaceWith, unsigned flags, QWidget* owner);
};
