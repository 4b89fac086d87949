// An integer system variable set for the lifetime of a local object, its old value put back
// afterwards. Nothing is set when the variable already has the value, and nothing is put back
// when the old value could not be read.
#pragma once

#include <win/Platform.h>

class AFX_EXT_CLASS CIntVarOverride {
 public:
  CIntVarOverride(LPCTSTR name, int value);
  CIntVarOverride(const CIntVarOverride&) = default;
  CIntVarOverride& operator=(const CIntVarOverride&) = default;
  virtual ~CIntVarOverride();

  int OldValue() const { return m_nOldValue; }

 private:
  int m_nValue;
  // -1 when the variable could not be read.
  int m_nOldValue;
  CString m_strName;
  bool m_bOldRead = false;
};
