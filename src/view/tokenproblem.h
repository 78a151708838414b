// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

namespace entrytext {
class TokenChecker;
}

// The user's words for what a token check found: "トークンが原文と一致しません:
// ~r~ が足りません", each token once with its count. againstOriginal: the text had an
// original to be compared with (else only its own faults were looked for).
QString TokenProblemText(const entrytext::TokenChecker& checker, bool againstOriginal);
