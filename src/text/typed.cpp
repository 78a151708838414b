// SPDX-License-Identifier: MIT

#include "text/typed.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "jp/cp932codec.h"
#include "jp/subtitle.h"
#include "text/halfwidth.h"
#include "text/utf8.h"

namespace entrytext {
namespace {

// Whether a shown byte stored through the mapping shows as itself again, and is no
// lead byte, which the mapping has no code for. ASCII does not always (the marks the
// game draws as kana) but is stored as typed all the same.
const std::array<bool, 256>& ShowsItself()
{
    static const std::array<bool, 256> table = [] {
        std::array<bool, 256> t{};
        for (int b = 1; b < 256; ++b) {
            char text[2] = {static_cast<char>(b), 0};
            bool lead = false;
            JapaneseToGxt(text, [&lead](unsigned char) { lead = true; });
            GxtToJapanese(text);
            t[b] = !lead && static_cast<unsigned char>(text[0]) == b;
        }
        return t;
    }();
    return table;
}

enum class Verdict : uint8_t { Stored, NoCode, Unstorable };

// What the subtitle mode makes of one character: at most two shown bytes (a kana and
// its sound mark).
struct SubtitleChar {
    Verdict verdict = Verdict::Unstorable;
    uint8_t length = 0;
    char bytes[2] = {};
    char16_t enlargedFrom = 0;  // non-zero when a small kana was made large
    char16_t enlargedTo = 0;
};

// The large form of a small kana the game cannot draw; ッャュョ have codes of their own.
char16_t LargeOf(char16_t c)
{
    switch (c) {
    case u'ｧ':
        return u'ｱ';
    case u'ｨ':
        return u'ｲ';
    case u'ｩ':
        return u'ｳ';
    case u'ｪ':
        return u'ｴ';
    case u'ｫ':
        return u'ｵ';
    case u'ヵ':
    case u'ゕ':
        return u'ｶ';
    case u'ヶ':
    case u'ゖ':
        return u'ｹ';
    case u'ヮ':
    case u'ゎ':
        return u'ﾜ';
    default:
        return 0;
    }
}

// form as shown bytes, when every character of it is one byte the game has a code for.
SubtitleChar Judge(std::u16string_view form)
{
    SubtitleChar out;
    const cp932::EncodeResult encoded = cp932::Encode(form);
    if (!encoded.ok)
        return out;
    out.verdict = Verdict::NoCode;
    if (encoded.bytes.size() != form.size() || encoded.bytes.size() > sizeof out.bytes)
        return out;  // a double-byte character
    for (char b : encoded.bytes)
        if (static_cast<unsigned char>(b) >= 0x80 && !ShowsItself()[static_cast<unsigned char>(b)])
            return out;
    out.verdict = Verdict::Stored;
    out.length = static_cast<uint8_t>(encoded.bytes.size());
    std::copy(encoded.bytes.begin(), encoded.bytes.end(), out.bytes);
    return out;
}

// The blocks an input method and half-width text come from, judged once.
constexpr char32_t kKanaFirst = 0x3000, kKanaLast = 0x30FF, kFormsFirst = 0xFF00, kFormsLast = 0xFFEF;
constexpr size_t kKanaCount = kKanaLast - kKanaFirst + 1;

const std::array<SubtitleChar, kKanaCount + (kFormsLast - kFormsFirst + 1)>& Blocks()
{
    static const auto table = [] {
        std::array<SubtitleChar, kKanaCount + (kFormsLast - kFormsFirst + 1)> t{};
        for (size_t i = 0; i < t.size(); ++i) {
            const auto c = static_cast<char16_t>(i < kKanaCount ? kKanaFirst + i : kFormsFirst + (i - kKanaCount));
            const std::u16string_view half = HalfWidthOf(c);
            std::u16string form = half.empty() ? std::u16string(1, c) : std::u16string(half);
            char16_t from = 0, to = 0;
            if (const char16_t large = LargeOf(form[0])) {
                from = form[0];
                to = large;
                form[0] = large;
            }
            t[i] = Judge(form);
            if (t[i].verdict == Verdict::Stored && from != 0) {
                t[i].enlargedFrom = from;
                t[i].enlargedTo = to;
            }
        }
        return t;
    }();
    return table;
}

SubtitleChar JudgeOne(char32_t ch)
{
    if (ch >= kKanaFirst && ch <= kKanaLast)
        return Blocks()[ch - kKanaFirst];
    if (ch >= kFormsFirst && ch <= kFormsLast)
        return Blocks()[kKanaCount + (ch - kFormsFirst)];
    std::u16string one;
    AppendUtf16(ch, one);
    return Judge(one);
}

// The subtitle mode, one character at a time from next(i) -> {code point, length}.
template <typename Next>
void ConvertSubtitle(size_t from, size_t size, const Next& next, Encoded& out)
{
    for (size_t i = from; i < size;) {
        const auto [ch, length] = next(i);
        if (ch >= 1 && ch < 0x80) {
            out.bytes += static_cast<char>(ch);
        } else {
            const SubtitleChar c = JudgeOne(ch);
            if (c.verdict == Verdict::Stored) {
                out.bytes.append(c.bytes, c.length);
                if (c.enlargedFrom != 0) {
                    const Enlarged e{c.enlargedFrom, c.enlargedTo};
                    if (std::find(out.enlarged.begin(), out.enlarged.end(), e) == out.enlarged.end())
                        out.enlarged.push_back(e);
                }
            } else {
                (c.verdict == Verdict::NoCode ? out.noCode : out.unstorable).push_back({i, ch});
            }
        }
        i += length;
    }
}

// The plain mode: code page 932 as a whole, and where that fails, character by character
// to name every one it cannot hold.
template <typename Next>
void ConvertPlain(std::u16string_view wide, size_t from, size_t size, const Next& next, Encoded& out)
{
    const cp932::EncodeResult encoded = cp932::Encode(wide);
    if (encoded.ok) {
        out.bytes += encoded.bytes;
        return;
    }
    std::u16string one;
    for (size_t i = from; i < size;) {
        const auto [ch, length] = next(i);
        one.clear();
        AppendUtf16(ch, one);
        if (!cp932::Encode(one).ok)
            out.unstorable.push_back({i, ch});
        i += length;
    }
}

void Clear(Encoded& out)
{
    out.bytes.clear();
    out.unstorable.clear();
    out.noCode.clear();
    out.enlarged.clear();
}

void Finish(Mode mode, bool stored, Encoded& out)
{
    if (!out.ok())
        out.bytes.clear();
    else if (stored && mode == Mode::Subtitle)
        JapaneseToGxt(out.bytes.data());
}

Encoded FromUtf16(std::u16string_view text, Mode mode, bool stored)
{
    Encoded out;
    const auto next = [text](size_t i) { return Utf8Char{CodePoint(text, i), CharUnits(text, i)}; };
    if (mode == Mode::Plain)
        ConvertPlain(text, 0, text.size(), next, out);
    else
        ConvertSubtitle(0, text.size(), next, out);
    Finish(mode, stored, out);
    return out;
}

}  // namespace

std::vector<CharAt> Encoded::Refused() const
{
    std::vector<CharAt> all = unstorable;
    all.insert(all.end(), noCode.begin(), noCode.end());
    std::sort(all.begin(), all.end(), [](const CharAt& a, const CharAt& b) { return a.index < b.index; });
    return all;
}

Encoded ToFileBytes(std::u16string_view text, Mode mode)
{
    return FromUtf16(text, mode, true);
}

Encoded EncodeShown(std::u16string_view text, Mode mode)
{
    return FromUtf16(text, mode, false);
}

void Utf8ToFileBytes(std::string_view utf8, Mode mode, Encoded& out)
{
    Clear(out);
    // Most of a text is ASCII: it goes as it is.
    const size_t ascii = AsciiPrefix(utf8);
    out.bytes.append(utf8.substr(0, ascii));
    if (ascii < utf8.size()) {
        const auto next = [utf8](size_t i) { return NextUtf8(utf8, i); };
        if (mode == Mode::Plain) {
            std::u16string wide;
            wide.reserve(utf8.size() - ascii);
            for (size_t i = ascii; i < utf8.size();) {
                const Utf8Char c = NextUtf8(utf8, i);
                AppendUtf16(c.ch, wide);
                i += c.length;
            }
            ConvertPlain(wide, ascii, utf8.size(), next, out);
        } else {
            ConvertSubtitle(ascii, utf8.size(), next, out);
        }
    }
    // ASCII alone needs no mapping.
    if (ascii == utf8.size() && out.ok())
        return;
    Finish(mode, true, out);
}

}  // namespace entrytext
