/*
 * Opens a database file through the loaded SQLite library as an ADO-style connection and runs
 * command text against it. Open reads the connection string and picks from the provider name
 * whether the file may be created. For the Jet and ACE providers it also checks the file header,
 * then keeps the handle. Execute, and recordsets through Handle, reach that handle, and Handle
 * fails once the connection is closed. Open on an open connection and Close on a closed one both
 * fail, and the destructor closes any handle still held.
 */
#include <office/AdoConnection.h>

#include <cstring>
#include <fstream>
#include <map>

#include "SqliteLibrary.h"

#include <office/OfficeFiles.h>

#include "AdoConnectionString.h"
#include "AdoErrors.h"

namespace ADODB {
namespace sqlite = ktn::office::sqlite;
namespace {
using AdoErrors::Fail;

// Compares the first 16 bytes with the SQLite header text and its terminating zero; a missing or
// shorter file reads fewer bytes and is refused.
bool IsDatabaseFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char header[16] = {};
  in.read(header, sizeof header);
  return in.gcount() == 16 && std::memcmp(header, "SQLite format 3", 16) == 0;
}
}  // namespace

const wchar_t* const _Connection::kProgId = L"ADODB.Connection";

_Connection::_Connection() = default;

_Connection::~_Connection() {
  if (m_db) sqlite::close_v2(m_db);
}

void _Connection::PutCursorLocation(long location) {
  if (location != adUseServer && location != adUseClient) _com_issue_error(E_INVALIDARG);
  m_cursorLocation = location;
}

void _Connection::Open(const _bstr_t& connectionString, const _bstr_t&, const _bstr_t&, long) {
  if (m_db) Fail(AdoErrors::kObjectOpen);
  const wchar_t* given = connectionString;
  std::wstring text = given ? given : L"";
  std::map<std::wstring, std::wstring> pairs = AdoConnectionString::Parse(text);
  std::wstring provider = pairs[L"provider"];
  std::wstring source = pairs[L"data source"];
  bool create;
  // A Jet or ACE provider name, matched by its 20-character prefix in any case, opens only an
  // existing database file; only the SQLite provider may create it.
  if (_wcsnicmp(provider.c_str(), L"Microsoft.Jet.OLEDB.", 20) == 0 ||
      _wcsnicmp(provider.c_str(), L"Microsoft.ACE.OLEDB.", 20) == 0) {
    create = false;
  } else if (_wcsicmp(provider.c_str(), L"SQLite") == 0) {
    create = true;
  } else {
    Fail(L"未找到提供程序。该程序可能未正确安装。");
  }
  if (source.empty()) Fail(L"未指定数据源。");
  const std::string path = office::OfficeFiles::ToNative(source);
  if (!create && !IsDatabaseFile(path)) {
    CString message;
    message.Format(L"无法识别的数据库格式“%s”。", source.c_str());
    Fail(message);
  }
  // The database library is loaded with the first connection; without it no provider is there.
  if (!sqlite::Load(nullptr)) Fail(L"未找到提供程序。该程序可能未正确安装。");
  sqlite3* db = nullptr;
  int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
  // On failure the library may still hand back a handle, so its message is read before that handle
  // is closed.
  if (sqlite::open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    CString message(sqlite::errmsg(db));
    sqlite::close_v2(db);
    Fail(message);
  }
  m_db = db;
  m_connectionString = text.c_str();
}

void _Connection::Execute(const _bstr_t& commandText, long* recordsAffected, long) {
  sqlite3* db = Handle();
  const std::string sql = CString(commandText).ToUtf8();
  const char* tail = sql.c_str();
  long affected = 0;
  // Runs each statement of the text in turn: prepare_v2 leaves tail at the next one, and every row
  // a query returns is stepped through and dropped.
  while (tail && *tail) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite::prepare_v2(db, tail, -1, &stmt, &tail) != SQLITE_OK) Fail(CString(sqlite::errmsg(db)));
    if (!stmt) break;  // only white space or a comment was left
    const int changedBefore = sqlite::total_changes(db);
    int rc;
    while ((rc = sqlite::step(stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
      CString message(sqlite::errmsg(db));
      sqlite::finalize(stmt);
      Fail(message);
    }
    // The count of the last change stays until the next one: a statement
    // that changed no row (a query, a definition) adds nothing.
    if (sqlite::total_changes(db) != changedBefore) affected += sqlite::changes(db);
    sqlite::finalize(stmt);
  }
  if (recordsAffected) *recordsAffected = affected;
}

void _Connection::Close() {
  if (!m_db) Fail(AdoErrors::kObjectClosed);
  sqlite::close_v2(m_db);
  m_db = nullptr;
}

sqlite3* _Connection::Handle() const {
  if (!m_db) Fail(AdoErrors::kObjectClosed);
  return m_db;
}
}  // namespace ADODB
