// SPDX-License-Identifier: MIT

#include "view/gotokeydlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "resources/strings.h"

namespace {

constexpr int kFieldChars = 24;  // a long key name fits

}  // namespace

// The dialog only collects text. The caller runs it, then reads Typed() if it was accepted;
// looking up the key and telling of a miss are left to CGotoKeyCommand.
CGotoKeyDlg::CGotoKeyDlg(QWidget* parent) : QDialog(parent), m_pField(new QLineEdit(this))
{
    setObjectName(QStringLiteral("gotoKeyDialog"));
    setWindowTitle(texts::GotoKeyCaption());
    m_pField->setObjectName(QStringLiteral("key"));
    m_pField->setMinimumWidth(m_pField->fontMetrics().averageCharWidth() * kFieldChars);
    auto* label = new QLabel(texts::GotoKeyLabel(), this);
    label->setBuddy(m_pField);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    ok->setText(texts::ButtonOk());
    buttons->button(QDialogButtonBox::Cancel)->setText(texts::ButtonCancel());
    // Nothing typed, nothing to go to.
    ok->setEnabled(false);
    // Trimmed as in Typed(), so that OK stays off for blanks alone and an accepted dialog does not
    // return an empty text.
    connect(m_pField, &QLineEdit::textChanged, ok,
            [ok](const QString& text) { ok->setEnabled(!text.trimmed().isEmpty()); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QFormLayout(this);
    layout->addRow(label, m_pField);
    layout->addRow(buttons);
    // The window keeps the size its layout asks for, so the user cannot stretch it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Still readable after the dialog has closed, as the field lives as long as the dialog object.
QString CGotoKeyDlg::Typed() const
{
    return m_pField->text().trimmed();
}
