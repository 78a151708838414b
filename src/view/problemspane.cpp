// SPDX-License-Identifier: MIT

#include "view/problemspane.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <string>

#include "doc/mydoc.h"
#include "doc/updatehints.h"
#include "resources/strings.h"
#include "text/key.h"
#include "text/shown.h"
#include "text/tokencheck.h"
#include "view/displaytext.h"
#include "view/myview.h"
#include "view/tokenproblem.h"

using entrytext::Problem;
using entrytext::ProblemKind;

CProblemsModel::CProblemsModel(QObject* parent) : QAbstractTableModel(parent)
{
}

// Sets the document that all other methods read from; until the first call the model has no rows.
// The document is not owned and must outlive its use here.
void CProblemsModel::Build(const CMyDoc* doc)
{
    beginResetModel();
    m_pDoc = doc;
    // Cleared first, so that without an original the list is left empty and a count of 0 is
    // signalled.
    m_list.Clear();
    if (doc && doc->HasOriginal() && doc->GetTableSet())
        m_list.Build({*doc->GetTableSet(), *doc->GetOriginal(), doc->GetPairing(), doc->GetConsistency()});
    endResetModel();
    emit CountChanged(m_list.Problems().size());
}

// Works in three steps: rows come and go, then the reasons of this entry's remaining rows are
// redrawn, then those of entries with the same original text. It relies on the list matching the
// document as it was before the edit.
void CProblemsModel::EntryChanged(size_t table, size_t entry)
{
    if (!m_pDoc || !m_pDoc->HasOriginal() || !m_pDoc->GetTableSet())
        return;
    const entrytext::ProblemFile file{*m_pDoc->GetTableSet(), *m_pDoc->GetOriginal(), m_pDoc->GetPairing(),
                                      m_pDoc->GetConsistency()};
    // This only finds out the changes; the list itself changes in Apply below, one row at a time.
    // Each index is used as a row of the list as the changes before it have left it, so their
    // order must be kept.
    const std::vector<entrytext::ProblemList::Change> changes = m_list.EntryChanged(file, table, entry);
    for (const entrytext::ProblemList::Change& change : changes) {
        const int row = int(change.index);
        if (change.insert)
            beginInsertRows({}, row, row);
        else
            beginRemoveRows({}, row, row);
        // Qt wants the data changed between the begin and end calls, so that attached views keep
        // their selection and scroll position in step.
        m_list.Apply(change);
        change.insert ? endInsertRows() : endRemoveRows();
    }
    // A reason may change while the entry keeps a problem. The entry's own problems lie
    // together, from the first of the first kind.
    const std::vector<Problem>& problems = m_list.Problems();
    const Problem first{ProblemKind::Tokens, uint32_t(table), uint32_t(entry)};
    // The walk ends at the kinds only the original has. Their entry or table numbers count in the
    // original, so the same numbers there do not mean this entry.
    for (auto it = std::lower_bound(problems.begin(), problems.end(), first, entrytext::ProblemBefore);
         it != problems.end() && it->table == table && it->entry == entry &&
         it->kind != ProblemKind::KeyOnlyInOriginal && it->kind != ProblemKind::TableOnlyInOriginal;
         ++it) {
        const int row = int(it - problems.begin());
        emit dataChanged(index(row, ReasonColumn), index(row, ReasonColumn));
    }
    // The others of its original name the entry they differ from, which may be another
    // now: the rows between the first and the last of them, at once.
    int firstRow = rowCount(), lastRow = -1;
    for (const entrytext::EntryRef& ref : m_pDoc->SameOriginal(table, entry)) {
        const Problem other{ProblemKind::Inconsistent, ref.table, ref.entry};
        const auto it = std::lower_bound(problems.begin(), problems.end(), other, entrytext::ProblemBefore);
        // The search gives the place where the problem would be, which may hold another one: an
        // entry with the same original need not be in the list.
        if (it != problems.end() && *it == other) {
            firstRow = std::min(firstRow, int(it - problems.begin()));
            lastRow = std::max(lastRow, int(it - problems.begin()));
        }
    }
    // With hits in rows 4 and 9 a single signal covers 4 to 9; redrawing the rows between does no
    // harm. Without a hit firstRow is still the row count and lastRow -1, and nothing is sent.
    if (firstRow <= lastRow)
        emit dataChanged(index(firstRow, ReasonColumn), index(lastRow, ReasonColumn));
    // A reason that changes in place leaves the count as it was.
    if (!changes.empty())
        emit CountChanged(m_list.Problems().size());
}

