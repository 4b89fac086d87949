// CException: the base of the exceptions the class library throws.
#pragma once
#include "CoreApi.h"

#include <win/String.h>

class KTN_CORE_API CException {
 public:
  explicit CException(BOOL autoDelete = TRUE) : m_bAutoDelete(autoDelete) {}
  virtual ~CException() = default;
  // The text of the error; false when there is none.
  virtual BOOL GetErrorMessage(LPWSTR text, UINT maxChars, UINT* helpContext = nullptr) const;
  // Exceptions are thrown as pointers and deleted by the catcher.
  void Delete() {
    if (m_bAutoDelete) delete this;
  }

 protected:
  BOOL m_bAutoDelete;
};
