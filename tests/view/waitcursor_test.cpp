// SPDX-License-Identifier: MIT

#include "view/waitcursor.h"

#include <QApplication>
#include <QCursor>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// With no override set this returns the arrow, so checks that nothing is left compare the pointer
// with null instead.
Qt::CursorShape Shown()
{
    const QCursor* cursor = QApplication::overrideCursor();
    return cursor ? cursor->shape() : Qt::ArrowCursor;
}

TEST(WaitCursor, ShownWhileItLivesAndDownOnEveryWayOut)
{
    // The override stack is shared by the whole application, so a leftover entry would upset the
    // null checks below.
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    {
        CWaitCursor wait;
        EXPECT_EQ(Shown(), Qt::WaitCursor);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // Unwinding destroys the guard before the macro's handler runs, so its cursor must be gone by
    // the next check.
    EXPECT_THROW(
        {
            CWaitCursor wait;
            EXPECT_EQ(Shown(), Qt::WaitCursor);
            throw std::runtime_error("a search that fails");
        },
        std::runtime_error);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // Inside another override it takes down only its own.
    QApplication::setOverrideCursor(Qt::CrossCursor);
    {
        CWaitCursor wait;
        EXPECT_EQ(Shown(), Qt::WaitCursor);
    }
    EXPECT_EQ(Shown(), Qt::CrossCursor);
    // Pops the cross pushed by the test itself, which no guard owns.
    QApplication::restoreOverrideCursor();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
