// SPDX-License-Identifier: MIT

#include "jp/subtitle.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// The text is taken by value and its copy is mapped in place, which works because one byte
// replaces one byte and the length stays the same.
std::string Forward(std::string text)
{
    GxtToJapanese(text.data());
    return text;
}

struct Reversed {
    std::string text;
    Bytes reports;
};

// Maps a copy back to file codes and collects the bytes handed to the sink, in call order. The
// whole string is kept, so what lies behind an embedded zero byte can be checked too.
Reversed Reverse(std::string text)
{
    Reversed r;
    JapaneseToGxt(text.data(), [&r](unsigned char b) { r.reports.push_back(b); });
    r.text = std::move(text);
    return r;
}

std::string Byte(int b)
{
    return std::string(1, static_cast<char>(b));
}

bool IsLeadByte(int b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// A run of codes mapped onto a run of images; everything not listed stays as it is.
struct Run {
    int first, last, firstImage;
};

// Starts from the identity and lays the runs over it, a later run winning where two overlap. With
// {0x80, 0xAB, 0xB1}, code 0x85 becomes 0xB1 + 5 = 0xB6.
std::array<int, 256> Expand(std::initializer_list<Run> runs)
{
    std::array<int, 256> t{};
    for (int b = 0; b < 256; ++b)
        t[b] = b;
    for (const Run& r : runs)
        for (int b = r.first; b <= r.last; ++b)
            t[b] = r.firstImage + (b - r.first);
    return t;
}

// Two codes can share an image: 0x80 becomes 0xB1, and the unlisted 0xB1 stays 0xB1. Not every
// byte can therefore survive both mappings, which the two there-and-back tests pin down.
const std::array<int, 256> kFileToDisplayed = Expand({
    {0x23, 0x23, 0xAF},
    {0x3C, 0x3C, 0xA4},
    {0x3E, 0x3E, 0xA1},
    {0x5B, 0x5D, 0xAC},
    {0x60, 0x60, 0xB0},
    {0x80, 0xAB, 0xB1},
    {0xAC, 0xAC, 0xA6},
    {0xAD, 0xAF, 0xDD},
});

// The inverse of the moves above. 0xA2, 0xA3, 0xA5 and 0xA7 to 0xAB are the image of no file code,
// so they are unlisted and stay as they are.
const std::array<int, 256> kDisplayedToFile = Expand({
    {0xA1, 0xA1, 0x3E},
    {0xA4, 0xA4, 0x3C},
    {0xA6, 0xA6, 0xAC},
    {0xAC, 0xAE, 0x5B},
    {0xAF, 0xAF, 0x23},
    {0xB0, 0xB0, 0x60},
    {0xB1, 0xDC, 0x80},
    {0xDD, 0xDF, 0xAD},
});

TEST(SubtitleMapping, ForwardTableOverEveryByte)
{
    // Starts at 1 because a zero byte ends the text and is not mapped.
    for (int b = 1; b < 256; ++b) {
        SCOPED_TRACE(b);
        EXPECT_EQ(Forward(Byte(b)), Byte(kFileToDisplayed[b]));
    }
}

TEST(SubtitleMapping, ReverseTableAndWarningsOverEveryByte)
{
    for (int b = 1; b < 256; ++b) {
        SCOPED_TRACE(b);
        const Reversed r = Reverse(Byte(b));
        EXPECT_EQ(r.text, Byte(kDisplayedToFile[b]));
        EXPECT_EQ(r.reports, IsLeadByte(b) ? Bytes{static_cast<unsigned char>(b)} : Bytes{});
    }
}

// Neighbours such as 0x81 and 0x82 could be read as a pair; here each is mapped and reported by
// itself.
TEST(SubtitleMapping, WholeTextIsMappedByteByByte)
{
    std::string all;
    std::string forward;
    std::string reverse;
    Bytes leads;
    for (int b = 1; b < 256; ++b) {
        all += Byte(b);
        forward += Byte(kFileToDisplayed[b]);
        reverse += Byte(kDisplayedToFile[b]);
        if (IsLeadByte(b))
            leads.push_back(static_cast<unsigned char>(b));
    }
    EXPECT_EQ(Forward(all), forward);
    const Reversed r = Reverse(all);
    EXPECT_EQ(r.text, reverse);
    EXPECT_EQ(r.reports, leads);
    EXPECT_EQ(leads.size(), 60u);
}

TEST(SubtitleMapping, ForwardThenReverseChangesOnlyTheUnmappedKatakana)
{
    // The forward pass leaves 0xB0 to 0xDF alone and the reverse pass then moves them, as 0xB1 to
    // 0x80: 1 + 44 + 3 = 48 bytes.
    std::array<int, 256> expected = Expand({{0xB0, 0xB0, 0x60}, {0xB1, 0xDC, 0x80}, {0xDD, 0xDF, 0xAD}});
    int changed = 0;
    for (int b = 1; b < 256; ++b) {
        SCOPED_TRACE(b);
        const Reversed r = Reverse(Forward(Byte(b)));
        EXPECT_EQ(r.text, Byte(expected[b]));
        changed += expected[b] != b;
        // The forward pass has already moved 0x81 to 0x9F up to 0xB2 to 0xD0, outside the lead
        // ranges, so just the upper range is reported.
        const bool warns = b >= 0xE0 && b <= 0xFC;
        EXPECT_EQ(r.reports.size(), warns ? 1u : 0u);
    }
    EXPECT_EQ(changed, 48);
}

TEST(SubtitleMapping, ReverseThenForwardChangesOnlyTheUnmappedFileCodes)
{
    // These codes pass the reverse mapping untouched and the forward one moves them: 0xA2 becomes
    // 0xB1 + 0x22 = 0xD3. 0xA1 is left out because it goes to 0x3E and returns.
    std::array<int, 256> expected = Expand({
        {0x23, 0x23, 0xAF},
        {0x3C, 0x3C, 0xA4},
        {0x3E, 0x3E, 0xA1},
        {0x5B, 0x5D, 0xAC},
        {0x60, 0x60, 0xB0},
        {0x80, 0xA0, 0xB1},
        {0xA2, 0xA3, 0xD3},
        {0xA5, 0xA5, 0xD6},
        {0xA7, 0xAB, 0xD8},
    });
    int changed = 0;
    for (int b = 1; b < 256; ++b) {
        SCOPED_TRACE(b);
        const Reversed r = Reverse(Byte(b));
        EXPECT_EQ(Forward(r.text), Byte(expected[b]));
        changed += expected[b] != b;
        EXPECT_EQ(r.reports.size(), IsLeadByte(b) ? 1u : 0u);
    }
    EXPECT_EQ(changed, 48);
}

enum class Way { Forward, Reverse };

struct KnownCase {
    Way way;
    std::string in;
    std::string out;
    Bytes reports;  // of the reverse mapping
};

TEST(SubtitleMapping, KnownTexts)
{
    const KnownCase cases[] = {
        {Way::Forward, "", "", {}},
        {Way::Reverse, "", "", {}},
        {Way::Forward, "ABC", "ABC", {}},
        {Way::Reverse, "ABC", "ABC", {}},
        {Way::Forward, "\x80\x23\x3E", "\xB1\xAF\xA1", {}},
        {Way::Reverse, "\xB1\xAF\xA1", "\x80\x23\x3E", {}},
        {Way::Reverse, "\x23", "\x23", {}},  // typed in the mode: stored as is ...
        {Way::Forward, "\x23", "\xAF", {}},  // ... and shown as small tu next time
        {Way::Forward, "\xB5", "\xB5", {}},
        {Way::Reverse, "\xB5", "\x84", {}},
        {Way::Reverse, "\x82\x60", "\x82\x60", {0x82}},
        {Way::Reverse, "\x81\x94", "\x81\x94", {0x81, 0x94}},
        {Way::Reverse, "\x8A\xBF", "\x8A\x8E", {0x8A}},  // the trail byte is mapped as katakana
        {Way::Forward, "\xE3\x41", "\xE3\x41", {}},
        {Way::Reverse, "\xE3\x41", "\xE3\x41", {0xE3}},
        {Way::Reverse, "A\xE0\x41\x9F\xFC", "A\xE0\x41\x9F\xFC", {0xE0, 0x9F, 0xFC}},
    };
    for (const KnownCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.in));
        if (c.way == Way::Forward) {
            EXPECT_EQ(Forward(c.in), c.out);
        } else {
            const Reversed r = Reverse(c.in);
            EXPECT_EQ(r.text, c.out);
            EXPECT_EQ(r.reports, c.reports);
        }
    }
}

