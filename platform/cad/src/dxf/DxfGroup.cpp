/*
 * Reads and writes GROUP records: description, unnamed and selectable flags, and member handles.
 * Members are handed to the reader to be resolved after the drawing is read. models() reports the
 * codes this kind covers.
 */
#include "DxfGroup.h"

#include "DxfCode.h"
#include "DxfCodeSet.h"
#include "DxfDrawingReader.h"
#include "DxfDrawingWriter.h"

using namespace DxfCode;

namespace {
enum : int { kDescription = 300, kUnnamed = 70, kSelectable = 71, kMember = 340 };
}

AcDbObject* DxfGroup::read(DxfDrawingReader& in, const DxfRecord& r) const {
  // A record without a selectable flag gives a selectable group.
  auto* g = new AcDbGroup(r.text(kDescription).c_str(), r.integer(kSelectable, 1) != 0);
  g->setAnonymousFlag(r.integer(kUnnamed) != 0);
  for (const auto& t : r.tags())
    if (t.code == kMember) in.laterGroupMember(g, in.idFor(r.valueOf(t)));
  return g;
}

void DxfGroup::write(DxfDrawingWriter& out, const AcDbObject* o, AcDbHandle h) const {
  auto* g = static_cast<const AcDbGroup*>(o);
  DxfTagWriter& w = out.tags();
  out.objectStart("GROUP", g, h);
  w.str(kSubclass, "AcDbGroup");
  w.str(kDescription, g->description());
  w.integer(kUnnamed, g->isAnonymous() ? 1 : 0);
  w.integer(kSelectable, g->isSelectable() ? 1 : 0);
  AcDbObjectIdArray ids;
  g->allEntityIds(ids);
  // Each member goes out as its own handle group, in the order allEntityIds() gives.
  for (const auto& e : ids) w.handle(kMember, e);
}

bool DxfGroup::models(const DxfRecord&, const DxfTag& t) const {
  // These literals are the same codes as the enum above.
  static const DxfCodeSet kModelled({300, 70, 71, 340}, {});
  return kModelled.has(t.code);
}
