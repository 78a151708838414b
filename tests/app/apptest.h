#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/myapp.h"
#include "framework/recordingboxes.h"

class CMainFrame;
class CMyDoc;
class CMyView;
class QAction;

// A small GXT file in the layout the writer produces (MAIN first, no padding), so
// that a save without edits gives the same bytes. Tables: name, then (key, text).
struct FixtureTable {
    std::string name;
    std::vector<std::pair<uint32_t, std::string>> entries;
};
QByteArray CanonicalGxt(const std::vector<FixtureTable>& tables);

// Runs the real program inside the test: CMyApp::InitInstance with the program's
// path (and so its INI file) in a temporary folder, message boxes recorded and
// answered, file dialogs scripted.
class AppTest : public ::testing::Test {
protected:
    void TearDown() override;

    // Starts the program with these command-line words after the program's name.
    bool Start(const QStringList& args = {});
    // Ends it as the user would; a modified document is first asked about.
    void Quit();

    QString Path(const QString& name) const { return m_dir.filePath(name); }
    QString WriteFile(const QString& name, const QByteArray& bytes) const;
    QByteArray ReadFile(const QString& path) const;
    QString IniPath() const { return Path(QStringLiteral("tekimo.ini")); }

    CMainFrame* Frame() const;
    CMyView* View() const;
    CMyDoc* Doc() const;
    QAction* Action(unsigned id) const;

    // One idle moment: posted events delivered and every update handler asked.
    void Idle() const;
    // Selects an entry of the table selector as the user does.
    void ChooseTable(int index) const;
    // The texts of column 0 and 1 as shown.
    QStringList Column(int column) const;

    QTemporaryDir m_dir;
    RecordingBoxes m_boxes;
    ScriptedFileDialogs m_dialogs;
    std::unique_ptr<CMyApp> m_app;
};
