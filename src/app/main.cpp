// SPDX-License-Identifier: MIT

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <cstdio>

#include "app/commandline.h"
#include "app/lazyiconstyle.h"
#include "app/myapp.h"
#include "framework/document.h"
#include "framework/firstpaint.h"

int main(int argc, char* argv[])
{
    // Help, version and usage errors are answered before the window system starts,
    // so that they work in a terminal without a display.
    {
        QStringList words;
        for (int i = 0; i < argc; ++i)
            words << QString::fromLocal8Bit(argv[i]);
        const EditorCommandLine commandLine = ParseEditorCommandLine(words, IsJapaneseLocale());
        if (commandLine.action != EditorCommandLine::Action::Run) {
            std::fputs(commandLine.text.toLocal8Bit().constData(),
                       commandLine.action == EditorCommandLine::Action::UsageError ? stderr : stdout);
            return commandLine.ExitCode();
        }
    }

    QApplication qapp(argc, argv);
    // The style chosen (by the platform, -style or QT_STYLE_OVERRIDE), with arrows that load late.
    QApplication::setStyle(new CLazyIconStyle(QApplication::style()->name()));

    // The platform's own dialogs and editors (file dialogs, the edit field's menu) in Japanese too.
    QTranslator qtbase;
    if (qtbase.load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtbase);

    FirstPaintReport::InstallIfAsked(1);  // the list of the file opened
    CMyApp theApp;
    // As the system gave them, so that a file name that is not UTF-8 still opens;
    // the application object has taken its own options out.
    theApp.m_arguments.clear();
    for (int i = 0; i < argc; ++i)
        theApp.m_arguments << PathFromLocal(argv[i]);
    if (!theApp.InitInstance())
        return 1;
    const int result = qapp.exec();
    theApp.ExitInstance();
    return result;
}
