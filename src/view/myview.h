// SPDX-License-Identifier: MIT

#pragma once

#include <QTableView>

#include <optional>
#include <string>
#include <string_view>

#include "framework/view.h"
#include "text/shown.h"
#include "text/typed.h"
#include "view/entrymodel.h"

class CEntryChangedHint;
class CMyDoc;
class QLineEdit;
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
    // Selects an entry's row alone and scrolls it into view (listing it afresh if the
    // untranslated filter hid it); the focus row moves with it only when asked.
    void SelectRow(int entry, bool moveCurrent);
    // The in-place editor while an edit is open, else null.
    QLineEdit* OpenEditor() const;

    // The entry of the table on show that is selected, or -1: the same as the row
    // unless the list shows the untranslated entries only.
    long GetSelectedEntry() const;
    // A row of the list as an entry of the table on show, and back (-1: not listed).
    int EntryOfRow(int row) const;
    int RowOfEntry(long entry) const;

    void OnInitialUpdate() override;
    void OnUpdate(CView* sender, const CUpdateHint* hint) override;
    // Stores the text of an open in-place editor; one that cannot be stored stays in
    // its editor, with one box that says why.
    bool CommitPendingEdits() override;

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

    // Find and Find Next (myview_find.cpp). With bAllTables a search that reaches the
    // end of the table on show goes on in the next table (up: the previous one), which
    // comes on show when it holds the text.
    void OpenFindDialog(bool bFindOnly);
    virtual void FindNextText(const QString& find, bool bSearchDown, bool bMatchCase);
    virtual void ReportNotFound(const QString& find);
    bool SearchList(const QString& find, bool bSearchDown, bool bMatchCase, bool bAllTables = false,
                    bool bOriginal = false);

    // Replace (myview_replace.cpp). The texts are matched as Find matches them; a row
    // replaced is stored as an edit of its new text would be. A replace text that cannot
    // be stored is refused, its characters named, and nothing changes.
    // Replaces in the selected row when it holds the text (one undo step), then finds
    // the next row down that does.
    void ReplaceSelected(const QString& find, const QString& with, bool bMatchCase, bool bAllTables);
    // Replaces in every row of the table on show, or of every table: one undo step.
    // Returns how many were replaced.
    size_t ReplaceAllTexts(const QString& find, const QString& with, bool bMatchCase, bool bAllTables);

    // Go to a key (myview_goto.cpp): "$87AA5FA6", "87AA5FA6" or a key's name; the
    // table on show first, then the others in order. False (and said so) when none has it.
    bool GotoKey(const QString& typed);

protected:
    void resizeEvent(QResizeEvent* e) override;
    // Home and End go to the first and last row, as in a list.
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void commitData(QWidget* editor) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    void changeEvent(QEvent* e) override;

private:
    void RegisterFindCommands();  // myview_find.cpp
    void RegisterStatusPanes();   // myview_status.cpp
    void RegisterUndoCommands();
    void RegisterGotoCommand();  // myview_goto.cpp
    // File > Export and Import (myview_exchange.cpp): PO and CSV in the mode on show;
    // an import is shown as a summary first and applied on OK as one undo step.
    void RegisterExchangeCommands();
    void OnFileExport();
    void OnFileImport();
    // A row's text as shown, of any table: the list's own for the table on show, else
    // made into buffer from the document's.
    std::string_view RowShownBytes(size_t table, size_t row, std::string& buffer) const;
    // The shown bytes of a replace text, or none (and said why) when it cannot be stored.
    std::optional<std::string> ReplaceBytes(const QString& with) const;
    // Why a typed text cannot be stored, naming its characters; empty when it can.
    static QString RefusalOf(const entrytext::Encoded& typed);
    // Says in the status bar which small kana a text stored had made large.
    void TellEnlarged(const entrytext::Encoded& typed) const;
    void RegisterWorkbenchCommands();  // myview_workbench.cpp

    // myview_workbench.cpp
    void SetUntranslatedOnly(bool on);
    void OnCommitAndNext();
    void OnCopyOriginal();
    // Selects an entry of the table on show and makes it current, listing it first
    // if the untranslated filter hides it.
    void SelectEntry(long entry);
    void GoToEntry(size_t table, long entry);
    void TellCommitted(size_t table, size_t entry);
    void SetRowColours();

    void FitTextColumn();
    void ListTable(size_t table);
    void ShowEntry(size_t table, size_t entry);
    void OnEntryChanged(const CEntryChangedHint& changed);
    bool OnEndLabelEdit(int row, const QString& typed);
    void OnViewJapanese();

    CEntryModel* m_pModel;
    QPersistentModelIndex m_editIndex;           // the cell of the in-place editor, while one is open
    bool m_bRefused = false;                     // the last commit could not be stored
    bool m_bQuietCommit = false;                 // the editor is losing the focus: a refusal says nothing yet
    QSortFilterProxyModel* m_pFilter = nullptr;  // the view's model while the list shows the untranslated only
    QString m_strCommitProblem;                  // what the last commit said of its tokens
};
