/*
 * Reads and writes MTEXT entities. Reading joins the contents from the 3 pieces in order and then
 * the 1 group, takes the location, height, width and attachment, and derives the rotation from 11
 * when it is present, else from 50. Writing splits the contents into pieces of 250 characters. The
 * drawing direction is modelled only when it is 1.
 */
#include "DxfMText.h"

#include <algorithm>
#include <cmath>

#include "DxfCode.h"
#include "DxfCodeSet.h"
#include "DxfDrawingReader.h"
#include "DxfDrawingWriter.h"
#include "DxfGeometry.h"
#include "DxfValue.h"
#include "cad/AcDbEntities.h"

using namespace DxfCode;

namespace {
enum : int { kContents = 1, kContentsPiece = 3, kHeight = 40, kWidth = 41, kAttachment = 71, kDrawingDirection = 72 };
enum : int { kDirection = 11, kRotation = 50 };
constexpr size_t kPieceLength = 250;
}  // namespace

AcDbEntity* DxfMText::read(DxfDrawingReader& in, const DxfRecord& r) const {
  auto* m = new AcDbMText();
  std::wstring s;
  // Pieces are joined in file order, and the code 1 text is always appended last.
  for (const auto& t : r.tags())
    if (t.code == kContentsPiece) s += r.textOf(t);
  s += r.text(kContents);
  m->setContents(s.c_str());
  m->setLocation(r.point(kPoint));
  // A height of 0 or less is not set, which leaves the host's default.
  if (r.real(kHeight) > 0) m->setTextHeight(r.real(kHeight));
  m->setWidth(std::max(0.0, r.real(kWidth)));
  // Defaults to 1, and any value outside 1 to 9 (0 or 12, for example) also becomes 1.
  long long at = r.integer(kAttachment, 1);
  m->setAttachment((AcDbMText::AttachmentPoint)(at >= 1 && at <= 9 ? at : 1));
  m->setNormal(r.normal());
  double rot = DxfGeometry::rad(r.real(kRotation));
  // A direction vector overrides 50: (0, 1) gives atan2(1, 0), which is π/2.
  if (r.has(kDirection)) {
    AcGePoint3d d = r.point(kDirection);
    rot = std::atan2(d.y, d.x);
  }
  m->setRotation(rot);
  in.laterTextStyle(m, r, kTextStyle);
  return m;
}

void DxfMText::write(DxfDrawingWriter& out, const AcDbEntity* e, AcDbObjectId id, bool paper) const {
  auto* mt = static_cast<const AcDbMText*>(e);
  DxfTagWriter& w = out.tags();
  out.entityStart("MTEXT", e, paper, id.handle(), e->ownerId());
  w.str(kSubclass, "AcDbMText");
  w.point(kPoint, mt->location());
  w.real(kHeight, mt->textHeight());
  if (mt->width() > 0) w.real(kWidth, mt->width());
  w.integer(kAttachment, mt->attachment());
  // Always 1; models marks any other drawing value as kept, so it is put back.
  w.integer(kDrawingDirection, 1);
  const std::wstring& s = mt->contentsConst();
  // Pieces of 250 characters, the last under code 1; each taken from where the last ended.
  size_t at = 0;
  // 600 characters give two 3 pieces (0–249 and 250–499) and a 1 of 100 characters; exactly 250
  // characters give only a 1; empty contents give an empty 1.
  for (; s.size() - at > kPieceLength; at += kPieceLength) w.str(kContentsPiece, s.substr(at, kPieceLength));
  w.str(kContents, s.substr(at));
  w.str(kTextStyle, DxfDrawingWriter::nameOf(mt->textStyle(), L"Standard"));
  w.normal(mt->normal());
  // A rotation of 0 is left out, and read defaults it to 0.
  if (mt->rotation() != 0) w.real(kRotation, DxfGeometry::deg(mt->rotation()));
}

bool DxfMText::models(const DxfRecord& r, const DxfTag& t) const {
  static const DxfCodeSet kModelled({kText, 3, kTextStyle, 40, 41, 71, kAngle}, {kPoint, 11, kNormal});
  // Left to right is the only direction the host writes; another is kept.
  if (t.code == kDrawingDirection) return DxfValue::trim(r.valueOf(t)) == "1";
  return kModelled.has(t.code);
}
