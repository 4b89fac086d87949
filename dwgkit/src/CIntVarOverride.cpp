/*
 * Sets an integer host variable for an object's lifetime: the constructor writes the new value
 * unless m_nOldValue (-1 when unreadable) already equals it, and the destructor restores the old
 * value only when it was read.
 */
#include "CIntVarOverride.h"

#include "AcUiUtils.h"

namespace {
// The variable's value when the host answers with an integer.
bool ReadInt(LPCTSTR name, int& value) {
  resbuf rb{};
  if (acedGetVar(name, &rb) != RTNORM) return false;
  if (rb.restype == RTSHORT) {
    value = rb.resval.rint;
    return true;
  }
  if (rb.restype == RTSTR && rb.resval.rstring) acad_free(rb.resval.rstring);
  return false;
}
}  // namespace

CIntVarOverride::CIntVarOverride(LPCTSTR name, int value) : m_nValue(value), m_nOldValue(-1), m_strName(name) {
  m_bOldRead = ReadInt(name, m_nOldValue);
  if (!m_bOldRead) m_nOldValue = -1;
  if (m_nOldValue != m_nValue) AcUiUtils::SetCADVar(m_strName, m_nValue);
}

CIntVarOverride::~CIntVarOverride() {
  if (m_bOldRead && m_nOldValue != m_nValue) AcUiUtils::SetCADVar(m_strName, m_nOldValue);
}