TEST(SubtitleMapping, NothingAfterTheZeroByteIsTouched)
{
    std::string file("\x80\x23\0\x80\x23\xE0", 6);
    GxtToJapanese(file.data());
    EXPECT_EQ(file, std::string("\xB1\xAF\0\x80\x23\xE0", 6));

    std::string displayed("\xB1\x81\0\xB1\x81", 5);
    // The second 0x81 lies behind the zero byte, so one report remains.
    const Reversed r = Reverse(displayed);
    EXPECT_EQ(r.text, std::string("\x80\x81\0\xB1\x81", 5));
    EXPECT_EQ(r.reports, Bytes{0x81});

    // A buffer that ends at its zero byte: a read past it is caught under AddressSanitizer.
    auto exact = std::make_unique<char[]>(2);
    // make_unique zeroes both characters, so setting the first leaves a one-byte text with its
    // terminator.
    exact[0] = '\x80';
    GxtToJapanese(exact.get());
    EXPECT_EQ(exact[0], '\xB1');
    JapaneseToGxt(exact.get());
    EXPECT_EQ(exact[0], '\x80');
}

TEST(SubtitleMapping, ReverseWithoutSinkStillMaps)
{
    std::string text = "\x82\xB1";
    // 0x82 is a lead byte, which a sink would be told of; with none given, the mapping still goes
    // on to 0xB1.
    JapaneseToGxt(text.data());
    EXPECT_EQ(text, "\x82\x80");
}

}  // namespace
