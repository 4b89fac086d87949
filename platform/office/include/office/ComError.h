// The automation error the COM support library raises: an HRESULT with the
// texts an automation server gave with it.
#pragma once
#include "OfficeApi.h"

#include <win/Platform.h>

#define RPC_E_DISCONNECTED ((HRESULT)0x80010108L)
#define RPC_E_CHANGED_MODE ((HRESULT)0x80010106L)
#define CO_E_NOTINITIALIZED ((HRESULT)0x800401F0L)
#define CO_E_CLASSSTRING ((HRESULT)0x800401F3L)
#define MK_E_UNAVAILABLE ((HRESULT)0x800401E3L)
#define DISP_E_EXCEPTION ((HRESULT)0x80020009L)
#define DISP_E_BADINDEX ((HRESULT)0x8002000BL)
#define DISP_E_TYPEMISMATCH ((HRESULT)0x80020005L)
#define STG_E_FILENOTFOUND ((HRESULT)0x80030002L)
#define STG_E_WRITEFAULT ((HRESULT)0x8003001DL)

class KTN_OFFICE_API _com_error {
 public:
  explicit _com_error(HRESULT hr, const wchar_t* description = nullptr, const wchar_t* source = nullptr);
  _com_error(const _com_error&) = default;
  _com_error& operator=(const _com_error&) = default;
  virtual ~_com_error();

  HRESULT Error() const { return m_hr; }
  // The text the server gave (empty when none).
  CString Description() const { return m_description; }
  // The name of the server that raised it.
  CString Source() const { return m_source; }
  // The system's text for the code.
  const wchar_t* ErrorMessage() const;

 private:
  HRESULT m_hr;
  CString m_description;
  CString m_source;
  mutable CString m_message;
};

// Raises the error; the stand-in's automation objects fail through this.
[[noreturn]] KTN_OFFICE_API void _com_issue_error(HRESULT hr);
[[noreturn]] KTN_OFFICE_API void _com_issue_errorex(HRESULT hr, const wchar_t* description, const wchar_t* source);
