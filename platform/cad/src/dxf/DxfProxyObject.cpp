/*
 * Reads an object of a kind the host has no class for as an empty AcDbProxyObject and writes back
 * its start under the kept type.
 */
#include "DxfProxyObject.h"

#include "DxfDrawingWriter.h"
#include "cad/AcDbProxyObject.h"
#include "cad/CadKeptGroups.h"

AcDbObject* DxfProxyObject::read(DxfDrawingReader&, const DxfRecord&) const { return new AcDbProxyObject(); }

void DxfProxyObject::write(DxfDrawingWriter& out, const AcDbObject* o, AcDbHandle h) const {
  const CadKeptGroups* k = o->keptGroups();
  // Without kept groups or a kept type nothing is written.
  if (!k || k->type.empty()) return;
  out.objectStart(k->type.c_str(), o, h);
}
