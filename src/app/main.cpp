#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "app/myapp.h"

int main(int argc, char* argv[])
{
    QApplication qapp(argc, argv);

    // The platform's own dialogs and editors (file dialogs, the edit field's menu) in Japanese too.
    QTranslator qtbase;
    if (qtbase.load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtbase);

    CMyApp theApp;
    if (!theApp.InitInstance())
        return 1;
    const int result = qapp.exec();
    theApp.ExitInstance();
    return result;
}
