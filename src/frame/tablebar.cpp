// SPDX-License-Identifier: MIT

#include "frame/tablebar.h"

#include <QComboBox>

#include <algorithm>

#include "doc/mydoc.h"
#include "doc/updatehints.h"
#include "resources/strings.h"
#include "text/shown.h"

namespace {

constexpr int kVisibleTableNames = 20;  // items the open list shows before it scrolls
constexpr int kMinimumNameLength = 8;   // characters the closed list has room for: a table name's length

}  // namespace

CTableBar::CTableBar(QWidget* parent) : QToolBar(parent), m_pCombo(new QComboBox(this))
{
    setObjectName(QStringLiteral("tableBar"));
    setAllowedAreas(Qt::TopToolBarArea | Qt::BottomToolBarArea);
    m_pCombo->setObjectName(QStringLiteral("tableCombo"));
    // A drop-down list that keeps the order of insertion: an item's index is its table's.
    m_pCombo->setEditable(false);
    m_pCombo->setInsertPolicy(QComboBox::NoInsert);
    m_pCombo->setMaxVisibleItems(kVisibleTableNames);
    m_pCombo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_pCombo->setMinimumContentsLength(kMinimumNameLength);
    addWidget(m_pCombo);
    // activated, unlike currentIndexChanged, comes only from the user.
    connect(m_pCombo, &QComboBox::activated, this, &CTableBar::OnSelChangeTable);
}

CMyDoc* CTableBar::GetDocument() const
{
    return static_cast<CMyDoc*>(m_pDocument);
}

void CTableBar::OnInitialUpdate()
{
    m_pCombo->clear();
    m_nShown = -1;
    const CMyDoc* doc = GetDocument();
    if (!doc || !doc->GetTableSet())
        return;
    const GXT& gxt = *doc->GetTableSet();
    QStringList names;
    names.reserve(qsizetype(gxt.TableCount()));
    for (size_t t = 0; t < gxt.TableCount(); ++t)
        names.push_back(QString::fromStdU16String(entrytext::ShownText(gxt.TableName(t), entrytext::Mode::Plain)));
    m_pCombo->addItems(names);
    // Without an original the bare names are the items already.
    if (doc->HasOriginal())
        ShowCounts();
    // A file opened before is shown where the user left it.
    const size_t table = doc->GetPlace().table;
    m_nShown = table < size_t(names.size()) ? int(table) : -1;
    m_pCombo->setCurrentIndex(m_nShown);
}

void CTableBar::ShowCounts(std::optional<size_t> only)
{
    const CMyDoc* doc = GetDocument();
    if (!doc || !doc->GetTableSet())
        return;
    const GXT& gxt = *doc->GetTableSet();
    const size_t first = only.value_or(0);
    const size_t end = only ? *only + 1 : std::min(gxt.TableCount(), size_t(m_pCombo->count()));
    for (size_t t = first; t < end && t < size_t(m_pCombo->count()); ++t) {
        const QString name = QString::fromStdU16String(entrytext::ShownText(gxt.TableName(t), entrytext::Mode::Plain));
        const entrytext::ProgressCounts counts = doc->Counts(t);
        // The bare name without an original, as the list has always been.
        m_pCombo->setItemText(
            int(t), doc->HasOriginal() ? texts::TableWithCounts(name, counts.Translated(), counts.paired) : name);
    }
}

void CTableBar::OnUpdate(CView*, const CUpdateHint* hint)
{
    if (const auto* entry = dynamic_cast<const CShowEntryHint*>(hint)) {
        if (entry->m_nTable < size_t(m_pCombo->count())) {
            m_nShown = int(entry->m_nTable);
            m_pCombo->setCurrentIndex(m_nShown);
        }
        return;
    }
    if (const auto* changed = dynamic_cast<const CEntryChangedHint*>(hint)) {
        if (GetDocument()->HasOriginal())
            ShowCounts(changed->m_nTable);
        return;
    }
    if (const auto* changed = dynamic_cast<const CEntryStateHint*>(hint)) {
        if (GetDocument()->HasOriginal())
            ShowCounts(changed->m_nTable);
        return;
    }
    if (dynamic_cast<const COriginalChangedHint*>(hint)) {
        ShowCounts();
        return;
    }
    // No hint: a new table set, shown from its first table.
    const auto* show = dynamic_cast<const CShowTableHint*>(hint);
    if (hint && !show)
        return;
    const size_t table = show ? show->m_nTable : 0;
    m_nShown = table < size_t(m_pCombo->count()) ? int(table) : -1;
    m_pCombo->setCurrentIndex(m_nShown);
}

void CTableBar::OnSelChangeTable()
{
    const int index = m_pCombo->currentIndex();
    if (index < 0 || !m_pDocument)
        return;
    // The table on show stays while an open edit cannot be stored.
    if (!m_pDocument->CommitPendingEdits()) {
        m_pCombo->setCurrentIndex(m_nShown);
        return;
    }
    m_nShown = index;
    const CShowTableHint show{size_t(index)};
    m_pDocument->UpdateAllViews(this, &show);
}
