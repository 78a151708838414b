#include "frame/tablebar.h"

#include <QComboBox>

#include "app/resources/resource.h"
#include "doc/updatehints.h"
#include "framework/document.h"
#include "framework/winapp.h"

CTableBar::CTableBar(QWidget* parent) : QToolBar(parent), m_pCombo(new QComboBox(this))
{
    setObjectName(QStringLiteral("tableBar"));
    setAllowedAreas(Qt::TopToolBarArea | Qt::BottomToolBarArea);
    m_pCombo->setObjectName(QStringLiteral("tableCombo"));
    // A drop-down list that keeps the order of insertion: an item's index is its table's.
    m_pCombo->setEditable(false);
    m_pCombo->setInsertPolicy(QComboBox::NoInsert);
    m_pCombo->setMaxVisibleItems(20);
    m_pCombo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_pCombo->setMinimumContentsLength(8);
    addWidget(m_pCombo);
    // activated, unlike currentIndexChanged, comes only from the user.
    connect(m_pCombo, &QComboBox::activated, this, &CTableBar::OnSelChangeTable);
}

QComboBox* CTableBar::GetDlgItem(unsigned id) const
{
    return id == IDC_TABLE_COMBO ? m_pCombo : nullptr;
}

void CTableBar::OnSelChangeTable()
{
    const int index = m_pCombo->currentIndex();
    if (index < 0)
        return;
    CWinApp* app = AfxGetApp();
    CSingleDocTemplate* tmpl = app ? app->GetDocTemplate() : nullptr;
    if (CDocument* doc = tmpl ? tmpl->GetDocument() : nullptr) {
        const CShowTableHint show{size_t(index)};
        doc->UpdateAllViews(nullptr, &show);
    }
}
