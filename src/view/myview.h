#pragma once

#include <QTableView>

#include "framework/view.h"
#include "text/shown.h"
#include "view/entrymodel.h"

class CEntryChangedHint;
class CMyDoc;
class QSortFilterProxyModel;

// The entry list: the rows of the table on show, column 0 the text (through the
// subtitle mapping while the mode is on), column 1 the key, and while an original is
// open column 2 the original; in-place editing of the text; the subtitle mode
// toggle; the translator's commands (myview_workbench.cpp).
class CMyView : public QTableView, public CView {
    Q_OBJECT

public:
    explicit CMyView(QWidget* parent = nullptr);
    ~CMyView() override;

    CMyDoc* GetDocument() const;
    CEntryModel* Model() const { return m_pModel; }
    // The one selected row of the list (it allows no more), or -1.
    int GetSelectedRow() const;
    // The entry of the table on show that is selected, or -1: the same as the row
    // unless the list shows the untranslated entries only.
    long GetSelectedEntry() const;
    // A row of the list as an entry of the table on show, and back (-1: not listed).
    int EntryOfRow(int row) const;
    int RowOfEntry(long entry) const;

    void OnInitialUpdate() override;
    void OnUpdate(CView* sender, const CUpdateHint* hint) override;

    // The translator's commands (myview_workbench.cpp)
    bool m_bUntranslatedOnly = false;  // 表示 > 未翻訳のみ表示
    // Goes to the next (or previous) untranslated entry, in this table or another;
    // says so in the status bar when there is none. True when it went to one.
    bool GoToUntranslated(bool forward);
    bool GoToTokenProblem();

signals:
    // The selected entry, or the text of the selected entry, may have changed.
    void SelectedEntryChanged();

public:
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
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    void changeEvent(QEvent* e) override;

private:
    void RegisterFindCommands();       // myview_find.cpp
    void RegisterStatusPanes();        // myview_status.cpp
    void RegisterWorkbenchCommands();  // myview_workbench.cpp

    // myview_workbench.cpp
    void SetUntranslatedOnly(bool on);
    void OnCommitAndNext();
    void OnCopyOriginal();
    QWidget* OpenEditor() const;
    // Selects an entry of the table on show and makes it current, listing it first
    // if the untranslated filter hides it.
    void SelectEntry(long entry);
    void GoToEntry(size_t table, long entry);
    void TellCommitted(size_t table, size_t entry);
    void SetRowColours();

    void FitTextColumn();
    void ListTable(size_t table);
    void OnEntryChanged(const CEntryChangedHint& changed);
    bool OnEndLabelEdit(int row, const QString& typed);
    void OnViewJapanese();

    CEntryModel* m_pModel;
    QSortFilterProxyModel* m_pFilter = nullptr;  // the view's model while the list shows the untranslated only
    bool m_bCommitRefused = false;               // the last commit of an edit was refused
    QString m_strCommitProblem;                  // what the last commit said of its tokens
};
