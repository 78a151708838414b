// SPDX-License-Identifier: MIT
// SQLite and expat, loaded at their first use: a library that cannot be loaded is the
// memory's CannotOpen fault and the TMX reader's error, each naming what is missing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "memory/expatlib.h"
#include "memory/memory.h"
#include "memory/sqlitelib.h"

namespace {

using ::testing::HasSubstr;

TEST(MemoryLibraries, TheSystemsLibrariesLoad)
{
    ASSERT_NE(memory::SystemSqlite().Get(), nullptr) << memory::SystemSqlite().Error();
    EXPECT_STREQ(memory::SystemSqlite().Get()->sqlite3_errstr(SQLITE_BUSY), "database is locked");
    ASSERT_NE(memory::SystemExpat().Get(), nullptr) << memory::SystemExpat().Error();
    EXPECT_STREQ(memory::SystemExpat().Get()->XML_ErrorString(XML_ERROR_NO_ELEMENTS), "no element found");
}

TEST(MemoryLibraries, AMissingSqliteIsAMemoryThatCannotOpen)
{
    memory::SqliteLibrary missing("libsqlite3.so.99");
    try {
        memory::LoadSqlite(missing, "/nowhere/memory.sqlite");
        FAIL() << "no error";
    } catch (const memory::MemoryError& e) {
        EXPECT_EQ(e.kind(), memory::FaultKind::CannotOpen);
        EXPECT_THAT(e.what(), HasSubstr("/nowhere/memory.sqlite: cannot open the translation memory"));
        EXPECT_THAT(e.what(), HasSubstr("libsqlite3.so.99"));
    }
}

TEST(MemoryLibraries, AMissingExpatIsATmxReadError)
{
    memory::ExpatLibrary missing("libexpat.so.99");
    std::string why;
    EXPECT_EQ(memory::LoadExpat(missing, why), nullptr);
    EXPECT_THAT(why, HasSubstr("cannot read TMX"));
    EXPECT_THAT(why, HasSubstr("libexpat.so.99"));
}

}  // namespace
