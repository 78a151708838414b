// SPDX-License-Identifier: MIT
// The yardstick of the editor's start-up: a main window with an empty table view and
// nothing else, which reports its first paint as the editor does.
#include <QApplication>
#include <QMainWindow>
#include <QTableView>

#include "framework/firstpaint.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    FirstPaintReport::InstallIfAsked(0);
    QMainWindow window;
    window.setCentralWidget(new QTableView(&window));
    window.show();
    return app.exec();
}
