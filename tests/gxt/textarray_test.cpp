// SPDX-License-Identifier: MIT

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gxt/textarray.h"

namespace {

std::vector<std::string> All(const TextArray& a)
{
    std::vector<std::string> texts;
    for (size_t i = 0; i < a.GetSize(); ++i)
        texts.emplace_back(a.GetAt(i));
    return texts;
}

// What the writer puts out: every text in order, each closed by a zero.
std::string Runs(const TextArray& a, size_t* count = nullptr)
{
    std::string out;
    size_t runs = 0;
    a.ForEachRun([&](const char* data, size_t size) {
        out.append(data, size);
        ++runs;
    });
    if (count)
        *count = runs;
    EXPECT_EQ(a.TextBytes(), out.size());  // the size the writer puts in the block header
    return out;
}

std::string Closed(const std::vector<std::string>& texts)
{
    std::string out;
    for (const std::string& t : texts)
        out += t + '\0';
    return out;
}

// The text data "Hello\0World\0tail" with texts that share and overlap.
TextArray Sliced()
{
    TextArray a;
    const std::string data("Hello\0World\0tail", 16);
    std::memcpy(a.AssignData(data.size(), 5), data.data(), data.size());
    a.AddSlice(0, 5);   // Hello
    a.AddSlice(0, 5);   // Hello again
    a.AddSlice(2, 3);   // llo
    a.AddSlice(6, 5);   // World
    a.AddSlice(12, 4);  // tail, open at the end of the data
    return a;
}

}  // namespace

TEST(TextArray, AddGetSetRemove)
{
    TextArray a;
    a.Add("one");
    a.Add("");
    a.Add(std::string_view("two\0hidden", 10));  // stored as a C string: up to the zero
    EXPECT_EQ(All(a), (std::vector<std::string>{"one", "", "two"}));
    a.SetAt(0, std::string("x\0y", 3));
    a.SetAt(1, "filled");
    EXPECT_EQ(All(a), (std::vector<std::string>{"x", "filled", "two"}));
    a.SetAt(2, a.GetAt(1));  // from the array's own storage, which may move
    a.SetAt(0, a.GetAt(0).substr(0, 0));
    EXPECT_EQ(All(a), (std::vector<std::string>{"", "filled", "filled"}));
    EXPECT_EQ(Runs(a), Closed(All(a)));
    EXPECT_THROW(a.GetAt(3), std::out_of_range);
    EXPECT_THROW(a.SetAt(3, "x"), std::out_of_range);
    a.RemoveAll();
    EXPECT_EQ(a.GetSize(), 0u);
    EXPECT_EQ(a.PoolSize(), 0u);
    EXPECT_EQ(a.TextBytes(), 0u);
}

TEST(TextArray, SlicesShareUntilReplaced)
{
    TextArray a = Sliced();
    EXPECT_EQ(All(a), (std::vector<std::string>{"Hello", "Hello", "llo", "World", "tail"}));
    a.SetAt(1, "Bye");
    a.SetAt(3, a.GetAt(4));
    EXPECT_EQ(All(a), (std::vector<std::string>{"Hello", "Bye", "llo", "tail", "tail"}));
    EXPECT_EQ(Runs(a), Closed(All(a)));
    EXPECT_THROW(a.AddSlice(6, 3), std::out_of_range);   // no zero behind it
    EXPECT_THROW(a.AddSlice(17, 0), std::out_of_range);  // past the data
}

TEST(TextArray, RunsGiveEveryTextClosedByAZero)
{
    TextArray packed;
    for (const char* t : {"a", "", "bc", "def"})
        packed.Add(t);
    size_t runs = 0;
    EXPECT_EQ(Runs(packed, &runs), Closed({"a", "", "bc", "def"}));
    EXPECT_EQ(runs, 1u);

    packed.SetAt(1, "new");
    EXPECT_EQ(Runs(packed), Closed({"a", "new", "bc", "def"}));

    TextArray sliced = Sliced();
    EXPECT_EQ(Runs(sliced), Closed({"Hello", "Hello", "llo", "World", "tail"}));
    EXPECT_EQ(Runs(TextArray()), "");
}

// Replacing texts over and over does not grow the pool without bound, and texts
// that shared bytes keep them through a compaction.
TEST(TextArray, ReplacedTextsDoNotPileUp)
{
    TextArray a = Sliced();
    const std::string big(1000, 'z');
    for (int i = 0; i < 5000; ++i)
        a.SetAt(3, big + std::to_string(i));
    EXPECT_LT(a.PoolSize(), 300000u);
    EXPECT_EQ(All(a), (std::vector<std::string>{"Hello", "Hello", "llo", big + "4999", "tail"}));
    EXPECT_EQ(Runs(a), Closed(All(a)));
}

// A pool filled at once keeps room for edits: the first ones append in place instead
// of moving every text of the table (a copy of megabytes in a big table).
TEST(TextArray, FirstEditsOfAFilledPoolLeaveTheOtherTextsInPlace)
{
    const std::string text(64, 'x');
    TextArray reserved;
    reserved.Reserve(1000, 1000 * text.size());
    for (int i = 0; i < 1000; ++i)
        reserved.Add(text);

    TextArray read;
    std::string data;
    for (int i = 0; i < 1000; ++i)
        data += text + '\0';
    std::memcpy(read.AssignData(data.size(), 1000), data.data(), data.size());
    for (uint32_t i = 0; i < 1000; ++i)
        read.AddSlice(i * uint32_t(text.size() + 1), uint32_t(text.size()));

    for (TextArray* a : {&reserved, &read}) {
        const char* first = a->GetAt(0).data();
        for (size_t i = 1; i <= 3; ++i)
            a->SetAt(i, "edited " + std::to_string(i));
        EXPECT_EQ(a->GetAt(0).data(), first);
        EXPECT_EQ(a->GetAt(2), "edited 2");
        EXPECT_EQ(a->GetAt(0), text);
    }
}
