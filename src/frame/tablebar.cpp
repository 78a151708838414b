#include "frame/tablebar.h"

#include <QComboBox>

#include <string>

#include "doc/mydoc.h"
#include "jp/cp932codec.h"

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
    const CMyDoc* doc = GetDocument();
    if (!doc || !doc->m_pGxt)
        return;
    const GXT& gxt = *doc->m_pGxt;
    QStringList names;
    names.reserve(qsizetype(gxt.TableCount()));
    for (size_t t = 0; t < gxt.TableCount(); ++t) {
        const std::u16string name = cp932::Decode(gxt.TableName(t));
        names.push_back(QString::fromUtf16(name.data(), qsizetype(name.size())));
    }
    m_pCombo->addItems(names);
    m_pCombo->setCurrentIndex(names.isEmpty() ? -1 : 0);
}

void CTableBar::OnUpdate(CView*, long lHint, void*)
{
    m_pCombo->setCurrentIndex(lHint >= 0 && lHint < m_pCombo->count() ? int(lHint) : -1);
}

void CTableBar::OnSelChangeTable()
{
    const int index = m_pCombo->currentIndex();
    if (index >= 0 && m_pDocument)
        m_pDocument->UpdateAllViews(this, index, nullptr);
}
