// SPDX-License-Identifier: MIT

#include "view/filtercommands.h"

#include <QAction>
#include <QLineEdit>

#include "doc/mydoc.h"
#include "resources/resource.h"
#include "resources/strings.h"
#include "view/myview.h"

CFilterCommands::CFilterCommands(CMyView& view) : m_view(view), m_pBox(new QLineEdit)
{
    m_pBox->setObjectName(QStringLiteral("filterBox"));
    m_pBox->setPlaceholderText(texts::FilterPlaceholder());
    QObject::connect(m_pBox, &QLineEdit::textChanged, &m_view,
                     [this](const QString& text) { m_view.SetFilterText(text); });
    // Esc empties the box and gives the list the keyboard back.
    auto* clear = new QAction(m_pBox);
    clear->setShortcut(Qt::Key_Escape);
    clear->setShortcutContext(Qt::WidgetShortcut);
    m_pBox->addAction(clear);
    QObject::connect(clear, &QAction::triggered, &m_view, [this] {
        m_pBox->clear();
        m_bCalled = false;
        UpdateShown();
        m_view.setFocus();
    });
    QObject::connect(m_pBox, &QLineEdit::returnPressed, &m_view, [this] { m_view.setFocus(); });
    OnCommand(ID_VIEW_FILTER, [this] {
        m_bCalled = true;
        UpdateShown();
        m_pBox->setFocus(Qt::ShortcutFocusReason);
        m_pBox->selectAll();
    });
    // An original opened or closed is told as a change of the selected entry.
    QObject::connect(&m_view, &CMyView::SelectedEntryChanged, m_pBox, [this] { UpdateShown(); });
    UpdateShown();
}

void CFilterCommands::UpdateShown()
{
    // Not put above a list, the box is never a window of its own.
    if (!m_pBox->parentWidget())
        return;
    const CMyDoc* doc = m_view.GetDocument();
    const bool shown = m_bCalled || !m_pBox->text().isEmpty() || (doc && doc->HasOriginal());
    // Its icon is drawn for the clear button: not before the box is first shown.
    if (shown && !m_pBox->isClearButtonEnabled())
        m_pBox->setClearButtonEnabled(true);
    m_pBox->setHidden(!shown);
}

CFilterCommands::~CFilterCommands()
{
    // Put above the list, the box is the window's; never put there, it is ours.
    if (m_pBox && !m_pBox->parent())
        delete m_pBox;
}
