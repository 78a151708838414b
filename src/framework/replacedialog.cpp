// SPDX-License-Identifier: MIT

#include "framework/replacedialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/texts.h"

// Adds the replace side to the base find dialog. Create lets BeginCreate go first, then sets the
// base's find field, options and buttons into one grid with its own field and two buttons. From
// then on signals drive it: typing updates m_strReplace and the buttons' state, and a press passes
// its flag to Notify.
CReplaceDialog::CReplaceDialog()
{
    setObjectName(QStringLiteral("replaceDialog"));
}

bool CReplaceDialog::Create(const QString& findWhat, const QString& replaceWith, unsigned flags, QWidget* owner)
{
    // Must come first: the base's widgets are used from here on.
    if (!BeginCreate(findWhat, replaceWith, flags, owner))
        return false;
    setWindowTitle(texts::ReplaceCaption());

    auto* withLabel = new QLabel(texts::ReplaceWith(), this);
    auto* replaceWithField = new QLineEdit(replaceWith, this);
    replaceWithField->setObjectName(QStringLiteral("replaceWith"));
    // Makes the label's &P shortcut put the focus in this field.
    withLabel->setBuddy(replaceWithField);
    // Tab goes from one text to the other, then through the options.
    setTabOrder(m_pFindWhat, replaceWithField);
    setTabOrder(replaceWithField, m_pMatchCase);

    auto* replace = new QPushButton(texts::ReplaceNext(), this);
    replace->setObjectName(QStringLiteral("replace"));
    auto* replaceAll = new QPushButton(texts::ReplaceAll(), this);
    replaceAll->setObjectName(QStringLiteral("replaceAll"));

    // The two texts on the left, the options under them; the buttons in a column on the right.
    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {m_pFindNext, replace, replaceAll, m_pCancel})
        buttons->addWidget(button);
    buttons->addStretch(1);
    auto* grid = new QGridLayout(this);
    grid->addWidget(m_pFindLabel, 0, 0);
    grid->addWidget(m_pFindWhat, 0, 1);
    grid->addWidget(withLabel, 1, 0);
    grid->addWidget(replaceWithField, 1, 1);
    grid->addWidget(OptionsBox(), 2, 0, 1, 2, Qt::AlignLeft | Qt::AlignBottom);
    grid->addLayout(buttons, 0, 2, 3, 1);
    grid->setColumnStretch(1, 1);
    // Holds the window at its layout's size hint, so the user cannot resize it.
    grid->setSizeConstraint(QLayout::SetFixedSize);

    // The button pointers are captured by value, since these locals end with Create while the
    // buttons live on as the dialog's children.
    const auto updateButtons = [this, replace, replaceAll] {
        const bool any = !m_pFindWhat->text().isEmpty();
        for (QPushButton* button : {m_pFindNext, replace, replaceAll})
            button->setEnabled(any);
    };
    // textChanged reports only later changes, so the state for the initial text is set by hand.
    updateButtons();
    connect(m_pFindWhat, &QLineEdit::textChanged, this, updateButtons);
    // Only edits arrive here; the field got its initial text before this connection.
    connect(replaceWithField, &QLineEdit::textChanged, this, [this](const QString& text) { m_strReplace = text; });
    connect(replace, &QPushButton::clicked, this, [this] { Notify(FR_REPLACE); });
    connect(replaceAll, &QPushButton::clicked, this, [this] { Notify(FR_REPLACEALL); });

    m_pFindWhat->selectAll();
    m_pFindWhat->setFocus();
    return true;
}
