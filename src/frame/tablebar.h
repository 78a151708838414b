// SPDX-License-Identifier: MIT

#pragma once

#include <QToolBar>

#include <cstddef>
#include <optional>

#include "framework/view.h"

class CMyDoc;
class QComboBox;

// The table selector bar: one drop-down list of the table names, docked at the top
// or bottom. It is a view of the document of its own: it lists the names at each
// initial update and follows the table the views are told to show; a choice by the
// user asks every other view to show that table.
class CTableBar : public QToolBar, public CView {
    Q_OBJECT

public:
    explicit CTableBar(QWidget* parent);

    // The drop-down list, control IDC_TABLE_COMBO of the bar.
    QComboBox* Combo() const { return m_pCombo; }

    // CView
    void OnInitialUpdate() override;
    void OnUpdate(CView* sender, const CUpdateHint* hint) override;

private:
    CMyDoc* GetDocument() const;
    void OnSelChangeTable();
    // The items' texts: the name, beside an original with the table's counts
    // ("CAT  120/459"); every table's, or only's.
    void ShowCounts(std::optional<size_t> only = std::nullopt);

    QComboBox* m_pCombo;
    int m_nShown = -1;  // the index of the table on show
};
