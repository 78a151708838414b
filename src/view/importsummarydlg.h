// SPDX-License-Identifier: MIT

#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QListWidget;

// What an import would do, before it is done: the counts, what OK takes, and every
// line the reader reported. OK applies, キャンセル leaves the document as it is.
class CImportSummaryDlg : public QDialog {
    Q_OBJECT

public:
    CImportSummaryDlg(QWidget* parent, const QString& counts, const QString& prompt, const QStringList& lines);

    QString Counts() const;
    QStringList Lines() const;

private:
    QLabel* m_pCounts;
    QListWidget* m_pLines;
};
