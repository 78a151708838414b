// SPDX-License-Identifier: MIT

#include "view/rowfilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

namespace {

TEST(RowFilter, TheTextTheOriginalTheKeyOrTheNameWhateverTheCase)
{
    const std::optional<std::string_view> none;
    const struct {
        std::u16string typed;
        entrytext::Mode mode;
        std::string_view shown;
        std::optional<std::string_view> original;
        uint32_t key;
        std::string_view name;
        bool matches;
    } cases[] = {
        {u"was", entrytext::Mode::Plain, "WASTED", none, 1, "", true},
        {u"was", entrytext::Mode::Plain, "ok", "~r~Wasted", 1, "", true},
        {u"landstk", entrytext::Mode::Plain, "ok", none, 1, "LANDSTK", true},
        {u"87aa", entrytext::Mode::Plain, "ok", none, 0x87AA5FA6, "", true},
        {u"$87AA5FA6", entrytext::Mode::Plain, "ok", none, 0x87AA5FA6, "", true},
        {u"$87AA5FA7", entrytext::Mode::Plain, "ok", none, 0x87AA5FA6, "", false},
        {u"zz", entrytext::Mode::Plain, "ok", "no", 0x87AA5FA6, "NAME", false},
        // The texts as the subtitle mode shows them: full-width kana typed as half-width.
        {u"ガ", entrytext::Mode::Subtitle, "\xB6\xDE\xD2", none, 1, "", true},
        {u"ｶﾞ", entrytext::Mode::Subtitle, "\xB6\xDE\xD2", none, 1, "", true},
        // What the subtitles cannot show may still be in the original.
        {u"日本", entrytext::Mode::Subtitle, "ok", "\x93\xFA\x96\x7B", 1, "", true},
        {u"日本", entrytext::Mode::Subtitle, "ok", none, 1, "", false},
        // Half a double-byte character is no match, in either case.
        {u"{", entrytext::Mode::Plain, "ok", "\x96\x7B", 1, "", false},
        {u"a", entrytext::Mode::Plain, "\x83\x61\x83\x41", none, 1, "", false},
        {u"a", entrytext::Mode::Plain,
         "\x83\x61"
         "A",
         none, 1, "", true},
        // Full-width letters fold as the find does; a match may start past a false start.
        {u"ａｂ", entrytext::Mode::Plain, "x\x82\x60\x82\x60\x82\x61", none, 1, "", true},
        {u"ab", entrytext::Mode::Plain, "xAaAaB", none, 1, "", true},
        {u"ab", entrytext::Mode::Plain, "xAaAa", none, 1, "", false},
    };
    for (const auto& c : cases) {
        const CRowFilter filter = CRowFilter::ForText(c.typed, c.mode);
        EXPECT_EQ(filter.Matches(c.shown, c.original, c.key, c.name), c.matches)
            << std::string(c.typed.begin(), c.typed.end()) << " / " << c.shown;
    }
}

TEST(RowFilter, ListedRowsInOrder)
{
    EXPECT_EQ(ListedRows(6, [](int row) { return row % 2 == 1; }), (std::vector<int>{1, 3, 5}));
    EXPECT_TRUE(ListedRows(0, [](int) { return true; }).empty());
    // A table long enough to be shared out among threads comes back whole and in order.
    const int count = 1'000'003;
    const std::vector<int> rows = ListedRows(count, [](int row) { return row % 7 == 3; });
    ASSERT_EQ(rows.size(), size_t(count / 7 + 1));
    EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end()));
    EXPECT_TRUE(std::all_of(rows.begin(), rows.end(), [](int row) { return row % 7 == 3; }));
}

}  // namespace
