// SPDX-License-Identifier: MIT

#include "view/editorpane.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QStyle>
#include <QSyntaxHighlighter>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>
#include <string_view>

#include "doc/mydoc.h"
#include "framework/messagebox.h"
#include "resources/resource.h"
#include "resources/strings.h"
#include "text/halfwidth.h"
#include "text/tokens.h"
#include "text/typed.h"
#include "view/displaytext.h"
#include "view/memorycommands.h"
#include "view/memorypane.h"
#include "view/myview.h"
#include "view/typednotes.h"
#include "view/workbenchcommands.h"

namespace {

// Shows the selected entry for editing: its original, the original's tokens as buttons, the
// translation, a comment and the best suggestion. Refresh loads an entry from the document, and
// what is typed stays in the pane until Commit or CommitComment writes it back, on a key, on loss
// of focus or before another entry is shown. Whether something is unsaved is found by comparing
// the edits with the strings last loaded or stored, so those strings must change together with the
// document. The widgets are made late, by MakeSections, and m_bLoaded guards the code that would
// touch them earlier.
constexpr size_t kNumberedTokens = 9;  // Alt+1 to Alt+9

// The game reads a '~' as the start of a token that runs to the next '~'.
class CTokenHighlighter : public QSyntaxHighlighter {
public:
    explicit CTokenHighlighter(QTextDocument* document) : QSyntaxHighlighter(document)
    {
        m_format.setForeground(QColor(0, 110, 190));
        m_format.setFontWeight(QFont::Bold);
    }

protected:
    void highlightBlock(const QString& text) override
    {
        // Each match takes its closing '~' with it, so in "~r~x~s~" the tokens are ~r~ and ~s~,
        // not ~x~. Blocks are matched one by one, so a '~' without a partner on its line stays
        // plain.
        static const QRegularExpression token(QStringLiteral("~[^~]*~"));
        for (auto it = token.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            setFormat(int(m.capturedStart()), int(m.capturedLength()), m_format);
        }
    }

private:
    QTextCharFormat m_format;
};

// A few lines high unless the dock is made higher: the list keeps the room.
class CPaneTextEdit : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;

    QSize sizeHint() const override
    {
        // Three lines, the frame on both sides and a margin: with a line spacing of 18 and a frame
        // of 1 that is 54 + 2 + 8 = 64.
        return {QPlainTextEdit::sizeHint().width(), fontMetrics().lineSpacing() * 3 + 2 * frameWidth() + 8};
    }
};

// The name is the object name the widget can be found by. The comment passes false for tokens,
// since a '~' means nothing special there.
QPlainTextEdit* MakeTextEdit(QWidget* parent, const QString& name, bool readOnly, bool tokens = true)
{
    auto* edit = new CPaneTextEdit(parent);
    edit->setObjectName(name);
    edit->setReadOnly(readOnly);
    edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    edit->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    edit->setTabChangesFocus(true);
    QFont font(QStringLiteral("IPAGothic"));
    font.setPointSize(11);
    edit->setFont(font);
    const int line = QFontMetrics(font).lineSpacing();
    edit->setMinimumHeight(line + 2 * edit->frameWidth() + 8);
    edit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Owned by the document it is given, so it goes with the edit and needs no pointer here.
    if (tokens)
        new CTokenHighlighter(edit->document());
    return edit;
}

bool IsEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Bytes that are not valid UTF-8 come out as U+FFFD, so the text shown need not encode back to the
// bytes it came from.
QString CommentText(std::string_view comment)
{
    return QString::fromUtf8(comment.data(), qsizetype(comment.size()));
}

}  // namespace

// The view may have no CMemoryCommands, so m_pMemory can be null and each use of it is guarded.
// The Refresh at the end makes no widgets unless the document already has an original.
CEditorPane::CEditorPane(CMyView* view, QWidget* parent)
    : QWidget(parent), m_pView(view), m_pMemory(view->GetPart<CMemoryCommands>())
{
    setObjectName(QStringLiteral("editorPane"));
    connect(view, &CMyView::SelectedEntryChanged, this, &CEditorPane::Refresh);
    if (m_pMemory) {
        connect(m_pMemory, &CMemoryCommands::SuggestionsChanged, this, &CEditorPane::RefreshSuggestion);
        // The result tells the caller whether the pane took the suggestion as typed text.
        m_pMemory->SetTypingTarget(
            [this](const std::string& bytes, entrytext::Mode mode) { return TakeSuggestion(bytes, mode); });
    }
    Refresh();
}

