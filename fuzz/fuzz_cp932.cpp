// SPDX-License-Identifier: MIT
// The display codec both ways. The input read as bytes must decode and encode back
// to the same bytes; read as UTF-16 it must encode without a crash, and what the
// encoder takes must decode back, where it refuses it must name the first
// character it cannot hold.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "check.h"
#include "jp/cp932codec.h"

namespace {

bool IsLeadCarrier(char16_t c)
{
    const unsigned byte = c - 0xF700u;
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

void BytesRoundTrip(std::string_view bytes)
{
    const std::u16string text = cp932::Decode(bytes);
    Check(text.size() <= bytes.size(), "no more characters than bytes");
    const cp932::EncodeResult back = cp932::Encode(text);
    const size_t zero = bytes.find('\0');
    if (zero == std::string_view::npos) {
        Check(back.ok && back.bytes == bytes, "bytes decode and encode back as they were");
    } else {
        // A zero byte is its own character, which no text holds.
        Check(!back.ok && back.badChar == 0 && text[back.badIndex] == u'\0', "a zero byte is refused");
        Check(cp932::Encode(text.substr(0, back.badIndex)).bytes == bytes.substr(0, zero),
              "the bytes before a zero come back");
    }
}

void TextRoundTrip(std::u16string_view text)
{
    const cp932::EncodeResult r = cp932::Encode(text);
    if (!r.ok) {
        Check(r.bytes.empty() && r.badIndex < text.size(), "a refusal points into the text and gives no bytes");
        const char16_t c = text[r.badIndex];
        const bool pair = c >= 0xD800 && c <= 0xDBFF && r.badIndex + 1 < text.size() &&
                          text[r.badIndex + 1] >= 0xDC00 && text[r.badIndex + 1] <= 0xDFFF;
        Check(r.badChar == (pair ? 0x10000 + ((c - 0xD800u) << 10) + (text[r.badIndex + 1] - 0xDC00u) : c),
              "a refusal names the character at its index");
        Check(cp932::Encode(text.substr(0, r.badIndex)).ok, "a refusal names the first character refused");
        Check(!cp932::Encode(text.substr(r.badIndex, 1)).ok, "the character refused is refused alone");
        return;
    }
    Check(r.bytes.size() <= 2 * text.size() && r.bytes.find('\0') == std::string::npos,
          "at most two bytes a character, none of them zero");
    const std::u16string shown = cp932::Decode(r.bytes);
    Check(cp932::Encode(shown).bytes == r.bytes, "encoded bytes decode and encode back");
    // The carrier of a lone lead byte stands for that byte alone; put before a
    // character whose first byte can trail it, the two bytes read as one character.
    // Anywhere else, the text comes back as it was.
    bool carriedLead = false;
    for (size_t i = 0; i + 1 < text.size() && !carriedLead; ++i)
        carriedLead = IsLeadCarrier(text[i]);
    if (!carriedLead)
        Check(shown == text, "an accepted text decodes back");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BytesRoundTrip(std::string_view(reinterpret_cast<const char*>(data), size));

    std::u16string text(size / 2, u'\0');
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = char16_t(data[2 * i] | data[2 * i + 1] << 8);
    TextRoundTrip(text);
    return 0;
}
