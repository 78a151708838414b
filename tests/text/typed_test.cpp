// SPDX-License-Identifier: MIT

#include "text/typed.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/halfwidth.h"
#include "text/shown.h"

namespace {

using entrytext::CharAt;
using entrytext::Encoded;
using entrytext::Enlarged;
using entrytext::Mode;

std::string Utf8(const std::u16string& text)
{
    return entrytext::ToUtf8(text);
}

// The large forms the subtitle mode stores for the small kana the game cannot draw.
std::u16string LargeForm(std::u16string_view half)
{
    static const struct {
        std::u16string_view small, large;
    } kLarge[] = {
        {u"ｧ", u"ｱ"},  {u"ｨ", u"ｲ"},  {u"ｩ", u"ｳ"},  {u"ｪ", u"ｴ"},  {u"ｫ", u"ｵ"},  {u"ヵ", u"ｶ"},
        {u"ゕ", u"ｶ"}, {u"ヶ", u"ｹ"}, {u"ゖ", u"ｹ"}, {u"ヮ", u"ﾜ"}, {u"ゎ", u"ﾜ"},
    };
    for (const auto& l : kLarge)
        if (half == l.small)
            return std::u16string(l.large);
    return std::u16string(half);
}

// Every character of the blocks an input method and half-width text come from is stored
// as bytes the game draws as that character, its half-width form or its large form, or
// it is refused: never as another character.
TEST(TypedText, EveryKanaAndFormsCharacterShowsAsItselfOrIsRefused)
{
    size_t stored = 0;
    for (char32_t c = 0x3000; c <= 0xFFEF; c = c == 0x30FF ? 0xFF00 : c + 1) {
        const std::u16string typed(1, char16_t(c));
        SCOPED_TRACE(Utf8(typed) + " U+" + testing::PrintToString(unsigned(c)));
        const Encoded r = entrytext::ToFileBytes(typed, Mode::Subtitle);
        if (!r.ok()) {
            EXPECT_TRUE(r.bytes.empty());
            EXPECT_EQ(r.Refused(), (std::vector<CharAt>{{0, c}}));
            continue;
        }
        ++stored;
        const std::u16string shown = entrytext::ShownText(r.bytes, Mode::Subtitle);
        const std::u16string half = entrytext::ToHalfWidth(typed, 1).text;
        EXPECT_TRUE(shown == typed || shown == half || shown == LargeForm(half)) << Utf8(shown);
        // Shown, then typed again, it is stored as the same bytes.
        EXPECT_EQ(entrytext::ToFileBytes(shown, Mode::Subtitle).bytes, r.bytes);
        EXPECT_EQ(r.enlarged.empty(), shown != LargeForm(half) || shown == half);
    }
    // Katakana, hiragana, their half-width forms, the marks and full-width ASCII.
    EXPECT_GT(stored, 300u);
}

TEST(TypedText, ATranslatorsTextInTheSubtitleMode)
{
    const struct {
        std::u16string typed;
        std::u16string shown;  // what the stored bytes show; empty: refused
        std::vector<CharAt> refused;
        std::vector<Enlarged> enlarged;
    } cases[] = {
        {u"スターフィッシュ", u"ｽﾀｰﾌｲｯｼｭ", {}, {{U'ｨ', U'ｲ'}}},
        {u"ティ ファ ウェ ｳｫ ｨｨ", u"ﾃｲ ﾌｱ ｳｴ ｳｵ ｲｲ", {}, {{U'ｨ', U'ｲ'}, {U'ｧ', U'ｱ'}, {U'ｪ', U'ｴ'}, {U'ｫ', U'ｵ'}}},
        {u"ぁヵヶゎヮ", u"ｱｶｹﾜﾜ", {}, {{U'ｧ', U'ｱ'}, {U'ヵ', U'ｶ'}, {U'ヶ', U'ｹ'}, {U'ゎ', U'ﾜ'}, {U'ヮ', U'ﾜ'}}},
        {u"ッャュョ", u"ｯｬｭｮ", {}, {}},
        {u"~r~ガッコウ。", u"~r~ｶﾞｯｺｳ｡", {}, {}},
        {u"フィ・「ア」～", u"", {{2, U'・'}, {3, U'「'}, {5, U'」'}, {6, U'～'}}, {{U'ｨ', U'ｲ'}}},
        {u"日本ご", u"", {{0, U'日'}, {1, U'本'}}, {}},
        {u"＃１", u"", {{0, U'＃'}}, {}},
        // The ASCII marks are stored as typed and show as the kana they are.
        {u"#<>", u"ｯ､｡", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf8(c.typed));
        const Encoded r = entrytext::ToFileBytes(c.typed, Mode::Subtitle);
        EXPECT_EQ(r.Refused(), c.refused);
        EXPECT_EQ(r.enlarged, c.enlarged);
        EXPECT_EQ(Utf8(entrytext::ShownText(r.bytes, Mode::Subtitle)), Utf8(c.shown));
        // The same from UTF-8, as a translation file gives it.
        Encoded fromFile;
        entrytext::Utf8ToFileBytes(Utf8(c.typed), Mode::Subtitle, fromFile);
        EXPECT_EQ(fromFile.bytes, r.bytes);
        EXPECT_EQ(fromFile.enlarged, r.enlarged);
        // A find or replace text: the shown bytes that store as the same.
        const Encoded shown = entrytext::EncodeShown(c.typed, Mode::Subtitle);
        std::string file;
        entrytext::ShownToFileBytes(shown.bytes, Mode::Subtitle, file);
        EXPECT_EQ(file, r.bytes);
    }
}

TEST(TypedText, ThePlainModeStoresCodePage932AndNamesWhatItCannotHold)
{
    const Encoded kana = entrytext::ToFileBytes(u"ｨ日「", Mode::Plain);
    EXPECT_TRUE(kana.ok());
    EXPECT_EQ(kana.bytes, "\xA8\x93\xFA\x81\x75");
    EXPECT_TRUE(kana.enlarged.empty());
    // 〜 is not code page 932's (its wave dash is ～): refused in both modes.
    for (const Mode mode : {Mode::Plain, Mode::Subtitle}) {
        const Encoded refused = entrytext::ToFileBytes(u"aé😀〜", mode);
        EXPECT_EQ(refused.unstorable, (std::vector<CharAt>{{1, U'é'}, {2, U'😀'}, {4, U'〜'}}));
        EXPECT_TRUE(refused.noCode.empty());
    }
}

}  // namespace
