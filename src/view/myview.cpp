// SPDX-License-Identifier: MIT

#include "view/myview.h"

#include <QEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QPalette>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QValidator>

#include <algorithm>
#include <climits>
#include <string>

#include "doc/mydoc.h"
#include "doc/updatehints.h"
#include "framework/cmdui.h"
#include "framework/messagebox.h"
#include "resources/resource.h"
#include "resources/strings.h"
#include "text/halfwidth.h"
#include "text/shown.h"
#include "text/typed.h"
#include "view/displaytext.h"
#include "view/entrystatecommands.h"
#include "view/exchangecommands.h"
#include "view/filtercommands.h"
#include "view/gotokeycommand.h"
#include "view/memorycommands.h"
#include "view/replacecommands.h"
#include "view/rowfilter.h"
#include "view/rowsubsetmodel.h"
#include "view/typednotes.h"
#include "view/workbenchcommands.h"

namespace {

constexpr int kKeyColumnWidth = 90;

// In the subtitle mode, what is typed is made half-width as it comes: an input
// method's full-width kana have no codes there.
class CHalfWidthValidator : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& input, int& pos) const override
    {
        const entrytext::HalfWidthText half = entrytext::ToHalfWidth(Utf16Of(input), size_t(pos));
        if (half.text != Utf16Of(input)) {
            input = ToQString(half.text);
            pos = int(half.cursor);
        }
        // What has no half-width form stays, to be named when the edit ends.
        return Acceptable;
    }
};

// The in-place editor takes texts of any length. Leaving it stores the text when it
// can be stored; one that cannot be stays in the open editor without a word, and the
// user hears of it when he ends the edit or gives a command.
class CTextDelegate : public QStyledItemDelegate {
public:
    CTextDelegate(QObject* parent, bool& quietCommit, const bool& subtitleMode)
        : QStyledItemDelegate(parent), m_quietCommit(quietCommit), m_subtitleMode(subtitleMode)
    {
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            line->setMaxLength(INT_MAX);
            line->setObjectName(QStringLiteral("labelEdit"));
        }
        return editor;
    }

    // The text as stored is put in unchanged; only what is typed into it is converted.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        QStyledItemDelegate::setEditorData(editor, index);
        auto* line = qobject_cast<QLineEdit*>(editor);
        if (line && m_subtitleMode && !line->validator())
            line->setValidator(new CHalfWidthValidator(line));
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() != QEvent::FocusOut)
            return QStyledItemDelegate::eventFilter(object, event);
        const QScopedValueRollback quiet(m_quietCommit, true);
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    bool& m_quietCommit;
    const bool& m_subtitleMode;
};

// A hue between a colour (amber for untranslated, violet for needs review) and the
// base colour: light on a light palette, dark on a dark palette, where the text
// colour reads on either.
QColor Tinted(const QColor& base, const QColor& hue)
{
    constexpr double kShare = 0.3;
    return QColor::fromRgbF(float(base.redF() * (1 - kShare) + hue.redF() * kShare),
                            float(base.greenF() * (1 - kShare) + hue.greenF() * kShare),
                            float(base.blueF() * (1 - kShare) + hue.blueF() * kShare));
}

}  // namespace

CMyView::CMyView(QWidget* parent) : QTableView(parent), m_pModel(new CEntryModel(this))
{
    setObjectName(QStringLiteral("entryList"));
    setModel(m_pModel);
    setItemDelegateForColumn(0, new CTextDelegate(this, m_bQuietCommit, m_bJapanese));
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
    RegisterUndoCommands();
    // The features added beside the list, asked in this order after the view's own commands.
    AddPart(std::make_unique<CReplaceCommands>(*this));
    AddPart(std::make_unique<CGotoKeyCommand>(*this));
    AddPart(std::make_unique<CWorkbenchCommands>(*this));
    AddPart(std::make_unique<CExchangeCommands>(*this));
    AddPart(std::make_unique<CEntryStateCommands>(*this));
    AddPart(std::make_unique<CFilterCommands>(*this));
    AddPart(std::make_unique<CMemoryCommands>(*this));
}

CMyView::~CMyView() = default;

