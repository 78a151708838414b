// SPDX-License-Identifier: MIT

#pragma once

#include <QApplication>

// Shows the wait cursor while it lives, so that a search takes it down again on
// every way out, an exception included.
class CWaitCursor {
public:
    CWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CWaitCursor() { QApplication::restoreOverrideCursor(); }

    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
};
