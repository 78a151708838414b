// SPDX-License-Identifier: MIT

#include "framework/finddialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "framework/texts.h"

namespace {

constexpr int kFindWhatChars = 28;  // average characters the find text's field shows

}  // namespace

CFindReplaceDialog::CFindReplaceDialog()
{
    setObjectName(QStringLiteral("findDialog"));
}

CFindReplaceDialog::~CFindReplaceDialog() = default;

// Makes the widgets but no layout: Create arranges them in its grid afterwards. m_flags must be
// set before the controls are made, because MatchCase() and SearchDown() read it for the starting
// choices.
bool CFindReplaceDialog::BeginCreate(const QString& findWhat, const QString& replaceWith, unsigned flags,
                                     QWidget* owner)
{
    if (!owner || m_bCreated)
        return false;
    m_bCreated = true;
    m_strReplace = replaceWith;
    // Bits that report an event are dropped, while the search options and any other bits stay. For
    // example, 0x10009 becomes 0x10001: FR_FINDNEXT goes, FR_DOWN and FR_HIDEWHOLEWORD remain.
    m_flags = flags & ~(FR_FINDNEXT | FR_REPLACE | FR_REPLACEALL | FR_DIALOGTERM);

    // A window of its own over the owner, closed with it; modeless.
    setParent(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setModal(false);

    m_pFindLabel = new QLabel(texts::FindWhat(), this);
    m_pFindWhat = new QLineEdit(findWhat, this);
    m_pFindWhat->setObjectName(QStringLiteral("findWhat"));
    m_pFindWhat->setMinimumWidth(m_pFindLabel->fontMetrics().averageCharWidth() * kFindWhatChars);
    m_pFindLabel->setBuddy(m_pFindWhat);

    m_pMatchCase = new QCheckBox(texts::FindMatchCase(), this);
    m_pMatchCase->setObjectName(QStringLiteral("matchCase"));
    m_pMatchCase->setChecked(MatchCase());
    // Taken by reference, since the box pointer must land in the stored option; OptionsBox and
    // Notify use it later.
    for (Option& option : m_options) {
        option.box = new QCheckBox(option.label, this);
        option.box->setObjectName(option.name);
        option.box->setChecked(option.checked);
    }

    m_pFindNext = new QPushButton(texts::FindNext(), this);
    m_pFindNext->setObjectName(QStringLiteral("findNext"));
    m_pFindNext->setDefault(true);
    m_pCancel = new QPushButton(texts::ButtonCancel(), this);
    m_pCancel->setObjectName(QStringLiteral("cancel"));
    connect(m_pFindNext, &QPushButton::clicked, this, [this] { Notify(FR_FINDNEXT); });
    connect(m_pCancel, &QPushButton::clicked, this, &QDialog::reject);
    return true;
}

// Adding the check boxes to this layout makes the new widget their parent instead of the dialog.
// The stretch above them takes up spare height, so the boxes sit at the bottom.
QWidget* CFindReplaceDialog::OptionsBox()
{
    auto* box = new QWidget(this);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
    layout->addWidget(m_pMatchCase);
    for (const Option& option : m_options)
        layout->addWidget(option.box);
    return box;
}

void CFindReplaceDialog::AddOption(const QString& name, const QString& label, bool checked)
{
    // Options added later are dropped without a sign, as their check boxes are made only in
    // BeginCreate.
    if (!m_bCreated)
        m_options.push_back({name, label, checked});
}

bool CFindReplaceDialog::OptionChecked(const QString& name) const
{
    for (const Option& option : m_options)
        if (option.name == name)
            return option.checked;
    return false;
}

bool CFindReplaceDialog::HasOption(const QString& name) const
{
    for (const Option& option : m_options)
        if (option.name == name)
            return true;
    return false;
}

bool CFindReplaceDialog::Create(bool findOnly, const QString& findWhat, const QString& replaceWith, unsigned flags,
                                QWidget* owner)
{
    // findOnly is tested first, so a refused replace request leaves m_bCreated unset and a later
    // Create can still succeed.
    if (!findOnly || !BeginCreate(findWhat, replaceWith, flags, owner))
        return false;
    setWindowTitle(texts::FindCaption());

    auto* direction = new QGroupBox(texts::FindDirection(), this);
    m_pUp = new QRadioButton(texts::FindUp(), direction);
    m_pUp->setObjectName(QStringLiteral("searchUp"));
    m_pDown = new QRadioButton(texts::FindDown(), direction);
    m_pDown->setObjectName(QStringLiteral("searchDown"));
    (SearchDown() ? m_pDown : m_pUp)->setChecked(true);
    auto* directionLayout = new QHBoxLayout(direction);
    directionLayout->addWidget(m_pUp);
    directionLayout->addWidget(m_pDown);

    // The text and Find Next on the first row; the options under the text, Cancel under Find Next.
    auto* grid = new QGridLayout(this);
    grid->addWidget(m_pFindLabel, 0, 0);
    grid->addWidget(m_pFindWhat, 0, 1, 1, 2);
    grid->addWidget(m_pFindNext, 0, 3);
    grid->addWidget(OptionsBox(), 1, 0, 1, 2, Qt::AlignLeft | Qt::AlignBottom);
    grid->addWidget(direction, 1, 2);
    grid->addWidget(m_pCancel, 1, 3, Qt::AlignTop);
    grid->setColumnStretch(1, 1);
    // The window follows the layout's size hint, so the user can't resize it.
    grid->setSizeConstraint(QLayout::SetFixedSize);

    // As the system's dialog does: nothing to look for, nothing to press.
    const auto updateFindNext = [this] { m_pFindNext->setEnabled(!m_pFindWhat->text().isEmpty()); };
    // textChanged reports only later edits, so the button's first state needs this direct call.
    updateFindNext();
    connect(m_pFindWhat, &QLineEdit::textChanged, this, updateFindNext);

    m_pFindWhat->selectAll();
    m_pFindWhat->setFocus();
    return true;
}

QString CFindReplaceDialog::GetFindString() const
{
    return m_pFindWhat ? m_pFindWhat->text() : QString();
}

void CFindReplaceDialog::done(int result)
{
    // Cancel, Esc and the close box all come here; the owner hears of it once.
    if (!m_bTerminated) {
        // Set before the notifier runs: if the owner closes the dialog from inside it, the nested
        // call doesn't notify again.
        m_bTerminated = true;
        Notify(FR_DIALOGTERM);
    }
    QDialog::done(result);
    // Deletion waits for the event loop, because the button or key handling that led here may
    // still be using the object.
    deleteLater();
}

void CFindReplaceDialog::Notify(unsigned what)
{
    // Rebuilds the state from the controls, keeping only bits not listed here. With m_flags
    // 0x10001, Up chosen, match case ticked and Find Next pressed, the result is 0x10000 | 0x8 |
    // 0x4 = 0x1000C.
    m_flags &= ~(FR_DOWN | FR_MATCHCASE | FR_FINDNEXT | FR_REPLACE | FR_REPLACEALL | FR_DIALOGTERM);
    m_flags |= what;
    // Without a choice of direction (the replace variant) the search goes down.
    if (!m_pUp || (m_pDown && m_pDown->isChecked()))
        m_flags |= FR_DOWN;
    if (m_pMatchCase && m_pMatchCase->isChecked())
        m_flags |= FR_MATCHCASE;
    // Copied before the call below, so that OptionChecked gives the owner the current ticks.
    for (Option& option : m_options)
        if (option.box)
            option.checked = option.box->isChecked();
    if (m_notify)
        m_notify(*this);
}
