// SPDX-License-Identifier: MIT

#include "view/importsummarydlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "resources/strings.h"

namespace {

constexpr int kListChars = 72;  // a reported line with a key and a few characters named
constexpr int kListRows = 10;

}  // namespace

// Takes finished texts and changes nothing itself: the result of exec() tells the caller whether
// to apply the import. Labels, list and buttons are children of the dialog and go with it.
CImportSummaryDlg::CImportSummaryDlg(QWidget* parent, const QString& counts, const QString& prompt,
                                     const QStringList& lines)
    : QDialog(parent), m_pCounts(new QLabel(counts, this)), m_pLines(new QListWidget(this))
{
    setObjectName(QStringLiteral("importSummaryDialog"));
    setWindowTitle(texts::ImportCaption());
    m_pCounts->setObjectName(QStringLiteral("counts"));
    m_pLines->setObjectName(QStringLiteral("lines"));
    m_pLines->addItems(lines);
    // A reported line names characters and tokens: it wraps rather than hides its end.
    m_pLines->setWordWrap(true);
    // Wrapping needs both of these: no "..." at the end of a line, and no sideways scrolling that
    // would let a line run past the edge.
    m_pLines->setTextElideMode(Qt::ElideNone);
    m_pLines->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Measured in the list's own font, so the room for about 72 characters and 10 rows grows with
    // the font size.
    m_pLines->setMinimumSize(m_pLines->fontMetrics().averageCharWidth() * kListChars,
                             m_pLines->fontMetrics().height() * kListRows);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(texts::ButtonOk());
    buttons->button(QDialogButtonBox::Cancel)->setText(texts::ButtonCancel());
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pCounts);
    // With nothing reported the list would only be an empty box.
    if (lines.isEmpty())
        m_pLines->hide();
    else
        layout->addWidget(m_pLines);
    // The question stands below the list, next to the buttons that answer it.
    layout->addWidget(new QLabel(prompt, this));
    layout->addWidget(buttons);
    // Without this the list could hold the keyboard when the dialog opens; with it the buttons can
    // be used at once.
    buttons->button(QDialogButtonBox::Ok)->setFocus();
}

QString CImportSummaryDlg::Counts() const
{
    return m_pCounts->text();
}

// Read back from the list's items, in the order given. It works for a hidden list too, which
// simply has no items.
QStringList CImportSummaryDlg::Lines() const
{
    QStringList lines;
    for (int i = 0; i < m_pLines->count(); ++i)
        lines.append(m_pLines->item(i)->text());
    return lines;
}
