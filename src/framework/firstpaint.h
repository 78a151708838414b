// SPDX-License-Identifier: MIT

#pragma once

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <cstdio>
#include <cstdlib>
#include <cstring>

// For start-up measurements: with TEKIMO_REPORT_FIRST_PAINT set in the environment,
// the program writes "first paint" to standard output when the viewport of an item
// view holding at least minRows rows paints for the first time, and nothing else
// changes. The one measuring takes the time at which the line arrives. Set to "quit",
// the program also ends there at once, so that a profiler counts the start alone.
class FirstPaintReport : public QObject {
public:
    static void InstallIfAsked(int minRows)
    {
        if (const char* asked = std::getenv("TEKIMO_REPORT_FIRST_PAINT"))
            QCoreApplication::instance()->installEventFilter(
                new FirstPaintReport(minRows, std::strcmp(asked, "quit") == 0));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        auto* view = qobject_cast<QAbstractItemView*>(watched->parent());
        if (!view || view->viewport() != watched || (view->model() ? view->model()->rowCount() : 0) < m_minRows)
            return false;
        std::fputs("first paint\n", stdout);
        std::fflush(stdout);
        if (m_quit)
            std::_Exit(0);
        QCoreApplication::instance()->removeEventFilter(this);
        deleteLater();
        return false;
    }

private:
    FirstPaintReport(int minRows, bool quit) : QObject(QCoreApplication::instance()), m_minRows(minRows), m_quit(quit)
    {
    }

    int m_minRows;
    bool m_quit;
};
