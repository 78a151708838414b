// SPDX-License-Identifier: MIT

#pragma once

#include <QString>
#include <QStringList>

// What the editor's command line asks for. It is read before the window system
// starts, so that --help, --version and a usage error need no display.
struct EditorCommandLine {
    enum class Action { Run, ShowHelp, ShowVersion, UsageError };

    Action action = Action::Run;
    QStringList files;  // the words that are not options, in order
    QString original;   // --original: the original to open beside the first file
    QString text;       // for the terminal: the help, the version or what was wrong

    // 0 for help and version, 2 for a usage error (1 is left for a start that fails).
    int ExitCode() const { return action == Action::UsageError ? 2 : 0; }
};

// arguments[0] is the program. The platform's own options (-platform NAME, -style
// NAME, ...) are accepted and left to the application object.
EditorCommandLine ParseEditorCommandLine(const QStringList& arguments, bool japanese);

// Whether the terminal texts are in Japanese: the user's locale says so.
bool IsJapaneseLocale();
