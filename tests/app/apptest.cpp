// SPDX-License-Identifier: MIT

#include "app/apptest.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QSettings>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QWindow>

#include "bench/gxtgen.h"
#include "doc/mydoc.h"
#include "frame/mainframe.h"
#include "gxt/gxt.h"
#include "view/myview.h"

// Makes GXT bytes for the tests and drives the running program the way a user would. Start creates
// the application and InitInstance brings up its window; Frame, View and Doc are each looked up
// through the one before, and give null when a link is missing. The input helpers send Qt events
// to these widgets, many of them ending with Idle so that the effects have settled before a test
// looks. TearDown sees to it that an application still running is ended without questions.
QByteArray CanonicalGxt(const std::vector<FixtureTable>& tables)
{
    GXT gxt;
    gxt.dwMagic = kMagicSanAndreas;
    gxt.tabl.dwTag = kTagTABL;
    // A directory record takes 12 bytes, 8 for the name and 4 for the offset. Two tables make 24,
    // so the offset set for table 0 below is 12 + 24 = 36.
    gxt.tabl.dwSize = uint32_t(12 * tables.size());
    for (const FixtureTable& table : tables) {
        // Zeroed, so "MAIN" is followed by four zero bytes. A name of eight characters or more
        // fills the field and has no terminator.
        GXT_TABL_ENTRY entry{};
        std::copy_n(table.name.data(), std::min<size_t>(8, table.name.size()), entry.szName);
        gxt.tabl.pEntry.push_back(entry);

        GXT_TKEY tkey;
        std::copy_n(entry.szName, 8, tkey.szName);
        tkey.dwTag = kTagTKEY;
        tkey.dwSize = uint32_t(8 * table.entries.size());
        GXT_TDAT tdat;
        tdat.dwTag = kTagTDAT;
        // Key and text are added in step, so the two lists match by index. The fixture's order is
        // kept; nothing is sorted here.
        for (const auto& [key, text] : table.entries) {
            tkey.pEntry.push_back({0, key});
            tdat.aText.Add(text);
        }
        gxt.pTkey.push_back(std::move(tkey));
        gxt.pTdat.push_back(std::move(tdat));
    }
    // Table 0's record follows the directory.
    if (!gxt.tabl.pEntry.empty())
        gxt.tabl.pEntry[0].dwOffset = 12 + gxt.tabl.dwSize;
    return GxtBytes(gxt);
}

QString ShownTitle(const QWidget* window)
{
    // The native window carries the resolved title, while QWidget::windowTitle still holds the
    // "[*]" placeholder. The fallback below is reached only after the expectation has failed.
    const QWindow* handle = window->windowHandle();
    EXPECT_NE(handle, nullptr) << "the window was never shown";
    return handle ? handle->title() : window->windowTitle();
}

