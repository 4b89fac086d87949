// How the database connection and its recordsets fail: _com_error with
// DISP_E_EXCEPTION, the provider's text and the provider's name.
#pragma once

#include <office/ComError.h>

namespace ADODB::AdoErrors {
inline const wchar_t* const kObjectClosed = L"对象关闭时，不允许操作。";
inline const wchar_t* const kObjectOpen = L"对象打开时，不允许操作。";

[[noreturn]] inline void Fail(const CString& description) {
  _com_issue_errorex(DISP_E_EXCEPTION, description, L"Microsoft OLE DB Provider");
}
}  // namespace ADODB::AdoErrors
