#include "text/key.h"

namespace entrytext {

void AppendKey(std::string& out, uint32_t key)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    char text[9] = {'$'};
    for (int i = 8; i >= 1; --i, key >>= 4)
        text[i] = kDigits[key & 0xF];
    out.append(text, sizeof text);
}

std::string FormatKey(uint32_t key)
{
    std::string text;
    AppendKey(text, key);
    return text;
}

std::optional<uint32_t> ParseKey(std::string_view text)
{
    if (!text.empty() && text.front() == '$')
        text.remove_prefix(1);
    if (text.empty() || text.size() > 8)
        return std::nullopt;
    uint32_t key = 0;
    for (const char c : text) {
        uint32_t digit;
        if (c >= '0' && c <= '9')
            digit = uint32_t(c - '0');
        else if (c >= 'A' && c <= 'F')
            digit = uint32_t(c - 'A' + 10);
        else if (c >= 'a' && c <= 'f')
            digit = uint32_t(c - 'a' + 10);
        else
            return std::nullopt;
        key = key << 4 | digit;
    }
    return key;
}

}  // namespace entrytext