void CEditorPane::MakeSections()
{
    m_pSections = new QVBoxLayout(this);
    m_pOriginal = MakeTextEdit(this, QStringLiteral("paneOriginal"), true);
    m_pTokenArea = new QScrollArea(this);
    // Made without a parent because setWidget below hands it to the scroll area, which then owns
    // it.
    m_pTokenRow = new QWidget;
    m_pTranslation = MakeTextEdit(this, QStringLiteral("paneTranslation"), false);
    m_pCounter = new QLabel(this);
    m_pComment = MakeTextEdit(this, QStringLiteral("paneComment"), false, false);
    m_pSuggestion = new QLabel(this);
    m_pUseSuggestion = new QToolButton(this);
    m_pSections->setContentsMargins(4, 4, 4, 4);
    m_pSections->setSpacing(2);

    // The tokens' row scrolls sideways rather than widen the window.
    auto* tokens = new QHBoxLayout(m_pTokenRow);
    tokens->setContentsMargins(0, 0, 0, 0);
    // The stretch stays last and keeps the buttons to the left; SetTokens inserts button i at
    // index i, before it.
    tokens->addStretch(1);
    m_pTokenArea->setWidget(m_pTokenRow);
    m_pTokenArea->setWidgetResizable(true);
    m_pTokenArea->setFrameShape(QFrame::NoFrame);
    m_pTokenArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pTokenArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_pTokenArea->setObjectName(QStringLiteral("paneTokens"));
    // A click on a token leaves the keyboard in the translation (a scroll area would take it).
    m_pTokenArea->setFocusPolicy(Qt::NoFocus);
    m_pTokenArea->hide();  // until an original has tokens

    m_pCounter->setObjectName(QStringLiteral("paneCounter"));
    m_pCounter->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    m_pSections->addWidget(new QLabel(texts::PreviewOriginal(), this));
    m_pSections->addWidget(m_pOriginal, 1);
    m_pSections->addWidget(m_pTokenArea);
    m_pSections->addWidget(new QLabel(texts::EditorPaneTranslation(), this));
    m_pSections->addWidget(m_pTranslation, 1);
    // The best suggestion on the counter's line, so that the pane grows by no line for it.
    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(0, 0, 0, 0);
    m_pSuggestion->setObjectName(QStringLiteral("paneSuggestion"));
    m_pSuggestion->setTextFormat(Qt::RichText);
    // Ignored sideways, so a long suggestion is cut off instead of forcing the pane wider.
    m_pSuggestion->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_pUseSuggestion->setObjectName(QStringLiteral("paneUseSuggestion"));
    m_pUseSuggestion->setText(texts::EditorPaneUseSuggestion());
    m_pUseSuggestion->setFocusPolicy(Qt::NoFocus);
    footer->addWidget(m_pSuggestion, 1);
    footer->addWidget(m_pUseSuggestion);
    footer->addWidget(m_pCounter);
    m_pSections->addLayout(footer);
    // The comment, the entry's own, under the translation's length.
    m_pComment->setPlaceholderText(texts::EditorPaneCommentHint());
    m_pComment->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_pSections->insertWidget(m_pSections->indexOf(footer) + 1, new QLabel(texts::EditorPaneComment(), this));
    m_pSections->insertWidget(m_pSections->indexOf(footer) + 2, m_pComment, 1);

    // Made while the pane may be on screen: shown at once, not at the next turn of the loop
    // (the footer is a layout, whose widgets are shown below).
    for (int i = 0; i < m_pSections->count(); ++i)
        if (QWidget* section = m_pSections->itemAt(i)->widget(); section && section != m_pTokenArea)
            section->show();
    m_pSuggestion->show();
    m_pCounter->show();
    m_pUseSuggestion->hide();  // until there is a suggestion

    // Both edits send their events through eventFilter first, which is where Enter, Escape and the
    // loss of focus get their meaning.
    m_pTranslation->installEventFilter(this);
    m_pComment->installEventFilter(this);
    connect(m_pTranslation, &QPlainTextEdit::textChanged, this, &CEditorPane::OnTextChanged);
    // The same command as Ctrl+1, through the view as the shortcut goes.
    connect(m_pUseSuggestion, &QToolButton::clicked, this,
            [this] { m_pView->OnCmdMsg(ID_EDIT_USE_SUGGESTION1, nullptr); });
}

