#include "view/myview.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <climits>
#include <string>

#include "app/resources/resource.h"
#include "app/resources/strings.h"
#include "doc/mydoc.h"
#include "framework/cmdui.h"
#include "framework/messagebox.h"
#include "jp/subtitle.h"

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
    m_pModel->SetCommitter([this](int row, std::string_view typed) { OnEndLabelEdit(row, typed); });
    m_pModel->SetRefusal([](char32_t ch) { AfxMessageBox(texts::UnstorableChar(ch), MB_ICONERROR); });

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

    // Fixed row heights keep a table of a million rows as quick as a small one.
    QHeaderView* rows = verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(QFontMetrics(listFont).height() + 4);

    OnCommand(ID_VIEW_JAPANESE, [this] { OnViewJapanese(); });
    OnUpdateCommandUI(ID_VIEW_JAPANESE, [this](CCmdUI* ui) { ui->SetCheck(m_bJapanese ? 1 : 0); });
    RegisterFindCommands();
    RegisterStatusPanes();
}

CMyView::~CMyView() = default;

int CMyView::GetSelectedRow() const
{
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

CMyDoc* CMyView::GetDocument() const
{
    return static_cast<CMyDoc*>(m_pDocument);
}

void CMyView::OnUpdate(CView*, long lHint, void*)
{
    m_nTable = lHint;

    const CMyDoc* doc = GetDocument();
    if (!doc || !doc->m_pGxt || lHint < 0 || size_t(lHint) >= doc->m_pGxt->TableCount()) {
        m_pModel->Clear();
        return;
    }
    const GXT& gxt = *doc->m_pGxt;
    const size_t table = size_t(lHint);
    const size_t count = gxt.EntryCount(table);
    size_t bytes = 0;
    for (size_t i = 0; i < count; ++i)
        bytes += gxt.Text(table, i).size();
    TextArray texts;
    texts.Reserve(count, bytes);
    std::vector<uint32_t> keys(count);
    std::string copy;
    for (size_t i = 0; i < count; ++i) {
        // Texts stored out of entry order are scattered: fetch a few ahead.
        constexpr size_t kAhead = 16;
        if (i + kAhead < count)
            __builtin_prefetch(gxt.Text(table, i + kAhead).data());
        copy.assign(gxt.Text(table, i));
        if (m_bJapanese)
            GxtToJapanese(copy.data());
        texts.Add(copy);
        keys[i] = gxt.Key(table, i);
    }
    m_pModel->Reset(std::move(texts), std::move(keys));
}

void CMyView::OnEndLabelEdit(int row, std::string_view typed)
{
    CMyDoc* doc = GetDocument();
    if (!doc || !doc->m_pGxt || m_nTable < 0 || size_t(m_nTable) >= doc->m_pGxt->TableCount())
        return;
    std::string copy(typed);
    if (m_bJapanese)
        JapaneseToGxt(copy.data(), [](unsigned char) { AfxMessageBox(texts::FullWidthFound(), MB_OK); });
    doc->m_pGxt->SetText(size_t(m_nTable), size_t(row), copy);
    doc->SetModifiedFlag(true);
}

void CMyView::OnViewJapanese()
{
    m_bJapanese = !m_bJapanese;
    if (m_pDocument)
        m_pDocument->UpdateAllViews(nullptr, m_nTable, nullptr);
}

bool CMyView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // The text is the row's label: F2 or a click on a selected row edits it, also
    // when the key is the cell that was clicked.
    return QTableView::edit(index.isValid() ? index.siblingAtColumn(0) : index, trigger, event);
}

QModelIndex CMyView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const int rows = m_pModel->rowCount();
    if (rows > 0 && (cursorAction == MoveHome || cursorAction == MoveEnd))
        return m_pModel->index(cursorAction == MoveHome ? 0 : rows - 1, 0);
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
    const int w = width() - 2 * frameWidth() - columnWidth(1) - scrollBar;
    setColumnWidth(0, std::max(w, 0));
}
