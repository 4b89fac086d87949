/*
 * Wraps one ADO connection. The constructor initialises COM and creates the connection object.
 * ConnectToDB or OpenAccess opens the connection; ExecuteSQL and GetRecordFromDB then run
 * statements only while both the created and connected flags are set. GetRecordFromDB also keeps
 * the field names and types of the last query it read. The destructor disconnects, releases the
 * connection and balances COM initialisation, in that order.
 */
#include "AdoForVc.h"

#include <win/MessageBox.h>

#include "FileUtils.h"

namespace {
// Accepts ASCII letters, '_' and any character from 0x80 up except the two listed blanks. Digits
// are accepted only after the first character.
bool IsNameChar(wchar_t c, bool first) {
  if ((c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || c == L'_' || c >= 0x80)
    return c != 0xA0 && c != 0x3000;  // no blank of another script either
  return !first && c >= L'0' && c <= L'9';
}
}  // namespace

CAdoForVc::CAdoForVc() {
  // The flag records whether this object's CoInitialize succeeded, so the destructor uninitialises
  // COM only then.
  m_comInitialized = SUCCEEDED(CoInitialize(nullptr));
  if (SUCCEEDED(m_connection.CreateInstance(L"ADODB.Connection")))
    m_created = TRUE;
  else
    AfxMessageBox(L"创建ADO连接对象失败!");
}

CAdoForVc::CAdoForVc(const wchar_t* connectionString) : CAdoForVc() {
  m_connectionString = connectionString;
  // A null string makes ConnectToDB open with the string just stored.
  if (m_created) ConnectToDB(nullptr);
}

CAdoForVc::~CAdoForVc() {
  if (m_created) DeConnectDB();
  // The connection goes before COM is uninitialised on this thread.
  m_connection.Release();
  if (m_comInitialized) CoUninitialize();
}

int CAdoForVc::ConnectToDB(const wchar_t* connectionString) {
  // Creation is retried here, so a constructor that failed to create the object can still connect
  // later.
  if (!m_created) {
    if (FAILED(m_connection.CreateInstance(L"ADODB.Connection"))) {
      AfxMessageBox(L"再次试图创建ADO连接对象失败!");
      return 0;
    }
    m_created = TRUE;
  }
  // With no new string the stored one is used. An empty stored string marks the object
  // disconnected without trying to open.
  if (!connectionString || !*connectionString) {
    if (m_connectionString.IsEmpty())
      m_connected = FALSE;
    else if (!m_connected)
      DoConnectDB();
    return GetCnState();
  }
  if (m_connected) {
    // The stored string is compared case-insensitively. An equal string keeps the open connection;
    // a different one closes it first and gives up if closing fails.
    if (m_connectionString.CompareNoCase(connectionString) != 0) {
      if (!DeConnectDB()) return 0;
      m_connectionString = connectionString;
      DoConnectDB();
    }
    return GetCnState();
  }
  m_connectionString = connectionString;
  DoConnectDB();
  return GetCnState();
}

int CAdoForVc::OpenAccess(const wchar_t* mdbPath) {
  if (!mdbPath || !FileUtils::IsExist(mdbPath)) return 0;
  // A path with ";" in it is quoted, so it stays one data source.
  CString source(mdbPath);
  // For example, C:\a;b.mdb becomes "C:\a;b.mdb" inside the connection string.
  if (source.Find(L';') >= 0) source = L"\"" + source + L"\"";
  CString text =
      CString(L"Provider=Microsoft.Jet.OLEDB.4.0;") + L"Data Source=" + source + L";" + L"Persist Security Info=False";
  return ConnectToDB(text);
}

BOOL CAdoForVc::DoConnectDB() {
  try {
    // The cursor location is set before Open so that recordsets from this connection use client
    // cursors.
    m_connection->PutCursorLocation(ADODB::adUseClient);
    m_connection->Open(m_connectionString, L"", L"", ADODB::adOptionUnspecified);
    m_connected = TRUE;
  } catch (_com_error&) {
    m_connected = FALSE;
  }
  return m_connected;
}

BOOL CAdoForVc::DeConnectDB() {
  if (!m_connected) return TRUE;
  try {
    m_connection->Close();
    m_connected = FALSE;
    return TRUE;
  } catch (_com_error& e) {
    AfxMessageBox(CString(L"断开数据库连接失败!\n错误描述:") + e.Description());
    return FALSE;
  }
}

int CAdoForVc::ExecuteSQL(const wchar_t* sql, bool showError) {
  if (!m_created || !m_connected) return 0;
  try {
    // The statement is run without asking for rows. Any COM error gives 0, with a message box only
    // when showError is set.
    m_connection->Execute(sql, nullptr, ADODB::adExecuteNoRecords);
    return 1;
  } catch (_com_error& e) {
    if (showError) AfxMessageBox(CString(L"执行SQL语句失败!\n错误描述:") + e.Description());
    return 0;
  }
}

bool CAdoForVc::IsValidTableName(const wchar_t* table) {
  if (!table || !*table) return false;
  std::wstring name(table);
  // A bracketed name needs at least one character inside and no other bracket: "[a b]" passes,
  // while "[]" and "[a]b]" fail. An unbracketed name must pass IsNameChar at every position.
  if (name.front() == L'[')
    return name.size() > 2 && name.back() == L']' && name.find_first_of(L"[]", 1) == name.size() - 1;
  for (size_t i = 0; i < name.size(); ++i)
    if (!IsNameChar(name[i], i == 0)) return false;
  return true;
}

int CAdoForVc::IsTableExist(const wchar_t* table) {
  if (!IsValidTableName(table)) return 0;
  CString sql;
  sql.Format(L"select count(*) from %s", table);
  // Returns 1 when the count query runs without error. Errors are not shown, so a missing table
  // just gives 0.
  return ExecuteSQL(sql, false);
}

int CAdoForVc::DelRecord(const wchar_t* table, const wchar_t* condition) {
  if (!IsValidTableName(table)) {
    if (m_created && m_connected)
      AfxMessageBox(CString(L"执行SQL语句失败!\n错误描述:表名不合法：") + (table ? table : L""));
    return 0;
  }
  CString sql = CString(L"delete from ") + table;
  // A null condition deletes every row. The condition is appended as given.
  if (condition) sql += CString(L" where ") + condition;
  return ExecuteSQL(sql, true);
}

int CAdoForVc::GetRecordFromDB(const wchar_t* sql, CStringArray& values, bool showError) {
  if (!m_created || !m_connected) return 0;
  ADODB::_RecordsetPtr records;
  if (FAILED(records.CreateInstance(L"ADODB.Recordset"))) return 0;
  try {
    records->Open(sql, m_connection, ADODB::adOpenForwardOnly, ADODB::adLockReadOnly, ADODB::adCmdText);
  } catch (_com_error& e) {
    m_lastError = e.Error();
    if (showError) AfxMessageBox(CString(L"取数据失败!\n错误描述:") + e.Description());
    return 0;
  }
  try {
    // Field names and types are refreshed before the empty check, so a query with no rows still
    // updates them.
    m_fieldNames.RemoveAll();
    m_fieldTypes.RemoveAll();
    const long fields = records->GetFieldCount();
    for (long i = 0; i < fields; ++i) {
      m_fieldNames.Add(records->GetField(i).name);
      m_fieldTypes.Add(UINT(records->GetField(i).type));
    }
    if (records->GetBOF() && records->GetadoEOF()) {
      records->Close();
      return 0;
    }
    // Values are flattened row after row, each row giving one entry per field. The result is the
    // number of rows. On an empty result, values is left untouched.
    std::vector<ADODB::_Recordset::Row> rows = records->GetRows(ADODB::adGetRowsRest);
    values.RemoveAll();
    for (const ADODB::_Recordset::Row& row : rows)
      for (const _variant_t& value : row) {
        // A null field converts to no text.
        CString text = value;
        text.TrimRight();
        values.Add(text);
      }
    records->Close();
    return int(rows.size());
  } catch (_com_error& e) {
    m_lastError = e.Error();
    if (showError) AfxMessageBox(CString(L"取数据失败!\n错误描述:") + e.Description());
    return 0;
  }
}

// Returns true for the eleven listed field type codes and false for any other.
bool CAdoForVc::QuoteNeeded(long type) {
  switch (type) {
    case 7:
    case 8:
    case 129:
    case 130:
    case 133:
    case 134:
    case 135:
    case 200:
    case 201:
    case 202:
    case 203:
      return true;
    default:
      return false;
  }
}
