/*
 * Runs one query over a connection's database and holds its whole result in memory as an ADO-style
 * recordset. Open prepares only the first statement of the source and takes each column's name and
 * a type from its declaration. It reads every row into variants and fails on any step error. From
 * then on fields and rows are served from memory, with a cursor position that GetRows advances.
 * Every accessor fails while the recordset is closed, and Open on an open one fails.
 */
#include <office/AdoRecordset.h>

#include "SqliteLibrary.h"

#include "AdoErrors.h"

namespace ADODB {
namespace sqlite = ktn::office::sqlite;
namespace {
using AdoErrors::Fail;

// Checks the upper-cased declaration for substrings in a fixed order, so the first match wins:
// BIGINT gives adInteger, VARCHAR(20) adVarWChar, DATETIME adDate and DECIMAL adNumeric. No
// declaration gives adEmpty, which Open settles later.
long TypeOfDeclaration(const char* declared) {
  CString d(declared ? declared : "");
  d.MakeUpper();
  if (d.IsEmpty()) return adEmpty;
  if (d.Find(L"INT") >= 0) return adInteger;
  if (d.Find(L"CHAR") >= 0 || d.Find(L"CLOB") >= 0 || d.Find(L"TEXT") >= 0) return adVarWChar;
  if (d.Find(L"BLOB") >= 0) return adLongVarBinary;
  if (d.Find(L"REAL") >= 0 || d.Find(L"FLOA") >= 0 || d.Find(L"DOUB") >= 0) return adDouble;
  if (d.Find(L"DATE") >= 0 || d.Find(L"TIME") >= 0) return adDate;
  return adNumeric;
}

long TypeOfValue(const _variant_t& v) {
  switch (v.vt) {
    case VT_I4:
    case VT_I8:
      return adInteger;
    case VT_R8:
      return adDouble;
    default:
      return adVarWChar;
  }
}

_variant_t ReadValue(sqlite3_stmt* stmt, int column) {
  switch (sqlite::column_type(stmt, column)) {
    case SQLITE_INTEGER: {
      sqlite3_int64 n = sqlite::column_int64(stmt, column);
      // A value that fits in 32 bits becomes a long; a larger one, such as 3000000000, becomes a
      // long long.
      if (n >= -2147483648LL && n <= 2147483647LL) return _variant_t(long(n));
      return _variant_t((long long)n);
    }
    case SQLITE_FLOAT:
      return _variant_t(sqlite::column_double(stmt, column));
    case SQLITE_TEXT:
      return _variant_t(CString(reinterpret_cast<const char*>(sqlite::column_text(stmt, column))));
    default: {
      // Null, and bytes, which no caller reads as text.
      _variant_t null;
      null.vt = VT_NULL;
      return null;
    }
  }
}
}  // namespace

const wchar_t* const _Recordset::kProgId = L"ADODB.Recordset";

void _Recordset::Open(const _bstr_t& source, const _ConnectionPtr& connection, long, long, long) {
  if (m_open) Fail(AdoErrors::kObjectOpen);
  sqlite3* db = connection->Handle();
  const std::string sql = CString(source).ToUtf8();
  sqlite3_stmt* stmt = nullptr;
  const char* tail = nullptr;
  // A null statement without an error code means the text held no statement, such as empty text or
  // only a comment.
  if (sqlite::prepare_v2(db, sql.c_str(), -1, &stmt, &tail) != SQLITE_OK || !stmt) {
    CString message = sqlite::errcode(db) != SQLITE_OK ? CString(sqlite::errmsg(db)) : CString(L"命令文本为空。");
    sqlite::finalize(stmt);
    Fail(message);
  }
  std::vector<FieldInfo> fields(size_t(sqlite::column_count(stmt)));
  for (size_t i = 0; i < fields.size(); ++i) {
    fields[i].name = CString(sqlite::column_name(stmt, int(i)));
    fields[i].type = TypeOfDeclaration(sqlite::column_decltype(stmt, int(i)));
  }
  std::vector<Row> rows;
  int rc;
  while ((rc = sqlite::step(stmt)) == SQLITE_ROW) {
    Row row(fields.size());
    for (size_t i = 0; i < fields.size(); ++i) row[i] = ReadValue(stmt, int(i));
    rows.push_back(std::move(row));
  }
  if (rc != SQLITE_DONE) {
    CString message(sqlite::errmsg(db));
    sqlite::finalize(stmt);
    Fail(message);
  }
  sqlite::finalize(stmt);
  // A computed field has no declared type: it takes the type of its first value.
  for (size_t i = 0; i < fields.size(); ++i)
    if (fields[i].type == adEmpty) fields[i].type = rows.empty() ? long(adVarWChar) : TypeOfValue(rows.front()[i]);
  m_fields = std::move(fields);
  m_rows = std::move(rows);
  m_position = 0;
  m_open = true;
}

void _Recordset::Close() {
  CheckOpen();
  m_open = false;
  m_fields.clear();
  m_rows.clear();
  m_position = 0;
}

void _Recordset::CheckOpen() const {
  if (!m_open) Fail(AdoErrors::kObjectClosed);
}

long _Recordset::GetFieldCount() const {
  CheckOpen();
  return long(m_fields.size());
}

const FieldInfo& _Recordset::GetField(long index) const {
  CheckOpen();
  if (index < 0 || size_t(index) >= m_fields.size()) _com_issue_error(DISP_E_BADINDEX);
  return m_fields[size_t(index)];
}

BOOL _Recordset::GetBOF() const {
  CheckOpen();
  // The cursor starts on the first row; only an empty result is before it.
  return m_rows.empty() ? TRUE : FALSE;
}

BOOL _Recordset::GetadoEOF() const {
  CheckOpen();
  return m_position >= m_rows.size() ? TRUE : FALSE;
}

std::vector<_Recordset::Row> _Recordset::GetRows(long rows) {
  CheckOpen();
  if (m_position >= m_rows.size()) Fail(L"BOF 或 EOF 中有一个是“真”，或者当前记录已被删除。");
  // A negative count takes every remaining row; otherwise the end is capped at the row count.
  // Asking for 10 from position 7 of 10 rows returns rows 7 to 9 and leaves the cursor at EOF.
  size_t end = rows < 0 ? m_rows.size() : std::min(m_rows.size(), m_position + size_t(rows));
  std::vector<Row> out(m_rows.begin() + long(m_position), m_rows.begin() + long(end));
  m_position = end;
  return out;
}
}  // namespace ADODB