void CEditorPane::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Refresh may have made the sections already, for an original; otherwise the first showing
    // makes and fills them.
    if (!m_pSections) {
        MakeSections();
        Refresh();
    }
    if (m_pMemory)
        m_pMemory->SetFollowing(this, true);
    RefreshSuggestion();
}

void CEditorPane::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    if (m_pMemory)
        m_pMemory->SetFollowing(this, false);
}

bool CEditorPane::CommitPendingEdits()
{
    // The comment goes first, so it is kept even when the translation is refused; the result
    // speaks for the translation alone.
    CommitComment();
    // A text that cannot be stored keeps the pane, with one box that says why.
    return Commit(false);
}

void CEditorPane::RefreshSuggestion()
{
    if (!m_pSections)
        return;
    // A hidden pane counts as having nothing to show, and so does one whose memory has no entry or
    // lacks an original.
    const bool shows = m_pMemory && isVisible() && m_pMemory->GetState() != CMemoryCommands::State::NoEntry &&
                       m_pMemory->GetState() != CMemoryCommands::State::NeedsOriginal;
    const std::vector<memory::Suggestion>* suggestions = shows ? &m_pMemory->Suggestions() : nullptr;
    if (!suggestions || suggestions->empty()) {
        // An empty list means "no suggestions" only in the Ready state; in the others the line is
        // left blank, as the answer is not known yet.
        const bool none = shows && m_pMemory->GetState() == CMemoryCommands::State::Ready;
        m_pSuggestion->setText(
            none ? QStringLiteral("<span style=\"color:gray\">%1</span>").arg(texts::MemoryNoSuggestions())
                 : QString());
        m_pSuggestion->setToolTip({});
        m_pUseSuggestion->hide();
        return;
    }
    const memory::Suggestion& best = suggestions->front();
    const QString html = SuggestionHtml(best, m_pMemory->SuggestedMode(), QStringLiteral("&nbsp;&nbsp;"));
    m_pSuggestion->setText(texts::EditorPaneSuggestion(html));
    // A long one is cut at the pane's edge; the whole of it is in the tooltip.
    m_pSuggestion->setToolTip(html);
    m_pUseSuggestion->setVisible(true);
    // The button stays in sight but disabled when the best suggestion cannot be inserted.
    m_pUseSuggestion->setEnabled(best.Insertable());
}

// Puts the suggestion into the edit as if typed, without storing it: Commit does that later, and
// Restore can still undo it. It declines unless the user is at work here, with the focus in the
// translation or unsaved text in it, and declines bytes of another mode, which would be shown
// wrongly.
bool CEditorPane::TakeSuggestion(const std::string& bytes, entrytext::Mode mode)
{
    if (!m_bLoaded || mode != m_mode || !(m_pTranslation->hasFocus() || IsModified()))
        return false;
    m_pTranslation->setPlainText(ToQString(entrytext::ShownText(bytes, mode)));
    m_pTranslation->moveCursor(QTextCursor::End);
    return true;
}

// m_bLoaded is tested first because Refresh sets it only after the widgets exist.
bool CEditorPane::IsModified() const
{
    return m_bLoaded && m_pTranslation->toPlainText() != m_strStored;
}

// Stores the typed text and returns true when nothing is left unsaved, also when nothing had
// changed. On false the text stays in the edit; quiet only leaves out the message box.
bool CEditorPane::Commit(bool quiet)
{
    if (!IsModified())
        return true;
    CMyDoc* doc = m_pView->GetDocument();
    const GXT* gxt = m_pView->GetTableSet();
    // The table set can have changed since the entry was loaded, so its indices are checked again
    // before use.
    if (!doc || !gxt || m_nTable >= gxt->TableCount() || m_nEntry >= gxt->EntryCount(m_nTable))
        return false;
    const QString typed = m_pTranslation->toPlainText();
    const entrytext::Encoded file = entrytext::ToFileBytes(Utf16Of(typed), m_mode);
    if (const QString refusal = RefusalOf(file); !refusal.isEmpty()) {
        if (!quiet)
            AfxMessageBox(refusal, MB_ICONERROR);
        return false;
    }
    // What is typed is now what is stored; the document's word on the change shows it as stored.
    m_strStored = typed;
    // Copied because a Refresh set off by SetEntryText would overwrite the members, and
    // EditCommitted must name the entry that was written.
    const size_t table = m_nTable;
    const size_t entry = m_nEntry;
    doc->SetEntryText(table, entry, file.bytes);
    emit m_pView->EditCommitted(table, entry, EnlargedNote(file));
    return true;
}

