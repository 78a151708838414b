// SPDX-License-Identifier: MIT

#pragma once

#include <QWidget>

#include <vector>

#include "memory/memory.h"

class CMemoryCommands;
class CMyView;
class QLabel;

// A suggestion's score and translation as rich text; one that the mode cannot store is
// greyed, and the characters it lacks are named after beforeNote.
QString SuggestionHtml(const memory::Suggestion& s, entrytext::Mode mode, const QString& beforeNote);

// The translation memory's dock: the suggestions for the entry selected, each with
// its key (Ctrl+1 to Ctrl+5), its score, its translation, its original with what
// differs from this entry's original highlighted, and where it came from. A
// translation that the mode on show cannot store is shown with the characters it
// lacks and without a key. It looks suggestions up only while it is shown.
class CMemoryPane : public QWidget {
    Q_OBJECT

public:
    explicit CMemoryPane(CMyView* view, QWidget* parent = nullptr);

    // What the pane says above the list (no entry, no original, nothing found).
    QLabel* Note() const { return m_pNote; }
    // The rows on show, best first.
    const std::vector<QLabel*>& Rows() const { return m_rows; }

    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void Refresh();

    CMemoryCommands* m_pCommands;
    QLabel* m_pNote;
    std::vector<QLabel*> m_rows;
};
