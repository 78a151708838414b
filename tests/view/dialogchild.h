// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

#include <gtest/gtest.h>

#include "framework/finddialog.h"
#include "view/findstate.h"

// A named child of the open find or replace dialog; a failure of the test, and null,
// when there is no such dialog or child.
template <class W>
W* DialogChild(const char* name)
{
    CFindReplaceDialog* dialog = AfxGetFindState().m_pDialog;
    W* w = dialog ? dialog->findChild<W*>(QString::fromLatin1(name)) : nullptr;
    EXPECT_NE(w, nullptr) << name;
    return w;
}
