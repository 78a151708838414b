// SPDX-License-Identifier: MIT

#include "framework/framewnd.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusTipEvent>
#include <QUrl>

#include "framework/cmdui.h"
#include "framework/document.h"
#include "framework/ids.h"
#include "framework/texts.h"
#include "framework/view.h"
#include "framework/winapp.h"

namespace {

constexpr QSize kDefaultWindowSize(800, 600);  // a new window's size when no placement is stored

}  // namespace

CFrameWnd::CFrameWnd()
{
    resize(kDefaultWindowSize);
    // aboutToBlock comes when the event loop has run out of work, which makes it the idle pass.
    m_idle = connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
                     &CFrameWnd::UpdateCmdUI);
}

CFrameWnd::~CFrameWnd()
{
    // QObject would cut the connection only in its own destructor, after this class's members are
    // gone; cutting it here keeps UpdateCmdUI off them.
    disconnect(m_idle);
}

bool CFrameWnd::LoadFrame(const CFrameResources& resources)
{
    // Title and strings come first because CommandAction, called while the menu is built, reads
    // its texts through LoadString.
    m_strTitle = resources.title;
    m_strings = resources.strings;
    if (!PreCreateWindow())
        return false;
    setWindowIcon(resources.icon);
    BuildMenu(resources.menu, resources.accelerators);
    if (!OnCreate())
        return false;
    RebuildRecentFileMenu();
    OnUpdateFrameTitle();
    return true;
}

CDocument* CFrameWnd::GetActiveDocument() const
{
    return m_pActiveView ? m_pActiveView->GetDocument() : nullptr;
}

QString CFrameWnd::LoadString(unsigned id) const
{
    return m_strings ? m_strings(id) : QString();
}

// An action starts with the tooltip as its text; AddMenuItems replaces it with the menu's wording.
// The id kept as data is what UpdateMenu and RebuildRecentFileMenu read back.
QAction* CFrameWnd::CommandAction(unsigned id)
{
    if (auto it = m_actions.find(id); it != m_actions.end())
        return it->second;
    const QString commandString = LoadString(id);
    auto* action = new QAction(TooltipOf(commandString), this);
    action->setStatusTip(PromptOf(commandString));
    action->setToolTip(TooltipOf(commandString));
    action->setData(id);
    connect(action, &QAction::triggered, this, [this, id] { Execute(id); });
    addAction(action);  // shortcuts work wherever the focus is in the window
    m_actions.emplace(id, action);
    return action;
}

void CFrameWnd::AddPane(unsigned id, QLabel* pane)
{
    // Id 0 is the message pane, which SetMessageText fills; it stays out of m_panes, so the idle
    // pass leaves it alone.
    if (id == 0)
        m_pMessagePane = pane;
    else
        m_panes.emplace_back(id, pane);
}

void CFrameWnd::SetMessageText(const QString& text)
{
    if (m_pMessagePane)
        m_pMessagePane->setText(text.isEmpty() ? LoadString(AFX_IDS_IDLEMESSAGE) : text);
}

// Routes twice: the probe finds out whether a target answers and leaves the command enabled, then
// the null pointer asks for the action itself. The update after it shows the new state without
// waiting for idle.
bool CFrameWnd::Execute(unsigned id)
{
    CCmdUI probe(id);
    if (!RouteCmdMsg(id, &probe) || !probe.m_bEnabled)
        return false;
    RouteCmdMsg(id, nullptr);
    UpdateCmdUI();
    return true;
}

bool CFrameWnd::RouteCmdMsg(unsigned id, CCmdUI* pCmdUI)
{
    // The first target to return true ends the search, so a view's handler hides one for the same
    // id further down.
    if (m_pActiveView && m_pActiveView->OnCmdMsg(id, pCmdUI))
        return true;
    if (CDocument* doc = GetActiveDocument(); doc && doc->OnCmdMsg(id, pCmdUI))
        return true;
    if (OnCmdMsg(id, pCmdUI))
        return true;
    CWinApp* app = AfxGetApp();
    return app && app->OnCmdMsg(id, pCmdUI);
}

