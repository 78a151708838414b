// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

#include <cstddef>

class CMyDoc;
namespace entrytext {
class TokenChecker;
}

// The user's words for what a token check found: "トークンが原文と一致しません:
// ~r~ が足りません", each token once with its count. againstOriginal: the text had an
// original to be compared with (else only its own faults were looked for).
QString TokenProblemText(const entrytext::TokenChecker& checker, bool againstOriginal);

// The user's words for an entry translated otherwise than another of its original
// ("同じ原文の MAIN $00000002 と訳が違います", the key's name where it is known); empty
// for one that is consistent.
QString InconsistencyText(const CMyDoc& doc, size_t table, size_t entry);
