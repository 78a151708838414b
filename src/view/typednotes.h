// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

#include "text/typed.h"

// What the user is told of a typed text: the same words wherever it was typed (the
// list's editor, a replace text, a pane).

// Why a typed text cannot be stored, naming its characters; empty when it can.
QString RefusalOf(const entrytext::Encoded& typed);

// Which small kana a stored text had made large ("字幕にない小さい文字を大きい文字に
// しました: ｨ→ｲ"); empty when none.
QString EnlargedNote(const entrytext::Encoded& typed);