void CEditorPane::Restore()
{
    if (!m_bLoaded)
        return;
    // Not done under m_bLoading, so OnTextChanged emits Typed for the restored text too.
    m_pTranslation->setPlainText(m_strStored);
    m_pTranslation->moveCursor(QTextCursor::End);
}

// n counts from 0, so Alt+1 is token 0. A number past the last token does nothing.
void CEditorPane::InsertToken(size_t n)
{
    if (n >= m_tokens.size() || !m_bLoaded)
        return;
    m_pTranslation->insertPlainText(QString::fromLatin1(m_tokens[n].data(), qsizetype(m_tokens[n].size())));
    m_pTranslation->setFocus();
}

void CEditorPane::CommitAndNext()
{
    if (!Commit())
        return;
    if (auto* workbench = m_pView->GetPart<CWorkbenchCommands>())
        workbench->GoToUntranslated(true);
    // The move to another entry runs Refresh through SelectedEntryChanged, so by now the edit is
    // meant for the new entry.
    m_pTranslation->setFocus();
}

void CEditorPane::Refresh()
{
    CMyDoc* doc = m_pView->GetDocument();
    const bool original = doc && doc->HasOriginal();
    if (original != m_bOriginalShown) {
        // Set before the signal, since a slot that shows the dock leads back into Refresh, which
        // must not emit it a second time.
        m_bOriginalShown = original;
        emit OriginalShown(original);
    }
    // Made for an original, or once the pane is shown (the dock may show it from the signal).
    if (!m_pSections) {
        if (!original && !isVisible())
            return;
        MakeSections();
    }
    const long entry = m_pView->GetSelectedEntry();
    const std::optional<size_t> table = m_pView->ShownTable();
    // The sign is tested before the cast, as a negative entry would turn into a huge index.
    const bool valid = table && entry >= 0 && size_t(entry) < m_pView->GetTableSet()->EntryCount(*table);
    const bool same = valid && m_bLoaded && m_nTable == *table && m_nEntry == size_t(entry);
    // Typed and not yet kept, the text goes with its entry before another is shown.
    if (!same && IsCommentModified())
        CommitComment();
    // Commit still works with the old table, entry and mode here, because the members are only
    // overwritten further down. A change of mode alone counts as well: the text was typed under
    // the old one and must be encoded with it.
    if (!same || m_mode != m_pView->ShownMode()) {
        if (IsModified() && m_pView->GetTableSet())
            Commit(true);
    } else if (IsModified()) {
        RefreshComment();
        return;  // the entry stays, and so does what is being typed into it
    }

    // Filling the edits fires textChanged; while this is set OnTextChanged updates the counter but
    // does not emit Typed. The old value comes back on every return.
    const QScopedValueRollback loading(m_bLoading, true);
    m_bLoaded = valid;
    m_pTranslation->setEnabled(valid);
    m_pComment->setEnabled(valid);
    if (!valid) {
        m_strStored.clear();
        m_strStoredComment.clear();
        m_pOriginal->clear();
        m_pTranslation->clear();
        m_pComment->clear();
        m_pCounter->clear();
        SetTokens({});
        return;
    }
    m_nTable = *table;
    m_nEntry = size_t(entry);
    m_mode = m_pView->ShownMode();
    const GXT& gxt = *m_pView->GetTableSet();
    const std::optional<std::string_view> originalText = doc->OriginalText(m_nTable, m_nEntry);
    m_bHasOriginalEntry = originalText.has_value();
    m_nOriginalBytes = originalText ? originalText->size() : 0;
    // The original is the game's own text: no subtitle mapping.
    const QString shownOriginal = originalText ? ToQString(entrytext::ShownText(*originalText, entrytext::Mode::Plain))
                                               : (original ? texts::NoOriginal() : QString());
    // Text that is already there is not set again, which would lose the selection and the scroll
    // position.
    if (m_pOriginal->toPlainText() != shownOriginal)
        m_pOriginal->setPlainText(shownOriginal);
    // Each token is offered once, at its first place: an original with tokens A, B, A gives A and
    // B, so Alt+2 inserts B.
    std::vector<std::string> tokens;
    if (originalText)
        for (const entrytext::Token& token : entrytext::ParseTokens(*originalText).tokens)
            if (std::find(tokens.begin(), tokens.end(), token.text) == tokens.end())
                tokens.emplace_back(token.text);
    SetTokens(tokens);

    m_strStored = ToQString(entrytext::ShownText(gxt.Text(m_nTable, m_nEntry), m_mode));
    if (m_pTranslation->toPlainText() != m_strStored) {
        m_pTranslation->setPlainText(m_strStored);
        m_pTranslation->moveCursor(QTextCursor::End);
    }
    RefreshComment();
    // Called directly because an unchanged text fires no signal, while the original's length or
    // the mode may have changed the count.
    OnTextChanged();
}

