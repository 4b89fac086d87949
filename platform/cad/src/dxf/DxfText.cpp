/*
 * Reads and writes TEXT entities. readBody gathers a record's groups in one pass into local
 * values, then sets them all on the AcDbText, with the style left to the reader through
 * laterTextStyle. writeBody writes the same body groups, leaving out those equal to the defaults
 * readBody assumes, and write wraps it in a TEXT record with the vertical alignment after a second
 * subclass marker. readBody takes the vertical group's code from its caller, since attributes keep
 * it under another code, and models names the groups this kind reads.
 */
#include "DxfText.h"

#include "DxfCode.h"
#include "DxfCodeSet.h"
#include "DxfDrawingReader.h"
#include "DxfDrawingWriter.h"
#include "DxfGeometry.h"
#include "cad/AcDbEntities.h"

using namespace DxfCode;
using DxfGeometry::deg;
using DxfGeometry::rad;

namespace {
// Group codes of this kind's own values, beside those DxfCode names.
enum : int { kHeight = 40, kWidthFactor = 41, kOblique = 51, kMirror = 71, kHorizontal = 72, kVertical = 73 };
}

void DxfText::readBody(DxfDrawingReader& in, AcDbText* t, const DxfRecord& r, int verticalCode) {
  // One pass over the groups: each point's coordinates the last given, the other values the
  // first. An attribute's own subclass gives 71 and 72 other meanings: those count only
  // before any subclass marker or under the text's.
  AcGePoint3d position, alignment, normal(0, 0, 1);
  // Set only by the alignment point's X group; a Y or Z alone leaves the alignment point unset on
  // the text.
  bool aligned = false;
  // The values a text takes when its record lacks the group: height 2.5, no rotation, width 1, no
  // slant.
  double height = 2.5, angle = 0, widthFactor = 1, oblique = 0;
  // Flags for height, angle, width factor and oblique, in that order, so takeFirst keeps the first
  // value and ignores later duplicates.
  bool taken[4] = {};
  long long mirror = 0, horizontal = 0, vertical = 0;
  bool mirrorTaken = false, horizontalTaken = false, verticalTaken = false;
  const DxfTag* text = nullptr;
  DxfRecord::SubclassCursor subclassAt(r);
  const DxfOwnTags& tags = r.tags();
  for (size_t k = 0; k < tags.size(); ++k) {
    const DxfTag& g = tags[k];
    // Tested outside the switch because the code differs by caller (73 or 74); only its first
    // group counts.
    if (g.code == verticalCode && !verticalTaken) {
      vertical = r.integerOf(g);
      verticalTaken = true;
    }
    switch (g.code) {
      case kPoint:
      case kPoint + kY:
      case kPoint + kZ:
        r.takeCoordinate(g, kPoint, position);
        break;
      case kPoint2:
      case kPoint2 + kY:
      case kPoint2 + kZ:
        r.takeCoordinate(g, kPoint2, alignment);
        aligned = aligned || g.code == kPoint2;
        break;
      case kNormal:
      case kNormal + kY:
      case kNormal + kZ:
        r.takeCoordinate(g, kNormal, normal);
        break;
      case kHeight:
        r.takeFirst(g, height, taken[0]);
        break;
      case kAngle:
        r.takeFirst(g, angle, taken[1]);
        break;
      case kWidthFactor:
        r.takeFirst(g, widthFactor, taken[2]);
        break;
      case kOblique:
        r.takeFirst(g, oblique, taken[3]);
        break;
      case kText:
        if (!text) text = &g;
        break;
      case kMirror:
      case kHorizontal: {
        bool& done = g.code == kMirror ? mirrorTaken : horizontalTaken;
        if (done) break;
        // The subclass marker in force at group k, empty before any marker; a group under another
        // subclass is skipped without marking done, so a later one under AcDbText still counts.
        std::string_view sc = subclassAt.at(k);
        if (!sc.empty() && sc != "AcDbText") break;
        (g.code == kMirror ? mirror : horizontal) = r.integerOf(g);
        done = true;
        break;
      }
      default:
        break;
    }
  }
  // The file gives the position and alignment point in the text's own plane; they are turned to
  // world coordinates through the unit normal.
  AcGeVector3d n = DxfRecord::unitNormal(normal);
  t->setNormal(n);
  t->setPosition(DxfGeometry::toWorld(n, position));
  // A zero or negative height falls back to the same default of 2.5.
  t->setHeight(height > 0 ? height : 2.5);
  // A record without a text group gives an empty string.
  t->setTextString(text ? in.repeatedText(r.valueOf(*text)).c_str() : L"");
  t->setRotation(rad(angle));
  // A width factor of zero or below leaves the text's own unset.
  if (widthFactor > 0) t->setWidthFactor(widthFactor);
  t->setOblique(rad(oblique));
  t->setMirrorFlags((int)mirror);
  // An alignment outside the host's values reads as the default one (left, on the base line).
  t->setHorizontalMode(horizontal >= AcDb::kTextLeft && horizontal <= AcDb::kTextFit ? (AcDb::TextHorzMode)horizontal
                                                                                     : AcDb::kTextLeft);
  // Likewise for the vertical mode: a value outside kTextBase to kTextTop reads as the base line.
  t->setVerticalMode(vertical >= AcDb::kTextBase && vertical <= AcDb::kTextTop ? (AcDb::TextVertMode)vertical
                                                                               : AcDb::kTextBase);
  if (aligned) t->setAlignmentPoint(DxfGeometry::toWorld(n, alignment));
  in.laterTextStyle(t, r, kTextStyle);
}

