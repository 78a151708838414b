// SPDX-License-Identifier: MIT

#include "view/previewpane.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "doc/mydoc.h"
#include "resources/strings.h"
#include "view/myview.h"

namespace {

constexpr int kMargin = 8;
// Plain text counts this padding too: the line height and the baseline of the letters both include
// it, so text and boxes share one line.
constexpr int kBoxPadding = 3;  // inside a key label or a number slot
const QColor kScene(32, 36, 40);

// What one run takes on a line; text runs are laid out a piece at a time.
struct Piece {
    const PreviewRun* run;
    QString text;
    int width;
};

}  // namespace

CPreviewCanvas::CPreviewCanvas(QWidget* parent) : QWidget(parent)
{
    // Set on the widget, not just on the painter, because sizeHint and paintEvent measure with
    // font() and must agree with what is drawn.
    QFont font(QStringLiteral("IPAGothic"));
    font.setPointSize(12);
    font.setBold(true);
    setFont(font);
    // With a font height of 16 this is 2 * 16 + 2 * 8 = 48 pixels.
    setMinimumHeight(QFontMetrics(font).height() * 2 + 2 * kMargin);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void CPreviewCanvas::SetRuns(std::vector<PreviewRun> runs)
{
    // Equal runs cause no repaint, so the pane may call this on every refresh.
    if (runs == m_runs)
        return;
    m_runs = std::move(runs);
    update();
}

QSize CPreviewCanvas::sizeHint() const
{
    return {320, QFontMetrics(font()).height() * 3 + 2 * kMargin};
}

// The layout is worked out afresh at each paint and nothing of it is kept, so a new width needs no
// handling of its own. Lines below the widget's bottom edge are not seen.
void CPreviewCanvas::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), kScene);
    const QFontMetrics metrics(font());
    const int lineHeight = metrics.height() + 2 * kBoxPadding;
    const int right = width() - kMargin;
    int x = kMargin;
    int y = kMargin;

    // Moves the pen that box and the text loop below share through x and y. Two line breaks in a
    // row therefore leave an empty line.
    const auto newLine = [&] {
        x = kMargin;
        y += lineHeight;
    };
    const auto box = [&](const QString& label, const QColor& text, const QColor& frame, bool dashed) {
        const int w = metrics.horizontalAdvance(label) + 2 * kBoxPadding;
        // At a width of 200 the limit is 192: a box 40 wide at x = 160 would end at 200 and goes
        // to the next line. At the start of a line it stays where it is, however wide, since
        // another line would give it no more room.
        if (x + w > right && x > kMargin)
            newLine();
        // One pixel is left free above and below, so that the boxes of neighbouring lines do not
        // touch.
        const QRect r(x, y + 1, w, lineHeight - 2);
        QPen pen(frame);
        pen.setStyle(dashed ? Qt::DashLine : Qt::SolidLine);
        painter.setPen(pen);
        painter.setBrush(dashed ? Qt::NoBrush : QBrush(QColor(60, 64, 70)));
        painter.drawRoundedRect(r, 3, 3);
        painter.setPen(text);
        painter.drawText(r, Qt::AlignCenter, label);
        x += w + 2;
    };

    for (const PreviewRun& run : m_runs) {
        switch (run.kind) {
        case PreviewRun::LineBreak:
            newLine();
            break;
        case PreviewRun::KeyLabel:
            box(run.text, Qt::white, QColor(200, 200, 200), false);
            break;
        case PreviewRun::NumberSlot:
            // A number slot's run carries no text, so a fixed sample fills the box.
            box(QStringLiteral("123"), run.colour, run.colour, true);
            break;
        case PreviewRun::OtherToken:
            box(run.text, QColor(150, 150, 150), QColor(110, 110, 110), true);
            break;
        case PreviewRun::Text: {
            // A word at a time, so that a line breaks between words where it can, and
            // inside a word that is wider than the line.
            qsizetype start = 0;
            while (start < run.text.size()) {
                qsizetype end = run.text.indexOf(u' ', start);
                // The space stays with the word before it: "ab cd" gives "ab " and "cd". Its width
                // counts when the word is fitted. Without a further space the rest of the run is
                // the last word.
                end = end < 0 ? run.text.size() : end + 1;
                QString word = run.text.mid(start, end - start);
                start = end;
                while (!word.isEmpty()) {
                    int w = metrics.horizontalAdvance(word);
                    // After the new line x is kMargin, so the second try cannot come here again
                    // and the loop goes on.
                    if (x + w > right && x > kMargin) {
                        newLine();
                        continue;
                    }
                    qsizetype fits = word.size();
                    // Shortens only a word that is too wide at the start of a line. At least one
                    // character is kept, so each pass uses up some of the word and the loop ends
                    // even in a very narrow pane.
                    while (fits > 1 && x + w > right) {
                        --fits;
                        w = metrics.horizontalAdvance(word.left(fits));
                    }
                    const QString part = word.left(fits);
                    // The game's letters have a dark edge that keeps them readable on any colour.
                    painter.setPen(QColor(0, 0, 0, 200));
                    // Drawn before the letters, one pixel right and down, or it would cover them.
                    // The y given to drawText is the baseline, hence the ascent.
                    painter.drawText(x + 1, y + kBoxPadding + metrics.ascent() + 1, part);
                    painter.setPen(run.colour);
                    painter.drawText(x, y + kBoxPadding + metrics.ascent(), part);
                    x += w;
                    word = word.mid(fits);
                    // Only a cut word starts a new line here. After a whole one x stays behind it,
                    // where the next run goes on.
                    if (!word.isEmpty())
                        newLine();
                }
            }
            break;
        }
        }
    }
}

