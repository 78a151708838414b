// SPDX-License-Identifier: MIT

#include "text/key.h"

#include <array>

namespace entrytext {

// Converts keys to and from hexadecimal text. AppendKey fills a fixed buffer from the last digit
// backwards, and the other formatting functions build on it; ParseKey reads the digits back.
void AppendKey(std::string& out, uint32_t key)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    char text[9] = {'$'};
    for (int i = 8; i >= 1; --i, key >>= 4)
        text[i] = kDigits[key & 0xF];
    out.append(text, sizeof text);
}

void AppendNamedKey(std::string& out, uint32_t key, std::string_view name)
{
    if (name.empty()) {
        AppendKey(out, key);
        return;
    }
    out += name;
    out += " (";
    AppendKey(out, key);
    out += ')';
}

std::string FormatKey(uint32_t key)
{
    std::string text;
    AppendKey(text, key);
    return text;
}

std::optional<uint32_t> ParseKey(std::string_view text)
{
    // Just one "$" is dropped; a second fails as a digit, and "$" alone is refused as empty.
    if (!text.empty() && text.front() == '$')
        text.remove_prefix(1);
    if (text.empty() || text.size() > 8)
        return std::nullopt;
    // A table instead of a chain of tests: keys are random, and so are their digits.
    static constexpr auto kDigit = [] {
        std::array<uint8_t, 256> t{};
        t.fill(0xFF);
        for (int c = 0; c < 10; ++c)
            t['0' + c] = uint8_t(c);
        for (int c = 0; c < 6; ++c)
            t['A' + c] = t['a' + c] = uint8_t(10 + c);
        return t;
    }();
    uint32_t key = 0;
    uint8_t bad = 0;
    for (const char c : text) {
        const uint8_t digit = kDigit[static_cast<unsigned char>(c)];
        // Digits are at most 0x0F and other characters 0xFF, so bit 7 survives the OR once any
        // character was bad, and one test after the loop is enough.
        bad |= digit;
        key = key << 4 | (digit & 0xF);
    }
    if (bad & 0x80)
        return std::nullopt;
    return key;
}

}  // namespace entrytext
