// CInternetException: thrown (as a pointer, deleted by the catcher) when an
// internet call of the class library fails; m_dwError is the ERROR_INTERNET_
// code, and the message says what went wrong.
#pragma once
#include "NetApi.h"

#include <win/Exception.h>
#include <win/String.h>

class KTN_NET_API CInternetException : public CException {
 public:
  CInternetException(DWORD error, DWORD_PTR context = 1, const CString& detail = CString());
  BOOL GetErrorMessage(LPWSTR text, UINT maxChars, UINT* helpContext = nullptr) const override;

  DWORD m_dwError;
  DWORD_PTR m_dwContext;

 private:
  CString m_strDetail;
};

// Throws a new CInternetException.
[[noreturn]] KTN_NET_API void AfxThrowInternetException(DWORD_PTR context, DWORD error = 0,
                                                        const CString& detail = CString());
