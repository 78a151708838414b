// SPDX-License-Identifier: MIT

#include "view/textsearch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Folded(std::string text)
{
    FoldCase(text);
    return text;
}

bool IsLeadByte(int b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

TEST(FoldCase, SingleBytesOnlyCapitalsChange)
{
    for (int b = 1; b < 256; ++b) {
        const std::string one(1, char(b));
        const int expected = b >= 'A' && b <= 'Z' ? b + 0x20 : b;
        EXPECT_EQ(Folded(one), std::string(1, char(expected))) << "byte " << b;
    }
}

TEST(FoldCase, LongRunsOfAsciiFoldLikeSingleBytes)
{
    // Every ASCII byte at every place of a run long enough to be folded eight bytes at a time.
    for (int b = 1; b < 128; ++b) {
        const char folded = char(b >= 'A' && b <= 'Z' ? b + 0x20 : b);
        for (size_t at = 0; at < 17; ++at) {
            std::string text(17, 'q'), expected(17, 'q');
            text[at] = char(b);
            expected[at] = folded;
            ASSERT_EQ(Folded(text), expected) << "byte " << b << " at " << at;
        }
    }
    // A run of ASCII, then a full-width capital, then ASCII again.
    EXPECT_EQ(Folded("ABCDEFGHIJ\x82\x60KLMNOPQRSTUVWXYZ@[`{"), "abcdefghij\x82\x81klmnopqrstuvwxyz@[`{");
    EXPECT_EQ(Folded("\x82\x41"
                     "BCDEFGHIJK"),
              "\x82\x41"
              "bcdefghijk")
        << "a second byte before a run";
}

TEST(FoldCase, PairsOnlyFullWidthCapitalsChange)
{
    // Every lead byte with every second byte: only 0x82 0x60..0x79 (Ａ..Ｚ) move, to
    // 0x82 0x81..0x9A (ａ..ｚ); a second byte that looks like a capital stays.
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (!IsLeadByte(lead))
            continue;
        for (int trail = 1; trail < 256; ++trail) {
            const std::string pair{char(lead), char(trail)};
            const bool capital = lead == 0x82 && trail >= 0x60 && trail <= 0x79;
            const std::string expected{char(lead), char(capital ? trail + 0x21 : trail)};
            ASSERT_EQ(Folded(pair), expected) << std::hex << lead << ' ' << trail;
        }
    }
}

TEST(FoldCase, StepsThroughTheTextCharacterByCharacter)
{
    const struct {
        std::string text, folded;
    } cases[] = {
        {"Tommy VERCETTI", "tommy vercetti"},
        {"\x82\x60\x82\x79Z", "\x82\x81\x82\x9Az"},  // ＡＺZ
        {"\x83\x41"
         "A",
         "\x83\x41"
         "a"},                                     // ア then A: only the A
        {"\x82\x41\x82\x60", "\x82\x41\x82\x81"},  // the A after 0x82 is its second byte
        {"\xB1\xB2\xDF", "\xB1\xB2\xDF"},          // half-width katakana
        {"\x83\x9F\x84\x40", "\x83\x9F\x84\x40"},  // Greek and Cyrillic capitals stay
        {"AB\x82", "ab\x82"},                      // a lead byte at the end is one character
    };
    for (const auto& c : cases)
        EXPECT_EQ(Folded(c.text), c.folded) << c.text;
}

TEST(TextMatcher, CaseAndCharacterBoundaries)
{
    const struct {
        std::string text, find;
        bool matchCase, matches;
    } cases[] = {
        {"big smoke: ABC here", "abc", false, true},
        {"big smoke: ABC here", "abc", true, false},
        {"big smoke: abc here", "ABC", false, true},  // the find text folds too
        {"big smoke: abc here", "ABC", true, false},
        {"\x82\x60\x82\x61\x82\x62", "\x82\x81\x82\x82\x82\x83", false, true},  // ＡＢＣ / ａｂｃ
        {"\x82\x60\x82\x61\x82\x62", "\x82\x81\x82\x82\x82\x83", true, false},
        {"\xB1\xB2\xB3", "\xB2\xB3", true, true},  // ｲｳ in ｱｲｳ
        {"\x83\x41", "\xB1", false, false},        // ア is not ｱ
        {"\x83\x41", "A", true, false},            // A is the second byte of ア
        {"\x83\x41", "a", false, false},
        {"\x83\x83\x41", "\x83\x41", true, false},         // ャ then A: 83 41 starts inside ャ
        {"\x83\x83\x41\x83\x41", "\x83\x41", true, true},  // ... and again, on a boundary
        {"X\x81\x81\x81", "\x81\x81", true, true},
        {"ab\x82", "\x82", true, true},  // a lead byte at the end stands alone
        {"abc", "abcd", false, false},
        {"", "", false, true},
        {"anything", "", true, true},
    };
    for (const auto& c : cases) {
        const CTextMatcher matcher(c.find, c.matchCase);
        EXPECT_EQ(matcher.Matches(c.text), c.matches)
            << '"' << c.text << "\" find \"" << c.find << "\" case " << c.matchCase;
    }
}

TEST(TextMatcher, ForTextEncodesThroughCodePage932)
{
    using entrytext::Mode;
    const auto katakana = CTextMatcher::ForText(u"ｲｳ", true, Mode::Plain);
    ASSERT_TRUE(katakana);
    EXPECT_TRUE(katakana->Matches("\xB1\xB2\xB3"));

    const auto fullWidth = CTextMatcher::ForText(u"ａｂｃ", false, Mode::Plain);
    ASSERT_TRUE(fullWidth);
    EXPECT_TRUE(fullWidth->Matches("x\x82\x60\x82\x61\x82\x62"));

    // No code page 932 text holds it, so nothing can match it.
    EXPECT_FALSE(CTextMatcher::ForText(u"\U0001F600", false, Mode::Plain));
    EXPECT_FALSE(CTextMatcher::ForText(u"caf\u00E9", false, Mode::Plain));
}

