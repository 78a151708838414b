#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The display codec: text bytes to Unicode and back through code page 932, lossless
// for every byte string. Bytes that code page 932 does not decode, or that would not
// come back as themselves, are carried as private-use characters (0x80 as U+0080,
// 0xA0 as U+F8F0, 0xFD..0xFF as U+F8F1..U+F8F3, any other byte b as U+F700 + b).
namespace cp932 {

// Decodes bytes to UTF-16. Encode(Decode(b)) == b for every byte string b.
std::u16string Decode(std::string_view bytes);

struct EncodeResult {
    bool ok = true;
    std::string bytes;       // the encoded text when ok
    size_t badIndex = 0;     // when not ok: index in the input of the first character code page 932 cannot hold
    char32_t badChar = 0;    // and that character
};

// Encodes UTF-16 to code page 932 bytes, refusing (not guessing) any character it cannot hold.
EncodeResult Encode(std::u16string_view text);

}  // namespace cp932