QByteArray SampleGxt()
{
    const std::vector<uint8_t> bytes = gxtgen::GenerateSample();
    // This constructor copies the bytes, so the result outlives the local vector.
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

std::unique_ptr<GXT> ParseGxt(const QByteArray& bytes)
{
    MemoryFile file(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    auto gxt = std::make_unique<GXT>();
    // Callers must test for null before using the table set, as a failed read leaves nothing to
    // compare.
    if (!gxt->Read(file))
        return nullptr;
    return gxt;
}

QByteArray GxtBytes(GXT& gxt)
{
    MemoryFile file;
    gxt.Write(file);
    return QByteArray(reinterpret_cast<const char*>(file.bytes().data()), qsizetype(file.bytes().size()));
}

void AppTest::TearDown()
{
    // A test may have called Quit itself or never started the program; Quit uses m_app without a
    // test of its own.
    if (m_app)
        Discard();
}

void AppTest::Discard()
{
    // An edit still open would be stored on the way out: it is cancelled first.
    if (QLineEdit* editor = View() ? View()->findChild<QLineEdit*>(QStringLiteral("labelEdit")) : nullptr)
        QTest::keyClick(editor, Qt::Key_Escape);
    // Comes after the edit is cancelled and before the close: an unmodified document gives the
    // closing window nothing to ask about.
    if (CMyDoc* doc = Doc())
        doc->SetModifiedFlag(false);
    Quit();
}

// The program path must be set before InitInstance, since the place of the INI file follows from
// it. The same path is put first in the arguments, where a command line has the program's name.
bool AppTest::Start(const QStringList& args)
{
    EXPECT_TRUE(m_dir.isValid());
    m_app = std::make_unique<CMyApp>();
    m_app->m_strProgramPath = Path(QStringLiteral("tekimo"));
    m_app->m_arguments = QStringList{m_app->m_strProgramPath} + args;
    const bool ok = m_app->InitInstance();
    Idle();
    return ok;
}

void AppTest::StartWithOriginal(const QString& translation, const QString& original)
{
    // A failed ASSERT leaves only this helper, not the calling test, which goes on unless it
    // checks for a fatal failure.
    ASSERT_TRUE(Start({translation, QStringLiteral("--original"), original}));
    ASSERT_TRUE(Doc()->HasOriginal());
    Activate();
}

// The order is that of a normal exit: the window closes while the application still exists, then
// ExitInstance runs, then the object goes. Needs a started application.
void AppTest::Quit()
{
    if (m_app->m_pMainWnd)
        m_app->m_pMainWnd->close();
    m_app->ExitInstance();
    m_app.reset();
    // Objects released with deleteLater wait for an event loop, and none is running here; sending
    // the events by hand keeps them from reaching into the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QString AppTest::WriteFile(const QString& name, const QByteArray& bytes) const
{
    const QString path = Path(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
    return path;
}

QByteArray AppTest::ReadFile(const QString& path) const
{
    QFile file(path);
    // A file that is missing gives the same empty bytes as an empty one.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

CMainFrame* AppTest::Frame() const
{
    return m_app ? dynamic_cast<CMainFrame*>(m_app->m_pMainWnd) : nullptr;
}

CMyView* AppTest::View() const
{
    return Frame() ? dynamic_cast<CMyView*>(Frame()->GetActiveView()) : nullptr;
}

CMyDoc* AppTest::Doc() const
{
    return View() ? View()->GetDocument() : nullptr;
}

QString AppTest::Title() const
{
    return ShownTitle(Frame());
}

QAction* AppTest::Action(unsigned id) const
{
    return Frame()->CommandAction(id);
}

void AppTest::Idle() const
{
    QCoreApplication::processEvents();
    // A closed editor goes as the event loop comes round again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Done last, so that the handlers see the state after all events. The window may be gone by
    // now.
    if (Frame())
        Frame()->UpdateCmdUI();
}

void AppTest::ChooseTable(int index) const
{
    // The keyboard way through the drop-down list: first item, then down.
    QComboBox* combo = Frame()->m_wndTableBar.Combo();
    combo->setFocus();
    // Home gives a known start whatever was selected before: index 2 is Home and then Down twice,
    // passing through the tables between.
    QTest::keyClick(combo, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(combo, Qt::Key_Down);
    Idle();
}

QStringList AppTest::Column(int column) const
{
    QStringList values;
    const QAbstractItemModel* model = View()->model();
    for (int row = 0; row < model->rowCount(); ++row)
        values.push_back(model->index(row, column).data().toString());
    return values;
}

void AppTest::Activate() const
{
    Frame()->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(Frame()));
}

QMenu* AppTest::Menu(const QString& title) const
{
    // The title has to match the action's text exactly, and entries without a drop-down menu are
    // passed over.
    for (QAction* action : Frame()->menuBar()->actions())
        if (action->menu() && action->text() == title)
            return action->menu();
    ADD_FAILURE() << "no menu " << title.toStdString();
    return nullptr;
}

QAction* AppTest::MenuItem(const QString& menu, const QString& item) const
{
    // When the menu itself is missing, two failures are recorded: Menu's own and the one below.
    if (QMenu* m = Menu(menu)) {
        for (QAction* action : m->actions())
            if (action->text() == item)
                return action;
    }
    ADD_FAILURE() << "no item " << item.toStdString() << " in " << menu.toStdString();
    return nullptr;
}

QToolButton* AppTest::ToolButton(unsigned id) const
{
    return qobject_cast<QToolButton*>(Frame()->m_wndToolBar->widgetForAction(Action(id)));
}

QComboBox* AppTest::TableCombo() const
{
    return Frame()->m_wndTableBar.Combo();
}

QStringList AppTest::TableNames() const
{
    QStringList names;
    for (int i = 0; i < TableCombo()->count(); ++i)
        names.push_back(TableCombo()->itemText(i));
    return names;
}

bool AppTest::Drop(const QList<QUrl>& urls) const
{
    QMimeData mime;
    mime.setUrls(urls);
    const QPoint at = Frame()->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Frame(), &enter);
    // As in a real drag, the drop follows only where the entering drag was accepted. Both events
    // point to the local mime data, which works because sendEvent returns only after delivery.
    if (enter.isAccepted()) {
        QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Frame(), &drop);
    }
    Idle();
    return enter.isAccepted();
}

void AppTest::PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers) const
{
    Idle();
    Activate();
    QTest::keyClick(View(), key, modifiers);
    Idle();
}

int AppTest::SelectedRow() const
{
    const QModelIndexList rows = View()->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void AppTest::ClickRow(int row) const
{
    CMyView* view = View();
    const QRect cell = view->visualRect(view->model()->index(row, 0));
    // visualRect is in viewport coordinates, so the click goes to the viewport and not to the
    // view.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
}

QLineEdit* AppTest::EditRow(int row) const
{
    // A click on the row already selected would start an edit of its own.
    if (View()->currentIndex().row() != row)
        ClickRow(row);
    QTest::keyClick(View(), Qt::Key_F2);
    // Found by its object name; null when F2 opened no editor, which ReplaceAndCommit reports as a
    // failure.
    return View()->findChild<QLineEdit*>(QStringLiteral("labelEdit"));
}

void AppTest::TypeCommitted(QWidget* widget, const QString& text)
{
    QInputMethodEvent event;
    event.setCommitString(text);
    QCoreApplication::sendEvent(widget, &event);
}

void AppTest::ReplaceAndCommit(QLineEdit* editor, const QString& text) const
{
    ASSERT_NE(editor, nullptr);
    // With everything selected, the committed string takes the place of the old text instead of
    // being inserted into it.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    TypeCommitted(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    Idle();
}

QString AppTest::IniValue(const QString& section, const QString& key) const
{
    const QSettings ini(IniPath(), QSettings::IniFormat);
    // A missing key gives an empty string, the same as a key with an empty value.
    return ini.value(section + u'/' + key).toString();
}
