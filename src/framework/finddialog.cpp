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

#include "framework/texts.h"

namespace {

constexpr int kFindWhatChars = 28;  // average characters the find text's field shows

}  // namespace

CFindReplaceDialog::CFindReplaceDialog()
{
    setObjectName(QStringLiteral("findDialog"));
}

CFindReplaceDialog::~CFindReplaceDialog() = default;

bool CFindReplaceDialog::Create(bool findOnly, const QString& findWhat, const QString& replaceWith, unsigned flags,
                                QWidget* owner)
{
    if (!findOnly || !owner || m_bCreated)
        return false;
    m_bCreated = true;
    m_strReplace = replaceWith;
    m_flags = flags & ~(FR_FINDNEXT | FR_DIALOGTERM);

    // A window of its own over the owner, closed with it; modeless.
    setParent(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setModal(false);
    setWindowTitle(texts::FindCaption());

    auto* whatLabel = new QLabel(texts::FindWhat(), this);
    m_pFindWhat = new QLineEdit(findWhat, this);
    m_pFindWhat->setObjectName(QStringLiteral("findWhat"));
    m_pFindWhat->setMinimumWidth(whatLabel->fontMetrics().averageCharWidth() * kFindWhatChars);
    whatLabel->setBuddy(m_pFindWhat);

    m_pMatchCase = new QCheckBox(texts::FindMatchCase(), this);
    m_pMatchCase->setObjectName(QStringLiteral("matchCase"));
    m_pMatchCase->setChecked(MatchCase());

    auto* direction = new QGroupBox(texts::FindDirection(), this);
    m_pUp = new QRadioButton(texts::FindUp(), direction);
    m_pUp->setObjectName(QStringLiteral("searchUp"));
    m_pDown = new QRadioButton(texts::FindDown(), direction);
    m_pDown->setObjectName(QStringLiteral("searchDown"));
    (SearchDown() ? m_pDown : m_pUp)->setChecked(true);
    auto* directionLayout = new QHBoxLayout(direction);
    directionLayout->addWidget(m_pUp);
    directionLayout->addWidget(m_pDown);

    m_pFindNext = new QPushButton(texts::FindNext(), this);
    m_pFindNext->setObjectName(QStringLiteral("findNext"));
    m_pFindNext->setDefault(true);
    auto* cancel = new QPushButton(texts::ButtonCancel(), this);
    cancel->setObjectName(QStringLiteral("cancel"));

    // The text and Find Next on the first row; the options under the text, Cancel under Find Next.
    auto* grid = new QGridLayout(this);
    grid->addWidget(whatLabel, 0, 0);
    grid->addWidget(m_pFindWhat, 0, 1, 1, 2);
    grid->addWidget(m_pFindNext, 0, 3);
    grid->addWidget(m_pMatchCase, 1, 0, 1, 2, Qt::AlignLeft | Qt::AlignBottom);
    grid->addWidget(direction, 1, 2);
    grid->addWidget(cancel, 1, 3, Qt::AlignTop);
    grid->setColumnStretch(1, 1);
    grid->setSizeConstraint(QLayout::SetFixedSize);

    // As the system's dialog does: nothing to look for, nothing to press.
    const auto updateFindNext = [this] { m_pFindNext->setEnabled(!m_pFindWhat->text().isEmpty()); };
    updateFindNext();
    connect(m_pFindWhat, &QLineEdit::textChanged, this, updateFindNext);
    connect(m_pFindNext, &QPushButton::clicked, this, [this] { Notify(FR_FINDNEXT); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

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
        m_bTerminated = true;
        Notify(FR_DIALOGTERM);
    }
    QDialog::done(result);
    deleteLater();
}

void CFindReplaceDialog::Notify(unsigned what)
{
    m_flags &= ~(FR_DOWN | FR_MATCHCASE | FR_FINDNEXT | FR_DIALOGTERM);
    m_flags |= what;
    if (m_pDown && m_pDown->isChecked())
        m_flags |= FR_DOWN;
    if (m_pMatchCase && m_pMatchCase->isChecked())
        m_flags |= FR_MATCHCASE;
    if (m_notify)
        m_notify(*this);
}
