// SPDX-License-Identifier: MIT

#include "text/halfwidth.h"

#include <gtest/gtest.h>

#include <string>

#include "text/shown.h"
#include "text/typed.h"

namespace {

using entrytext::Mode;
using entrytext::ToHalfWidth;

std::string Utf8(const std::u16string& text)
{
    // As UTF-8 the failure messages can show the kana as readable text instead of a row of code
    // units.
    return entrytext::ToUtf8(text);
}

TEST(HalfWidth, KanaMarksPunctuationAndAsciiAsTheSubtitleCodesHoldThem)
{
    const struct {
        std::u16string typed;
        std::u16string half;
    } cases[] = {
        {u"ガ", u"ｶﾞ"},
        {u"ぱ", u"ﾊﾟ"},
        {u"ガッコウ", u"ｶﾞｯｺｳ"},
        {u"ひらがなとカタカナ", u"ﾋﾗｶﾞﾅﾄｶﾀｶﾅ"},
        {u"ヴぁゔ", u"ｳﾞｧｳﾞ"},
        {u"ヷヺ", u"ﾜﾞｦﾞ"},
        {u"ャュョァッ", u"ｬｭｮｧｯ"},
        {u"ー。「」、・", u"ｰ｡｢｣､･"},
        {u"カ\u3099ハ\u309A", u"ｶﾞﾊﾟ"},  // combining sound marks
        {u"゛゜", u"ﾞﾟ"},                // spacing sound marks
        {u"Ａｚ０９！", u"Az09!"},
        // Their ASCII forms the game draws as kana or reads as the token mark.
        {u"＃＜＞［＼］｀～", u"＃＜＞［＼］｀～"},
        {u"ａ\u3000ｂ", u"a b"},  // the ideographic space
        // No half-width form: left for the editor to name.
        {u"日本", u"日本"},
        {u"日本ご", u"日本ｺﾞ"},
        {u"ヰヱヮヵヶゐゑゎゕゖヽゝ", u"ヰヱヮヵヶゐゑゎゕゖヽゝ"},
        {u"①￥〜…", u"①￥〜…"},
        // Already half-width or ASCII: as it is.
        {u"ｱｲ#~r~ｶﾞ", u"ｱｲ#~r~ｶﾞ"},
        {u"😀", u"😀"},
        {u"", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf8(c.typed));
        // The cursor starts at the end of the typed text and must end up at the end of the result,
        // even when the length changes: ガッコウ has 4 units and ｶﾞｯｺｳ has 5.
        const auto half = ToHalfWidth(c.typed, c.typed.size());
        EXPECT_EQ(Utf8(half.text), Utf8(c.half));
        EXPECT_EQ(half.cursor, c.half.size());
        EXPECT_EQ(Utf8(ToHalfWidth(half.text, 0).text), Utf8(half.text)) << "converted once for all";
    }
}

TEST(HalfWidth, TheCursorStaysBetweenTheSameCharacters)
{
    // Positions count UTF-16 units. In ｱガｲ the position after ガ moves from 2 to 3, because ガ turns
    // into ｶ and a separate sound mark. The emoji takes two units and is not converted, so the
    // position after it stays 2.
    const struct {
        std::u16string typed;
        size_t cursor;
        size_t after;
    } cases[] = {
        {u"ｱガｲ", 0, 0}, {u"ｱガｲ", 1, 1}, {u"ｱガｲ", 2, 3}, {u"ｱガｲ", 3, 4},
        {u"ぱぱ", 1, 2}, {u"日ガ", 1, 1}, {u"😀ガ", 2, 2},  {u"ガ", 5, 2},  // past the end: at the end
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf8(c.typed) + " at " + std::to_string(c.cursor));
        EXPECT_EQ(ToHalfWidth(c.typed, c.cursor).cursor, c.after);
    }
}

TEST(HalfWidth, WhateverIsConvertedTheSubtitleModeStoresButTheMarksWithoutGameCodes)
{
    for (char32_t c = 1; c <= 0xFFFF; ++c) {
        // Surrogates are halves of a pair and no characters by themselves, so a string of one
        // would not be valid text.
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        const std::u16string typed(1, char16_t(c));
        const std::u16string half = ToHalfWidth(typed, 1).text;
        // Characters that come back unchanged are left out: the rule is about what the conversion
        // produces, not about what the user may type.
        if (half == typed)
            continue;
        SCOPED_TRACE(Utf8(typed));
        const entrytext::Encoded stored = entrytext::ToFileBytes(half, Mode::Subtitle);
        // These three marks are converted although the subtitle mode has no code for them. Storing
        // one must fail and list exactly one character, while every other converted result must be
        // stored in full, sound marks included.
        const bool noCode = half == u"｢" || half == u"｣" || half == u"･";
        EXPECT_EQ(stored.ok(), !noCode);
        EXPECT_EQ(stored.noCode.size(), noCode ? 1u : 0u);
    }
}

}  // namespace
