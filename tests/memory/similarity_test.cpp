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

// The band may only cut off paths that cannot reach the floor: above it the score is
// exact, below it any value under the floor.
TEST(Similarity, BandedAgreesWithTheFullTable)
{
    uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
    for (int round = 0; round < 3000; ++round) {
        std::u32string a, b;
        const size_t la = next() % 24, lb = next() % 24;
        for (size_t i = 0; i < la; ++i)
            a += char32_t('a' + next() % 3);
        b = a.substr(0, std::min(lb, a.size()));
        while (b.size() < lb)
            b += char32_t('a' + next() % 3);
        for (int edits = int(next() % 4); edits > 0 && !b.empty(); --edits)
            b[next() % b.size()] = char32_t('a' + next() % 4);
        const size_t n = std::max(a.size(), b.size());
        const int exact = n == 0 ? 100 : int(100 - (Distance(a, b) * 100 + n - 1) / n);
        for (int floor : {0, 50, 75, 90, 100}) {
            const int banded = Similarity(a, b, floor);
            if (exact >= floor)
                EXPECT_EQ(banded, exact) << "floor " << floor;
            else
                EXPECT_LT(banded, floor) << "floor " << floor;
        }
    }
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
