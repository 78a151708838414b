#pragma once

#include <QTableView>

#include "framework/view.h"
#include "text/shown.h"
#include "view/entrymodel.h"

class CEntryChangedHint;
class CMyDoc;
class QLineEdit;

// The entry list: the rows of the table on show, column 0 the text (through the
// subtitle mapping while the mode is on), column 1 the key; in-place editing of
// the text; the subtitle mode toggle.
class CMyView : public QTableView, public CView {
    Q_OBJECT

public:
    explicit CMyView(QWidget* parent = nullptr);
    ~CMyView() override;

    CMyDoc* GetDocument() const;
    CEntryModel* Model() const { return m_pModel; }
    // The one selected row (the list allows no more), or -1.
    int GetSelectedRow() const;
    // Selects a row alone and scrolls it into view; the focus row moves with it
    // only when asked.
    void SelectRow(int row, bool moveCurrent);
    // The in-place editor while an edit is open, else null.
    QLineEdit* OpenEditor() const;

    void OnUpdate(CView* sender, const CUpdateHint* hint) override;

    bool m_bJapanese = true;  // Japanese subtitle mode
    entrytext::Mode ShownMode() const { return m_bJapanese ? entrytext::Mode::Subtitle : entrytext::Mode::Plain; }
    long m_nTable = 0;  // table on show

    // Find and Find Next (myview_find.cpp)
    void OpenFindDialog(bool bFindOnly);
    virtual void FindNextText(const QString& find, bool bSearchDown, bool bMatchCase);
    virtual void ReportNotFound(const QString& find);
    bool SearchList(const QString& find, bool bSearchDown, bool bMatchCase);

protected:
    void resizeEvent(QResizeEvent* e) override;
    // Home and End go to the first and last row, as in a list.
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;

private:
    void RegisterFindCommands();  // myview_find.cpp
    void RegisterStatusPanes();   // myview_status.cpp
    void RegisterUndoCommands();

    void FitTextColumn();
    void ListTable(size_t table);
    void ShowEntry(size_t table, size_t entry);
    void OnEntryChanged(const CEntryChangedHint& changed);
    bool OnEndLabelEdit(int row, const QString& typed);
    void OnViewJapanese();

    CEntryModel* m_pModel;
};
