// SPDX-License-Identifier: MIT

#pragma once

#include <QColor>
#include <QString>

#include <string_view>
#include <vector>

#include "text/shown.h"

// A text cut into what the game draws: runs of text in the colour in effect, line
// breaks (~n~), key labels (~k~~NAME~) and number slots (~1~). Other tokens are kept
// as written, to be drawn apart; a lone '~' is text.
struct PreviewRun {
    enum Kind { Text, LineBreak, KeyLabel, NumberSlot, OtherToken };
    Kind kind;
    QString text;   // Text: the characters; KeyLabel: the key's name; OtherToken: as written
    QColor colour;  // Text, NumberSlot: the colour in effect

    bool operator==(const PreviewRun&) const = default;
};

// The colour a text starts in, which ~s~ and ~w~ go back to.
QColor PreviewDefaultColour();

// file: the file's bytes; mode: how their characters show (katakana in the subtitle mode).
std::vector<PreviewRun> PreviewRuns(std::string_view file, entrytext::Mode mode);
