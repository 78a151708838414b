#include "view/entrymodel.h"

#include "app/resources/strings.h"
#include "view/displaytext.h"

CEntryModel::CEntryModel(QObject* parent) : QAbstractTableModel(parent)
{
}

void CEntryModel::Reset(TextArray texts, std::vector<uint32_t> keys)
{
    beginResetModel();
    m_texts = std::move(texts);
    m_keys = std::move(keys);
    endResetModel();
}

void CEntryModel::Clear()
{
    Reset(TextArray(), {});
}

QString CEntryModel::DisplayedText(int row) const
{
    return FromCp932(DisplayedBytes(row));
}

QString CEntryModel::FormatKey(uint32_t key)
{
    return QStringLiteral("$%1").arg(key, 8, 16, QLatin1Char('0')).toUpper();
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
        return DisplayedText(index.row());
    return FormatKey(Key(index.row()));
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
    const QString text = value.toString();
    const cp932::EncodeResult typed = ToCp932(text);
    if (!typed.ok) {
        if (m_refuse)
            m_refuse(typed.badChar);
        return false;
    }
    if (m_commit)
        m_commit(index.row(), typed.bytes);
    // The row keeps the text as typed; the table set holds what the commit stored.
    m_texts.SetAt(size_t(index.row()), typed.bytes);
    emit dataChanged(index, index);
    return true;
}
