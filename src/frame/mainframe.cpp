// SPDX-License-Identifier: MIT

#include "frame/mainframe.h"

#include <QAction>
#include <QDockWidget>
#include <QLabel>
#include <QStatusBar>
#include <QToolBar>

#include "framework/cmdui.h"
#include "framework/placement.h"
#include "framework/profile.h"
#include "framework/view.h"
#include "framework/winapp.h"
#include "resources/icons.h"
#include "resources/menus.h"
#include "resources/resource.h"
#include "resources/settings.h"
#include "resources/strings.h"

namespace {

// The toolbar images are drawn for this size.
constexpr QSize kToolbarImageSize(16, 15);

// Pane order; each pane but the first is as wide as its id's string.
constexpr unsigned kIndicators[] = {
    ID_SEPARATOR,
    ID_INDICATOR_NUM,         // name of the table on show
    ID_INDICATOR_KANA,        // selected row
    ID_INDICATOR_TRANSLATED,  // translated entries of the table on show, beside an original
    ID_INDICATOR_CAPS,        // Japanese subtitle mode
};

}  // namespace

CMainFrame::CMainFrame() : m_wndTableBar(this)
{
    setObjectName(QStringLiteral("mainFrame"));
}

QLabel* CMainFrame::Pane(unsigned id) const
{
    for (const auto& [paneId, label] : m_indicatorPanes)
        if (paneId == id)
            return label;
    return nullptr;
}

void CMainFrame::OnDocumentAttached(CDocument* doc)
{
    m_wndTableBar.AttachDocument(doc);
    // A dock's content that is a view of the document hears of it as the bar does.
    for (QDockWidget* dock : {m_wndPreviewDock, m_wndEditorDock, m_wndProblemsDock})
        if (auto* view = dynamic_cast<CView*>(dock->widget()))
            view->AttachDocument(doc);
}

bool CMainFrame::PreCreateWindow()
{
    RestoreWindowPlacement();
    // A placement of a larger screen, or of another scale, or the default size on a small
    // screen: the window comes up on the screen, status bar included.
    FitWindowToScreen(*this);
    return true;
}

void CMainFrame::showEvent(QShowEvent* e)
{
    CFrameWnd::showEvent(e);
    // Once shown the window has a frame, which must fit too.
    if (!m_bFitted) {
        m_bFitted = true;
        FitWindowToScreen(*this);
    }
}

bool CMainFrame::OnCreate()
{
    CreateToolBar();
    CreateStatusBar();

    // One row along the top: the toolbar, then the table selector right after it.
    addToolBar(Qt::TopToolBarArea, &m_wndTableBar);
    insertToolBar(&m_wndTableBar, m_wndToolBar);

    AddBarCommand(ID_VIEW_TOOLBAR, m_wndToolBar);
    AddBarCommand(ID_VIEW_STATUS_BAR, m_wndStatusBar);
    AddBarCommand(ID_VIEW_TABLEBAR, &m_wndTableBar);
    CreatePreviewDock();
    CreateEditorDock();
    CreateProblemsDock();
    CreateMemoryDock();
    return true;
}

void CMainFrame::CreateEditorDock()
{
    m_wndEditorDock = new QDockWidget(CommandTooltip(ID_VIEW_EDITOR_PANE), this);
    m_wndEditorDock->setObjectName(QStringLiteral("editorDock"));
    m_wndEditorDock->setAllowedAreas(Qt::BottomDockWidgetArea | Qt::TopDockWidgetArea);
    // Hidden only by the command, which the settings remember.
    m_wndEditorDock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    // Right below the list, the preview under it.
    addDockWidget(Qt::BottomDockWidgetArea, m_wndEditorDock);
    splitDockWidget(m_wndEditorDock, m_wndPreviewDock, Qt::Vertical);
    m_wndEditorDock->hide();
    OnCommand(ID_VIEW_EDITOR_PANE, [this] {
        const bool show = m_wndEditorDock->isHidden();
        m_wndEditorDock->setVisible(show);
        AfxGetProfile().WriteProfileString(kSectionSettings, kKeyEditorPane,
                                           show ? QStringLiteral("1") : QStringLiteral("0"));
    });
    OnUpdateCommandUI(ID_VIEW_EDITOR_PANE, [this](CCmdUI* ui) { ui->SetCheck(m_wndEditorDock->isHidden() ? 0 : 1); });
}

