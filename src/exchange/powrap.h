// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// Where gettext's tools (msgcat, msgmerge, and the editors that follow them) break a
// PO string's line: the Unicode line-breaking rules as their library has them, in
// columns of UTF-8 (East Asian wide characters two, half-width katakana one), never
// inside an escape nor before the "\n" that ends a piece, each line at most the page
// width with its quotes.
namespace exchange {

// gettext's default page width, quotes included.
constexpr size_t kPoPageWidth = 79;

// Whether one piece of a string as written between quotes (its escapes written out; a
// piece ends after a "\n" or at the string's end), whose opening quote is at column
// startColumn - 1, fits on its line: at most one pass over its bytes, none for most.
bool FitsOnPoLine(std::string_view escaped, size_t startColumn);

// Where to start new lines in such a piece: the offsets into escaped, in order,
// replacing the contents of breaks (none when it fits), the first `most` of them;
// whether there is any.
bool FindPoBreaks(std::string_view escaped, size_t startColumn, std::vector<size_t>& breaks, size_t most = SIZE_MAX);

}  // namespace exchange
