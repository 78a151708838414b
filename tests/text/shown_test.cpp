// SPDX-License-Identifier: MIT

#include "text/shown.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "text/typed.h"

namespace {

using entrytext::CharAt;
using entrytext::Encoded;
using entrytext::Mode;

std::string Byte(int b)
{
    return std::string(1, static_cast<char>(b));
}

// What a file byte is once shown in the subtitle mode and stored back: the codes the
// mapping shows as katakana come back as themselves; a half-width katakana that is no
// code of the file (0xB0..0xDF as a file byte) comes back as the code shown so.
int SubtitleStoredBack(int b)
{
    if (b == 0xB0)
        return 0x60;
    if (b >= 0xB1 && b <= 0xDC)
        return 0x80 + (b - 0xB1);
    if (b >= 0xDD && b <= 0xDF)
        return 0xAD + (b - 0xDD);
    return b;
}

TEST(ShownText, EveryByteRoundTripsInPlainMode)
{
    std::string all;
    for (int b = 1; b < 256; ++b) {
        SCOPED_TRACE(b);
        const std::u16string shown = entrytext::ShownText(Byte(b), Mode::Plain);
        ASSERT_EQ(shown.size(), 1u);
        const Encoded back = entrytext::ToFileBytes(shown, Mode::Plain);
        EXPECT_TRUE(back.ok());
        EXPECT_EQ(back.bytes, Byte(b));
        EXPECT_TRUE(back.noCode.empty());
        all += Byte(b);
    }
    const Encoded back = entrytext::ToFileBytes(entrytext::ShownText(all, Mode::Plain), Mode::Plain);
    EXPECT_EQ(back.bytes, all);
}

TEST(ShownText, EveryByteThroughTheSubtitleModeAndBack)
{
    for (int b = 1; b < 256; ++b) {
        SCOPED_TRACE(b);
        const std::u16string shown = entrytext::ShownText(Byte(b), Mode::Subtitle);
        ASSERT_EQ(shown.size(), 1u);
        const Encoded back = entrytext::ToFileBytes(shown, Mode::Subtitle);
        // The file bytes that the mapping leaves as lead bytes show as no character of
        // the game's: retyped, they are refused.
        const bool leadByte = b >= 0xE0 && b <= 0xFC;
        EXPECT_EQ(back.ok(), !leadByte);
        EXPECT_EQ(back.bytes, leadByte ? std::string() : Byte(SubtitleStoredBack(b)));
        const std::vector<CharAt> named = leadByte ? std::vector<CharAt>{{0, shown[0]}} : std::vector<CharAt>{};
        EXPECT_EQ(back.noCode, named);
    }
}

TEST(ShownText, ShownBytesAreTheMappedFileBytes)
{
    std::string shown = "left over from the row before";
    entrytext::ToShownBytes("\x80\x23\x3E", Mode::Subtitle, shown);
    EXPECT_EQ(shown, "\xB1\xAF\xA1");
    EXPECT_EQ(entrytext::DecodeShown(shown), u"ｱｯ｡");
    EXPECT_EQ(entrytext::ShownText("\x80\x23\x3E", Mode::Subtitle), u"ｱｯ｡");
    entrytext::ToShownBytes("\x80\x23\x3E", Mode::Plain, shown);
    EXPECT_EQ(shown, "\x80\x23\x3E");
    EXPECT_EQ(entrytext::ShownText("\x80\x23\x3E", Mode::Plain), u"\u0080#>");
    EXPECT_EQ(entrytext::ShownText("\x8E\x8F", Mode::Plain), u"誌");
    EXPECT_EQ(entrytext::ShownText("\x8E\x8F", Mode::Subtitle), u"ｿﾀ");
    EXPECT_EQ(entrytext::ShownText("", Mode::Subtitle), u"");
}

TEST(ShownText, EveryCharacterThatCannotBeStoredIsNamed)
{
    const struct {
        std::u16string typed;
        std::vector<CharAt> unstorable;
    } cases[] = {
        {u"ｱé", {{1, U'é'}}},
        {u"é", {{0, U'é'}}},
        {u"ｱé😀xé", {{1, U'é'}, {2, U'😀'}, {5, U'é'}}},
        {u"😀😀", {{0, U'😀'}, {2, U'😀'}}},
        {std::u16string(u"A\0B", 3), {{1, 0}}},  // a text holds no zero byte
        {u"\xD800"
         u"A\xDC00",
         {{0, 0xD800}, {2, 0xDC00}}},  // lone surrogates
        {u"\xDC00\xD800", {{0, 0xDC00}, {1, 0xD800}}},
        {u"€™", {{0, U'€'}, {1, U'™'}}},
    };
    for (const auto& c : cases) {
        for (const Mode mode : {Mode::Plain, Mode::Subtitle}) {
            SCOPED_TRACE(testing::PrintToString(entrytext::ToUtf8(c.typed)));
            const Encoded r = entrytext::ToFileBytes(c.typed, mode);
            EXPECT_FALSE(r.ok());
            EXPECT_EQ(r.unstorable, c.unstorable);
            EXPECT_TRUE(r.bytes.empty());
            EXPECT_EQ(entrytext::EncodeShown(c.typed, mode).unstorable, c.unstorable);
        }
    }
}

TEST(ShownText, WhatTheGameHasNoCodeForIsNamedInTheSubtitleModeAndNotStored)
{
    const struct {
        std::u16string typed;
        std::string shown;  // code page 932, as typed: what the plain mode stores
        std::string file;   // what the subtitle mode stores
        std::vector<CharAt> noCode;
    } cases[] = {
        {u"ｱｲ#", "\xB1\xB2#", "\x80\x81#", {}},
        {u"Ａ", "\x82\x60", "A", {}},
        {u"日", "\x93\xFA", "", {{0, U'日'}}},
        {u"漢", "\x8A\xBF", "", {{0, U'漢'}}},
        {u"ｱ日ｲ", "\xB1\x93\xFA\xB2", "", {{1, U'日'}}},
        {u"Ａ-あ", "\x82\x60-\x82\xA0", "A-\x80", {}},
        {u"\uF781", "\x81", "", {{0, 0xF781}}},  // a lone lead byte, carried
        {u"｢ｱ｣･", "\xA2\xB1\xA3\xA5", "", {{0, U'｢'}, {2, U'｣'}, {3, U'･'}}},
        {u"～", "\x81\x60", "", {{0, U'～'}}},
        {u"＃＜＞［＼］｀",
         "\x81\x94\x81\x83\x81\x84\x81\x6D\x81\x5F\x81\x6E\x81\x4D",
         "",
         {{0, U'＃'}, {1, U'＜'}, {2, U'＞'}, {3, U'［'}, {4, U'＼'}, {5, U'］'}, {6, U'｀'}}},
        {u"\u0080", "\x80", "", {{0, 0x80}}},  // stored, it would show as ｱ
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.shown));
        const Encoded subtitle = entrytext::ToFileBytes(c.typed, Mode::Subtitle);
        EXPECT_EQ(subtitle.ok(), c.noCode.empty());
        EXPECT_EQ(subtitle.bytes, c.file);
        EXPECT_EQ(subtitle.noCode, c.noCode);
        EXPECT_TRUE(subtitle.unstorable.empty());

