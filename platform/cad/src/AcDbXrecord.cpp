/*
 * Holds an xrecord's data as a resbuf chain. rbChain returns a fresh copy. setFromRbChain accepts
 * a chain only if every type code is within 1..999 and has a known value kind; when any entry
 * fails, the stored data is left unchanged.
 */
#include "cad/AcDbXrecord.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbXrecord, AcDbObject, L"XRECORD")

Acad::ErrorStatus AcDbXrecord::rbChain(resbuf** pp, AcDbDatabase*) const {
  if (!pp) return Acad::eInvalidInput;
  *pp = m_data.copy();
  return Acad::eOk;
}

Acad::ErrorStatus AcDbXrecord::setFromRbChain(const resbuf& rb, AcDbDatabase*) { return setFromRbChain(&rb); }

Acad::ErrorStatus AcDbXrecord::setFromRbChain(const resbuf* rb) {
  if (!isWriteEnabled()) return Acad::eNotOpenForWrite;
  for (const resbuf* r = rb; r; r = r->rbnext)
    if (r->restype < 1 || r->restype >= 1000 || cadValueKind(r->restype) == CadValueKind::None)
      return Acad::eInvalidInput;
  // The old chain is replaced by a copy, so the caller keeps its own chain.
  m_data.reset(cadCopyRbChain(rb));
  return Acad::eOk;
}
