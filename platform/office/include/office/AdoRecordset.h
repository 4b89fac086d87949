// The rows of a query ("ADODB.Recordset"), with its fields' names and types.
#pragma once
#include "OfficeApi.h"

#include <memory>
#include <vector>

#include <office/AdoConnection.h>
#include <office/AdoTypes.h>
#include <office/ComPtr.h>
#include <win/Variant.h>

namespace ADODB {
struct FieldInfo {
  CString name;
  long type = adEmpty;
};

class KTN_OFFICE_API _Recordset {
 public:
  static const wchar_t* const kProgId;

  // One row's values: VT_NULL for a null field, VT_I4 or VT_I8, VT_R8, VT_BSTR.
  typedef std::vector<_variant_t> Row;

  // Runs the query on the connection and reads its rows; raises _com_error.
  void Open(const _bstr_t& source, const _ConnectionPtr& connection, long cursorType, long lockType, long options);
  void Close();
  long GetState() const { return m_open ? adStateOpen : adStateClosed; }

  long GetFieldCount() const;
  // 0-based; raises DISP_E_BADINDEX outside.
  const FieldInfo& GetField(long index) const;
  BOOL GetBOF() const;
  BOOL GetadoEOF() const;
  // The remaining rows (all of them with adGetRowsRest), row after row; the
  // cursor moves past them.
  std::vector<Row> GetRows(long rows = adGetRowsRest);

 private:
  void CheckOpen() const;

  bool m_open = false;
  std::vector<FieldInfo> m_fields;
  std::vector<Row> m_rows;
  size_t m_position = 0;
};

typedef office::ComPtr<_Recordset> _RecordsetPtr;
}  // namespace ADODB
