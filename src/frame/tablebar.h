#pragma once

#include <QToolBar>

class QComboBox;

// The table selector bar: one drop-down list of the table names, docked at the top
// or bottom. The view fills it and sets its selection; a choice by the user asks
// every view to show that table.
class CTableBar : public QToolBar {
    Q_OBJECT

public:
    explicit CTableBar(QWidget* parent);

    // Control 1001 of the bar.
    QComboBox* GetDlgItem(unsigned id) const;
    QComboBox* Combo() const { return m_pCombo; }

private:
    void OnSelChangeTable();

    QComboBox* m_pCombo;
};
