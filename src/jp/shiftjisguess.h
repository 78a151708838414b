// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>
#include <string_view>

namespace cp932 {

// Tells a file whose texts are Shift_JIS (code page 932) Japanese from one in the
// game's subtitle codes, which use no byte from 0xB0 up: the file looks like
// Shift_JIS when at least one text in twenty holds a double-byte character with a
// byte of 0xB0 or above, and every such byte of every text belongs to one.
class ShiftJisGuess {
public:
    void Add(std::string_view text);
    bool Likely() const;

private:
    size_t m_texts = 0;
    size_t m_withPairs = 0;  // texts with a double-byte character that has a byte from 0xB0 up
    bool m_stray = false;    // a byte from 0xB0 up outside any double-byte character
};

}  // namespace cp932
