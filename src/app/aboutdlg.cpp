// SPDX-License-Identifier: MIT

#include "app/aboutdlg.h"

#include "resources/dialogunits.h"
#include "resources/icons.h"
#include "resources/strings.h"

#include <QLabel>
#include <QPushButton>

CAboutDlg::CAboutDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("aboutDialog"));
    setWindowTitle(texts::AboutCaption());
    setFont(DialogFont());
    const DialogUnits du(font());

    // Positions and sizes in dialog units, those of the template (215 x 47).
    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("iconLabel"));
    const QRect iconCell = du.rect(11, 10, 20, 20);
    icon->setPixmap(
        AppIcon().pixmap(QSize(32, 32), devicePixelRatioF()));  // an icon control shows the icon at its own size
    icon->setGeometry(QRect(iconCell.topLeft(), QSize(32, 32)));

    auto* version = new QLabel(texts::AboutVersion(), this);
    version->setObjectName(QStringLiteral("versionLabel"));
    version->setTextFormat(Qt::PlainText);
    version->setGeometry(du.rect(40, 10, 108, 8));

    // The notice is longer than the template's 73 units; below the button it may run
    // to the right margin.
    auto* copyright = new QLabel(texts::Copyright(), this);
    copyright->setObjectName(QStringLiteral("copyrightLabel"));
    copyright->setTextFormat(Qt::PlainText);
    copyright->setGeometry(du.rect(40, 25, 215 - 40 - 7, 8));

    auto* ok = new QPushButton(texts::ButtonOk(), this);
    ok->setObjectName(QStringLiteral("okButton"));
    ok->setDefault(true);
    ok->setGeometry(du.rect(158, 7, 50, 14));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    setFixedSize(du.size(215, 47));
}
