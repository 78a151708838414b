// SPDX-License-Identifier: MIT

#pragma once

#include <QStringList>

#include "framework/winapp.h"

// The application: settings beside the program, the one document template, the
// command line, and the About command.
class CMyApp : public CWinApp {
public:
    CMyApp();

    bool InitInstance() override;

    // The command line; the program's own by default, set by tests.
    QStringList m_arguments;

private:
    void OnAppAbout();
};