        const Encoded plain = entrytext::ToFileBytes(c.typed, Mode::Plain);
        EXPECT_TRUE(plain.ok());
        EXPECT_EQ(plain.bytes, c.shown);
        EXPECT_EQ(entrytext::EncodeShown(c.typed, Mode::Plain).bytes, c.shown);
    }
}

TEST(ShownText, Utf8ForTheCommandLine)
{
    const struct {
        std::u16string text;
        std::string utf8;
    } cases[] = {
        {u"", ""},
        {u"GO~n~", "GO~n~"},
        {u"\u0080", "\xC2\x80"},
        {u"\u07FF", "\xDF\xBF"},
        {u"\u0800", "\xE0\xA0\x80"},
        {u"ｱ", "\xEF\xBD\xB1"},
        {u"\uF7E3", "\xEF\x9F\xA3"},
        {u"😀", "\xF0\x9F\x98\x80"},
        {u"a\xD800"
         u"b",
         "a\xEF\xBF\xBD"
         "b"},
        {u"\xDC00", "\xEF\xBF\xBD"},
        {u"\xD83D", "\xEF\xBF\xBD"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(entrytext::ToUtf8(c.text), c.utf8) << testing::PrintToString(c.utf8);
}

}  // namespace

// The command line's shortcut for ASCII runs must give what the long way gives, for
// every byte alone, behind a run of ASCII long enough for the wide compare, and in pairs.
TEST(ShownText, Utf8OfShownBytesAgreesWithDecodingThemFirst)
{
    const std::string run(40, 'a');
    for (int b = 1; b < 256; ++b) {
        for (const std::string& shown : {std::string(1, char(b)), run + char(b) + run,
                                         std::string(1, char(b)) + char(0x40), std::string(1, char(b)) + char(0xA0)}) {
            std::string appended = "x";
            entrytext::AppendShownUtf8(shown, appended);
            EXPECT_EQ(appended, "x" + entrytext::ToUtf8(entrytext::DecodeShown(shown))) << "byte " << b;
        }
    }
}

namespace {

// A translation file's UTF-8 must store as the same text typed would: the same bytes,
// the same characters named, their places counted in bytes of the UTF-8.
TEST(ShownText, Utf8StoresAsTheSameTextTyped)
{
    const std::u16string texts[] = {
        u"",
        u"PLAIN ASCII, long enough for the wide check~n~",
        u"ｱｲ#<>[\\]`",
        u"ｱé😀xé",
        u"€™ and more ASCII behind",
        u"Ａ-あ",
        u"漢字 and ｶﾀｶﾅ",
        u"\uF781\uF7FD",
        std::u16string(u"A\0B", 3),
        u"0123456\u00E9",
        u"スターフィッシュ、ヵ月",
        u"フィ・「ア」～",
    };
    Encoded reused;
    reused.bytes = "left over";
    reused.unstorable.push_back({0, U'x'});
    for (const std::u16string& text : texts) {
        const std::string utf8 = entrytext::ToUtf8(text);
        for (const Mode mode : {Mode::Plain, Mode::Subtitle}) {
            SCOPED_TRACE(testing::PrintToString(utf8) + (mode == Mode::Plain ? " plain" : " subtitle"));
            const Encoded typed = entrytext::ToFileBytes(text, mode);
            entrytext::Utf8ToFileBytes(utf8, mode, reused);
            EXPECT_EQ(reused.ok(), typed.ok());
            EXPECT_EQ(reused.bytes, typed.bytes);
            EXPECT_EQ(reused.enlarged, typed.enlarged);
            auto chars = [](const std::vector<CharAt>& list) {
                std::u32string out;
                for (const CharAt& c : list)
                    out += c.ch;
                return out;
            };
            EXPECT_EQ(chars(reused.unstorable), chars(typed.unstorable));
            EXPECT_EQ(chars(reused.noCode), chars(typed.noCode));
            for (const auto* list : {&reused.unstorable, &reused.noCode}) {
                for (const CharAt& c : *list) {
                    std::u16string one;
                    if (c.ch < 0x10000)
                        one = char16_t(c.ch);
                    else
                        one = {char16_t(0xD800 + ((c.ch - 0x10000) >> 10)),
                               char16_t(0xDC00 + ((c.ch - 0x10000) & 0x3FF))};
                    EXPECT_EQ(utf8.compare(c.index, entrytext::ToUtf8(one).size(), entrytext::ToUtf8(one)), 0);
                }
            }
        }
    }
    // Places in bytes, and bytes that are no UTF-8 named as U+FFFD where they stand.
    const struct {
        std::string utf8;
        Mode mode;
        std::vector<CharAt> unstorable, noCode;
    } cases[] = {
        {"ab\xC3\xA9\xE2\x82\xAC", Mode::Plain, {{2, U'é'}, {4, U'€'}}, {}},
        {"a\xFF\xEF\xBD\xB1\xC3", Mode::Plain, {{1, 0xFFFD}, {5, 0xFFFD}}, {}},
        {"\xED\xA0\x80", Mode::Plain, {{0, 0xFFFD}, {1, 0xFFFD}, {2, 0xFFFD}}, {}},  // a surrogate's bytes
        {"~r~\xEF\xBD\xB1\xE6\x97\xA5", Mode::Subtitle, {}, {{6, U'日'}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.utf8));
        Encoded out;
        entrytext::Utf8ToFileBytes(c.utf8, c.mode, out);
        EXPECT_EQ(out.unstorable, c.unstorable);
        EXPECT_EQ(out.noCode, c.noCode);
    }
}

TEST(ShownText, WhichBytesComeBackFromTheirShownForm)
{
    std::string all;
    for (int b = 1; b < 256; ++b) {
        SCOPED_TRACE(b);
        EXPECT_TRUE(entrytext::ShowsLosslessly(Byte(b), Mode::Plain));
        EXPECT_EQ(entrytext::ShowsLosslessly("ok" + Byte(b), Mode::Subtitle), SubtitleStoredBack(b) == b);
        EXPECT_EQ(entrytext::ShowsLosslessly("a longer text, " + Byte(b) + " in the middle", Mode::Subtitle),
                  SubtitleStoredBack(b) == b);
        all += Byte(b);
    }
    EXPECT_TRUE(entrytext::ShowsLosslessly(all, Mode::Plain));
    EXPECT_FALSE(entrytext::ShowsLosslessly(all, Mode::Subtitle));
    EXPECT_TRUE(entrytext::ShowsLosslessly("", Mode::Subtitle));
}

// Replacing works on shown bytes and stores them as an edit of their text would be.
TEST(ShownText, ShownBytesToTheFileAgreeWithAnEditOfTheirText)
{
    std::string file;
    for (const entrytext::Mode mode : {entrytext::Mode::Plain, entrytext::Mode::Subtitle}) {
        for (int a = 1; a < 256; ++a) {
            for (int b = 0; b < 256; ++b) {
                std::string shown{char(a)};
                if (b != 0)
                    shown += char(b);
                const entrytext::Encoded edit = entrytext::ToFileBytes(entrytext::DecodeShown(shown), mode);
                if (!edit.ok() || entrytext::EncodeShown(entrytext::DecodeShown(shown), mode).bytes != shown) {
                    // Refused, or made half-width or large, as typed: never what a
                    // replace puts in.
                    ASSERT_EQ(mode, entrytext::Mode::Subtitle) << a << ' ' << b;
                    continue;
                }
                entrytext::ShownToFileBytes(shown, mode, file);
                ASSERT_EQ(file, edit.bytes)
                    << a << ' ' << b << (mode == entrytext::Mode::Plain ? " plain" : " subtitle");
            }
        }
    }
}

}  // namespace
