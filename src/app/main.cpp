#include <QApplication>

#include "app/myapp.h"

int main(int argc, char* argv[])
{
    QApplication qapp(argc, argv);
    CMyApp theApp;
    if (!theApp.InitInstance())
        return 1;
    const int result = qapp.exec();
    theApp.ExitInstance();
    return result;
}
