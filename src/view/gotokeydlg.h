// SPDX-License-Identifier: MIT

#pragma once

#include <QDialog>

class QLineEdit;

// Asks for the key to go to: its hex digits, with or without "$", or its name.
class CGotoKeyDlg : public QDialog {
    Q_OBJECT

public:
    explicit CGotoKeyDlg(QWidget* parent);

    QString Typed() const;
    QLineEdit* Field() const { return m_pField; }

private:
    QLineEdit* m_pField;
};
