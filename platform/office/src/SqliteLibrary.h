// The SQLite library, loaded when the first database connection opens rather than with the
// program: most runs of the suite's applications never open one, and mapping and binding the
// library at their load is a share of what loading them costs. The connections call it through
// the functions below, named as SQLite's own without the "sqlite3_" prefix.
#pragma once

#include <sqlite3.h>

namespace ktn::office::sqlite {

// Loads the library once per process, on the first call from whichever thread; false when it
// cannot be loaded or lacks a function, with the system's reason. Nothing below may be called
// before it has said true.
bool Load(const char** reason);

int open_v2(const char* file, sqlite3** db, int flags, const char* vfs);
int close_v2(sqlite3* db);
const char* errmsg(sqlite3* db);
int errcode(sqlite3* db);
int prepare_v2(sqlite3* db, const char* sql, int bytes, sqlite3_stmt** stmt, const char** tail);
int step(sqlite3_stmt* stmt);
int finalize(sqlite3_stmt* stmt);
int changes(sqlite3* db);
int total_changes(sqlite3* db);
int column_count(sqlite3_stmt* stmt);
int column_type(sqlite3_stmt* stmt, int column);
sqlite3_int64 column_int64(sqlite3_stmt* stmt, int column);
double column_double(sqlite3_stmt* stmt, int column);
const unsigned char* column_text(sqlite3_stmt* stmt, int column);
const char* column_name(sqlite3_stmt* stmt, int column);
const char* column_decltype(sqlite3_stmt* stmt, int column);

}  // namespace ktn::office::sqlite
