#include "view/myview.h"

#include <QEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QStyledItemDelegate>

#include <climits>
#include <string>

#include "app/resources/resource.h"
#include "app/resources/strings.h"
#include "doc/mydoc.h"
#include "doc/updatehints.h"
#include "framework/cmdui.h"
#include "framework/messagebox.h"
#include "text/shown.h"
#include "view/displaytext.h"

namespace {

constexpr int kKeyColumnWidth = 90;

// The in-place editor takes texts of any length.
class CTextDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            line->setMaxLength(INT_MAX);
            line->setObjectName(QStringLiteral("labelEdit"));
        }
        return editor;
    }
};

}  // namespace

CMyView::CMyView(QWidget* parent) : QTableView(parent), m_pModel(new CEntryModel(this))
{
    setObjectName(QStringLiteral("entryList"));
    setModel(m_pModel);
    setItemDelegateForColumn(0, new CTextDelegate(this));
    m_pModel->SetCommitter([this](int row, const QString& typed) { return OnEndLabelEdit(row, typed); });

    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    setShowGrid(true);
    setSortingEnabled(false);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

    QFont listFont(QStringLiteral("IPAGothic"));
    listFont.setPointSize(10);
    setFont(listFont);

    QHeaderView* header = horizontalHeader();
    QFont headerFont(QStringLiteral("IPAPGothic"));
    headerFont.setPointSize(9);
    header->setFont(headerFont);
    header->setSectionsClickable(false);  // clicks on the headings do nothing
    header->setSectionsMovable(false);
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setHighlightSections(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setColumnWidth(0, 100);
    setColumnWidth(1, kKeyColumnWidth);
    SetRowColours();

    // Fixed row heights keep a table of a million rows as quick as a small one.
    QHeaderView* rows = verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(QFontMetrics(listFont).height() + 4);

    OnCommand(ID_VIEW_JAPANESE, [this] { OnViewJapanese(); });
    OnUpdateCommandUI(ID_VIEW_JAPANESE, [this](CCmdUI* ui) { ui->SetCheck(m_bJapanese ? 1 : 0); });
    RegisterFindCommands();
    RegisterStatusPanes();
    RegisterWorkbenchCommands();
}

CMyView::~CMyView() = default;

int CMyView::GetSelectedRow() const
{
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

long CMyView::GetSelectedEntry() const
{
    const int row = GetSelectedRow();
    return row < 0 ? -1 : EntryOfRow(row);
}

int CMyView::EntryOfRow(int row) const
{
    if (!m_pFilter)
        return row;
    return m_pFilter->mapToSource(m_pFilter->index(row, 0)).row();
}

int CMyView::RowOfEntry(long entry) const
{
    if (entry < 0 || entry >= m_pModel->rowCount())
        return -1;
    if (!m_pFilter)
        return int(entry);
    return m_pFilter->mapFromSource(m_pModel->index(int(entry), 0)).row();
}

CMyDoc* CMyView::GetDocument() const
{
    return static_cast<CMyDoc*>(m_pDocument);
}

void CMyView::OnInitialUpdate()
{
    // A file opened before is shown where the user left it.
    const CMyDoc* doc = GetDocument();
    const CMyDoc::Place place = doc ? doc->GetPlace() : CMyDoc::Place{};
    if (m_bUntranslatedOnly && !(doc && doc->HasOriginal()))
        SetUntranslatedOnly(false);
    m_nTable = long(place.table);
    ListTable(place.table);
    if (place.entry >= 0)
        SelectEntry(place.entry);
}

void CMyView::OnUpdate(CView*, const CUpdateHint* hint)
{
    if (const auto* changed = dynamic_cast<const CEntryChangedHint*>(hint)) {
        OnEntryChanged(*changed);
        return;
    }
    if (dynamic_cast<const COriginalChangedHint*>(hint)) {
        // A third column comes or goes; the selection stays on its entry.
        const long entry = GetSelectedEntry();
        if (m_bUntranslatedOnly && !GetDocument()->HasOriginal())
            SetUntranslatedOnly(false);
        m_pModel->ResetOriginal();
        FitTextColumn();
        if (entry >= 0)
            SelectEntry(entry);
        emit SelectedEntryChanged();
        return;
    }
    // No hint: a new table set, listed from its first table.
    const auto* show = dynamic_cast<const CShowTableHint*>(hint);
    if (hint && !show)
        return;
    const size_t table = show ? show->m_nTable : 0;
    m_nTable = long(table);
    ListTable(table);
}

void CMyView::ListTable(size_t table)
{
    const CMyDoc* doc = GetDocument();
    if (!doc || !doc->m_pGxt || table >= doc->m_pGxt->TableCount()) {
        m_pModel->Clear();
        return;
    }
    const GXT& gxt = *doc->m_pGxt;
    const size_t count = gxt.EntryCount(table);
    size_t bytes = 0;
    for (size_t i = 0; i < count; ++i)
        bytes += gxt.Text(table, i).size();
    TextArray texts;
    texts.Reserve(count, bytes);
    std::vector<uint32_t> keys(count);
    const entrytext::Mode mode = ShownMode();
    std::string shown;
    for (size_t i = 0; i < count; ++i) {
        // Texts stored out of entry order are scattered: fetch a few ahead.
        constexpr size_t kAhead = 16;
        if (i + kAhead < count)
            __builtin_prefetch(gxt.Text(table, i + kAhead).data());
        entrytext::ToShownBytes(gxt.Text(table, i), mode, shown);
        texts.Add(shown);
        keys[i] = gxt.Key(table, i);
    }
    m_pModel->Reset(std::move(texts), std::move(keys), doc, table);
    FitTextColumn();
    GetDocument()->NotePlace({table, -1});
    emit SelectedEntryChanged();
}

void CMyView::OnEntryChanged(const CEntryChangedHint& changed)
{
    const CMyDoc* doc = GetDocument();
    if (!doc || !doc->m_pGxt || m_nTable < 0 || changed.m_nTable != size_t(m_nTable) ||
        changed.m_nEntry >= size_t(m_pModel->rowCount()))
        return;
    std::string shown;
    entrytext::ToShownBytes(doc->m_pGxt->Text(changed.m_nTable, changed.m_nEntry), ShownMode(), shown);
    m_pModel->SetShownBytes(int(changed.m_nEntry), shown);
    if (long(changed.m_nEntry) == GetSelectedEntry())
        emit SelectedEntryChanged();
}

bool CMyView::OnEndLabelEdit(int row, const QString& typed)
{
    CMyDoc* doc = GetDocument();
    if (!doc || !doc->m_pGxt || m_nTable < 0 || size_t(m_nTable) >= doc->m_pGxt->TableCount())
        return false;
    const entrytext::Encoded file = entrytext::ToFileBytes(Utf16Of(typed), ShownMode());
    if (!file.ok()) {
        AfxMessageBox(texts::UnstorableChar(file.unstorable.front().ch), MB_ICONERROR);
        m_bCommitRefused = true;
        return false;
    }
    // One warning for each byte the mapping has no code for; the text is stored anyway.
    for (size_t i = 0; i < file.fullWidthBytes; ++i)
        AfxMessageBox(texts::FullWidthFound(), MB_OK);
    doc->SetEntryText(size_t(m_nTable), size_t(row), file.bytes);
    TellCommitted(size_t(m_nTable), size_t(row));
    return true;
}

void CMyView::OnViewJapanese()
{
    m_bJapanese = !m_bJapanese;
    if (!m_pDocument)
        return;
    const CShowTableHint show{size_t(m_nTable)};
    m_pDocument->UpdateAllViews(nullptr, &show);
}

bool CMyView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // The text is the row's label: F2 or a click on a selected row edits it, also
    // when the key is the cell that was clicked.
    return QTableView::edit(index.isValid() ? index.siblingAtColumn(0) : index, trigger, event);
}

void CMyView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    QTableView::selectionChanged(selected, deselected);
    if (CMyDoc* doc = GetDocument(); doc && m_nTable >= 0)
        doc->NotePlace({size_t(m_nTable), GetSelectedEntry()});
    emit SelectedEntryChanged();
}

void CMyView::changeEvent(QEvent* e)
{
    QTableView::changeEvent(e);
    if (e->type() == QEvent::PaletteChange)
        SetRowColours();
}

QModelIndex CMyView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const int rows = model()->rowCount();
    if (rows > 0 && (cursorAction == MoveHome || cursorAction == MoveEnd))
        return model()->index(cursorAction == MoveHome ? 0 : rows - 1, 0);
    return QTableView::moveCursor(cursorAction, modifiers);
}

void CMyView::resizeEvent(QResizeEvent* e)
{
    QTableView::resizeEvent(e);
    FitTextColumn();
}

void CMyView::FitTextColumn()
{
    // The scroll bar's width is taken off whether or not one is shown, so the
    // columns never make the list scroll sideways.
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const int w = std::max(width() - 2 * frameWidth() - columnWidth(1) - scrollBar, 0);
    // Beside an original the text and the original share the room.
    if (m_pModel->columnCount() > CEntryModel::OriginalColumn) {
        setColumnWidth(0, w / 2);
        setColumnWidth(CEntryModel::OriginalColumn, w - w / 2);
    } else {
        setColumnWidth(0, w);
    }
}
