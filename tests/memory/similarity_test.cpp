// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <string>

#include "memory/similarity.h"

namespace {

using memory::CodePoints;
using memory::Similarity;

// A plain Levenshtein distance, the definition the banded one must agree with.
size_t Distance(const std::u32string& a, const std::u32string& b)
{
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t up = row[j];
            row[j] = std::min({up + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = up;
        }
    }
    return row[b.size()];
}

TEST(Similarity, KnownPairs)
{
    struct Case {
        const char* a;
        const char* b;
        int score;
    };
    const Case cases[] = {
        {"", "", 100},
        {"abc", "abc", 100},
        {"abc", "", 0},
        {"kitten", "sitting", 57},  // 3 edits over 7
        {"Go to the car.", "Go to the bar.", 92},
        {"Go to the car.", "go to the car.", 92},  // case counts
        {"abcd", "wxyz", 0},
        {"ｶﾞﾚｰｼﾞ", "ｶﾞﾚｰｼﾞﾍ", 85},  // code points, not bytes: 1 edit over 7
        {"日本語", "日本", 66},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Similarity(CodePoints(c.a), CodePoints(c.b)), c.score) << c.a << " / " << c.b;
        EXPECT_EQ(Similarity(CodePoints(c.b), CodePoints(c.a)), c.score) << c.b << " / " << c.a;
    }
}

// Random pairs of texts up to maxLength code points from a small alphabet, b mostly a
// with some edits; the cut-off may only drop scores that cannot reach the floor: above
// it the score is exact, below it any value under the floor.
void ExpectAgreesWithTheFullTable(size_t maxLength, const std::u32string& alphabet, int rounds)
{
    uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
    auto letter = [&](size_t of) { return alphabet[next() % std::min(of, alphabet.size())]; };
    for (int round = 0; round < rounds; ++round) {
        std::u32string a, b;
        const size_t la = next() % maxLength, lb = next() % maxLength;
        for (size_t i = 0; i < la; ++i)
            a += letter(alphabet.size() - 1);
        b = a.substr(0, std::min(lb, a.size()));
        while (b.size() < lb)
            b += letter(alphabet.size() - 1);
        for (int edits = int(next() % (maxLength / 6)); edits > 0 && !b.empty(); --edits)
            b[next() % b.size()] = letter(alphabet.size());
        const size_t n = std::max(a.size(), b.size());
        const int exact = n == 0 ? 100 : int(100 - (Distance(a, b) * 100 + n - 1) / n);
        for (int floor : {0, 50, 75, 90, 100}) {
            const int cut = Similarity(a, b, floor);
            if (exact >= floor)
                EXPECT_EQ(cut, exact) << "floor " << floor << ", lengths " << a.size() << ' ' << b.size();
            else
                EXPECT_LT(cut, floor) << "floor " << floor << ", lengths " << a.size() << ' ' << b.size();
            EXPECT_EQ(Similarity(b, a, floor), cut);
        }
    }
}

TEST(Similarity, BandedAgreesWithTheFullTable)
{
    ExpectAgreesWithTheFullTable(24, U"abcd", 3000);
}

// Texts of several words of 64 code points, and code points outside ASCII.
TEST(Similarity, LongTextsAgreeWithTheFullTable)
{
    ExpectAgreesWithTheFullTable(300, U"ab\uFF71\U0001F600c", 400);
}

TEST(Similarity, OneTextAgainstManyGivesTheSameScores)
{
    const std::u32string text = CodePoints("Go to the car and wait for the others, ｶﾞｿﾘﾝｽﾀﾝﾄﾞ");
    memory::SimilarityTo to(text);
    for (const char* other : {"", "Go to the car.", "Go to the car and wait for the others, ｶﾞｿﾘﾝｽﾀﾝﾄ",
                              "ｶﾞｿﾘﾝｽﾀﾝﾄﾞ Go to the car and wait for the others,", "x"})
        for (int floor : {0, 75})
            EXPECT_EQ(to(CodePoints(other), floor), Similarity(text, CodePoints(other), floor)) << other;
}

TEST(Similarity, InvalidUtf8CountsAsOneCharacterPerByte)
{
    EXPECT_EQ(CodePoints("a\xFF"
                         "b"),
              std::u32string(U"a\uFFFDb"));
    EXPECT_EQ(CodePoints("\xE3\x81"), std::u32string(U"\uFFFD\uFFFD"));  // cut short
    EXPECT_EQ(CodePoints("\xC0\xAF"), std::u32string(U"\uFFFD\uFFFD"));  // overlong
    EXPECT_EQ(CodePoints("\xF0\x9F\x98\x80"), std::u32string(U"\U0001F600"));
}

TEST(Similarity, LengthsReachingBoundTheScore)
{
    for (size_t n : {1u, 4u, 40u, 101u}) {
        for (int floor : {50, 75, 99, 100}) {
            const memory::LengthRange r = memory::LengthsReaching(n, floor);
            const std::u32string base(n, U'a');
            // Lengths just outside the range cannot reach the floor.
            if (r.min > 0) {
                EXPECT_LT(Similarity(base, std::u32string(r.min - 1, U'a')), floor) << n << ' ' << floor;
            }
            EXPECT_LT(Similarity(base, std::u32string(r.max + 1, U'a')), floor) << n << ' ' << floor;
        }
    }
}

}  // namespace