void CMyView::AddPart(std::unique_ptr<CCmdTarget> part)
{
    m_parts.push_back(std::move(part));
}

bool CMyView::OnCmdMsg(unsigned id, CCmdUI* pCmdUI)
{
    if (CCmdTarget::OnCmdMsg(id, pCmdUI))
        return true;
    for (const auto& part : m_parts)
        if (part->OnCmdMsg(id, pCmdUI))
            return true;
    return false;
}

const GXT* CMyView::GetTableSet() const
{
    const CMyDoc* doc = GetDocument();
    return doc ? doc->GetTableSet() : nullptr;
}

std::optional<size_t> CMyView::ShownTable() const
{
    const GXT* gxt = GetTableSet();
    if (!gxt || m_nTable < 0 || size_t(m_nTable) >= gxt->TableCount())
        return std::nullopt;
    return size_t(m_nTable);
}

void CMyView::ShowEntry(size_t table, long entry)
{
    if (long(table) != m_nTable && m_pDocument) {
        // Through the document, so that the table selector follows.
        const CShowTableHint show{table};
        m_pDocument->UpdateAllViews(nullptr, &show);
    }
    SelectRow(int(entry), true);
}

void CMyView::EditSelected()
{
    edit(currentIndex(), AllEditTriggers, nullptr);  // through ours, so the open edit is known
}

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
    if (UntranslatedOnly() && !(doc && doc->HasOriginal()))
        SetUntranslatedOnly(false);
    m_nTable = long(place.table);
    // A load has listed its first table on its own hint already.
    ListTable(place.table, true);
    if (place.entry >= 0)
        SelectRow(int(place.entry), true);
}

