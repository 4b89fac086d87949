/*
 * Counts the held primitives of one kind by walking the whole list.
 */
#include "cad/CadTransientGraphics.h"

int CadTransientGraphics::count(Primitive::Kind kind) const {
  int n = 0;
  for (const auto& p : m_items)
    if (p.kind == kind) ++n;
  return n;
}