TEST(TextMatcher, ForTextInTheSubtitleModeIsConvertedAsTypedTextIs)
{
    using entrytext::Mode;
    // Full-width and small kana as they are stored and shown: ﾌｲ, and ABC.
    const auto loanword = CTextMatcher::ForText(u"フィ", true, Mode::Subtitle);
    ASSERT_TRUE(loanword);
    EXPECT_TRUE(loanword->Matches("x\xCC\xB2"));
    EXPECT_FALSE(loanword->Matches("x\xCC\xA8"));
    const auto ascii = CTextMatcher::ForText(u"ＡＢＣ", true, Mode::Subtitle);
    ASSERT_TRUE(ascii);
    EXPECT_TRUE(ascii->Matches("ABC"));
    // No row of the mode can show what has no game code.
    EXPECT_FALSE(CTextMatcher::ForText(u"日本", false, Mode::Subtitle));
    EXPECT_FALSE(CTextMatcher::ForText(u"「", false, Mode::Subtitle));
}

TEST(SearchRows, StartsAfterTheSelectionAndNeverWraps)
{
    const std::vector<std::string> rows = {
        "Hello Carl", "big smoke: ABC here", "nothing", "abc at the start", "\xB1\xB2\xB3", "last abc",
    };
    const int last = int(rows.size()) - 1;
    const struct {
        const char* find;
        int selected;
        bool down, matchCase;
        int expected;
        std::vector<int> examined;
    } cases[] = {
        {"abc", -1, true, false, 1, {0, 1}},
        {"abc", 1, true, false, 3, {2, 3}},
        {"abc", 3, true, false, 5, {4, 5}},
        {"abc", last, true, false, -1, {}},  // from the last row down: nothing
        {"abc", 5, false, false, 3, {4, 3}},
        {"abc", 3, false, true, -1, {2, 1, 0}},  // ABC is not abc
        {"ABC", 5, false, true, 1, {4, 3, 2, 1}},
        {"Hello", -1, true, false, 0, {0}},   // no selection: row 0 counts
        {"Hello", -1, false, false, -1, {}},  // up with no selection: gives up at once
        {"Hello", 1, false, false, 0, {0}},
        {"Hello", 0, false, false, -1, {}},    // from row 0 up: nothing
        {"Hello", last, true, false, -1, {}},  // no wrap to row 0
        {"last", 5, true, false, -1, {}},      // the selected row is skipped
        {"last", 4, false, false, -1, {3, 2, 1, 0}},
        {"Carl", 2, true, false, -1, {3, 4, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.find << " from " << c.selected << (c.down ? " down" : " up")
                                        << (c.matchCase ? " case" : ""));
        std::vector<int> examined;
        const auto rowText = [&](int row) -> std::string_view {
            examined.push_back(row);
            return rows[size_t(row)];
        };
        const CTextMatcher matcher(c.find, c.matchCase);
        EXPECT_EQ(SearchRows(
                      int(rows.size()), [&](int row) { return matcher.Matches(rowText(row)); }, c.selected, c.down),
                  c.expected);
        EXPECT_EQ(examined, c.examined);
    }
}

TEST(SearchRows, EmptyList)
{
    const auto none = [](int) {
        ADD_FAILURE() << "an empty list has no rows to read";
        return true;
    };
    EXPECT_EQ(SearchRows(0, none, -1, true), -1);
    EXPECT_EQ(SearchRows(0, none, -1, false), -1);
}

}  // namespace

namespace {

TEST(TextMatcher, ReplacesEveryOccurrenceOnACharactersFirstByte)
{
    const struct {
        std::string text, find, with;
        bool matchCase;
        size_t count;
        std::string out;  // when count > 0
    } cases[] = {
        {"abc abc", "abc", "X", true, 2, "X X"},
        {"ABC abc", "abc", "xyz", false, 2, "xyz xyz"},  // the text keeps its own case elsewhere
        {"ABC abc", "abc", "xyz", true, 1, "ABC xyz"},
        {"aaaa", "aa", "b", true, 2, "bb"},  // left to right, none overlapping
        {"aaa", "aa", "", true, 1, "a"},     // replaced by nothing
        {"Hello", "zzz", "X", false, 0, ""},
        {"ab", "abc", "X", false, 0, ""},  // shorter than the find text
        {"\x82\x60"
         "A",
         "A", "B", true, 1,
         "\x82\x60"
         "B"},  // Ａ then A: the A alone
        {"\x83\x41"
         "A\x83\x41",
         "A", "-", true, 1, "\x83\x41-\x83\x41"},                      // 0x41 as a second byte stays
        {"\x82\x60\x82\x61", "\x82\x81", "z", false, 1, "z\x82\x61"},  // full-width capitals fold
        {"x\x82", "\x82", "!", true, 1, "x!"},                         // a lead byte at the end is a character
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + " / " + c.find);
        const CTextMatcher matcher(c.find, c.matchCase);
        std::string out = "untouched";
        EXPECT_EQ(matcher.Replace(c.text, c.with, out), c.count);
        EXPECT_EQ(out, c.count ? c.out : "untouched");
        EXPECT_EQ(matcher.Matches(c.text), c.count > 0) << "finds what it replaces";
    }
}

}  // namespace
