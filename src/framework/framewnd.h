// SPDX-License-Identifier: MIT

#pragma once

#include <QMainWindow>

#include <map>
#include <vector>

#include "framework/cmdtarget.h"
#include "framework/frameresources.h"

class CDocument;
class CView;
class QLabel;
class QMenu;
class QAction;

// The main frame's share of the plumbing: one action per command id (shared by
// menu, toolbar and shortcut), command routing (view, document, frame,
// application), the idle-time update pass, the title, the recent-file items of
// the File menu, the message pane and dropped files.
class CFrameWnd : public QMainWindow, public CCmdTarget {
    Q_OBJECT

public:
    CFrameWnd();
    ~CFrameWnd() override;

    // Makes the window from the program's resources: PreCreateWindow, the icon, the
    // menu and shortcuts, then OnCreate.
    bool LoadFrame(const CFrameResources& resources);

    void SetActiveView(CView* view) { m_pActiveView = view; }
    CView* GetActiveView() const { return m_pActiveView; }
    CDocument* GetActiveDocument() const;

    // The action of a command, made on first use from the resources' texts.
    QAction* CommandAction(unsigned id);
    // The program's string of an id; empty before LoadFrame.
    QString LoadString(unsigned id) const;
    // A status pane that the idle pass fills through the update handler of id.
    void AddPane(unsigned id, QLabel* pane);
    void SetMessageText(const QString& text);

    // Carries out a command unless its update handler disables it.
    bool Execute(unsigned id);
    // Routes an update request or a command through the view, document, frame and application.
    bool RouteCmdMsg(unsigned id, CCmdUI* pCmdUI);

    // One idle pass: every action, pane and the title.
    void UpdateCmdUI();
    void OnUpdateFrameTitle();
    void RebuildRecentFileMenu();

    void DragAcceptFiles(bool accept = true);

    // Ends the window's life: OnDestroy runs once, whether the user closed it or
    // start-up gave up on it.
    void DestroyWindow();

    // The standard show/hide command of a bar, checked while the bar is shown.
    void AddBarCommand(unsigned id, QWidget* bar);

    // Called once the template has made the document and the active view: bars
    // that show the document attach to it here as views of their own.
    virtual void OnDocumentAttached(CDocument*) {}

protected:
    virtual bool PreCreateWindow() { return true; }
    virtual bool OnCreate() { return true; }
    virtual void OnDestroy() {}

    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    // The window came to the front: the document's file may have changed meanwhile.
    void OnActivated();
    void BuildMenu(const std::vector<MenuDef>& menus, const std::vector<AccelDef>& accelerators);
    void AddMenuItems(QMenu* menu, const std::vector<MenuItemDef>& items);
    void UpdateMenu(QMenu* menu);
    void UpdateAction(unsigned id, QAction* action);

    QString m_strTitle;
    StringTable m_strings;
    CView* m_pActiveView = nullptr;
    std::map<unsigned, QAction*> m_actions;
    std::vector<std::pair<unsigned, QLabel*>> m_panes;
    QLabel* m_pMessagePane = nullptr;
    QMenu* m_pFileMenu = nullptr;
    QAction* m_pRecentAnchor = nullptr;  // the separator after the recent-file items
    QString m_strRecentPlaceholder;      // the menu's text for the first item, shown while the list is empty
    std::vector<QAction*> m_recentActions;
    bool m_bDestroyed = false;
    QMetaObject::Connection m_idle;
};
