// SPDX-License-Identifier: MIT

#pragma once

#include "frame/tablebar.h"
#include "framework/framewnd.h"

class QDockWidget;
class QLabel;
class QStatusBar;
class QToolBar;

// The main window: toolbar, table selector bar and status bar around the list view.
// Its placement is read from the profile before it is first shown and written as it goes.
class CMainFrame : public CFrameWnd {
    Q_OBJECT

public:
    CMainFrame();

    CTableBar m_wndTableBar;
    QStatusBar* m_wndStatusBar = nullptr;
    QToolBar* m_wndToolBar = nullptr;
    // Below the list, hidden at start: the program puts its preview in it.
    QDockWidget* m_wndPreviewDock = nullptr;
    QDockWidget* m_wndMemoryDock = nullptr;

    // The status pane of an indicator id (0 is the message pane).
    QLabel* Pane(unsigned id) const;

    // The table selector shows the document beside the list view.
    void OnDocumentAttached(CDocument* doc) override;

protected:
    bool PreCreateWindow() override;
    bool OnCreate() override;
    void OnDestroy() override;

private:
    void RestoreWindowPlacement();
    void SaveWindowPlacement();
    void CreateToolBar();
    void CreateStatusBar();
    void CreatePreviewDock();
    void CreateMemoryDock();

    std::vector<std::pair<unsigned, QLabel*>> m_indicatorPanes;
};
