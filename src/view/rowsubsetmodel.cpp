// SPDX-License-Identifier: MIT

#include "view/rowsubsetmodel.h"

#include <algorithm>

// Presents a chosen, ascending set of a flat source model's rows as a table of its own. Two arrays
// carry the mapping: m_rows leads from a row here to the source row, m_rowOf back again, with -1
// for a source row not listed. Both are rebuilt together inside a model reset, whether the rows
// are given anew or the source itself resets. Cell changes in the source are passed on only for
// the rows listed.
CRowSubsetModel::CRowSubsetModel(QObject* parent) : QAbstractProxyModel(parent)
{
}

void CRowSubsetModel::setSourceModel(QAbstractItemModel* source)
{
    beginResetModel();
    // Without this the former source would go on driving resets and change signals here.
    if (sourceModel())
        disconnect(sourceModel(), nullptr, this, nullptr);
    QAbstractProxyModel::setSourceModel(source);
    // Rows of the former source mean nothing in the new one, so the list stays empty until
    // SetRows.
    m_rows.clear();
    m_rowOf.assign(source ? size_t(source->rowCount()) : 0, -1);
    if (source) {
        connect(source, &QAbstractItemModel::dataChanged, this, &CRowSubsetModel::OnSourceDataChanged);
        // The reset opened here is closed by OnSourceReset, so views drop their indexes before the
        // source changes.
        connect(source, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
        connect(source, &QAbstractItemModel::modelReset, this, &CRowSubsetModel::OnSourceReset);
    }
    endResetModel();
}

void CRowSubsetModel::SetRows(std::vector<int> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    m_rowOf.assign(sourceModel() ? size_t(sourceModel()->rowCount()) : 0, -1);
    // Rows index m_rowOf unchecked: each must be below the source's row count, and without a
    // source the list must be empty.
    for (size_t i = 0; i < m_rows.size(); ++i)
        m_rowOf[size_t(m_rows[i])] = int(i);
    endResetModel();
}

void CRowSubsetModel::OnSourceReset()
{
    // The same rows where the source still has them (its columns may have changed).
    const int count = sourceModel()->rowCount();
    // Erasing keeps the order, so m_rows stays ascending for the binary searches in
    // OnSourceDataChanged.
    m_rows.erase(std::remove_if(m_rows.begin(), m_rows.end(), [count](int r) { return r >= count; }), m_rows.end());
    m_rowOf.assign(size_t(count), -1);
    for (size_t i = 0; i < m_rows.size(); ++i)
        m_rowOf[size_t(m_rows[i])] = int(i);
    endResetModel();
}

void CRowSubsetModel::OnSourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                          const QList<int>& roles)
{
    if (m_rows.empty())
        return;
    // Our rows of the source's range: the first listed at or after its top, the last at or before its bottom.
    const auto first = std::lower_bound(m_rows.begin(), m_rows.end(), topLeft.row());
    const auto last = std::upper_bound(m_rows.begin(), m_rows.end(), bottomRight.row());
    // With rows 2, 5, 9 listed, a change of source rows 3 to 8 gives first 1 and last 2, so row 1
    // alone is announced; a change of 3 to 4 gives 1 and 1, and nothing is.
    if (first >= last)
        return;
    emit dataChanged(index(int(first - m_rows.begin()), topLeft.column()),
                     index(int(last - m_rows.begin()) - 1, bottomRight.column()), roles);
}

QModelIndex CRowSubsetModel::mapToSource(const QModelIndex& proxy) const
{
    if (!proxy.isValid() || !sourceModel() || proxy.row() >= int(m_rows.size()))
        return {};
    return sourceModel()->index(m_rows[size_t(proxy.row())], proxy.column());
}

QModelIndex CRowSubsetModel::mapFromSource(const QModelIndex& source) const
{
    // The bound is m_rowOf's size, not the source's present row count, which may already differ.
    if (!source.isValid() || source.row() >= int(m_rowOf.size()))
        return {};
    const int row = m_rowOf[size_t(source.row())];
    return row < 0 ? QModelIndex() : index(row, source.column());
}

QModelIndex CRowSubsetModel::index(int row, int column, const QModelIndex& parent) const
{
    if (parent.isValid() || row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return {};
    return createIndex(row, column);
}

QModelIndex CRowSubsetModel::parent(const QModelIndex&) const
{
    return {};
}

int CRowSubsetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int CRowSubsetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() || !sourceModel() ? 0 : sourceModel()->columnCount();
}