void CProblemsModel::KeysChanged()
{
    // Names are looked up in data() as a cell is drawn, so a redraw is enough. An empty list has
    // no last row to name.
    if (const int rows = rowCount(); rows > 0)
        emit dataChanged(index(0, KeyColumn), index(rows - 1, KeyColumn));
}

int CProblemsModel::rowCount(const QModelIndex& parent) const
{
    // A cell has no children: Qt expects 0 for a valid parent in a table model.
    return parent.isValid() ? 0 : int(m_list.Problems().size());
}

int CProblemsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant CProblemsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole || !m_pDoc || !m_pDoc->GetTableSet())
        return {};
    const Problem& p = ProblemAt(index.row());
    // The table number of this kind counts in the original's tables, that of the others in the
    // translation's.
    const bool ofOriginal = p.kind == ProblemKind::TableOnlyInOriginal;
    const GXT& gxt = ofOriginal ? *m_pDoc->GetOriginal() : *m_pDoc->GetTableSet();
    switch (index.column()) {
    case TableColumn:
        return ToQString(entrytext::ShownText(gxt.TableName(p.table), entrytext::Mode::Plain));
    case KeyColumn: {
        // The whole table is missing, so there is no single key to name.
        if (ofOriginal)
            return {};
        // Here the table number is the translation's but the entry number the original's. If the
        // translation's table 2 is paired with the original's table 3, entry 5 is read as Key(3,
        // 5).
        const uint32_t key = p.kind == ProblemKind::KeyOnlyInOriginal
                                 ? m_pDoc->GetOriginal()->Key(m_pDoc->GetPairing().OriginalTable(p.table), p.entry)
                                 : gxt.Key(p.table, p.entry);
        std::string text;
        entrytext::AppendNamedKey(text, key, m_pDoc->m_keyNames.NameOf(key));
        return QString::fromUtf8(text.data(), qsizetype(text.size()));
    }
    case ReasonColumn:
        return Reason(p);
    default:
        return {};
    }
}

QString CProblemsModel::Reason(const Problem& p) const
{
    switch (p.kind) {
    case ProblemKind::Tokens: {
        entrytext::TokenChecker checker;
        // Checks the text again for each drawing and leaves its findings in the checker, from
        // which the reason is worded.
        if (!m_pDoc->CheckTokens(p.table, p.entry, checker))
            return {};
        return TokenProblemText(checker, m_pDoc->OriginalText(p.table, p.entry).has_value());
    }
    case ProblemKind::KeyOnlyInOriginal:
        return texts::KeyOnlyInOriginal();
    case ProblemKind::TableOnlyInOriginal:
        return texts::TableOnlyInOriginal();
    case ProblemKind::Inconsistent:
        return InconsistencyText(*m_pDoc, p.table, p.entry);
    }
    return {};
}

QVariant CProblemsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case TableColumn:
        return texts::ProblemsColumnTable();
    case KeyColumn:
        return texts::ProblemsColumnKey();
    default:
        return texts::ProblemsColumnReason();
    }
}

