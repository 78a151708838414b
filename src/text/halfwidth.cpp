// SPDX-License-Identifier: MIT

#include "text/halfwidth.h"

#include <array>

namespace entrytext {
namespace {

// Maps text one UTF-16 unit at a time through lookup tables and a switch. ToHalfWidth asks
// HalfWidthOf for each unit, appends the answer, or the unit itself when the answer is empty, and
// carries the cursor along as the text grows. The views handed out point into static tables, so
// they stay valid without an owner.
constexpr char16_t kFirstKatakana = u'ァ';  // U+30A1
constexpr char16_t kLastKatakana = u'ー';   // U+30FC
// The two kana blocks run in parallel, so one offset (0x60) lets hiragana share the katakana
// table: が U+304C becomes ガ U+30AC and reads as ｶﾞ.
constexpr char16_t kHiraganaToKatakana = u'ァ' - u'ぁ';

// U+30A1 to U+30FC in order, each as its half-width form; empty where there is none.
constexpr std::array<std::u16string_view, kLastKatakana - kFirstKatakana + 1> kKatakana = {
    u"ｧ",  u"ｱ",  u"ｨ",  u"ｲ",  u"ｩ",  u"ｳ",  u"ｪ",  u"ｴ",  u"ｫ",  u"ｵ",          // ァ..オ
    u"ｶ",  u"ｶﾞ", u"ｷ",  u"ｷﾞ", u"ｸ",  u"ｸﾞ", u"ｹ",  u"ｹﾞ", u"ｺ",  u"ｺﾞ",         // カ..ゴ
    u"ｻ",  u"ｻﾞ", u"ｼ",  u"ｼﾞ", u"ｽ",  u"ｽﾞ", u"ｾ",  u"ｾﾞ", u"ｿ",  u"ｿﾞ",         // サ..ゾ
    u"ﾀ",  u"ﾀﾞ", u"ﾁ",  u"ﾁﾞ", u"ｯ",  u"ﾂ",  u"ﾂﾞ", u"ﾃ",  u"ﾃﾞ", u"ﾄ",  u"ﾄﾞ",  // タ..ド
    u"ﾅ",  u"ﾆ",  u"ﾇ",  u"ﾈ",  u"ﾉ",                                             // ナ..ノ
    u"ﾊ",  u"ﾊﾞ", u"ﾊﾟ", u"ﾋ",  u"ﾋﾞ", u"ﾋﾟ", u"ﾌ",  u"ﾌﾞ", u"ﾌﾟ", u"ﾍ",  u"ﾍﾞ", u"ﾍﾟ", u"ﾎ",  u"ﾎﾞ",
    u"ﾎﾟ",                                                                                      // ハ..ポ
    u"ﾏ",  u"ﾐ",  u"ﾑ",  u"ﾒ",  u"ﾓ",                                                           // マ..モ
    u"ｬ",  u"ﾔ",  u"ｭ",  u"ﾕ",  u"ｮ",  u"ﾖ",                                                    // ャ..ヨ
    u"ﾗ",  u"ﾘ",  u"ﾙ",  u"ﾚ",  u"ﾛ",                                                           // ラ..ロ
    u"",   u"ﾜ",  u"",   u"",   u"ｦ",  u"ﾝ",  u"ｳﾞ", u"",   u"",   u"ﾜﾞ", u"",   u"",   u"ｦﾞ",  // ヮ..ヺ
    u"･",  u"ｰ",                                                                                // ・ ー
};

// U+FF01 to U+FF5E, the full-width forms of printable ASCII, in order.
constexpr std::u16string_view kAscii =
    u"!\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~";
// HalfWidthOf indexes kAscii by distance from ！, so a missing or extra character would shift the
// forms after it.
static_assert(kAscii.size() == u'～' - u'！' + 1);

}  // namespace

std::u16string_view HalfWidthOf(char16_t c)
{
    if (c >= u'！' && c <= u'～') {
        const char16_t ascii = kAscii[c - u'！'];
        if (std::u16string_view(u"#<>[\\]`~").find(ascii) != std::u16string_view::npos)
            return {};
        return kAscii.substr(c - u'！', 1);
    }
    if (c >= kFirstKatakana && c <= kLastKatakana)
        return kKatakana[c - kFirstKatakana];
    if (c >= u'ぁ' && c <= u'ゖ')
        return kKatakana[c + kHiraganaToKatakana - kFirstKatakana];
    switch (c) {
    case u'\u3000':  // ideographic space
        return u" ";
    case u'、':
        return u"､";
    case u'。':
        return u"｡";
    case u'「':
        return u"｢";
    case u'」':
        return u"｣";
    // A combining mark becomes a unit of its own, so か followed by U+3099 gives the same ｶﾞ as the
    // single が.
    case u'\u3099':  // combining voiced sound mark
    case u'゛':
        return u"ﾞ";
    case u'\u309A':  // combining semi-voiced sound mark
    case u'゜':
        return u"ﾟ";
    default:
        return {};
    }
}

HalfWidthText ToHalfWidth(std::u16string_view text, size_t cursor)
{
    HalfWidthText out{{}, 0};
    out.text.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Taken before the unit is appended, so the cursor stays in front of the same character:
        // in "がa" cursor 1 becomes 2, as が turns into two units.
        if (i == cursor)
            out.cursor = out.text.size();
        const std::u16string_view half = HalfWidthOf(text[i]);
        if (half.empty())
            out.text += text[i];
        else
            out.text += half;
    }
    // The loop doesn't reach a cursor at or past the end, nor any cursor in an empty text; both
    // land at the end of the result.
    if (cursor >= text.size())
        out.cursor = out.text.size();
    return out;
}

}  // namespace entrytext