void CEditorPane::RefreshComment()
{
    // What is being typed stays until it is kept or put back.
    if (!m_bLoaded || IsCommentModified())
        return;
    m_strStoredComment = CommentText(m_pView->GetDocument()->Comment(m_nTable, m_nEntry));
    if (m_pComment->toPlainText() != m_strStoredComment)
        m_pComment->setPlainText(m_strStoredComment);
}

bool CEditorPane::IsCommentModified() const
{
    return m_bLoaded && m_pComment->toPlainText() != m_strStoredComment;
}

void CEditorPane::CommitComment()
{
    CMyDoc* doc = m_pView->GetDocument();
    const GXT* gxt = m_pView->GetTableSet();
    if (!IsCommentModified() || !doc || !gxt || m_nTable >= gxt->TableCount() || m_nEntry >= gxt->EntryCount(m_nTable))
        return;
    // Kept as typed: a comment read with bytes that are not UTF-8 changes only when edited.
    m_strStoredComment = m_pComment->toPlainText();
    // The stored copy is updated first, so a RefreshComment during this call finds nothing
    // unsaved. toStdString gives UTF-8, which CommentText reads back.
    doc->SetEntryComment(m_nTable, m_nEntry, m_strStoredComment.toStdString());
}

void CEditorPane::SetTokens(const std::vector<std::string>& tokens)
{
    // Also taken for an empty list at the start, which is why MakeSections hides the area itself.
    if (tokens == m_tokens)
        return;
    m_tokens = tokens;
    // Deleting a button also takes it out of the row's layout, so the new ones can start again at
    // index 0.
    for (QToolButton* button : m_tokenButtons)
        delete button;
    m_tokenButtons.clear();
    auto* row = static_cast<QHBoxLayout*>(m_pTokenRow->layout());
    for (size_t i = 0; i < m_tokens.size(); ++i) {
        auto* button = new QToolButton(m_pTokenRow);
        const QString token = QString::fromLatin1(m_tokens[i].data(), qsizetype(m_tokens[i].size()));
        button->setText(token);
        // The tooltip gets the number of the Alt key, 1 for the first token and 9 for the ninth; 0
        // stands for no key.
        button->setToolTip(texts::InsertToken(token, i < kNumberedTokens ? int(i + 1) : 0));
        button->setFocusPolicy(Qt::NoFocus);
        // Holds the index and not the text, which works because the buttons are rebuilt whenever
        // m_tokens changes.
        connect(button, &QToolButton::clicked, this, [this, i] { InsertToken(i); });
        row->insertWidget(int(i), button);
        m_tokenButtons.push_back(button);
    }
    int height = 0;
    for (QToolButton* button : m_tokenButtons) {
        // A button not yet shown has not taken on its style, and its size hint could be too small
        // without this.
        button->ensurePolished();
        height = std::max(height, button->sizeHint().height());
    }
    // Room for the scroll bar that a long row of tokens brings.
    m_pTokenArea->setFixedHeight(height + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2);
    m_pTokenArea->setVisible(!m_tokens.empty());
}

// Encodes the whole text after each change, so the counter gives the bytes the file would store
// and not the characters typed. A text that cannot be stored counts as 0 and is not passed on
// through Typed.
void CEditorPane::OnTextChanged()
{
    if (!m_bLoaded) {
        m_pCounter->clear();
        return;
    }
    const entrytext::Encoded file = entrytext::ToFileBytes(Utf16Of(m_pTranslation->toPlainText()), m_mode);
    const size_t bytes = file.ok() ? file.bytes.size() : 0;
    m_pCounter->setText(m_bHasOriginalEntry ? texts::TextBytes(bytes, m_nOriginalBytes) : texts::TextBytesAlone(bytes));
    if (file.ok() && !m_bLoading)
        emit Typed(file.bytes, m_mode);
}