void CFrameWnd::UpdateCmdUI()
{
    if (m_bDestroyed)
        return;
    // Update handlers run inside this loop and must not call RebuildRecentFileMenu, which erases
    // entries of m_actions.
    for (auto& [id, action] : m_actions)
        UpdateAction(id, action);
    for (auto& [id, pane] : m_panes) {
        CPaneCmdUI ui(id, pane);
        if (!RouteCmdMsg(id, &ui))
            ui.Enable(false);
    }
    OnUpdateFrameTitle();
}

void CFrameWnd::OnUpdateFrameTitle()
{
    // A document titled a[*]b is passed on as a[*][*]b[*]; the last mark is the one
    // setWindowModified switches.
    const CDocument* doc = GetActiveDocument();
    // "[*]" is where the platform marks a modified document ("*" here); a name's own
    // "[*]" is doubled so that it shows as it is.
    const QString title =
        doc ? texts::WindowTitle(QString(doc->GetTitle()).replace(QLatin1String("[*]"), QLatin1String("[*][*]")) +
                                     QLatin1String("[*]"),
                                 m_strTitle)
            : m_strTitle;
    // This runs on every idle pass, so the title is set only when it differs.
    if (windowTitle() != title)
        setWindowTitle(title);
    const bool modified = doc && doc->IsModified();
    if (isWindowModified() != modified)
        setWindowModified(modified);
}

void CFrameWnd::AddMenuItems(QMenu* menu, const std::vector<MenuItemDef>& items)
{
    for (const MenuItemDef& item : items) {
        if (item.separator) {
            QAction* sep = menu->addSeparator();
            // The anchor is the first separator met after the recent-file item: in Open, recent
            // item, separator, Exit it is the one before Exit. Without it RebuildRecentFileMenu
            // does nothing.
            if (m_pRecentAnchor == nullptr && !m_recentActions.empty())
                m_pRecentAnchor = sep;
            continue;
        }
        if (!item.submenu.empty()) {
            QMenu* sub = menu->addMenu(item.text);
            AddMenuItems(sub, item.submenu);
            continue;
        }
        QAction* action = CommandAction(item.id);
        action->setText(item.text);
        menu->addAction(action);
        if (item.id == ID_FILE_MRU_FILE1) {
            m_pFileMenu = menu;
            m_strRecentPlaceholder = item.text;
            m_recentActions.push_back(action);
        }
    }
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { UpdateMenu(menu); });
}

void CFrameWnd::BuildMenu(const std::vector<MenuDef>& menus, const std::vector<AccelDef>& accelerators)
{
    for (const MenuDef& def : menus)
        AddMenuItems(menuBar()->addMenu(def.title), def.items);
    // A command may have several keys; each works, and the first is the one menus show.
    std::map<unsigned, QList<QKeySequence>> keys;
    // setShortcuts replaces an action's whole list, so the keys of one command are gathered before
    // any is set. A key whose command has no menu item still works, as CommandAction makes the
    // action.
    for (const AccelDef& accel : accelerators)
        keys[accel.id].push_back(accel.key);
    for (const auto& [id, list] : keys)
        CommandAction(id)->setShortcuts(list);
}

void CFrameWnd::UpdateMenu(QMenu* menu)
{
    // Entries that open a submenu carry no id and are passed over; the submenu has its own
    // aboutToShow connection.
    for (QAction* action : menu->actions())
        if (!action->isSeparator() && action->data().isValid())
            UpdateAction(action->data().toUInt(), action);
}

void CFrameWnd::UpdateAction(unsigned id, QAction* action)
{
    CActionCmdUI ui(id, action);
    if (!RouteCmdMsg(id, &ui))
        ui.Enable(false);  // nobody handles it: grayed
}

