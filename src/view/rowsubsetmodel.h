// SPDX-License-Identifier: MIT

#pragma once

#include <QAbstractProxyModel>

#include <vector>

// Some rows of a flat table model, in their order: the list while a filter is on. The
// rows are given whole (SetRows), a million of them in one pass of two arrays, and stay
// as given until they are given again: a row that changes stays in sight.
class CRowSubsetModel : public QAbstractProxyModel {
    Q_OBJECT

public:
    explicit CRowSubsetModel(QObject* parent = nullptr);

    void setSourceModel(QAbstractItemModel* source) override;
    // The source rows to list, ascending.
    void SetRows(std::vector<int> rows);

    // QAbstractProxyModel
    QModelIndex mapToSource(const QModelIndex& proxy) const override;
    QModelIndex mapFromSource(const QModelIndex& source) const override;
    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;

private:
    void OnSourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles);
    void OnSourceReset();

    std::vector<int> m_rows;   // by row of ours, the source's
    std::vector<int> m_rowOf;  // by source row, ours or -1
};