// Qt sends ShortcutOverride before KeyPress. Accepting it claims the key for the edit, and the
// work is done when the KeyPress follows.
bool CEditorPane::FilterComment(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        // Enter on the number pad carries KeypadModifier, which would make the comparisons below
        // fail.
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        const bool keep = IsEnter(key->key()) && mods == Qt::ControlModifier;
        const bool restore = key->key() == Qt::Key_Escape && mods == Qt::NoModifier;
        // Enter is the comment's own line break, before any shortcut of the window's.
        const bool enter = IsEnter(key->key()) && (mods == Qt::NoModifier || mods == Qt::ShiftModifier);
        if (event->type() == QEvent::ShortcutOverride) {
            if (keep || restore || enter)
                event->accept();
            return false;
        }
        if (enter) {
            m_pComment->insertPlainText(QStringLiteral("\n"));
            return true;
        }
        if (keep) {
            CommitComment();
            // The focus may leave the comment here and bring a FocusOut, whose CommitComment then
            // finds nothing left to store.
            m_pTranslation->setFocus();
            return true;
        }
        if (restore) {
            m_pComment->setPlainText(m_strStoredComment);
            m_pComment->moveCursor(QTextCursor::End);
            return true;
        }
        return false;
    }
    case QEvent::FocusOut:
        CommitComment();
        // Not consumed, as the edit must handle the loss of focus itself, for instance to stop its
        // cursor.
        return false;
    default:
        return false;
    }
}

bool CEditorPane::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pComment)
        return FilterComment(event);
    if (watched != m_pTranslation)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        // The digit keys have consecutive codes, so Alt+3 gives index 2. The key is used up even
        // when there is no such token.
        const bool alt = mods == Qt::AltModifier && key->key() >= Qt::Key_1 && key->key() <= Qt::Key_9;
        const bool ours = (IsEnter(key->key()) &&
                           (mods == Qt::NoModifier || mods == Qt::ShiftModifier || mods == Qt::ControlModifier)) ||
                          (key->key() == Qt::Key_Escape && mods == Qt::NoModifier) || alt;
        if (event->type() == QEvent::ShortcutOverride) {
            // These keys are the editor's, before any shortcut of the window's.
            if (ours)
                event->accept();
            return false;
        }
        if (alt) {
            InsertToken(size_t(key->key() - Qt::Key_1));
            return true;
        }
        if (IsEnter(key->key()) && ours) {
            // Shift+Enter inserts the token ~n~ and no real line break, Ctrl+Enter stores and goes
            // on to the next untranslated entry, and Enter alone stores and stays.
            if (mods == Qt::ShiftModifier)
                m_pTranslation->insertPlainText(QStringLiteral("~n~"));
            else if (mods == Qt::ControlModifier)
                CommitAndNext();
            else
                Commit();
            return true;
        }
        // Enter and Alt with a digit have returned above, so this is Escape.
        if (ours) {
            Restore();
            return true;
        }
        // In the subtitle mode what is typed is made half-width as it comes.
        if (m_mode == entrytext::Mode::Subtitle && !key->text().isEmpty()) {
            const entrytext::HalfWidthText half = entrytext::ToHalfWidth(Utf16Of(key->text()), 0);
            // When the conversion changes nothing, the key goes on to the edit, which inserts it
            // in its own way.
            if (half.text != Utf16Of(key->text())) {
                m_pTranslation->insertPlainText(ToQString(half.text));
                return true;
            }
        }
        return false;
    }
    case QEvent::InputMethod: {
        auto* im = static_cast<QInputMethodEvent*>(event);
        // Events that only update the text being composed have no commit string and pass
        // untouched.
        if (m_mode != entrytext::Mode::Subtitle || im->commitString().isEmpty())
            return false;
        const entrytext::HalfWidthText half = entrytext::ToHalfWidth(Utf16Of(im->commitString()), 0);
        if (half.text == Utf16Of(im->commitString()))
            return false;
        // The preedit text, its attributes and the replaced range are carried over; only the
        // committed text differs.
        QInputMethodEvent converted(im->preeditString(), im->attributes());
        converted.setCommitString(ToQString(half.text), im->replacementStart(), im->replacementLength());
        // The copy comes through this filter again and passes because its text equals its own
        // conversion. This needs ToHalfWidth to leave its own output unchanged, or the call would
        // repeat without end.
        QCoreApplication::sendEvent(watched, &converted);
        return true;
    }
    case QEvent::FocusOut:
        // As the list's editor does when it loses the focus: kept if it can be, else it stays.
        Commit(true);
        return false;
    default:
        return false;
    }
}
