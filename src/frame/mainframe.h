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
    // Below the list, shown while an original is open unless the user hid it.
    QDockWidget* m_wndEditorDock = nullptr;
    // Beside the list, hidden at start: the problems of the whole file.
    QDockWidget* m_wndProblemsDock = nullptr;

    // An original was opened or closed: the editor pane comes with it (unless the user
    // hid it, as the settings remember) and goes with it.
    void OnOriginalShown(bool shown);
    QDockWidget* m_wndMemoryDock = nullptr;

    // The status pane of an indicator id (0 is the message pane).
    QLabel* Pane(unsigned id) const;

    // The table selector shows the document beside the list view.
    void OnDocumentAttached(CDocument* doc) override;

protected:
    bool PreCreateWindow() override;
    bool OnCreate() override;
    void showEvent(QShowEvent* e) override;
    void OnDestroy() override;

private:
    void RestoreWindowPlacement();
    void SaveWindowPlacement();
    void CreateToolBar();
    void CreateStatusBar();
    void CreatePreviewDock();
    void CreateEditorDock();
    void CreateProblemsDock();
    void CreateMemoryDock();

    std::vector<std::pair<unsigned, QLabel*>> m_indicatorPanes;
    bool m_bFitted = false;  // fitted to its screen at its first show
};
