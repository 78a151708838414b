// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

#include "text/shown.h"

// Why a typed text cannot be stored, naming each character once: one that code page 932
// cannot hold, and in the subtitle mode a full-width one. Empty when it can be stored.
// Nothing is stored as a guess: the in-place editor and the editor pane keep the text.
QString TypedRefusal(const entrytext::Encoded& typed);
