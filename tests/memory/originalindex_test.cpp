// SPDX-License-Identifier: MIT

#include "memory/originalindex.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/gxt/scratchfolder.h"

namespace fs = std::filesystem;

namespace {

using memory::Mode;

// Each row of cases is checked against the index with room for five results, against the index
// with smaller limits, and against the database's own search, so all three must agree on the same
// texts in the same order.
TEST(OriginalIndex, FindsWhatSuggestFinds)
{
    const fs::path dir = NewScratchFolder("tekimo-index-");
    ASSERT_FALSE(dir.empty());
    {
        // The memory and its index live in this inner scope, so both are gone before remove_all
        // deletes the folder that holds the database file.
        memory::TranslationMemory tm((dir / "m.sqlite").string());
        std::vector<memory::Unit> units;
        for (const char* original : {"Go to the car.", "Go to the bar.", "GO TO THE CAR!", "Get in the car.", "Hi",
                                     "Go to the cars, quickly.", "Wait here.", "ｶﾞｿﾘﾝｽﾀﾝﾄﾞ", "Go to the car."})
            units.push_back(memory::UnitFromText(original, "x", Mode::Plain, {}, 1));
        tm.Add(units);
        memory::OriginalIndex index(tm);
        EXPECT_EQ(index.Size(), 8u);  // one original stored twice

        // Scores explain the lists: against "Go to the car.", the bar text scores 92, "Get in the
        // car." 73 (4 edits over 15) and the longer sentence 58 (10 over 24). Threshold 75 keeps
        // one of them, 50 keeps three.
        const struct {
            const char* text;
            int threshold;
            bool contained;
            std::vector<std::string> near;  // best first
        } cases[] = {
            {"Go to the car.", 75, true, {"Go to the bar."}},  // not itself
            {"Go to the car.", 50, true, {"Go to the bar.", "Get in the car.", "Go to the cars, quickly."}},
            {"Go to the car.", 95, true, {}},
            {"GO TO THE CAR?", 90, false, {"GO TO THE CAR!"}},  // case folded to find, counted to score
            {"Hi", 0, true, {}},                                // no trigrams: exact matches only
            {"Hi!", 0, false, {}},
            {"ｶﾞｿﾘﾝｽﾀﾝﾄ", 75, false, {"ｶﾞｿﾘﾝｽﾀﾝﾄﾞ"}},  // by code points
            {"Nothing of the kind", 75, false, {}},
        };
        for (const auto& c : cases) {
            EXPECT_EQ(index.Contains(c.text), c.contained) << c.text;
            std::vector<std::string> found;
            // The limit of 5 is above the longest expected list, so a surplus result would show.
            for (const memory::NearOriginal& n : index.Near(c.text, c.threshold, 5))
                found.emplace_back(n.original);
            EXPECT_EQ(found, c.near) << c.text << ' ' << c.threshold;
            // Fewer asked: the first of them, however the later ones were ranked.
            for (size_t limit = 1; limit < c.near.size(); ++limit) {
                std::vector<std::string> first;
                for (const memory::NearOriginal& n : index.Near(c.text, c.threshold, limit))
                    first.emplace_back(n.original);
                EXPECT_EQ(first, std::vector<std::string>(c.near.begin(), c.near.begin() + long(limit)))
                    << c.text << ' ' << c.threshold << ' ' << limit;
            }
            // The database's own search agrees.
            std::vector<std::string> suggested;
            // Suggest can return the text itself as an exact match, which Near leaves out, so
            // exact ones are dropped before comparing.
            for (const memory::Suggestion& s : tm.Suggest(c.text, Mode::Plain, c.threshold, 5))
                if (!s.exact)
                    suggested.push_back(s.unit.original);
            EXPECT_EQ(suggested, c.near) << c.text << ' ' << c.threshold;
        }
        const std::vector<memory::NearOriginal> one = index.Near("Go to the car.", 50, 1);
        ASSERT_EQ(one.size(), 1u);
        EXPECT_EQ(one[0].original, "Go to the bar.");
        // One edit over 14 code points costs 7.14, rounded up to 8, hence 92.
        EXPECT_EQ(one[0].score, 92);
    }
    fs::remove_all(dir);
}

}  // namespace