void CMainFrame::OnOriginalShown(bool shown)
{
    const bool hid = AfxGetProfile().GetProfileString(kSectionSettings, kKeyEditorPane) == QStringLiteral("0");
    m_wndEditorDock->setVisible(shown && !hid);
}

void CMainFrame::CreateProblemsDock()
{
    m_wndProblemsDock = new QDockWidget(CommandTooltip(ID_VIEW_PROBLEMS), this);
    m_wndProblemsDock->setObjectName(QStringLiteral("problemsDock"));
    addDockWidget(Qt::RightDockWidgetArea, m_wndProblemsDock);
    m_wndProblemsDock->hide();
    AddBarCommand(ID_VIEW_PROBLEMS, m_wndProblemsDock);
}

void CMainFrame::CreatePreviewDock()
{
    m_wndPreviewDock = new QDockWidget(CommandTooltip(ID_VIEW_PREVIEW), this);
    m_wndPreviewDock->setObjectName(QStringLiteral("previewDock"));
    m_wndPreviewDock->setAllowedAreas(Qt::BottomDockWidgetArea | Qt::TopDockWidgetArea);
    addDockWidget(Qt::BottomDockWidgetArea, m_wndPreviewDock);
    m_wndPreviewDock->hide();
    AddBarCommand(ID_VIEW_PREVIEW, m_wndPreviewDock);
}

void CMainFrame::CreateMemoryDock()
{
    m_wndMemoryDock = new QDockWidget(CommandTooltip(ID_VIEW_MEMORY), this);
    m_wndMemoryDock->setObjectName(QStringLiteral("memoryDock"));
    addDockWidget(Qt::RightDockWidgetArea, m_wndMemoryDock);
    m_wndMemoryDock->hide();
    AddBarCommand(ID_VIEW_MEMORY, m_wndMemoryDock);
}

void CMainFrame::CreateToolBar()
{
    m_wndToolBar = new QToolBar(this);
    m_wndToolBar->setObjectName(QStringLiteral("toolBar"));
    m_wndToolBar->setAllowedAreas(Qt::AllToolBarAreas);
    m_wndToolBar->setIconSize(kToolbarImageSize);
    m_wndToolBar->setContentsMargins(0, 4, 0, 2);
    for (const ToolbarItemDef& item : MainToolbar()) {
        if (item.separator) {
            m_wndToolBar->addSeparator();
            continue;
        }
        QAction* action = CommandAction(item.id);
        action->setIcon(ToolbarIcon(item.image));
        m_wndToolBar->addAction(action);
    }
}

void CMainFrame::CreateStatusBar()
{
    m_wndStatusBar = new QStatusBar(this);
    m_wndStatusBar->setObjectName(QStringLiteral("statusBar"));
    setStatusBar(m_wndStatusBar);
    const QFontMetrics metrics(m_wndStatusBar->font());
    for (unsigned id : kIndicators) {
        auto* pane = new QLabel(m_wndStatusBar);
        pane->setObjectName(QStringLiteral("pane%1").arg(id));
        if (id == ID_SEPARATOR) {
            pane->setText(LoadResString(AFX_IDS_IDLEMESSAGE));
            m_wndStatusBar->addWidget(pane, 1);
        } else {
            // Fixed from the sample text: a longer text is cut at the pane's edge.
            pane->setFixedWidth(metrics.horizontalAdvance(LoadResString(id)) + 2 * metrics.averageCharWidth());
            pane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            pane->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            pane->setText(LoadResString(id));
            m_wndStatusBar->addPermanentWidget(pane);
        }
        AddPane(id, pane);
        m_indicatorPanes.emplace_back(id, pane);
    }
}

void CMainFrame::OnDestroy()
{
    SaveWindowPlacement();
}

void CMainFrame::RestoreWindowPlacement()
{
    bool found = false;
    const QByteArray bytes = AfxGetProfile().GetProfileBinary(kSectionSettings, kKeyWindow, &found);
    if (!found)
        return;
    const auto placement = WindowPlacement::FromBytes(bytes);
    if (!placement)
        return;
    ApplyPlacement(*this, *placement);
    if (placement->showCmd == SW_SHOWMAXIMIZED)
        if (CWinApp* app = AfxGetApp())
            app->m_nCmdShow = SW_SHOWMAXIMIZED;
}

void CMainFrame::SaveWindowPlacement()
{
    AfxGetProfile().WriteProfileBinary(kSectionSettings, kKeyWindow, PlacementOf(*this).ToBytes());
}
