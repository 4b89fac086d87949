/*
 * Holds a chain of result buffers that the record owns. A copy of the record copies the chain too,
 * a read hands out a new copy, and a write checks every item before it replaces the whole chain.
 */
#include "cad/AcDbXrecord.h"

#include "cad/CadRbChain.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbXrecord, AcDbObject, L"XRECORD")

AcDbXrecord::AcDbXrecord() : m_data(std::make_unique<CadRbChain>()) {}

AcDbXrecord::AcDbXrecord(const AcDbXrecord& o) : AcDbObject(o), m_data(std::make_unique<CadRbChain>(*o.m_data)) {}

AcDbXrecord::~AcDbXrecord() = default;

Acad::ErrorStatus AcDbXrecord::rbChain(resbuf** pp, AcDbDatabase*) const {
  if (!pp) return Acad::eInvalidInput;
  *pp = m_data->copy();
  return Acad::eOk;
}

Acad::ErrorStatus AcDbXrecord::setFromRbChain(const resbuf& rb, AcDbDatabase*) { return setFromRbChain(&rb); }

Acad::ErrorStatus AcDbXrecord::setFromRbChain(const resbuf* rb) {
  if (!isWriteEnabled()) return Acad::eNotOpenForWrite;
  // Every item's code must carry a value, and the value be of its code's form.
  for (const resbuf* r = rb; r; r = r->rbnext) {
    // Codes outside 1 to 999 are refused, extended data codes among them, as are codes whose value
    // has no form.
    CadValueKind kind = r->restype >= 1 && r->restype < 1000 ? cadValueKind(r->restype) : CadValueKind::None;
    if (kind == CadValueKind::None) return Acad::eInvalidInput;
    if (kind == CadValueKind::String && !r->resval.rstring) return Acad::eInvalidInput;
    if (kind == CadValueKind::Binary &&
        (r->resval.rbinary.clen < 0 || (r->resval.rbinary.clen > 0 && !r->resval.rbinary.buf)))
      return Acad::eInvalidInput;
  }
  // Nothing changes unless every item passed; a null rb passes the loop and copies to a null
  // chain.
  m_data->reset(cadCopyRbChain(rb));
  return Acad::eOk;
}
