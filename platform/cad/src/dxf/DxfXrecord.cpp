/*
 * Reads an XRECORD's groups into a chain of values and writes the chain back in the same order,
 * after the subclass marker and a cloning flag.
 */
#include "DxfXrecord.h"

#include "DxfCode.h"
#include "DxfDrawingReader.h"
#include "DxfDrawingWriter.h"
#include "cad/CadRbChain.h"

using namespace DxfCode;

namespace {
enum : int { kCloning = 280 };
}

AcDbObject* DxfXrecord::read(DxfDrawingReader& in, const DxfRecord& r) const {
  auto* x = new AcDbXrecord();
  CadRbChain data;
  const auto& tags = r.tags();
  size_t k = 0;
  // A 280 group counts as the flag only in first position; a 280 anywhere later is part of the
  // data.
  if (k < tags.size() && tags[k].code == kCloning) ++k;  // the duplicate-record cloning flag
  while (k < tags.size()) {
    // readValue moves k past the tags it consumes, and the loop ends only because of that; a null
    // result appends nothing.
    resbuf* v = in.readValue(tags.data(), tags.size(), k);
    if (v) data.append(v);
  }
  x->setFromRbChain(data.head());
  return x;
}

void DxfXrecord::write(DxfDrawingWriter& out, const AcDbObject* o, AcDbHandle h) const {
  auto* x = static_cast<const AcDbXrecord*>(o);
  out.objectStart("XRECORD", x, h);
  out.tags().str(kSubclass, "AcDbXrecord");
  // The flag is written as 1 whatever value was read.
  out.tags().integer(kCloning, 1);
  for (const resbuf* r = x->data().head(); r; r = r->rbnext) out.value(r);
}

bool DxfXrecord::models(const DxfRecord& r, const DxfTag& t) const {
  return true;  // every group is the record's data
}
