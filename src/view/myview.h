// SPDX-License-Identifier: MIT

#pragma once

#include <QTableView>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/view.h"
#include "text/shown.h"
#include "text/typed.h"
#include "view/entrymodel.h"

class CEntryChangedHint;
class CFindReplaceDialog;
class CMyDoc;
class GXT;
class QLineEdit;
class CRowSubsetModel;

// The entry list: the rows of the table on show, column 0 the text (through the
// subtitle mapping while the mode is on), column 1 the key, and while an original is
// open column 2 the original; in-place editing of the text; the subtitle mode
// toggle; Find and Find Next; the status panes. Each feature added beside the list
// is a part of its own (a command target in view/, asked after the view's own
// commands) that reaches the list through the public face below.
class CMyView : public QTableView, public CView {
    Q_OBJECT

public:
    explicit CMyView(QWidget* parent = nullptr);
    ~CMyView() override;

    // The face the parts and the panes beside the list use.
    CMyDoc* GetDocument() const;
    // The table set of the document, or null while none is loaded.
    const GXT* GetTableSet() const;
    // The table on show, when the document has a table set and it names one of its tables.
    std::optional<size_t> ShownTable() const;
    // The entry of the table on show that is selected, or -1: the same as the row
    // unless the list shows the untranslated entries only.
    long GetSelectedEntry() const;
    // Shows an entry: its table comes on show through the document (so that the table
    // selector follows), and the entry is selected alone, in view and current.
    void ShowEntry(size_t table, long entry);
    entrytext::Mode ShownMode() const { return m_bJapanese ? entrytext::Mode::Subtitle : entrytext::Mode::Plain; }
    // Stores the text of an open in-place editor; one that cannot be stored stays in
    // its editor, with one box that says why.
    bool CommitPendingEdits() override;
    // The in-place editor while an edit is open, else null; EditSelected opens one on
    // the current row.
    QLineEdit* OpenEditor() const;
    void EditSelected();
    // Whether the list shows the entries not done only, untranslated or needing review
    // (表示 > 未完了のみ表示).
    bool UntranslatedOnly() const { return m_bUntranslatedOnly; }
    void SetUntranslatedOnly(bool on);
    // The filter box's text: the list shows the rows whose text, original, key or key
    // name holds it (together with the untranslated filter); empty for every row.
    const QString& FilterText() const { return m_strFilter; }
    void SetFilterText(const QString& text);
    // A part of the view: asked for commands after the view itself, in the order added.
    void AddPart(std::unique_ptr<CCmdTarget> part);
    template <class Part>
    Part* GetPart() const
    {
        for (const auto& part : m_parts)
            if (auto* p = dynamic_cast<Part*>(part.get()))
                return p;
        return nullptr;
    }

    CEntryModel* Model() const { return m_pModel; }
    // The one selected row of the list (it allows no more), or -1.
    int GetSelectedRow() const;
    // Selects an entry's row alone and scrolls it into view (listing it afresh if the
    // untranslated filter hid it); the focus row moves with it only when asked.
    void SelectRow(int entry, bool moveCurrent);
    // A row of the list as an entry of the table on show, and back (-1: not listed).
    int EntryOfRow(int row) const;
    int RowOfEntry(long entry) const;

    void OnInitialUpdate() override;
    void OnUpdate(CView* sender, const CUpdateHint* hint) override;
    bool OnCmdMsg(unsigned id, CCmdUI* pCmdUI) override;

signals:
    // The selected entry, or the text of the selected entry, may have changed.
    void SelectedEntryChanged();
    // A text typed by the user (in place or in the editor pane) was stored as entry's;
    // note is what the user is to hear of the conversion (small kana made large), else
    // empty.
    void EditCommitted(size_t table, size_t entry, const QString& note);

public:
    bool m_bJapanese = true;  // Japanese subtitle mode
    long m_nTable = 0;        // table on show

    // Find and Find Next (myview_find.cpp). With bAllTables a search that reaches the
    // end of the table on show goes on in the next table (up: the previous one), which
    // comes on show when it holds the text. The replace dialog is the same dialog with
    // replace buttons, whose notifications go to onReplace.
    void OpenFindDialog(bool bFindOnly, std::function<void(CFindReplaceDialog&)> onReplace = {});
    virtual void FindNextText(const QString& find, bool bSearchDown, bool bMatchCase);
    virtual void ReportNotFound(const QString& find);
    bool SearchList(const QString& find, bool bSearchDown, bool bMatchCase, bool bAllTables = false,
                    bool bOriginal = false);
    // A row's text as shown, of any table: the list's own for the table on show, else
    // made into buffer from the document's.
    std::string_view RowShownBytes(size_t table, size_t row, std::string& buffer) const;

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
    void SetRowColours();
    void FitTextColumn();
    // With unlessListed, the texts of a table already listed from the same set in the
    // same mode are kept: every change of a text since has reached the list as it came.
    void ListTable(size_t table, bool unlessListed = false);
    void FillList(const GXT& gxt, size_t table);  // the model from a table of the set
    void OnShowEntry(size_t table, size_t entry);
    void OnEntryChanged(const CEntryChangedHint& changed);
    bool OnEndLabelEdit(int row, const QString& typed);
    // Lists the rows that the filters take, afresh.
    void ApplyFilter();
    void OnViewJapanese();

    CEntryModel* m_pModel;
    QPersistentModelIndex m_editIndex;     // the cell of the in-place editor, while one is open
    bool m_bRefused = false;               // the last commit could not be stored
    bool m_bQuietCommit = false;           // the editor is losing the focus: a refusal says nothing yet
    CRowSubsetModel* m_pFilter = nullptr;  // the view's model while a filter is on
    bool m_bUntranslatedOnly = false;
    QString m_strFilter;
    struct Listed {
        const GXT* set = nullptr;  // none: the list is empty
        size_t table = 0;
        entrytext::Mode mode = entrytext::Mode::Plain;
        bool operator==(const Listed&) const = default;
    };
    Listed m_listed;  // what the model holds
    std::vector<std::unique_ptr<CCmdTarget>> m_parts;
};
