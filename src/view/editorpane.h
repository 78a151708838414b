// SPDX-License-Identifier: MIT

#pragma once

#include <QPointer>
#include <QWidget>

#include <cstddef>
#include <string>
#include <vector>

#include "framework/view.h"
#include "text/shown.h"

class CMemoryCommands;
class CMyView;
class QLabel;
class QPlainTextEdit;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

// The editor pane's content, a dock below the list: the selected entry's original on
// top, read-only and wrapped, its tokens as buttons under it, and the translation in
// a wrapped editor, both with their ~x~ tokens highlighted, and the stored length
// beside the original's. The translation is stored as the in-place editor stores it,
// through the document's one edit path: Enter keeps it, Ctrl+Enter keeps it and goes
// to the next entry that is not done, Esc puts back the stored text, Shift+Enter
// inserts "~n~", Alt+1 to Alt+9 the original's first nine tokens. Leaving the editor
// keeps the text as the list's editor does (one that cannot be stored stays, quietly).
//
// Below it the translator's comment on the entry, plain text of any characters and
// lines: Enter breaks the line (a note is prose, and the translation's line break is
// a token, not a key), Ctrl+Enter keeps it and goes back to the translation, Esc puts
// back the stored comment, and leaving the field keeps it; each change kept is one
// undo step. Both follow the entry's text and states as they change (undo included),
// unless what is typed into them differs from what is stored.
//
// Beside the counter, the translation memory's best suggestion for the entry (its
// score and text; greyed and marked when the mode cannot store it) with a button
// for 候補 1, the command of Ctrl+1. While the translation is being typed into, a
// suggestion goes into it, as into the list's in-place editor, to be kept with Enter.
// The suggestions are looked up only while the pane is shown and for an entry with an
// original.
//
// The sections are rows of one vertical layout (Sections()), top to bottom: the
// original, its tokens, the translation, the counter with the best suggestion, the
// comment. A section that belongs to the entry is a row added after the translation's.
//
// The sections are made when an original first opens or the pane first shows: until
// then the pane only follows whether an original is open, and the getters give null.
class CEditorPane : public QWidget, public CView {
    Q_OBJECT

public:
    explicit CEditorPane(CMyView* view, QWidget* parent = nullptr);

    // A view of the document only so that a save, a close or a new listing takes what is
    // typed here, as it takes the list's editor's; the pane follows the list, not the hints.
    void OnUpdate(CView*, const CUpdateHint*) override {}
    bool CommitPendingEdits() override;

    QPlainTextEdit* Original() const { return m_pOriginal; }
    QPlainTextEdit* Translation() const { return m_pTranslation; }
    QLabel* Counter() const { return m_pCounter; }
    QPlainTextEdit* Comment() const { return m_pComment; }
    // The best suggestion as shown (empty: none) and its button.
    QLabel* Suggestion() const { return m_pSuggestion; }
    QToolButton* UseSuggestion() const { return m_pUseSuggestion; }
    const std::vector<QToolButton*>& TokenButtons() const { return m_tokenButtons; }
    QVBoxLayout* Sections() const { return m_pSections; }

    // Stores the typed text as the entry's when it differs from the stored one; false
    // when it cannot be stored (said in a box unless quiet), and the text stays.
    bool Commit(bool quiet = false);
    // Puts the stored text back.
    void Restore();
    // Inserts the original's token n (from 0) at the cursor.
    void InsertToken(size_t n);
    // The typed text differs from the entry's stored one.
    bool IsModified() const;
    // Stores the typed comment as the entry's when it differs from the stored one.
    void CommitComment();
    bool IsCommentModified() const;

signals:
    // An original was opened (true) or closed (false): the dock follows, unless the user hid it.
    void OriginalShown(bool shown);
    // The typed text as the file would store it, at each keystroke, for the preview.
    void Typed(const std::string& fileBytes, entrytext::Mode mode);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void MakeSections();
    void Refresh();
    void RefreshComment();
    void RefreshSuggestion();
    bool TakeSuggestion(const std::string& bytes, entrytext::Mode mode);
    bool FilterComment(QEvent* event);
    void OnTextChanged();
    void CommitAndNext();
    void SetTokens(const std::vector<std::string>& tokens);

    CMyView* m_pView;
    QVBoxLayout* m_pSections = nullptr;
    QPlainTextEdit* m_pOriginal = nullptr;
    QScrollArea* m_pTokenArea = nullptr;
    QWidget* m_pTokenRow = nullptr;
    QPlainTextEdit* m_pTranslation = nullptr;
    QLabel* m_pCounter = nullptr;
    QPlainTextEdit* m_pComment = nullptr;
    QLabel* m_pSuggestion = nullptr;
    QToolButton* m_pUseSuggestion = nullptr;
    QPointer<CMemoryCommands> m_pMemory;  // a part of the view, which may go first
    std::vector<QToolButton*> m_tokenButtons;
    std::vector<std::string> m_tokens;  // the original's, each once, in its order

    // The entry the editor holds, its text as stored (as shown) and the mode it is shown in.
    bool m_bLoaded = false;
    size_t m_nTable = 0;
    size_t m_nEntry = 0;
    QString m_strStored;
    QString m_strStoredComment;
    entrytext::Mode m_mode = entrytext::Mode::Subtitle;
    size_t m_nOriginalBytes = 0;
    bool m_bHasOriginalEntry = false;
    bool m_bOriginalShown = false;
    bool m_bLoading = false;
};
