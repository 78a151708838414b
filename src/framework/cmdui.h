// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

class QAction;
class QLabel;

// The state that an update handler gives one user-interface element of a command:
// a menu item, a toolbar button, a status pane, or the probe asked before a command runs.
class CCmdUI {
public:
    explicit CCmdUI(unsigned id) : m_nID(id) {}
    virtual ~CCmdUI() = default;

    virtual void Enable(bool on = true) { m_bEnabled = on; }
    virtual void SetCheck(int check = 1) { m_nCheck = check; }
    virtual void SetText(const QString& text) { m_strText = text; }
    // The status bar prompt of a menu item or button, when it says more than its string.
    virtual void SetPrompt(const QString& prompt) { m_strPrompt = prompt; }
    // A status pane that is not wanted at all is hidden, not drawn blank; others ignore it.
    virtual void Show(bool on = true) { m_bShown = on; }

    unsigned m_nID;
    bool m_bEnabled = true;
    int m_nCheck = -1;  // -1: never set
    QString m_strText;
    QString m_strPrompt;
    bool m_bTextSet = false;
    bool m_bShown = true;
};

// Drives a QAction: enabled state and check mark.
class CActionCmdUI : public CCmdUI {
public:
    CActionCmdUI(unsigned id, QAction* action) : CCmdUI(id), m_pAction(action) {}
    void Enable(bool on = true) override;
    void SetCheck(int check = 1) override;
    void SetText(const QString& text) override;
    void SetPrompt(const QString& prompt) override;

private:
    QAction* m_pAction;
};

// Drives a status bar pane: disabled panes are drawn blank, enabled ones show their text.
class CPaneCmdUI : public CCmdUI {
public:
    CPaneCmdUI(unsigned id, QLabel* pane) : CCmdUI(id), m_pPane(pane) {}
    ~CPaneCmdUI() override;  // applies the collected state to the pane
    void SetText(const QString& text) override;

private:
    QLabel* m_pPane;
};