CProblemsPane::CProblemsPane(CMyView* view, QWidget* parent)
    : QWidget(parent), m_pView(view), m_pModel(new CProblemsModel(this))
{
    setObjectName(QStringLiteral("problemsPane"));
    // The title follows the model's count alone. OnUpdate leaves the model's rows as they are
    // while the pane is hidden, so the title then keeps the last count.
    connect(m_pModel, &CProblemsModel::CountChanged, this,
            [this](size_t count) { emit TitleChanged(texts::ProblemsTitle(count)); });
}

void CProblemsPane::MakeList()
{
    m_pList = new QTableView(this);
    m_pList->setObjectName(QStringLiteral("problemsList"));
    m_pList->setModel(m_pModel);
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pList->setWordWrap(false);
    m_pList->verticalHeader()->hide();
    // One fixed height for all rows spares measuring their contents, which counts in a long list.
    m_pList->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_pList->verticalHeader()->setDefaultSectionSize(m_pList->fontMetrics().height() + 4);
    m_pList->horizontalHeader()->setStretchLastSection(true);
    m_pList->setColumnWidth(CProblemsModel::TableColumn, 80);
    m_pList->setColumnWidth(CProblemsModel::KeyColumn, 160);
    // The filter sees Enter before the table view does.
    m_pList->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pList);
    m_pList->show();  // made as the pane shows, after its children were shown
    connect(m_pList, &QTableView::clicked, this, [this](const QModelIndex& index) { GoTo(index.row()); });
}

CMyDoc* CProblemsPane::Document() const
{
    // Valid only because this pane is attached to a CMyDoc; a null pointer stays null.
    return static_cast<CMyDoc*>(m_pDocument);
}

void CProblemsPane::OnUpdate(CView*, const CUpdateHint* hint)
{
    // Handled even while hidden, since it costs only a redraw and the list of problems does not
    // depend on the names.
    if (dynamic_cast<const CKeyNamesHint*>(hint)) {
        m_pModel->KeysChanged();
        return;
    }
    // No hint means that anything may have changed, so the list is built anew, as for another
    // original.
    const bool anew = !hint || dynamic_cast<const COriginalChangedHint*>(hint);
    const auto* changed = dynamic_cast<const CEntryChangedHint*>(hint);
    if (!anew && !changed)
        return;
    // Hidden, the list is made when it is next shown: an open does not wait for it.
    if (!isVisible()) {
        // However many changes come while hidden, the next show makes one Build. Updating single
        // entries would not do then, as the model has missed the edits between.
        m_bStale = true;
        return;
    }
    if (changed)
        m_pModel->EntryChanged(changed->m_nTable, changed->m_nEntry);
    else
        m_pModel->Build(Document());
}

void CProblemsPane::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // The flag starts out true, so the first show both makes the widget and fills the model.
    if (!m_pList)
        MakeList();
    if (m_bStale) {
        m_bStale = false;
        m_pModel->Build(Document());
    }
}

void CProblemsPane::GoTo(int row)
{
    // Enter with no current row arrives here as -1.
    if (row < 0 || row >= m_pModel->rowCount() || !Document())
        return;
    const Problem& p = m_pModel->ProblemAt(row);
    switch (p.kind) {
    case ProblemKind::TableOnlyInOriginal:
        return;  // the translation has no such table to go to
    case ProblemKind::KeyOnlyInOriginal:
        // The entry number counts in the original, so it must not be used on the translation's
        // table; -1 stands in for it.
        m_pView->ShowEntry(p.table, -1);
        break;
    default:
        // A text with a problem may be translated: the untranslated-only list would hide it.
        if (m_pView->UntranslatedOnly())
            m_pView->SetUntranslatedOnly(false);
        m_pView->ShowEntry(p.table, long(p.entry));
        break;
    }
    // The keyboard then works on the entry gone to. A table only the original has returned above
    // and leaves the focus in the list.
    m_pView->setFocus();
}

bool CProblemsPane::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pList && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            GoTo(m_pList->currentIndex().row());
            // Taken here, so that the table view does not handle the key as well.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
