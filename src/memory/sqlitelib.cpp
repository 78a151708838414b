// SPDX-License-Identifier: MIT

#include "memory/sqlitelib.h"

#include "memory/memory.h"

namespace memory {

// Keeps one SQLite loader for the whole process, made on first use, and turns a failed load into a
// MemoryError with the memory's path and the loader's reason.
SqliteLibrary& SystemSqlite()
{
    static SqliteLibrary library("libsqlite3.so.0");
    return library;
}

const SqliteApi& LoadSqlite(SqliteLibrary& library, const std::string& path)
{
    const SqliteApi* table = library.Get();
    if (!table)
        throw MemoryError(FaultKind::CannotOpen,
                          path + ": cannot open the translation memory: SQLite is not available: " + library.Error());
    return *table;
}

}  // namespace memory