CPreviewPane::CPreviewPane(CMyView* view, QWidget* parent)
    : QWidget(parent), m_pView(view), m_pTranslation(new CPreviewCanvas(this)), m_pOriginal(new CPreviewCanvas(this)),
      m_pOriginalSide(new QWidget(this))
{
    setObjectName(QStringLiteral("previewPane"));
    m_pTranslation->setObjectName(QStringLiteral("previewTranslation"));
    m_pOriginal->setObjectName(QStringLiteral("previewOriginal"));

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* translationSide = new QWidget(this);
    auto* left = new QVBoxLayout(translationSide);
    left->setContentsMargins(0, 0, 0, 0);
    left->addWidget(new QLabel(texts::PreviewTranslation(), translationSide));
    left->addWidget(m_pTranslation, 1);
    // The label and the canvas share one widget, so Refresh hides both with a single call.
    auto* right = new QVBoxLayout(m_pOriginalSide);
    right->setContentsMargins(0, 0, 0, 0);
    right->addWidget(new QLabel(texts::PreviewOriginal(), m_pOriginalSide));
    right->addWidget(m_pOriginal, 1);
    layout->addWidget(translationSide, 0, 0);
    layout->addWidget(m_pOriginalSide, 0, 1);

    connect(view, &CMyView::SelectedEntryChanged, this, &CPreviewPane::Refresh);
    // The signal tells only of later changes; this shows what is selected already.
    Refresh();
}

void CPreviewPane::ShowTyped(const std::string& fileBytes, entrytext::Mode mode)
{
    m_pTranslation->SetRuns(PreviewRuns(fileBytes, mode));
}

void CPreviewPane::Refresh()
{
    const CMyDoc* doc = m_pView->GetDocument();
    const long entry = m_pView->GetSelectedEntry();
    const std::optional<size_t> table = m_pView->ShownTable();
    const bool original = doc && doc->HasOriginal();
    // Done before the early return below, so that the original's side follows the document even
    // with no entry selected.
    m_pOriginalSide->setVisible(original);
    // The sign is tested before the cast, which would turn -1 into a huge index. Both canvases are
    // emptied, or the last entry's text would stay on show.
    if (!table || entry < 0 || size_t(entry) >= m_pView->GetTableSet()->EntryCount(*table)) {
        m_pTranslation->SetRuns({});
        m_pOriginal->SetRuns({});
        return;
    }
    m_pTranslation->SetRuns(PreviewRuns(m_pView->GetTableSet()->Text(*table, size_t(entry)), m_pView->ShownMode()));
    // The original is the game's own text: no subtitle mapping.
    const std::optional<std::string_view> text = doc->OriginalText(*table, size_t(entry));
    // An entry without a counterpart in the original leaves that canvas empty, though its side
    // stays visible.
    m_pOriginal->SetRuns(text ? PreviewRuns(*text, entrytext::Mode::Plain) : std::vector<PreviewRun>{});
}
