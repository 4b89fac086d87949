// One database connection that runs SQL statements and reads the rows of a
// query into a string array. Failures give 0 and, where asked, a message box
// with the provider's description.
#pragma once

#include <win/Platform.h>

#include <office/AdoRecordset.h>

class AFX_EXT_CLASS CAdoForVc {
 public:
  CAdoForVc();
  // Connects at once with the string.
  explicit CAdoForVc(const wchar_t* connectionString);
  virtual ~CAdoForVc();

  CAdoForVc(const CAdoForVc&) = delete;
  CAdoForVc& operator=(const CAdoForVc&) = delete;

  // The connected state (1 or 0) after connecting with the string (none: the
  // stored one).
  int ConnectToDB(const wchar_t* connectionString);
  // Opens a database file through the Jet provider; 0 without a message when
  // the file does not exist.
  int OpenAccess(const wchar_t* mdbPath);
  int ExecuteSQL(const wchar_t* sql, bool showError);
  // Table names must be identifiers (letters, digits, "_", or a name in
  // brackets); any other text is refused before it reaches the SQL.
  int IsTableExist(const wchar_t* table);
  int DelRecord(const wchar_t* table, const wchar_t* condition);
  // The number of rows read; values holds rows x fields texts, row after row.
  int GetRecordFromDB(const wchar_t* sql, CStringArray& values, bool showError);

  int GetCnState() const { return m_connected ? 1 : 0; }
  CString GetCnString() const { return m_connectionString; }
  // The field names and ADO type codes of the last query, and the code of its
  // last failure.
  const CStringArray& GetFieldNames() const { return m_fieldNames; }
  const CUIntArray& GetFieldTypes() const { return m_fieldTypes; }
  long GetLastErrorCode() const { return m_lastError; }

  static bool IsValidTableName(const wchar_t* table);

 private:
  BOOL DoConnectDB();
  BOOL DeConnectDB();
  static bool QuoteNeeded(long type);

  long m_lastError = 0;
  CStringArray m_fieldNames;
  CUIntArray m_fieldTypes;
  BOOL m_created = FALSE;
  BOOL m_connected = FALSE;
  CString m_connectionString;
  ADODB::_ConnectionPtr m_connection;
  bool m_comInitialized = false;
};
