// SPDX-License-Identifier: MIT

#include "view/previewruns.h"

#include <string>

#include "text/tokens.h"
#include "view/displaytext.h"

namespace {

// The game's colours, near enough to tell them apart on a dark scene.
QColor TokenColour(char letter, const QColor& current)
{
    switch (letter) {
    case 'r':
    case 'R':
        return {196, 40, 40};
    case 'g':
    case 'G':
        return {60, 150, 60};
    case 'b':
    case 'B':
        return {70, 90, 190};
    case 'p':
    case 'P':
        return {168, 110, 252};
    case 'y':
    case 'Y':
        return {226, 192, 99};
    case 'w':
    case 'W':
    case 's':
    case 'S':
        return PreviewDefaultColour();
    case 'l':
    case 'L':
        return {0, 0, 0};
    case 'h':
    case 'H':
        // Depends on the colour in effect, so a second ~h~ brightens the first one's result again.
        return current.lighter(140);
    default:
        // An invalid colour tells PreviewRuns that the letter is no colour token.
        return {};
    }
}

}  // namespace

QColor PreviewDefaultColour()
{
    return {225, 225, 225};
}

std::vector<PreviewRun> PreviewRuns(std::string_view file, entrytext::Mode mode)
{
    // The mapping keeps every byte in its place, so the tokens found in the file's
    // bytes cut the shown bytes at the same offsets.
    std::string shown;
    entrytext::ToShownBytes(file, mode, shown);
    const entrytext::TokenList tokens = entrytext::ParseTokens(file);

    std::vector<PreviewRun> runs;
    QColor colour = PreviewDefaultColour();
    // Adds the shown bytes from "from" up to, not including, "to". Tokens that touch leave an
    // empty range, which makes no run.
    auto text = [&](size_t from, size_t to) {
        if (from >= to)
            return;
        const QString part = ToQString(entrytext::DecodeShown(std::string_view(shown).substr(from, to - from)));
        // Text goes on in the last run while the colour is the same: "a~s~b" in the default colour
        // gives the one run "ab".
        if (!runs.empty() && runs.back().kind == PreviewRun::Text && runs.back().colour == colour)
            runs.back().text += part;
        else
            runs.push_back({PreviewRun::Text, part, colour});
    };
    size_t at = 0;
    for (const entrytext::Token& token : tokens.tokens) {
        text(at, token.pos);
        at = token.pos + token.text.size();
        const std::string_view inner = token.text.substr(1, token.text.size() - 2);
        if (entrytext::CountedAs(token) == "~n~") {
            runs.push_back({PreviewRun::LineBreak, {}, {}});
        } else if (token.text.size() >= 6 && token.text.substr(0, 4) == "~k~~") {
            // For "~k~~NAME~", 9 bytes long, this takes 4 bytes from offset 4: "NAME". The size
            // test before it ensures a name of at least one byte.
            const std::string_view name = token.text.substr(4, token.text.size() - 5);
            runs.push_back({PreviewRun::KeyLabel, ToQString(entrytext::DecodeShown(name)), {}});
        } else if (inner == "1") {
            runs.push_back({PreviewRun::NumberSlot, {}, colour});
        } else if (const QColor next = inner.size() == 1 ? TokenColour(inner[0], colour) : QColor(); next.isValid()) {
            // A colour token makes no run; it only changes the colour of the text and number slots
            // after it.
            colour = next;
        } else {
            // Single letters without a colour end up here too.
            runs.push_back({PreviewRun::OtherToken, ToQString(entrytext::DecodeShown(token.text)), {}});
        }
    }
    // The text after the last token, or all of it when there are no tokens.
    text(at, shown.size());
    return runs;
}
