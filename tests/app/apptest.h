// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "app/myapp.h"
#include "framework/recordingboxes.h"

class CMainFrame;
class CMyDoc;
class GXT;
class CMyView;
class QAction;
class QComboBox;
class QLineEdit;
class QMenu;
class QToolButton;
class QUrl;
class QWidget;

// GoogleTest shows QStrings as text in its failure messages.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

// A window's title as the platform shows it: Qt's "[*]" resolved.
QString ShownTitle(const QWidget* window);

// A small GXT file in the layout the writer produces (MAIN first, no padding), so
// that a save without edits gives the same bytes. Tables: name, then (key, text).
struct FixtureTable {
    std::string name;
    std::vector<std::pair<uint32_t, std::string>> entries;
};
QByteArray CanonicalGxt(const std::vector<FixtureTable>& tables);

// The generator's sample file: a few tables, texts that show as katakana.
QByteArray SampleGxt();

// The table set of file bytes (null when they do not read), and the bytes the
// writer makes of a table set: the expectations that a saved file is held to.
std::unique_ptr<GXT> ParseGxt(const QByteArray& bytes);
QByteArray GxtBytes(GXT& gxt);

// Runs the real program inside the test: CMyApp::InitInstance with the program's
// path (and so its INI file) in a temporary folder, message boxes recorded and
// answered, file dialogs scripted.
class AppTest : public ::testing::Test {
protected:
    void TearDown() override;

    // Starts the program with these command-line words after the program's name.
    bool Start(const QStringList& args = {});
    // Starts it on a translation beside its original (--original), the window active.
    void StartWithOriginal(const QString& translation, const QString& original);
    // Ends it as the user would; a modified document is first asked about.
    void Quit();
    // Ends it with nothing more asked, whatever the test left.
    void Discard();

    QString Path(const QString& name) const { return m_dir.filePath(name); }
    QString WriteFile(const QString& name, const QByteArray& bytes) const;
    QByteArray ReadFile(const QString& path) const;
    QString IniPath() const { return Path(QStringLiteral("tekimo.ini")); }

    CMainFrame* Frame() const;
    // The main window's title as the platform shows it, the modified mark resolved.
    QString Title() const;
    CMyView* View() const;
    CMyDoc* Doc() const;
    QAction* Action(unsigned id) const;

    // One idle moment: posted events delivered, deferred deletions done and every
    // update handler asked.
    void Idle() const;
    // Selects an entry of the table selector as the user does.
    void ChooseTable(int index) const;
    // The texts of column 0 and 1 as shown.
    QStringList Column(int column) const;

    // The main window as the active one, as it is for a user at the keyboard:
    // shortcuts reach only the active window.
    void Activate() const;
    // A drop-down menu of the menu bar by its title, and an item of it by its text.
    QMenu* Menu(const QString& title) const;
    QAction* MenuItem(const QString& menu, const QString& item) const;
    // The toolbar's button of a command.
    QToolButton* ToolButton(unsigned id) const;
    // The table selector and its items.
    QComboBox* TableCombo() const;
    QStringList TableNames() const;

    // Drags a list of URLs onto the main window and drops it; whether the window took the drag.
    bool Drop(const QList<QUrl>& urls) const;
    // A key pressed in the entry list, the window active, with an idle moment on
    // either side (the commands' enabled states reach their actions at idle time).
    void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const;
    // The one selected row of the list, or -1.
    int SelectedRow() const;

    // Selects a row with a click on its text.
    void ClickRow(int row) const;
    // Selects a row (unless it is) and starts its in-place edit with F2; the editor, or null.
    QLineEdit* EditRow(int row) const;
    // Types any text into a widget as an input method commits it
    // (QTest::keyClicks takes ASCII only).
    static void TypeCommitted(QWidget* widget, const QString& text);
    // Replaces an edit's text with one that is typed, then ends it with Enter.
    void ReplaceAndCommit(QLineEdit* editor, const QString& text) const;

    // A value of the INI file as written.
    QString IniValue(const QString& section, const QString& key) const;

    QTemporaryDir m_dir;
    RecordingBoxes m_boxes;
    ScriptedFileDialogs m_dialogs;
    std::unique_ptr<CMyApp> m_app;
};