void CFrameWnd::RebuildRecentFileMenu()
{
    CWinApp* app = AfxGetApp();
    if (!m_pFileMenu || !m_pRecentAnchor || !app || !app->GetRecentFileList())
        return;
    // The entries leave m_actions too, so CommandAction makes fresh ones below instead of
    // returning objects due for deletion. deleteLater matters when the rebuild is reached from
    // such an action's own triggered signal.
    for (QAction* action : m_recentActions) {
        m_pFileMenu->removeAction(action);
        m_actions.erase(action->data().toUInt());
        action->deleteLater();
    }
    m_recentActions.clear();

    const CRecentFileList& list = *app->GetRecentFileList();
    const int count = int(list.Files().size());
    if (count == 0) {
        QAction* placeholder = CommandAction(ID_FILE_MRU_FILE1);
        placeholder->setText(m_strRecentPlaceholder);
        placeholder->setEnabled(false);
        m_pFileMenu->insertAction(m_pRecentAnchor, placeholder);
        m_recentActions.push_back(placeholder);
        return;
    }
    // Each insertion goes just before the anchor, so list order is kept; the third file, i = 2,
    // gets command 57618.
    for (int i = 0; i < count; ++i) {
        QAction* action = CommandAction(ID_FILE_MRU_FILE1 + unsigned(i));
        action->setText(list.DisplayName(i));
        action->setStatusTip(PromptOf(LoadString(ID_FILE_MRU_FILE1 + unsigned(i))));
        m_pFileMenu->insertAction(m_pRecentAnchor, action);
        m_recentActions.push_back(action);
    }
}

// Both handlers keep the bare pointer, so the bar must exist as long as commands are routed to
// this frame.
void CFrameWnd::AddBarCommand(unsigned id, QWidget* bar)
{
    OnCommand(id, [bar] { bar->setVisible(!bar->isVisible()); });
    OnUpdateCommandUI(id, [bar](CCmdUI* ui) { ui->SetCheck(bar->isVisible() ? 1 : 0); });
}

void CFrameWnd::DragAcceptFiles(bool accept)
{
    setAcceptDrops(accept);
}

bool CFrameWnd::event(QEvent* e)
{
    if (e->type() == QEvent::StatusTip) {
        SetMessageText(static_cast<QStatusTipEvent*>(e)->tip());
        return true;
    }
    // Asked once the activation is over, so that a question does not come in its middle.
    if (e->type() == QEvent::WindowActivate)
        QMetaObject::invokeMethod(this, &CFrameWnd::OnActivated, Qt::QueuedConnection);
    return QMainWindow::event(e);
}

void CFrameWnd::OnActivated()
{
    // The queued call can arrive after DestroyWindow has run.
    if (m_bDestroyed)
        return;
    if (CDocument* doc = GetActiveDocument())
        doc->OfferReloadIfChangedOnDisk();
}

void CFrameWnd::closeEvent(QCloseEvent* e)
{
    // SaveModified returning false keeps the window open, and OnDestroy must not have run by then.
    if (CDocument* doc = GetActiveDocument(); doc && !doc->SaveModified()) {
        e->ignore();
        return;
    }
    DestroyWindow();
    e->accept();
}

// The window is only hidden here, not deleted; m_bDestroyed then stops the idle pass and the
// reload question.
void CFrameWnd::DestroyWindow()
{
    if (m_bDestroyed)
        return;
    OnDestroy();
    m_bDestroyed = true;
    hide();
}

namespace {

QString FirstLocalFile(const QMimeData* mime)
{
    if (!mime || !mime->hasUrls())
        return {};
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile())
            return url.toLocalFile();
    return {};
}

}  // namespace

void CFrameWnd::dragEnterEvent(QDragEnterEvent* e)
{
    if (!FirstLocalFile(e->mimeData()).isEmpty())
        e->acceptProposedAction();
}

void CFrameWnd::dropEvent(QDropEvent* e)
{
    const QString path = FirstLocalFile(e->mimeData());
    if (path.isEmpty())
        return;
    e->acceptProposedAction();
    activateWindow();
    if (CWinApp* app = AfxGetApp())
        app->OpenDocumentFile(path);
}
