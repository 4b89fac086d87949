/*
 * Reads an object's extended data chain in place, without copying it. With no object, the view is
 * empty, shares nothing, and a walk returns true at once.
 */
#include "cad/AcDbXDataView.h"

#include "cad/AcDbObject.h"
#include "cad/CadRbChain.h"

bool AcDbXDataView::isEmpty() const { return !m_object || m_object->xDataChain().empty(); }

bool AcDbXDataView::sharesWith(const AcDbXDataView& other) const {
  return m_object && other.m_object && m_object->xDataChain().sharesWith(other.m_object->xDataChain());
}

bool AcDbXDataView::walk(bool (*f)(const resbuf* item, void* context), void* context) const {
  if (!m_object) return true;
  return m_object->xDataChain().forEachWhile([&](const resbuf* item) { return f(item, context); });
}
