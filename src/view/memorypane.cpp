// SPDX-License-Identifier: MIT

#include "view/memorypane.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "memory/similarity.h"
#include "resources/strings.h"
#include "view/displaytext.h"
#include "view/memorycommands.h"
#include "view/myview.h"
#include "view/suggestionrules.h"

namespace {

// Shows the suggestions held by the memory commands as a note above a fixed set of rich-text
// labels. The commands announce a change, Refresh reads their state and list, and RowHtml builds
// each row with SuggestionHtml and MarkedOriginal. Showing and hiding the pane turn following on
// and off; a change that comes while it is hidden is not drawn until showEvent refreshes.
QString Escaped(std::u32string_view text)
{
    return QString::fromUcs4(text.data(), qsizetype(text.size())).toHtmlEscaped();
}

// The original of a suggestion, what differs from the entry's own original marked.
QString MarkedOriginal(const std::string& original, const std::string& entryOriginal)
{
    const std::u32string text = memory::CodePoints(original);
    QString html;
    size_t at = 0;
    // Runs count code points, not bytes, and must come in order without overlap, or begin - at
    // would wrap around. A run from 3 to 5 in a text of 10 gives 0 to 3 plain, 3 to 5 marked and
    // the rest from 5 as the tail.
    for (const auto& [begin, end] : DifferingRuns(text, memory::CodePoints(entryOriginal))) {
        html += Escaped(std::u32string_view(text).substr(at, begin - at));
        html += QStringLiteral("<span style=\"background-color:#ffd27f\">") +
                Escaped(std::u32string_view(text).substr(begin, end - begin)) + QStringLiteral("</span>");
        at = end;
    }
    return html + Escaped(std::u32string_view(text).substr(at));
}

QString RowHtml(size_t index, const memory::Suggestion& s, const std::string& entryOriginal, entrytext::Mode mode)
{
    // The number follows the row, not the count of insertable ones: when the second row has no
    // key, the third is still Ctrl+3.
    const QString key = s.Insertable() ? QStringLiteral("Ctrl+%1").arg(index + 1) : QStringLiteral("—");
    QString origin = QString::fromStdString(s.unit.origin.file).toHtmlEscaped();
    if (!s.unit.origin.table.empty())
        origin += QStringLiteral(" ") + QString::fromStdString(s.unit.origin.table + ' ' + s.unit.origin.key);
    QString html = QStringLiteral("<b>%1</b>&nbsp;&nbsp;").arg(key) + SuggestionHtml(s, mode, QStringLiteral("<br>"));
    // Both values go in with one arg call, so a "%2" inside the original is not taken for a
    // placeholder.
    html += QStringLiteral("<br><span style=\"color:#555\">%1&nbsp;&nbsp;(%2)</span>")
                .arg(MarkedOriginal(s.unit.original, entryOriginal), origin);
    return html;
}

}  // namespace

QString SuggestionHtml(const memory::Suggestion& s, entrytext::Mode mode, const QString& beforeNote)
{
    // An insertable suggestion is shown from its bytes as the mode reads them; any other falls
    // back to the unit's own target.
    const QString target = s.Insertable() ? ToQString(entrytext::ShownText(s.bytes, mode)).toHtmlEscaped()
                                          : QString::fromStdString(s.unit.target).toHtmlEscaped();
    // Only %1 is replaced; the percent sign after it is text, so a score of 87 reads 87%.
    QString html = QStringLiteral("<b>%1%</b>&nbsp;&nbsp;").arg(s.score);
    html += s.Insertable() ? target : QStringLiteral("<span style=\"color:gray\">%1</span>").arg(target);
    if (!s.Insertable())
        html += beforeNote + QStringLiteral("<span style=\"color:#b00000\">%1</span>")
                                 .arg(texts::SuggestionNotStorable(Escaped(s.unstorable)));
    return html;
}

CMemoryPane::CMemoryPane(CMyView* view, QWidget* parent)
    : QWidget(parent), m_pCommands(view->GetPart<CMemoryCommands>()), m_pNote(new QLabel(this))
{
    auto* inner = new QWidget;
    auto* rows = new QVBoxLayout(inner);
    // The layout moves the note from the pane into inner, so it scrolls with the rows.
    rows->addWidget(m_pNote);
    m_pNote->setWordWrap(true);
    // The labels are made once, up to the lookup's limit; Refresh only fills, shows or hides them.
    for (size_t i = 0; i < memory::TranslationMemory::kDefaultLimit; ++i) {
        auto* row = new QLabel(inner);
        row->setTextFormat(Qt::RichText);
        row->setWordWrap(true);
        row->setTextInteractionFlags(Qt::TextSelectableByMouse);
        row->hide();
        rows->addWidget(row);
        m_rows.push_back(row);
    }
    rows->addStretch(1);
    auto* scroll = new QScrollArea(this);
    // The scroll area takes ownership of inner, which was made without a parent.
    scroll->setWidget(inner);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // With characters averaging 9 pixels the hint is 396 wide and the minimum 264.
    scroll->setMinimumWidth(sizeHint().width() * 2 / 3);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    connect(m_pCommands, &CMemoryCommands::SuggestionsChanged, this, [this] {
        if (isVisible())
            Refresh();
    });
    Refresh();
}

// Wide enough for a subtitle line and its original side by side with the list.
QSize CMemoryPane::sizeHint() const
{
    return {fontMetrics().averageCharWidth() * 44, fontMetrics().height() * 16};
}

void CMemoryPane::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Following starts before the refresh, so the rows drawn reflect whatever state that leaves.
    m_pCommands->SetFollowing(this, true);
    Refresh();
}

void CMemoryPane::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    m_pCommands->SetFollowing(this, false);
}

void CMemoryPane::Refresh()
{
    const auto& suggestions = m_pCommands->Suggestions();
    QString note;
    switch (m_pCommands->GetState()) {
    case CMemoryCommands::State::NoEntry:
        break;
    case CMemoryCommands::State::NeedsOriginal:
        note = texts::MemoryNeedsOriginal();
        break;
    case CMemoryCommands::State::Looking:
    case CMemoryCommands::State::Ready:
        // An off memory is told in either state, but "nothing found" waits for Ready, as an empty
        // list while Looking proves nothing yet.
        if (m_pCommands->MemoryOff())
            note = texts::MemoryOff();
        else if (suggestions.empty() && m_pCommands->GetState() == CMemoryCommands::State::Ready)
            note = texts::MemoryNoSuggestions();
        break;
    }
    m_pNote->setText(note);
    m_pNote->setVisible(!note.isEmpty());
    for (size_t i = 0; i < m_rows.size(); ++i) {
        m_rows[i]->setVisible(i < suggestions.size());
        // The original and mode are those the commands keep for this list, so the marking fits the
        // suggestions shown. Rows past the end are hidden and keep their old text.
        if (i < suggestions.size())
            m_rows[i]->setText(RowHtml(i, suggestions[i], m_pCommands->SuggestedFor(), m_pCommands->SuggestedMode()));
    }
}
