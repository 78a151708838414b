#include "view/entrymodel.h"

#include "app/resources/strings.h"
#include "text/key.h"
#include "text/keynames.h"
#include "text/shown.h"
#include "view/displaytext.h"

CEntryModel::CEntryModel(QObject* parent) : QAbstractTableModel(parent)
{
}

void CEntryModel::Reset(TextArray shown, std::vector<uint32_t> keys)
{
    beginResetModel();
    m_texts = std::move(shown);
    m_keys = std::move(keys);
    endResetModel();
}

void CEntryModel::Clear()
{
    Reset(TextArray(), {});
}

void CEntryModel::SetShownBytes(int row, std::string_view shown)
{
    m_texts.SetAt(size_t(row), shown);
    const QModelIndex cell = index(row, 0);
    emit dataChanged(cell, cell);
}

void CEntryModel::KeysChanged()
{
    if (const int rows = rowCount(); rows > 0)
        emit dataChanged(index(0, 1), index(rows - 1, 1));
}

QString CEntryModel::KeyText(int row) const
{
    const QString key = QString::fromLatin1(entrytext::FormatKey(Key(row)));
    if (!m_pNames)
        return key;
    const std::string_view name = m_pNames->NameOf(Key(row));
    return name.empty() ? key : texts::NamedKey(QString::fromUtf8(name.data(), qsizetype(name.size())), key);
}

QString CEntryModel::ShownText(int row) const
{
    return ToQString(entrytext::DecodeShown(ShownBytes(row)));
}

int CEntryModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_keys.size());
}

int CEntryModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant CEntryModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    if (index.column() == 0)
        return ShownText(index.row());
    return KeyText(index.row());
}

QVariant CEntryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return section == 0 ? texts::ColumnText() : texts::ColumnKey();
}

Qt::ItemFlags CEntryModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Only the text is the rows' label; keys never change.
    if (index.column() == 0)
        f |= Qt::ItemIsEditable;
    return f;
}

bool CEntryModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.column() != 0 || role != Qt::EditRole)
        return false;
    // The row shows the stored text once the document reports the change.
    return m_commit && m_commit(index.row(), value.toString());
}
