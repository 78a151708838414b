// SPDX-License-Identifier: MIT
// ICU's converters, loaded at the first PO file in another charset than UTF-8.
#include "exchange/icuconverters.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::HasSubstr;

// Converts one EUC-JP character and a line feed to UTF-8 through ICU, first with the system's
// library and then with a library name that cannot be loaded, which must give a reason and no
// text.
TEST(IcuConverters, TheBuildsIcuLoadsAndConverts)
{
    ASSERT_NE(exchange::SystemIcu().Get(), nullptr) << exchange::SystemIcu().Error();
    const exchange::CharsetResult result = exchange::CharsetToUtf8("\xA4\xA2\n", "EUC-JP");
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.text, "\u3042\n");
}

TEST(IcuConverters, AMissingIcuRefusesTheFileAndSaysWhy)
{
    // Passed as the third argument, this library takes the place of the default one.
    exchange::IcuLibrary missing("libicuuc.so.0");
    const exchange::CharsetResult result = exchange::CharsetToUtf8("\xA4\xA2\n", "EUC-JP", missing);
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.known);
    EXPECT_TRUE(result.text.empty());
    EXPECT_THAT(result.unavailable, HasSubstr("ICU's converters are not available"));
    EXPECT_THAT(result.unavailable, HasSubstr("libicuuc.so.0"));
}

}  // namespace
