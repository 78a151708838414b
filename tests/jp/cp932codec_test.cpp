// SPDX-License-Identifier: MIT

#include "jp/cp932codec.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>

namespace {

std::string Bytes(std::initializer_list<int> values)
{
    std::string s;
    for (int v : values)
        s.push_back(static_cast<char>(v));
    return s;
}

bool IsCarrier(char16_t c)
{
    return c >= 0xF700 && c <= 0xF7FF;
}

// Decodes, encodes back and checks that the bytes survive; returns the decoded text.
std::u16string RoundTrip(const std::string& bytes)
{
    const std::u16string text = cp932::Decode(bytes);
    const cp932::EncodeResult back = cp932::Encode(text);
    EXPECT_TRUE(back.ok) << "refused U+" << std::hex << static_cast<uint32_t>(back.badChar);
    EXPECT_EQ(back.bytes, bytes);
    return text;
}

TEST(Cp932Codec, EverySingleByteRoundTrips)
{
    for (int b = 1; b < 256; ++b) {
        SCOPED_TRACE(b);
        const std::u16string text = RoundTrip(Bytes({b}));
        ASSERT_EQ(text.size(), 1u);
        const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        EXPECT_EQ(text[0] == 0xF700 + b, lead) << "only a lone lead byte is carried";
    }
}

// The system's code page 932 reads the ASCII range as itself, control codes
// included; a vendor table that trades 0x1A, 0x1C and 0x7F among themselves must not
// show through, in either direction.
TEST(Cp932Codec, AsciiBytesAreTheirOwnCharacters)
{
    for (int b = 0; b < 0x80; ++b) {
        SCOPED_TRACE(b);
        const std::string byte = Bytes({b});
        EXPECT_EQ(cp932::Decode(byte), std::u16string(1, static_cast<char16_t>(b)));
        if (b == 0)
            continue;  // a text holds no zero byte
        const cp932::EncodeResult r = cp932::Encode(std::u16string(1, static_cast<char16_t>(b)));
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.bytes, byte);
    }
    // The same bytes inside a text, where a pair's trail byte could also be one of them.
    EXPECT_EQ(cp932::Decode("\x1A\x1C\x7F\x82\x7F"), u"\u001A\u001C\u007F\uF782\u007F");
}

TEST(Cp932Codec, EveryBytePairRoundTrips)
{
    int characters = 0;
    int leadCarried = 0;
    for (int a = 1; a < 256; ++a) {
        for (int b = 1; b < 256; ++b) {
            const std::u16string text = RoundTrip(Bytes({a, b}));
            if (::testing::Test::HasFailure())
                FAIL() << "pair " << a << " " << b;
            ASSERT_TRUE(text.size() == 1 || text.size() == 2);
            if (text.size() == 1) {
                ++characters;
                EXPECT_FALSE(IsCarrier(text[0]));
            } else if (text[0] == 0xF700 + a) {
                ++leadCarried;
            }
        }
    }
    // windows-31j decodes 9,604 pairs; 398 of them (the NEC-selected IBM extensions
    // under 0xED and 0xEE, and duplicates under 0x87 and 0xFA) give a character that
    // encodes as another pair, so their lead byte is carried instead.
    EXPECT_EQ(characters, 9206);
    EXPECT_EQ(leadCarried, 60 * 255 - characters);
}

TEST(Cp932Codec, RandomByteStringsRoundTrip)
{
    std::mt19937 rng(932);
    std::uniform_int_distribution<int> length(0, 80);
    std::uniform_int_distribution<int> any(1, 255);
    // Lead bytes, trail bytes and the bytes that need carrying, so that pairs and
    // broken pairs are frequent.
    const std::string dense = Bytes({0x81, 0x82, 0x87, 0x9F, 0xE0, 0xED, 0xEE, 0xEF, 0xF0, 0xFA, 0xFC,
                                     0x40, 0x5C, 0x7E, 0x7F, 0x80, 0xA0, 0xA1, 0xDF, 0xFD, 0xFF, 0x20});
    std::uniform_int_distribution<size_t> pick(0, dense.size() - 1);
    for (int i = 0; i < 4000; ++i) {
        std::string bytes(length(rng), '\0');
        for (char& c : bytes)
            c = i % 2 ? static_cast<char>(any(rng)) : dense[pick(rng)];
        RoundTrip(bytes);
        if (::testing::Test::HasFailure())
            FAIL() << testing::PrintToString(bytes);
    }
}

