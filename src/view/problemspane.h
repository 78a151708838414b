// SPDX-License-Identifier: MIT

#pragma once

#include <QAbstractTableModel>
#include <QWidget>

#include "framework/view.h"
#include "text/problems.h"

class CMyDoc;
class CMyView;
class QTableView;

// The problems of the whole file as rows (table, key, reason), in the list's order
// (text/problems.h). Reasons are worded as they are drawn, not when the list is made.
class CProblemsModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { TableColumn, KeyColumn, ReasonColumn };

    explicit CProblemsModel(QObject* parent = nullptr);

    // The list made afresh from the document (empty without an original); after an edit
    // of an entry, only what that edit changed.
    void Build(const CMyDoc* doc);
    void EntryChanged(size_t table, size_t entry);
    // The key column anew, after the key names changed.
    void KeysChanged();

    const entrytext::Problem& ProblemAt(int row) const { return m_list.Problems()[size_t(row)]; }

    // QAbstractTableModel
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

signals:
    void CountChanged(size_t count);

private:
    QString Reason(const entrytext::Problem& problem) const;

    const CMyDoc* m_pDoc = nullptr;
    entrytext::ProblemList m_list;
};

// The problems dock's content: every problem of the file, kept current as texts change;
// a click or Enter on a row goes to its entry (a key or table only the original has:
// to the translation's table). A view of the document of its own, so that it hears of
// every change whichever table is on show; while hidden it only notes that it must be
// made afresh when shown. The list's widget is made when the pane first shows (List()
// is null before).
class CProblemsPane : public QWidget, public CView {
    Q_OBJECT

public:
    explicit CProblemsPane(CMyView* view, QWidget* parent = nullptr);

    QTableView* List() const { return m_pList; }
    CProblemsModel* Model() const { return m_pModel; }
    // Goes to the problem of a row of the list.
    void GoTo(int row);

    // CView
    void OnUpdate(CView* sender, const CUpdateHint* hint) override;

signals:
    // The dock's title, with the count of problems.
    void TitleChanged(const QString& title);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* e) override;

private:
    CMyDoc* Document() const;
    void MakeList();

    CMyView* m_pView;
    CProblemsModel* m_pModel;
    QTableView* m_pList = nullptr;
    bool m_bStale = true;  // the document changed while the list was hidden
};
