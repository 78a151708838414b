// SPDX-License-Identifier: MIT
// A library loaded at its first use: its table, and what it says when the library or
// one of its functions is missing.
#include "dynlib/dynlib.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

// Declared for the table's type only: no library defines it.
extern "C" int tekimo_dynlib_no_such_function(int);

namespace {

using ::testing::HasSubstr;

// The list hands each name to X, and the table gets a member of that name with the function's own
// type, which is why the test below can write api->strlen.
#define TEST_LIBC_FUNCTIONS(X) X(strlen)
TEKIMO_DYNLIB_TABLE(LibcApi, TEST_LIBC_FUNCTIONS);

// strlen can be found and the second name cannot, so this table shows that one missing function
// costs the whole table.
#define TEST_MISSING_FUNCTIONS(X) X(strlen) X(tekimo_dynlib_no_such_function)
TEKIMO_DYNLIB_TABLE(MissingApi, TEST_MISSING_FUNCTIONS);

TEST(DynlibTest, ATableCallsTheLibrarysFunctions)
{
    // Nothing is asked of the library until Get, and Error has something to tell only after that.
    dynlib::Lazy<LibcApi> libc("libc.so.6");
    const LibcApi* api = libc.Get();
    ASSERT_NE(api, nullptr) << libc.Error();
    EXPECT_EQ(api->strlen("tekimo"), 6u);
    // The table is kept: a second Get returns the same address.
    EXPECT_EQ(libc.Get(), api);
}

TEST(DynlibTest, AMissingLibraryOrFunctionLeavesNoTableAndSaysWhich)
{
    struct Case {
        const char* name;
        bool missingLibrary;
        const char* said;
    };
    // Both cases use MissingApi. Without the library the message names the library; with libc
    // present it names the function.
    for (const Case& c : {Case{"a library the system lacks", true, "libtekimo-no-such.so.1"},
                          Case{"a function the library lacks", false,
                               "libc.so.6 has no function "
                               "tekimo_dynlib_no_such_function"}}) {
        SCOPED_TRACE(c.name);
        dynlib::Lazy<MissingApi> lib(c.missingLibrary ? "libtekimo-no-such.so.1" : "libc.so.6");
        EXPECT_EQ(lib.Get(), nullptr);
        EXPECT_THAT(lib.Error(), HasSubstr(c.said));
        // Asked again, the same answer: the library is not tried twice.
        EXPECT_EQ(lib.Get(), nullptr);
        EXPECT_THAT(lib.Error(), HasSubstr(c.said));
    }
}

TEST(DynlibTest, ALibraryResolvesEachFunctionByName)
{
    dynlib::Library library("libc.so.6");
    ASSERT_TRUE(library.Ok()) << library.Error();
    // Starts as null, so a value afterwards can only have come from Resolve.
    decltype(&::strlen) found = nullptr;
    library.Resolve(found, "strlen");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found("abc"), 3u);
    EXPECT_TRUE(library.Ok());
    decltype(&::tekimo_dynlib_no_such_function) missing = nullptr;
    library.Resolve(missing, "tekimo_dynlib_no_such_function");
    EXPECT_EQ(missing, nullptr);
    // One failed lookup turns Ok false for the whole library, although strlen was found before it.
    EXPECT_FALSE(library.Ok());
    EXPECT_THAT(library.Error(), HasSubstr("tekimo_dynlib_no_such_function"));
}

TEST(DynlibTest, ThreadsAskingAtOnceGetTheOneTable)
{
    dynlib::Lazy<LibcApi> libc("libc.so.6");
    std::vector<const LibcApi*> got(8);
    std::vector<std::thread> threads;
    // Each thread writes its own slot of a vector that is already at full size, so the slots need
    // no lock. The joins below must come before they are read.
    for (size_t i = 0; i < got.size(); ++i)
        threads.emplace_back([&, i] { got[i] = libc.Get(); });
    for (std::thread& t : threads)
        t.join();
    ASSERT_NE(got[0], nullptr);
    for (const LibcApi* api : got)
        EXPECT_EQ(api, got[0]);
}

}  // namespace