// Encode accepts exactly the characters that Decode gives: nothing is guessed.
TEST(Cp932Codec, EncodeAcceptsOnlyWhatDecodeGives)
{
    int accepted = 0;
    for (uint32_t c = 0; c < 0x10000; ++c) {
        const std::u16string unit(1, static_cast<char16_t>(c));
        const cp932::EncodeResult r = cp932::Encode(unit);
        if (!r.ok) {
            EXPECT_EQ(r.badIndex, 0u);
            EXPECT_EQ(r.badChar, static_cast<char32_t>(c));
            EXPECT_TRUE(r.bytes.empty());
            continue;
        }
        ++accepted;
        ASSERT_TRUE(r.bytes.size() == 1 || r.bytes.size() == 2) << std::hex << c;
        ASSERT_EQ(cp932::Decode(r.bytes), unit) << std::hex << c;
    }
    // 255 single bytes (60 of them lead byte carriers) and the round-tripping pairs.
    EXPECT_EQ(accepted, 255 + 9206);
}

struct Known {
    std::string bytes;
    std::u16string text;
};

TEST(Cp932Codec, KnownCharacters)
{
    const Known cases[] = {
        {"A\\~", u"A\\~"},        // 0x5C and 0x7E stay ASCII
        {"\x82\x9F", u"\u3041"},  // small a
        {"\x82\xA0", u"\u3042"},  // a
        {"\x88\x9F", u"\u4E9C"},
        {"\x81\x60", u"\uFF5E"},  // full-width tilde, as the system reads it
        {"\x81\x5F", u"\uFF3C"},
        {"\x81\x7C", u"\uFF0D"},
        {"\x87\x40", u"\u2460"},  // NEC row 13
        {"\xFA\x40", u"\u2170"},  // IBM extension
        {"\xFA\x5C", u"\u7E8A"},
        {"\xF0\x40", u"\uE000"},  // user-defined area
        {"\xF9\xFC", u"\uE757"},
        {"\x80", u"\u0080"},  // single bytes as the system's code page gives them
        {"\xA0", u"\uF8F0"},
        {"\xFD\xFE\xFF", u"\uF8F1\uF8F2\uF8F3"},
        {"\x81", u"\uF781"},            // lead byte at the end
        {"\x81\x20", u"\uF781 "},       // lead byte with an invalid trail byte
        {"\x85\x40", u"\uF785@"},       // unassigned pair
        {"\xED\x40", u"\uF7ED@"},       // its character encodes as 0xFA 0x5C
        {"\x87\x90", u"\uF787\uF790"},  // its character encodes as 0x81 0xE0
        {"\x81\xE0", u"\u2252"},
        {"\x81\x81\x40", u"\uFF1D@"},
    };
    for (const Known& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        EXPECT_EQ(cp932::Decode(c.bytes), c.text);
        const cp932::EncodeResult r = cp932::Encode(c.text);
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.bytes, c.bytes);
    }
}

TEST(Cp932Codec, DecodeStopsAtTheEndOfTheView)
{
    // The pair is in memory but not in the view: the lead byte ends the text.
    const std::string pair = "\x82\xA0";
    EXPECT_EQ(cp932::Decode(std::string_view(pair.data(), 1)), u"\uF782");

    // No terminator behind the last byte: a read past it is caught under AddressSanitizer.
    const auto exact = std::make_unique<char[]>(1);
    exact[0] = '\x82';
    EXPECT_EQ(cp932::Decode(std::string_view(exact.get(), 1)), u"\uF782");
}

TEST(Cp932Codec, HalfWidthKatakanaBlock)
{
    for (int b = 0xA1; b <= 0xDF; ++b) {
        SCOPED_TRACE(b);
        EXPECT_EQ(cp932::Decode(Bytes({b})), std::u16string(1, static_cast<char16_t>(0xFF61 + (b - 0xA1))));
    }
}

struct Refusal {
    std::u16string text;
    size_t badIndex;
    char32_t badChar;
};

TEST(Cp932Codec, RefusesWhatCodePage932CannotHold)
{
    const Refusal cases[] = {
        {u"ab\u00E9c", 2, 0x00E9},           // e acute
        {u"ab\U0001F600c", 2, 0x1F600},      // a surrogate pair: the index of its first unit
        {std::u16string(u"a\0b", 3), 1, 0},  // a text holds no zero byte
        {u"a\xD800"
         u"b",
         1, 0xD800},              // lone high surrogate
        {u"\xDC00", 0, 0xDC00},   // lone low surrogate
        {u"a\xD83D", 1, 0xD83D},  // high surrogate at the end
        {u"\u00A5", 0, 0x00A5},   // yen: a best fit for 0x5C elsewhere, no guess here
        {u"\u203E", 0, 0x203E},   // overline: a fallback for 0x7E
        {u"\uFFFD", 0, 0xFFFD},
        {u"\uF741", 0, 0xF741},  // the carrier of a byte that decodes alone
        {u"\uF8F4", 0, 0xF8F4},
        {u"\u3042\u00E9\u00E8", 1, 0x00E9},  // the first of several
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.badIndex));
        const cp932::EncodeResult r = cp932::Encode(c.text);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.bytes.empty());
        EXPECT_EQ(r.badIndex, c.badIndex);
        EXPECT_EQ(r.badChar, c.badChar);
    }
}

}  // namespace
