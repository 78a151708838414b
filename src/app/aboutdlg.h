// SPDX-License-Identifier: MIT

#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The About box: the program's icon, name and version, its copyright line and OK.
// A fixed layout in dialog units, like the dialog template it stands for; it closes
// with OK, Esc or the close box.
class CAboutDlg : public QDialog {
    Q_OBJECT

public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};
