// SPDX-License-Identifier: MIT

#include "view/entrymodel.h"

#include <QApplication>
#include <QStyle>
#include <QTextDocument>

#include <algorithm>

#include "doc/mydoc.h"
#include "resources/strings.h"
#include "text/key.h"
#include "text/keynames.h"
#include "text/shown.h"
#include "view/displaytext.h"
#include "view/tokenproblem.h"

// Feeds the entry list to Qt views. The shown texts and the keys are the model's own, taken in by
// Reset, while status, progress, problems, originals and comments are asked of the document
// whenever a view wants them, so the document must outlive the rows that refer to it. The
// remaining setters only change one piece and announce the cells it affects. An edit runs from
// setData to the committer and leaves the model untouched; the new text comes back through
// SetShownBytes.
CEntryModel::CEntryModel(QObject* parent) : QAbstractTableModel(parent)
{
}

// An invalid colour switches its tint off, since Tint and the foreground role test isValid before
// using one.
void CEntryModel::SetColours(const QColor& untranslated, const QColor& review, const QColor& missing)
{
    m_untranslated = untranslated;
    m_review = review;
    m_missing = missing;
    // With no rows the last index would be row -1, which is invalid, and without a document no
    // cell is coloured, so there is nothing to repaint.
    if (m_pDoc && rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

// The row count is taken from keys, so shown must hold a text for each key.
void CEntryModel::Reset(TextArray shown, std::vector<uint32_t> keys, const CMyDoc* doc, size_t table)
{
    beginResetModel();
    m_texts = std::move(shown);
    m_keys = std::move(keys);
    m_pDoc = doc;
    m_nTable = table;
    // Kept rather than computed in columnCount, so that the number of columns changes only inside
    // a reset, as views require. HasOriginal reads m_pDoc, so this follows its assignment.
    m_nColumns = HasOriginal() ? 3 : 2;
    endResetModel();
}

// To be called once the document has opened or closed its original: HasOriginal answers from the
// document at once, but m_nColumns keeps the old count until this runs.
void CEntryModel::ResetOriginal()
{
    beginResetModel();
    m_nColumns = HasOriginal() ? 3 : 2;
    endResetModel();
}

void CEntryModel::Clear()
{
    // The defaults also drop the document and go back to table 0, so nothing refers to the old
    // document afterwards.
    Reset(TextArray(), {});
}

void CEntryModel::SetShownBytes(int row, std::string_view shown)
{
    m_texts.SetAt(size_t(row), shown);
    // Beside an original the status and the problem marker change with the text.
    emit dataChanged(index(row, 0), index(row, HasOriginal() ? columnCount() - 1 : 0));
}

void CEntryModel::StateChanged(int first, int last)
{
    // Clamped to the rows there are: with 10 rows, 8 to 20 refreshes 8 and 9, while -1 to -1
    // becomes 0 to -1 and refreshes nothing.
    first = std::max(first, 0);
    last = std::min(last, rowCount() - 1);
    if (first <= last)
        emit dataChanged(index(first, 0), index(last, columnCount() - 1));
}

void CEntryModel::KeysChanged()
{
    if (const int rows = rowCount(); rows > 0)
        emit dataChanged(index(0, KeyColumn), index(rows - 1, KeyColumn));
}

QString CEntryModel::KeyText(int row) const
{
    std::string text;
    // Without names, or for a key that has none, an empty name is passed along with the key.
    entrytext::AppendNamedKey(text, Key(row), m_pNames ? m_pNames->NameOf(Key(row)) : std::string_view());
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

QString CEntryModel::ShownText(int row) const
{
    return ToQString(entrytext::DecodeShown(ShownBytes(row)));
}

// True also means that m_pDoc is set, which the callers rely on when they use it without a test of
// their own.
bool CEntryModel::HasOriginal() const
{
    return m_pDoc && m_pDoc->HasOriginal();
}

bool CEntryModel::IsOpen(int row) const
{
    return HasOriginal() && m_pDoc->IsOpen(m_nTable, size_t(row));
}

// Needs a document. An entry without an original gives an empty string, the same as an original
// that is empty; callers that must tell them apart ask for the status.
QString CEntryModel::OriginalText(int row) const
{
    // The game's own text, as stored: no subtitle mapping.
    const std::optional<std::string_view> original = m_pDoc->OriginalText(m_nTable, size_t(row));
    return original ? ToQString(entrytext::ShownText(*original, entrytext::Mode::Plain)) : QString();
}

QVariant CEntryModel::Tint(int row) const
{
    // Needs review is a mark of the user's, shown with or without an original.
    if (!m_pDoc)
        return {};
    // An empty QVariant leaves the view's own background in place.
    switch (m_pDoc->Progress(m_nTable, size_t(row))) {
    case entrytext::Progress::Untranslated:
        return m_untranslated.isValid() ? QVariant(m_untranslated) : QVariant();
    case entrytext::Progress::NeedsReview:
        return m_review.isValid() ? QVariant(m_review) : QVariant();
    case entrytext::Progress::NoOriginal:
    case entrytext::Progress::Translated:
        break;
    }
    return {};
}

// Worked out anew at each call and not cached, so it follows the document without being told of
// changes.
QString CEntryModel::Problem(int row) const
{
    if (!HasOriginal())
        return {};
    QString problem;
    // m_checker is shared by all rows, so its result is put into words here, before another row's
    // check reuses it.
    if (m_pDoc->CheckTokens(m_nTable, size_t(row), m_checker))
        problem = TokenProblemText(m_checker, m_pDoc->OriginalText(m_nTable, size_t(row)).has_value());
    // The line break goes in only when a token problem stands before it, so a single problem stays
    // one line.
    if (const QString other = InconsistencyText(*m_pDoc, m_nTable, size_t(row)); !other.isEmpty())
        problem += (problem.isEmpty() ? QString() : QStringLiteral("\n")) + other;
    return problem;
}

int CEntryModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells of a table have no children.
    return parent.isValid() ? 0 : int(m_keys.size());
}

int CEntryModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_nColumns;
}

QVariant CEntryModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int row = index.row();
    const int column = index.column();
    // These roles are answered before the test for an original below, because texts, keys and the
    // review tint are shown without one too.
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        if (column == TextColumn)
            return ShownText(row);
        if (column == KeyColumn)
            return KeyText(row);
        // This column exists only while m_nColumns is 3, so a document is set here. For EditRole
        // it gives nothing.
        if (column == OriginalColumn && role == Qt::DisplayRole) {
            const bool missing = m_pDoc->Status(m_nTable, size_t(row)) == entrytext::EntryStatus::NoOriginal;
            // A missing original is named as such, so that it does not look like an empty one.
            return missing ? texts::NoOriginal() : OriginalText(row);
        }
        return {};
    case Qt::BackgroundRole:
        return Tint(row);
    default:
        break;
    }
    // Everything below asks the document about the original; past this line m_pDoc is not null.
    if (!HasOriginal())
        return {};
    switch (role) {
    case StatusRole:
        return int(m_pDoc->Status(m_nTable, size_t(row)));
    case ProgressRole:
        return int(m_pDoc->Progress(m_nTable, size_t(row)));
    case ProblemRole:
        return Problem(row);

    case Qt::ForegroundRole:
        if (column == OriginalColumn && m_missing.isValid() &&
            m_pDoc->Status(m_nTable, size_t(row)) == entrytext::EntryStatus::NoOriginal)
            return m_missing;
        return {};
    case Qt::DecorationRole:
        // The icon and the problem text in the tooltip belong to the text column alone, though
        // ProblemRole answers for any column.
        if (column == TextColumn && !Problem(row).isEmpty()) {
            // Read when a row first shows a problem: most starts never draw one.
            if (m_problemIcon.isNull())
                m_problemIcon = QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
            return m_problemIcon;
        }
        return {};
    case Qt::ToolTipRole: {
        if (column == KeyColumn)
            return {};
        const bool missing = m_pDoc->Status(m_nTable, size_t(row)) == entrytext::EntryStatus::NoOriginal;
        QString tip = texts::TextAndOriginal(ShownText(row), missing ? texts::NoOriginal() : OriginalText(row));
        // The tip reads from the top: the problem, the text with its original, then the comment,
        // with a blank line between the parts.
        if (const QString problem = Problem(row); column == TextColumn && !problem.isEmpty())
            tip = problem + QStringLiteral("\n\n") + tip;
        if (const std::string_view comment = m_pDoc->Comment(m_nTable, size_t(row)); !comment.empty())
            tip += QStringLiteral("\n\n") +
                   texts::CommentTip(QString::fromUtf8(comment.data(), qsizetype(comment.size())));
        // Rich text, so that a long text wraps.
        return Qt::convertFromPlainText(tip, Qt::WhiteSpaceNormal);
    }
    default:
        return {};
    }
}

QVariant CEntryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    if (section == OriginalColumn)
        return texts::ColumnOriginal();
    return section == TextColumn ? texts::ColumnText() : texts::ColumnKey();
}

Qt::ItemFlags CEntryModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Only the text is the rows' label; keys and the original never change.
    if (index.column() == TextColumn)
        f |= Qt::ItemIsEditable;
    return f;
}

// False when the cell is not an editable text, no committer is set or the committer refuses. No
// dataChanged is sent from here.
bool CEntryModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.column() != TextColumn || role != Qt::EditRole)
        return false;
    // The row shows the stored text once the document reports the change.
    return m_commit && m_commit(index.row(), value.toString());
}
