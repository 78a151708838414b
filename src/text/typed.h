// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "text/shown.h"

// A text as the user gives it (typed, pasted, a find or replace text, a translation read
// from a file) made the bytes the file stores, the same way wherever it comes from. In
// the plain mode that is code page 932 through the lossless codec. In the subtitle mode
// full-width forms become half-width ones, the small kana that the game cannot draw
// become large ones, and what has no game code of its own is refused, never stored as
// a code the game draws as another character. ASCII is stored as it is, also the marks
// that the game draws as kana.
namespace entrytext {

// A character of a typed text and where it starts: in UTF-16 units for a UTF-16 text,
// a byte offset for UTF-8.
struct CharAt {
    size_t index;
    char32_t ch;  // a whole code point, also for a surrogate pair

    bool operator==(const CharAt&) const = default;
};

// A small kana stored as its large form: as given (its half-width form where it has
// one) and as stored.
struct Enlarged {
    char32_t from;
    char32_t to;

    bool operator==(const Enlarged&) const = default;
};

// A typed text made bytes, and what of it cannot be stored as given.
struct Encoded {
    std::string bytes;  // empty unless ok()
    // Characters code page 932 cannot hold at all, in text order.
    std::vector<CharAt> unstorable;
    // Subtitle mode: characters code page 932 holds but the game has no code for
    // (kanji, full-width signs, ｢｣･, ～), in text order.
    std::vector<CharAt> noCode;
    // Subtitle mode: each small kana made large, once, in text order.
    std::vector<Enlarged> enlarged;

    bool ok() const { return unstorable.empty() && noCode.empty(); }
    // Every character refused, in text order.
    std::vector<CharAt> Refused() const;
};

// A typed text to the bytes the file stores.
Encoded ToFileBytes(std::u16string_view text, Mode mode);

// The same for UTF-8, as translation files hold it, into out (whose buffers are reused:
// a million texts convert without a string each). A byte that is not part of valid
// UTF-8 reads as U+FFFD, which cannot be stored.
void Utf8ToFileBytes(std::string_view utf8, Mode mode, Encoded& out);

// The same conversion stopped short of the subtitle mapping: the shown bytes a find
// text looks for and a replace text puts in (ShownToFileBytes stores them).
Encoded EncodeShown(std::u16string_view text, Mode mode);

}  // namespace entrytext
