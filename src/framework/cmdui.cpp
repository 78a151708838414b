// SPDX-License-Identifier: MIT

#include "framework/cmdui.h"

#include <QAction>
#include <QLabel>

void CActionCmdUI::Enable(bool on)
{
    CCmdUI::Enable(on);
    if (m_pAction->isEnabled() != on)
        m_pAction->setEnabled(on);
}

void CActionCmdUI::SetCheck(int check)
{
    CCmdUI::SetCheck(check);
    if (!m_pAction->isCheckable())
        m_pAction->setCheckable(true);
    if (m_pAction->isChecked() != (check != 0))
        m_pAction->setChecked(check != 0);
}

void CActionCmdUI::SetText(const QString& text)
{
    CCmdUI::SetText(text);
    if (m_pAction->text() != text)
        m_pAction->setText(text);
}

void CActionCmdUI::SetPrompt(const QString& prompt)
{
    CCmdUI::SetPrompt(prompt);
    if (m_pAction->statusTip() != prompt)
        m_pAction->setStatusTip(prompt);
}

void CPaneCmdUI::SetText(const QString& text)
{
    CCmdUI::SetText(text);
    m_bTextSet = true;
}

CPaneCmdUI::~CPaneCmdUI()
{
    // Setting the same text again would repaint the pane at every idle pass.
    const QString shown = m_bEnabled ? m_strText : QString();
    if (m_bTextSet || !m_bEnabled) {
        if (m_pPane->text() != shown)
            m_pPane->setText(shown);
    }
    if (m_pPane->isEnabled() != m_bEnabled)
        m_pPane->setEnabled(m_bEnabled);
    // isHidden, not isVisible: a pane of a window not shown yet is not visible either.
    if (m_pPane->isHidden() == m_bShown)
        m_pPane->setVisible(m_bShown);
}
