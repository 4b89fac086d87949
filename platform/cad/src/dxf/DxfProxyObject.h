#pragma once
// A non-graphical object of a kind the host has no class for: written back as the drawing
// read held it.
#include "DxfObjectKind.h"

class DxfProxyObject : public DxfObjectKind {
 public:
  bool models(const DxfRecord&, const DxfTag&) const override { return false; }
  AcDbObject* read(DxfDrawingReader&, const DxfRecord&) const override;
  void write(DxfDrawingWriter& out, const AcDbObject* o, AcDbHandle h) const override;
};
