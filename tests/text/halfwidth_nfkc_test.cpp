// SPDX-License-Identifier: MIT
// The half-width forms checked against Unicode's own compatibility mapping (NFKC, from
// ICU): a converted character means what it meant before.

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <gtest/gtest.h>

#include <string>

#include "text/halfwidth.h"
#include "text/shown.h"

namespace {

std::u16string Nfkc(const std::u16string& text)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfkc = icu::Normalizer2::getNFKCInstance(status);
    EXPECT_TRUE(U_SUCCESS(status));
    const icu::UnicodeString s(text.data(), int32_t(text.size()));
    const icu::UnicodeString n = nfkc->normalize(s, status);
    EXPECT_TRUE(U_SUCCESS(status));
    return std::u16string(n.getBuffer(), size_t(n.length()));
}

TEST(HalfWidthNfkc, EveryConvertedCharacterIsCompatibilityEquivalent)
{
    constexpr char16_t kHiraganaToKatakana = u'ァ' - u'ぁ';
    int converted = 0;
    for (char32_t c = 1; c <= 0xFFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        const std::u16string typed(1, char16_t(c));
        const std::u16string half = entrytext::ToHalfWidth(typed, 1).text;
        if (half == typed)
            continue;
        ++converted;
        SCOPED_TRACE(entrytext::ToUtf8(typed));
        // Hiragana has no half-width form of its own: it is written as the katakana.
        std::u16string meant = typed;
        if (c >= u'ぁ' && c <= u'ゖ')
            meant[0] = char16_t(c + kHiraganaToKatakana);
        // The spacing sound marks stand for the combining ones, as ﾞ and ﾟ do.
        if (c == u'゛')
            meant[0] = u'\u3099';
        if (c == u'゜')
            meant[0] = u'\u309A';
        EXPECT_EQ(entrytext::ToUtf8(Nfkc(half)), entrytext::ToUtf8(Nfkc(meant)));
    }
    EXPECT_GT(converted, 0);
}

TEST(HalfWidthNfkc, EveryHalfWidthKatakanaIsReachedFromItsFullWidthForm)
{
    // U+FF61 to U+FF9F: each is what its NFKC form converts to.
    for (char16_t h = 0xFF61; h <= 0xFF9F; ++h) {
        const std::u16string half(1, h);
        SCOPED_TRACE(entrytext::ToUtf8(half));
        std::u16string full = Nfkc(half);
        if (full == u"\u3099")
            full = u"゛";
        if (full == u"\u309A")
            full = u"゜";
        EXPECT_EQ(entrytext::ToUtf8(entrytext::ToHalfWidth(full, 0).text), entrytext::ToUtf8(half));
    }
}

}  // namespace
