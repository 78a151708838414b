// SPDX-License-Identifier: MIT

#pragma once

#include <sqlite3.h>

#include <string>

#include "dynlib/dynlib.h"

// SQLite, loaded when the first translation memory opens (on the editor's memory
// thread), not at every start of the programs.
namespace memory {

// Lists the SQLite functions that can be reached at run time and turns the list into a table type,
// so that the library can be loaded late instead of being linked. The list is a macro that applies
// X to each bare function name, and it is handed over whole to the macro that declares SqliteApi.
// A lazy loader for that table is shared through SystemSqlite, and LoadSqlite gives the table out
// of a loader or throws. The types and constants, such as the result codes, still come from
// sqlite3.h.
#define TEKIMO_SQLITE_FUNCTIONS(X)                                                                                     \
    X(sqlite3_bind_blob)                                                                                               \
    X(sqlite3_bind_int)                                                                                                \
    X(sqlite3_bind_int64)                                                                                              \
    X(sqlite3_bind_text)                                                                                               \
    X(sqlite3_busy_timeout)                                                                                            \
    X(sqlite3_clear_bindings)                                                                                          \
    X(sqlite3_close_v2)                                                                                                \
    X(sqlite3_column_blob)                                                                                             \
    X(sqlite3_column_bytes)                                                                                            \
    X(sqlite3_column_int)                                                                                              \
    X(sqlite3_column_int64)                                                                                            \
    X(sqlite3_column_type)                                                                                             \
    X(sqlite3_db_readonly)                                                                                             \
    X(sqlite3_errcode)                                                                                                 \
    X(sqlite3_errmsg)                                                                                                  \
    X(sqlite3_errstr)                                                                                                  \
    X(sqlite3_exec)                                                                                                    \
    X(sqlite3_extended_result_codes)                                                                                   \
    X(sqlite3_finalize)                                                                                                \
    X(sqlite3_get_autocommit)                                                                                          \
    X(sqlite3_last_insert_rowid)                                                                                       \
    X(sqlite3_open_v2)                                                                                                 \
    X(sqlite3_prepare_v2)                                                                                              \
    X(sqlite3_prepare_v3)                                                                                              \
    X(sqlite3_reset)                                                                                                   \
    X(sqlite3_step)                                                                                                    \
    X(sqlite3_system_errno)

// A further SQLite call needs its name in the list above first, spelled as sqlite3.h declares it,
// or the table has no member for it; a name listed twice would declare the same member twice. Each
// line of the list but the last must end in its backslash. A // comment within the list would
// swallow the names after it, because the lines are joined before comments are removed. Callers
// reach a function by its name, so the order is free.
TEKIMO_DYNLIB_TABLE(SqliteApi, TEKIMO_SQLITE_FUNCTIONS);

using SqliteLibrary = dynlib::Lazy<SqliteApi>;

// The system's SQLite (libsqlite3.so.0).
SqliteLibrary& SystemSqlite();

// library's table; a MemoryError (CannotOpen) for the memory at path, naming what is
// missing, when the library cannot be loaded.
const SqliteApi& LoadSqlite(SqliteLibrary& library, const std::string& path);

}  // namespace memory