void CMyView::OnUpdate(CView*, const CUpdateHint* hint)
{
    if (const auto* changed = dynamic_cast<const CEntryChangedHint*>(hint)) {
        OnEntryChanged(*changed);
        return;
    }
    if (const auto* entry = dynamic_cast<const CShowEntryHint*>(hint)) {
        OnShowEntry(entry->m_nTable, entry->m_nEntry);
        return;
    }
    if (const auto* state = dynamic_cast<const CEntryStateHint*>(hint)) {
        if (ShownTable() == state->m_nTable && state->m_nEntry < size_t(m_pModel->rowCount())) {
            m_pModel->StateChanged(int(state->m_nEntry));
            if (long(state->m_nEntry) == GetSelectedEntry())
                emit SelectedEntryChanged();
        }
        return;
    }
    if (dynamic_cast<const CKeyNamesHint*>(hint)) {
        m_pModel->KeysChanged();
        return;
    }
    if (dynamic_cast<const COriginalChangedHint*>(hint)) {
        // A third column comes or goes; the selection stays on its entry.
        const long entry = GetSelectedEntry();
        if (UntranslatedOnly() && !GetDocument()->HasOriginal())
            SetUntranslatedOnly(false);
        m_pModel->ResetOriginal();
        if (m_pFilter)
            ApplyFilter();
        FitTextColumn();
        if (entry >= 0)
            SelectRow(int(entry), true);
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

void CMyView::ListTable(size_t table, bool unlessListed)
{
    const GXT* set = GetTableSet();
    if (!set || table >= set->TableCount()) {
        m_pModel->Clear();
        m_listed = {};
        return;
    }
    const Listed listed{set, table, ShownMode()};
    if (!unlessListed || listed != m_listed) {
        FillList(*set, table);
        m_listed = listed;
    } else {
        // The texts are the ones listed; an original read since brings its column.
        m_pModel->ResetOriginal();
        FitTextColumn();
    }
    GetDocument()->NotePlace({table, -1});
    emit SelectedEntryChanged();
    // A table is shown from its first row, whatever the last one scrolled to.
    scrollToTop();
}

void CMyView::FillList(const GXT& gxt, size_t table)
{
    const CMyDoc* doc = GetDocument();
    m_pModel->SetKeyNames(&doc->m_keyNames);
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
    if (m_pFilter)
        ApplyFilter();
    FitTextColumn();
}

void CMyView::OnShowEntry(size_t table, size_t entry)
{
    if (m_nTable < 0 || size_t(m_nTable) != table) {
        m_nTable = long(table);
        ListTable(table);
    }
    if (entry >= size_t(m_pModel->rowCount()))
        return;
    SelectRow(int(entry), true);
}

void CMyView::SelectRow(int entry, bool moveCurrent)
{
    int row = RowOfEntry(entry);
    if (row < 0 && m_pFilter) {
        // Untranslated since the table was listed: listed afresh, it shows.
        ApplyFilter();
        row = RowOfEntry(entry);
    }
    if (row < 0)
        return;
    const QModelIndex index = model()->index(row, 0);
    if (moveCurrent)
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    else
        selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index, QAbstractItemView::EnsureVisible);
}

void CMyView::OnEntryChanged(const CEntryChangedHint& changed)
{
    const std::optional<size_t> table = ShownTable();
    // The entries of its original, in any table, may have come to differ from it, or to
    // agree: the rows between the first and the last of them in the table on show, at once.
    int first = m_pModel->rowCount(), last = -1;
    for (const entrytext::EntryRef& ref : GetDocument()->SameOriginal(changed.m_nTable, changed.m_nEntry))
        if (table == ref.table) {
            first = std::min(first, int(ref.entry));
            last = std::max(last, int(ref.entry));
        }
    m_pModel->StateChanged(first, last);
    if (table != changed.m_nTable || changed.m_nEntry >= size_t(m_pModel->rowCount()))
        return;
    std::string shown;
    entrytext::ToShownBytes(GetTableSet()->Text(changed.m_nTable, changed.m_nEntry), ShownMode(), shown);
    m_pModel->SetShownBytes(int(changed.m_nEntry), shown);
    if (long(changed.m_nEntry) == GetSelectedEntry())
        emit SelectedEntryChanged();
}

bool CMyView::OnEndLabelEdit(int row, const QString& typed)
{
    const std::optional<size_t> table = ShownTable();
    if (!table)
        return false;
    const entrytext::Encoded file = entrytext::ToFileBytes(Utf16Of(typed), ShownMode());
    // Nothing is stored as a guess: a character without a code keeps the whole text in
    // its editor.
    const QString refusal = RefusalOf(file);
    if (!refusal.isEmpty()) {
        m_bRefused = true;
        if (!m_bQuietCommit)
            AfxMessageBox(refusal, MB_ICONERROR);
        return false;
    }
    GetDocument()->SetEntryText(*table, size_t(row), file.bytes);
    emit EditCommitted(*table, size_t(row), EnlargedNote(file));
    return true;
}

bool CMyView::CommitPendingEdits()
{
    QWidget* editor = m_editIndex.isValid() ? indexWidget(m_editIndex) : nullptr;
    if (!editor)
        return true;
    // An editor opened and left as it was changes nothing.
    const auto* line = qobject_cast<QLineEdit*>(editor);
    if (line && line->text() == m_editIndex.data(Qt::EditRole).toString()) {
        closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
        return true;
    }
    commitData(editor);
    if (m_bRefused) {
        m_bRefused = false;
        editor->setFocus();
        return false;
    }
    closeEditor(editor, QAbstractItemDelegate::SubmitModelCache);
    return true;
}

void CMyView::commitData(QWidget* editor)
{
    m_bRefused = false;
    QTableView::commitData(editor);
}

void CMyView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // A text that could not be stored stays in its editor; only a cancel closes it.
    const bool keep = m_bRefused && hint != QAbstractItemDelegate::RevertModelCache;
    m_bRefused = false;
    if (keep)
        return;
    m_editIndex = QPersistentModelIndex();
    QTableView::closeEditor(editor, hint);
}

void CMyView::RegisterUndoCommands()
{
    // While the in-place editor is open its own undo and redo are the ones that
    // count; otherwise the document's.
    for (const unsigned id : {ID_EDIT_UNDO, ID_EDIT_REDO}) {
        const bool undo = id == ID_EDIT_UNDO;
        OnCommand(id, [this, id, undo] {
            if (QLineEdit* editor = OpenEditor())
                undo ? editor->undo() : editor->redo();
            else if (m_pDocument)
                m_pDocument->OnCmdMsg(id, nullptr);
        });
        OnUpdateCommandUI(id, [this, id, undo](CCmdUI* ui) {
            if (QLineEdit* editor = OpenEditor()) {
                ui->Enable(undo ? editor->isUndoAvailable() : editor->isRedoAvailable());
                ui->SetPrompt(CommandPrompt(id));
            } else if (!m_pDocument || !m_pDocument->OnCmdMsg(id, ui)) {
                ui->Enable(false);
            }
        });
    }
}