void DxfText::writeBody(DxfDrawingWriter& out, const AcDbText* t) {
  DxfTagWriter& w = out.tags();
  // The marker comes first so a reader takes the 71 and 72 after it as the text's own.
  w.str(kSubclass, "AcDbText");
  w.point(kPoint, DxfGeometry::toPlane(t->normal(), t->position()));
  w.real(kHeight, t->height());
  w.str(kText, t->textStringConst());
  // Angles are kept in radians and written in degrees; height is always written, the others only
  // when they differ from the reader's defaults.
  if (t->rotation() != 0) w.real(kAngle, deg(t->rotation()));
  if (t->widthFactor() != 1) w.real(kWidthFactor, t->widthFactor());
  if (t->oblique() != 0) w.real(kOblique, deg(t->oblique()));
  // A text without a style is written with the name Standard.
  w.str(kTextStyle, DxfDrawingWriter::nameOf(t->textStyle(), L"Standard"));
  if (t->mirrorFlags()) w.integer(kMirror, t->mirrorFlags());
  if (t->horizontalMode() != AcDb::kTextLeft) w.integer(kHorizontal, t->horizontalMode());
  if (!t->isDefaultAlignment()) w.point(kPoint2, DxfGeometry::toPlane(t->normal(), t->alignmentPoint()));
  w.normal(t->normal());
}

AcDbEntity* DxfText::read(DxfDrawingReader& in, const DxfRecord& r) const {
  auto* t = new AcDbText();
  readBody(in, t, r, kVertical);
  return t;
}

void DxfText::write(DxfDrawingWriter& out, const AcDbEntity* e, AcDbObjectId id, bool paper) const {
  auto* t = static_cast<const AcDbText*>(e);
  out.entityStart("TEXT", e, paper, id.handle(), e->ownerId());
  writeBody(out, t);
  // The vertical alignment goes after a second marker; an attribute's writer can put 74 there
  // instead.
  out.tags().str(kSubclass, "AcDbText");
  if (t->verticalMode() != AcDb::kTextBase) out.tags().integer(kVertical, t->verticalMode());
}

bool DxfText::models(const DxfRecord&, const DxfTag& t) const {
  // The codes readBody reads; 74, an attribute's vertical code, is not among them.
  static const DxfCodeSet kModelled({kText, kTextStyle, 40, 41, kAngle, 51, 71, 72, 73, 11, 21}, {kPoint, kNormal});
  return kModelled.has(t.code);
}
