// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// A file in a charset other than UTF-8 made UTF-8, for the readers: ICU's converters
// where the build has ICU, else UTF-8 alone.
namespace exchange {

struct CharsetResult {
    bool ok = false;
    std::string text;         // the file in UTF-8, when ok
    size_t bad = 0;           // when not ok and known: the offset of the first byte that is not of the charset
    bool known = false;       // the charset can be read at all
    std::string unavailable;  // when not ok and not empty: why the build's converters could not be loaded
};

// bytes in charset (a name as a PO header gives it: "EUC-JP", "Shift_JIS", "CP932",
// "ISO-8859-1" ...) as UTF-8. Every byte sequence that is not of the charset refuses the
// file (no substitution), and a line break stays one, so lines keep their numbers.
CharsetResult CharsetToUtf8(std::string_view bytes, std::string_view charset);

// Whether the build converts any charset but UTF-8.
bool ConvertsCharsets();

}  // namespace exchange