void CMyView::OnViewJapanese()
{
    // An open edit is stored under the mode it was typed in.
    if (m_pDocument ? !m_pDocument->CommitPendingEdits() : !CommitPendingEdits())
        return;
    m_bJapanese = !m_bJapanese;
    if (!m_pDocument)
        return;
    const CShowTableHint show{size_t(m_nTable)};
    m_pDocument->UpdateAllViews(nullptr, &show);
}

bool CMyView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // The text is the row's label: F2 edits it wherever the row was clicked, and a
    // click on the selected row's text does. A click on its key only selects, so a
    // stray click cannot put a key where a text was.
    if (trigger == SelectedClicked && index.isValid() && index.column() != 0)
        return false;
    const QModelIndex text = index.isValid() ? index.siblingAtColumn(0) : index;
    if (!QTableView::edit(text, trigger, event))
        return false;
    if (indexWidget(text))
        m_editIndex = text;
    return true;
}

QLineEdit* CMyView::OpenEditor() const
{
    return m_editIndex.isValid() ? qobject_cast<QLineEdit*>(indexWidget(m_editIndex)) : nullptr;
}

void CMyView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    QTableView::selectionChanged(selected, deselected);
    if (CMyDoc* doc = GetDocument(); doc && m_nTable >= 0)
        doc->NotePlace({size_t(m_nTable), GetSelectedEntry()});
    emit SelectedEntryChanged();
}

void CMyView::SetRowColours()
{
    const QPalette& p = palette();
    const QColor base = p.color(QPalette::Active, QPalette::Base);
    m_pModel->SetColours(Tinted(base, QColor(255, 176, 0)), Tinted(base, QColor(170, 80, 255)),
                         p.color(QPalette::Disabled, QPalette::Text));
}

void CMyView::SetUntranslatedOnly(bool on)
{
    if (on == m_bUntranslatedOnly)
        return;
    m_bUntranslatedOnly = on;
    ApplyFilter();
}

void CMyView::SetFilterText(const QString& text)
{
    if (text == m_strFilter)
        return;
    m_strFilter = text;
    ApplyFilter();
}

void CMyView::ApplyFilter()
{
    const long entry = GetSelectedEntry();
    const bool on = m_bUntranslatedOnly || !m_strFilter.isEmpty();
    if (on && !m_pFilter) {
        m_pFilter = new CRowSubsetModel(this);
        m_pFilter->setSourceModel(m_pModel);
        setModel(m_pFilter);
    } else if (!on && m_pFilter) {
        setModel(m_pModel);
        delete m_pFilter;
        m_pFilter = nullptr;
    }
    if (m_pFilter) {
        const CRowFilter filter = CRowFilter::ForText(Utf16Of(m_strFilter), ShownMode());
        const CMyDoc* doc = GetDocument();
        const bool original = doc && doc->HasOriginal() && ShownTable();
        const size_t table = ShownTable().value_or(0);
        const entrytext::KeyNames* names = doc ? &doc->m_keyNames : nullptr;
        m_pFilter->SetRows(ListedRows(m_pModel->rowCount(), [&](int row) {
            if (m_bUntranslatedOnly && !m_pModel->IsOpen(row))
                return false;
            if (m_strFilter.isEmpty())
                return true;
            const uint32_t key = m_pModel->Key(row);
            return filter.Matches(m_pModel->ShownBytes(row),
                                  original ? doc->OriginalText(table, size_t(row)) : std::nullopt, key,
                                  names ? names->NameOf(key) : std::string_view());
        }));
    }
    FitTextColumn();
    if (entry >= 0 && RowOfEntry(entry) >= 0)
        SelectRow(int(entry), true);
    else if (CMyDoc* doc = GetDocument(); doc && m_nTable >= 0)
        doc->NotePlace({size_t(m_nTable), -1});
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
