// The database connection ("ADODB.Connection") over SQLite. A connection
// string's "Data Source=" names the database file. The Jet and ACE providers
// open only an existing file this provider can read; the provider "SQLite"
// also creates a missing one.
#pragma once
#include "OfficeApi.h"

#include <memory>

#include <office/AdoTypes.h>
#include <office/ComPtr.h>
#include <win/Variant.h>

struct sqlite3;

namespace ADODB {
class _Recordset;

class KTN_OFFICE_API _Connection {
 public:
  static const wchar_t* const kProgId;

  _Connection();
  ~_Connection();
  _Connection(const _Connection&) = delete;
  _Connection& operator=(const _Connection&) = delete;

  long GetCursorLocation() const { return m_cursorLocation; }
  void PutCursorLocation(long location);
  long GetState() const { return m_db ? adStateOpen : adStateClosed; }
  CString GetConnectionString() const { return m_connectionString; }

  // Raises _com_error with the provider's description when it cannot open.
  void Open(const _bstr_t& connectionString, const _bstr_t& userId, const _bstr_t& password, long options);
  // Runs the statements of the text; with adExecuteNoRecords nothing is returned.
  void Execute(const _bstr_t& commandText, long* recordsAffected, long options);
  void Close();

  // The open database (for the recordsets of this connection).
  sqlite3* Handle() const;

 private:
  sqlite3* m_db = nullptr;
  long m_cursorLocation = adUseServer;
  CString m_connectionString;
};

typedef office::ComPtr<_Connection> _ConnectionPtr;
}  // namespace ADODB
