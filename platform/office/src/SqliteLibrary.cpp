/*
 * Binds the sqlite3 functions used by the connections from libsqlite3.so.0 at run time rather than
 * at link time. The library is opened and the functions are looked up once per process, on the
 * first call to Load or to any wrapper. If opening the library or finding any one function fails,
 * the shared table reports not loaded, with a reason. The wrappers forward straight through the
 * table's pointers.
 */
#include "SqliteLibrary.h"

#include <win/SystemLibrary.h>

#include <mutex>
#include <string>

namespace ktn::office::sqlite {
namespace {

// Either loaded is true and every pointer is set, or loaded is false, reason explains why and
// every pointer is null.
struct Functions {
  bool loaded = false;
  std::string reason;
  int (*open_v2)(const char*, sqlite3**, int, const char*) = nullptr;
  int (*close_v2)(sqlite3*) = nullptr;
  const char* (*errmsg)(sqlite3*) = nullptr;
  int (*errcode)(sqlite3*) = nullptr;
  int (*prepare_v2)(sqlite3*, const char*, int, sqlite3_stmt**, const char**) = nullptr;
  int (*step)(sqlite3_stmt*) = nullptr;
  int (*finalize)(sqlite3_stmt*) = nullptr;
  int (*changes)(sqlite3*) = nullptr;
  int (*total_changes)(sqlite3*) = nullptr;
  int (*column_count)(sqlite3_stmt*) = nullptr;
  int (*column_type)(sqlite3_stmt*, int) = nullptr;
  sqlite3_int64 (*column_int64)(sqlite3_stmt*, int) = nullptr;
  double (*column_double)(sqlite3_stmt*, int) = nullptr;
  const unsigned char* (*column_text)(sqlite3_stmt*, int) = nullptr;
  const char* (*column_name)(sqlite3_stmt*, int) = nullptr;
  const char* (*column_decltype)(sqlite3_stmt*, int) = nullptr;
};

using ktn::systemlib::Find;

Functions LoadFunctions() {
  Functions f;
  // When the library cannot be opened, Open fills reason and the table is returned unloaded.
  void* library = ktn::systemlib::Open("libsqlite3.so.0", f.reason);
  if (!library) return f;
  // The lookups stop at the first missing function because of the && chain.
  bool all = Find(library, "sqlite3_open_v2", f.open_v2) && Find(library, "sqlite3_close_v2", f.close_v2) &&
             Find(library, "sqlite3_errmsg", f.errmsg) && Find(library, "sqlite3_errcode", f.errcode) &&
             Find(library, "sqlite3_prepare_v2", f.prepare_v2) && Find(library, "sqlite3_step", f.step) &&
             Find(library, "sqlite3_finalize", f.finalize) && Find(library, "sqlite3_changes", f.changes) &&
             Find(library, "sqlite3_total_changes", f.total_changes) &&
             Find(library, "sqlite3_column_count", f.column_count) &&
             Find(library, "sqlite3_column_type", f.column_type) &&
             Find(library, "sqlite3_column_int64", f.column_int64) &&
             Find(library, "sqlite3_column_double", f.column_double) &&
             Find(library, "sqlite3_column_text", f.column_text) &&
             Find(library, "sqlite3_column_name", f.column_name) &&
             Find(library, "sqlite3_column_decltype", f.column_decltype);
  if (!all) {
    Functions none;
    none.reason = "libsqlite3.so.0 lacks a function the connections call";
    return none;  // the library stays loaded: what it may have set up is left as it is
  }
  f.loaded = true;
  return f;
}

const Functions& Get() {
  static std::once_flag once;
  static Functions functions;
  // call_once makes concurrent first calls wait for a single load. The static table then lives for
  // the rest of the process, so reason's c_str() stays valid.
  std::call_once(once, [] { functions = LoadFunctions(); });
  return functions;
}

}  // namespace

bool Load(const char** reason) {
  // Callers that pass null for reason get only the result.
  if (reason) *reason = Get().reason.c_str();
  return Get().loaded;
}

// No wrapper checks the pointer it calls through, so Load must have reported true before any of
// them is used.
int open_v2(const char* file, sqlite3** db, int flags, const char* vfs) { return Get().open_v2(file, db, flags, vfs); }
int close_v2(sqlite3* db) { return Get().close_v2(db); }
const char* errmsg(sqlite3* db) { return Get().errmsg(db); }
int errcode(sqlite3* db) { return Get().errcode(db); }
int prepare_v2(sqlite3* db, const char* sql, int bytes, sqlite3_stmt** stmt, const char** tail) {
  return Get().prepare_v2(db, sql, bytes, stmt, tail);
}
int step(sqlite3_stmt* stmt) { return Get().step(stmt); }
int finalize(sqlite3_stmt* stmt) { return Get().finalize(stmt); }
int changes(sqlite3* db) { return Get().changes(db); }
int total_changes(sqlite3* db) { return Get().total_changes(db); }
int column_count(sqlite3_stmt* stmt) { return Get().column_count(stmt); }
int column_type(sqlite3_stmt* stmt, int column) { return Get().column_type(stmt, column); }
sqlite3_int64 column_int64(sqlite3_stmt* stmt, int column) { return Get().column_int64(stmt, column); }
double column_double(sqlite3_stmt* stmt, int column) { return Get().column_double(stmt, column); }
const unsigned char* column_text(sqlite3_stmt* stmt, int column) { return Get().column_text(stmt, column); }
const char* column_name(sqlite3_stmt* stmt, int column) { return Get().column_name(stmt, column); }
const char* column_decltype(sqlite3_stmt* stmt, int column) { return Get().column_decltype(stmt, column); }

}  // namespace ktn::office::sqlite
