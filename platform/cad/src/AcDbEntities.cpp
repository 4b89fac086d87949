/*
 * Point, text, attribute, block reference, multiline text, hatch, region, dimension, 2D solid and
 * viewport entities each get their setters, a matrix transform and a bounding box. Text-like
 * entities keep a rotation in the plane of their normal and turn it with transformAngle. Hatches
 * and regions share loop helpers that keep 2D bulge vertices in a plane and reuse CadGeometry's
 * pieces for area, extents and explode. Text boxes are estimated from character counts, not font
 * outlines. Loading the library registers the class descriptors of these and of the other database
 * classes.
 */
#include "cad/AcDbEntities.h"

#include <cmath>

#include "cad/AcDbDatabase.h"
#include "cad/CadGeometry.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbPoint, AcDbEntity, L"POINT")
ACRX_DXF_DEFINE_MEMBERS(AcDbText, AcDbEntity, L"TEXT")
ACRX_DXF_DEFINE_MEMBERS(AcDbAttributeDefinition, AcDbText, L"ATTDEF")
ACRX_DXF_DEFINE_MEMBERS(AcDbAttribute, AcDbText, L"ATTRIB")
ACRX_DXF_DEFINE_MEMBERS(AcDbBlockReference, AcDbEntity, L"INSERT")
ACRX_DXF_DEFINE_MEMBERS(AcDbMText, AcDbEntity, L"MTEXT")
ACRX_DXF_DEFINE_MEMBERS(AcDbHatch, AcDbEntity, L"HATCH")
ACRX_DXF_DEFINE_MEMBERS(AcDbRegion, AcDbEntity, L"REGION")
ACRX_DEFINE_MEMBERS(AcDbDimension, AcDbEntity)
ACRX_DXF_DEFINE_MEMBERS(AcDbAlignedDimension, AcDbDimension, L"DIMENSION")
ACRX_DXF_DEFINE_MEMBERS(AcDbRotatedDimension, AcDbAlignedDimension, L"DIMENSION")
ACRX_DXF_DEFINE_MEMBERS(AcDbSolid, AcDbEntity, L"SOLID")
ACRX_DXF_DEFINE_MEMBERS(AcDbViewport, AcDbEntity, L"VIEWPORT")

#define WRITE_CHECK \
  if (!isWriteEnabled()) return Acad::eNotOpenForWrite;
#define SETTER(Cls, Fn, Type, member) \
  Acad::ErrorStatus Cls::Fn(Type v) { \
    WRITE_CHECK                       \
    member = v;                       \
    return Acad::eOk;                 \
  }

namespace {
// The direction of an angle in a plane, after a transform, as an angle in the new plane.
double transformAngle(double angle, const AcGeVector3d& normal, const AcGeMatrix3d& m, const AcGeVector3d& newNormal) {
  // The angle is turned into a unit direction in the old plane, mapped by m, and read back as an
  // angle in the new plane. Angle 0 with normal Z under a 90° rotation about Z gives π/2.
  AcGeVector3d dir = AcGeMatrix3d::planeToWorld(normal) * AcGeVector3d(std::cos(angle), std::sin(angle), 0);
  AcGeVector3d nd = AcGeMatrix3d::worldToPlane(newNormal) * (m * dir);
  return CadGeometry::normalizeAngle(std::atan2(nd.y, nd.x));
}
}  // namespace

// ---- point
SETTER(AcDbPoint, setPosition, const AcGePoint3d&, m_pos)
Acad::ErrorStatus AcDbPoint::transformBy(const AcGeMatrix3d& m) {
  WRITE_CHECK
  m_pos = m * m_pos;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbPoint::getGeomExtents(AcDbExtents& e) const {
  e = AcDbExtents();
  e.addPoint(m_pos);
  return Acad::eOk;
}

// ---- text
AcDbText::AcDbText(const AcGePoint3d& pos, const ACHAR* text, AcDbObjectId style, double height, double rotation)
    : m_pos(pos), m_text(text ? text : L""), m_style(style), m_height(height), m_rotation(rotation) {}
SETTER(AcDbText, setPosition, const AcGePoint3d&, m_pos)
SETTER(AcDbText, setAlignmentPoint, const AcGePoint3d&, m_align)
SETTER(AcDbText, setTextStyle, AcDbObjectId, m_style)
SETTER(AcDbText, setRotation, double, m_rotation)
SETTER(AcDbText, setOblique, double, m_oblique)
SETTER(AcDbText, setHorizontalMode, AcDb::TextHorzMode, m_h)
SETTER(AcDbText, setVerticalMode, AcDb::TextVertMode, m_v)
ACHAR* AcDbText::textString() const { return acad_strdup(m_text.c_str()); }
Acad::ErrorStatus AcDbText::setTextString(const ACHAR* s) {
  WRITE_CHECK
  m_text = s ? s : L"";
  return Acad::eOk;
}
Acad::ErrorStatus AcDbText::setHeight(double h) {
  WRITE_CHECK
  if (h <= 0) return Acad::eInvalidInput;
  m_height = h;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbText::setWidthFactor(double w) {
  WRITE_CHECK
  if (w <= 0) return Acad::eInvalidInput;
  m_width = w;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbText::setNormal(const AcGeVector3d& n) {
  WRITE_CHECK
  if (n.isZeroLength()) return Acad::eInvalidInput;
  m_normal = n.normal();
  return Acad::eOk;
}
Acad::ErrorStatus AcDbText::transformBy(const AcGeMatrix3d& m) {
  WRITE_CHECK
  AcGeVector3d n = (m * m_normal).normal();
  // The rotation is turned before m_normal is replaced, because transformAngle needs both the old
  // and the new plane. Height scales by the linear scale, while the width factor and the oblique
  // angle stay as they are.
  m_rotation = transformAngle(m_rotation, m_normal, m, n);
  m_pos = m * m_pos;
  m_align = m * m_align;
  m_height *= CadGeometry::linearScale(m);
  m_normal = n;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbText::getGeomExtents(AcDbExtents& e) const {
  // Without font metrics: each character is taken as wide as the height times the width factor
  // (a Chinese character fills its cell; Latin ones about half of it).
  double w = 0;
  // Example: "ab" at height 2 with width factor 1 gives w = 2 × 0.6 × 2 = 2.4. A character at or
  // above 0x2E80 counts 1.0 instead of 0.6.
  for (wchar_t c : m_text) w += (c < 0x2E80 ? 0.6 : 1.0) * m_height * m_width;
  AcGeMatrix3d toW = AcGeMatrix3d::planeToWorld(m_normal);
  // Default alignment measures from the position; any other alignment measures from the alignment
  // point.
  AcGePoint3d base = isDefaultAlignment() ? m_pos : m_align;
  AcGePoint3d b = AcGeMatrix3d::worldToPlane(m_normal) * base;
  double dx = 0, dy = 0;
  // Centre and middle shift the box left by half its width and right shifts it by the whole width.
  // Left and the remaining modes start the box at the base.
  switch (m_h) {
    case AcDb::kTextCenter:
    case AcDb::kTextMid:
      dx = -w / 2;
      break;
    case AcDb::kTextRight:
      dx = -w;
      break;
    default:
      break;
  }
  // Horizontal middle, or vertical middle, centres the box on the base height, and top hangs it
  // fully below. Top is tested last, so it wins when both apply.
  if (m_h == AcDb::kTextMid || m_v == AcDb::kTextVertMid) dy = -m_height / 2;
  if (m_v == AcDb::kTextTop) dy = -m_height;
  double c = std::cos(m_rotation), s = std::sin(m_rotation);
  e = AcDbExtents();
  // Bit 0 of i picks the left or right corner and bit 1 the bottom or top. Each corner is rotated
  // about the base in the plane and then turned into world coordinates.
  for (int i = 0; i < 4; ++i) {
    double x = dx + ((i & 1) ? w : 0), y = dy + ((i & 2) ? m_height : 0);
    e.addPoint(toW * AcGePoint3d(b.x + x * c - y * s, b.y + x * s + y * c, b.z));
  }
  return Acad::eOk;
}

// ---- attribute definition and attribute
AcDbAttributeDefinition::AcDbAttributeDefinition(const AcGePoint3d& pos, const ACHAR* text, const ACHAR* tag,
                                                 const ACHAR* prompt, AcDbObjectId style)
    : AcDbText(pos, text, style), m_tag(tag ? tag : L""), m_prompt(prompt ? prompt : L"") {}
// Both return new acad_strdup copies for the caller to free.
ACHAR* AcDbAttributeDefinition::tag() const { return acad_strdup(m_tag.c_str()); }
ACHAR* AcDbAttributeDefinition::prompt() const { return acad_strdup(m_prompt.c_str()); }
Acad::ErrorStatus AcDbAttributeDefinition::setTag(const ACHAR* t) {
  WRITE_CHECK
  if (!t || !*t || std::wstring(t).find(L' ') != std::wstring::npos) return Acad::eInvalidInput;
  m_tag = t;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbAttributeDefinition::setPrompt(const ACHAR* p) {
  WRITE_CHECK
  m_prompt = p ? p : L"";
  return Acad::eOk;
}
ACHAR* AcDbAttribute::tag() const { return acad_strdup(m_tag.c_str()); }
Acad::ErrorStatus AcDbAttribute::setTag(const ACHAR* t) {
  WRITE_CHECK
  if (!t || !*t) return Acad::eInvalidInput;
  m_tag = t;
  return Acad::eOk;
}
// Copies the definition's text fields, takes its tag and only its lowest flag bit, then places the
// result with matrix x. The final transform runs on this object, which has already passed the
// write check.
Acad::ErrorStatus AcDbAttribute::setAttributeFromBlock(const AcDbAttributeDefinition* def, const AcGeMatrix3d& x) {
  WRITE_CHECK
  if (!def) return Acad::eNullEntityPointer;
  // Assigns through the AcDbText part only, so the definition's tag and prompt are not carried
  // over by this line.
  static_cast<AcDbText&>(*this) = static_cast<const AcDbText&>(*def);
  m_tag = def->tagConst();
  m_flags = def->attFlags() & 1;
  return AcDbText::transformBy(x);
}

// ---- block reference
Acad::ErrorStatus AcDbBlockReference::setBlockTableRecord(AcDbObjectId id) {
  WRITE_CHECK
  if (id.isNull() || !id.isValid() || !AcDbBlockTableRecord::cast(id.stub()->object)) return Acad::eInvalidInput;
  m_block = id;
  return Acad::eOk;
}
SETTER(AcDbBlockReference, setPosition, const AcGePoint3d&, m_pos)
Acad::ErrorStatus AcDbBlockReference::setRotation(double r) {
  WRITE_CHECK
  m_rotation = CadGeometry::normalizeAngle(r);
  return Acad::eOk;
}
Acad::ErrorStatus AcDbBlockReference::setScaleFactors(const AcGeVector3d& s) {
  WRITE_CHECK
  if (s.x == 0 || s.y == 0 || s.z == 0) return Acad::eInvalidInput;
  m_scale = s;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbBlockReference::setNormal(const AcGeVector3d& n) {
  WRITE_CHECK
  if (n.isZeroLength()) return Acad::eInvalidInput;
  m_normal = n.normal();
  return Acad::eOk;
}
// Builds the block-to-world matrix: subtract the block origin, scale, rotate about Z, turn into
// the normal's plane, add the position. With normal Z, rotation 90°, scale 1, origin 0 and
// position (5,5,0), the block point (1,0,0) lands at (5,6,0).
AcGeMatrix3d AcDbBlockReference::blockTransform() const {
  AcGePoint3d origin;
  auto* btr = m_block.isValid() ? AcDbBlockTableRecord::cast(m_block.stub()->object) : nullptr;
  if (btr) origin = btr->origin();
  AcGeMatrix3d scale;
  scale.entry[0][0] = m_scale.x;
  scale.entry[1][1] = m_scale.y;
  scale.entry[2][2] = m_scale.z;
  AcGeMatrix3d ocs = AcGeMatrix3d::planeToWorld(m_normal);
  return AcGeMatrix3d::translation(m_pos.asVector()) * ocs * AcGeMatrix3d::rotation(m_rotation, AcGeVector3d::kZAxis) *
         scale * AcGeMatrix3d::translation(-origin.asVector());
}
// Reverses blockTransform. Axis lengths give the scales, X cross Y gives the normal, the X axis's
// angle in that plane gives the rotation, and m applied to the block origin gives the new
// position.
Acad::ErrorStatus AcDbBlockReference::setBlockTransform(const AcGeMatrix3d& m) {
  WRITE_CHECK
  AcGePoint3d origin;
  auto* btr = m_block.isValid() ? AcDbBlockTableRecord::cast(m_block.stub()->object) : nullptr;
  if (btr) origin = btr->origin();
  AcGePoint3d o;
  AcGeVector3d x, y, z;
  m.getCoordSystem(o, x, y, z);
  double sx = x.length(), sy = y.length(), sz = z.length();
  if (sx == 0 || sy == 0 || sz == 0) return Acad::eInvalidInput;
  AcGeVector3d nx = x / sx, ny = y / sy;
  AcGeVector3d n = nx.crossProduct(ny).normal();
  // A mirrored frame keeps a positive Z and carries the mirror in the Z scale... and X, as the host does.
  if (z.dotProduct(n) < 0) sz = -sz;
  m_normal = n;
  AcGeVector3d lx = AcGeMatrix3d::worldToPlane(n) * nx;
  m_rotation = CadGeometry::normalizeAngle(std::atan2(lx.y, lx.x));
  m_scale = AcGeVector3d(sx, sy, sz);
  if (sz < 0) m_scale = AcGeVector3d(sx, sy, -sz);
  m_pos = m * origin;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbBlockReference::appendAttribute(AcDbAttribute* att) {
  AcDbObjectId id;
  return appendAttribute(id, att);
}
// The reference must already be in a database. The attribute is added there first, and only when
// that succeeds is it owned by this reference and listed in m_atts.
Acad::ErrorStatus AcDbBlockReference::appendAttribute(AcDbObjectId& id, AcDbAttribute* att) {
  WRITE_CHECK
  if (!att) return Acad::eNullEntityPointer;
  if (!database()) return Acad::eNotInDatabase;
  if (att->layerId().isNull()) att->setPropertiesFrom(this);
  Acad::ErrorStatus es = database()->addAcDbObject(id, att);
  if (es != Acad::eOk) return es;
  att->setOwnerId(objectId());
  m_atts.push_back(id);
  return Acad::eOk;
}
void AcDbBlockReference::ownedIds(AcDbObjectIdArray& ids) const {
  for (const auto& id : m_atts) ids.append(id);
}
Acad::ErrorStatus AcDbBlockReference::transformBy(const AcGeMatrix3d& m) {
  WRITE_CHECK
  AcGeMatrix3d t = m * blockTransform();
  Acad::ErrorStatus es = setBlockTransform(t);
  if (es != Acad::eOk) return es;
  for (const auto& id : m_atts) {
    AcDbStub* s = id.stub();
    if (!s || !s->object || s->erased) continue;
    if (database()) database()->undoLog().recordChange(s);
    bool was = s->writer;
    s->writer = true;
    static_cast<AcDbEntity*>(s->object)->transformBy(m);
    s->writer = was;
  }
  return Acad::eOk;
}
Acad::ErrorStatus AcDbBlockReference::getGeomExtents(AcDbExtents& e) const {
  e = AcDbExtents();
  auto* btr = m_block.isValid() ? AcDbBlockTableRecord::cast(m_block.stub()->object) : nullptr;
  if (!btr) return Acad::eInvalidExtents;
  // Each block entity is bounded through a transformed copy when one can be made, otherwise its
  // own box is transformed. Attribute definitions are left out, and this reference's attributes
  // are added as they are.
  AcGeMatrix3d x = blockTransform();
  bool any = false;
  for (const auto& id : btr->entityIds()) {
    if (!id.isValid() || id.isErased()) continue;
    auto* ent = AcDbEntity::cast(id.stub()->object);
    if (!ent || AcDbAttributeDefinition::cast(ent)) continue;
    AcDbEntity* copy = nullptr;
    AcDbExtents sub;
    if (ent->getTransformedCopy(x, copy) == Acad::eOk) {
      if (copy->getGeomExtents(sub) == Acad::eOk) {
        e.addExt(sub);
        any = true;
      }
      delete copy;
    } else if (ent->getGeomExtents(sub) == Acad::eOk) {
      sub.transformBy(x);
      e.addExt(sub);
      any = true;
    }
  }
  for (const auto& id : m_atts) {
    if (!id.isValid() || id.isErased()) continue;
    AcDbExtents sub;
    if (static_cast<AcDbEntity*>(id.stub()->object)->getGeomExtents(sub) == Acad::eOk) {
      e.addExt(sub);
      any = true;
    }
  }
  return any ? Acad::eOk : Acad::eInvalidExtents;
}
// Produces new entities for the caller. On the first failed copy, everything in out is deleted and
// out is emptied.
Acad::ErrorStatus AcDbBlockReference::explode(AcDbVoidPtrArray& out) const {
  auto* btr = m_block.isValid() ? AcDbBlockTableRecord::cast(m_block.stub()->object) : nullptr;
  if (!btr) return Acad::eInvalidInput;
  AcGeMatrix3d x = blockTransform();
  for (const auto& id : btr->entityIds()) {
    if (!id.isValid() || id.isErased()) continue;
    auto* ent = AcDbEntity::cast(id.stub()->object);
    if (!ent || AcDbAttributeDefinition::cast(ent)) continue;
    AcDbEntity* copy = nullptr;
    Acad::ErrorStatus es = ent->getTransformedCopy(x, copy);
    if (es != Acad::eOk) {
      for (auto* p : out) delete static_cast<AcDbObject*>(p);
      out.removeAll();
      return es;
    }
    // Entities on layer 0 and "by block" properties take the reference's.
    if (copy->colorIndex() == 0) copy->setColorIndex(colorIndex());
    // The layer tested is the block entity's own; copies on layer 0 move to this reference's
    // layer.
    auto* lay = ent->layerId().isValid() ? AcDbLayerTableRecord::cast(ent->layerId().stub()->object) : nullptr;
    if (lay && lay->name() == L"0") copy->setLayer(layerId());
    out.append(copy);
  }
  return Acad::eOk;
}

// ---- multiline text
SETTER(AcDbMText, setLocation, const AcGePoint3d&, m_loc)
SETTER(AcDbMText, setRotation, double, m_rotation)
SETTER(AcDbMText, setTextStyle, AcDbObjectId, m_style)
SETTER(AcDbMText, setAttachment, AttachmentPoint, m_attach)
ACHAR* AcDbMText::contents() const { return acad_strdup(m_text.c_str()); }
int AcDbMText::setContents(const ACHAR* s) {
  // Returns the number of characters stored. It returns 0 when the object is not open for write,
  // the same value an empty text gives.
  if (!isWriteEnabled()) return 0;
  m_text = s ? s : L"";
  return (int)m_text.size();
}
Acad::ErrorStatus AcDbMText::setTextHeight(double h) {
  WRITE_CHECK
  if (h <= 0) return Acad::eInvalidInput;
  m_height = h;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbMText::setWidth(double w) {
  // A width of zero is allowed; getGeomExtents then uses the estimated longest line as the width.
  WRITE_CHECK
  if (w < 0) return Acad::eInvalidInput;
  m_width = w;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbMText::setNormal(const AcGeVector3d& n) {
  WRITE_CHECK
  if (n.isZeroLength()) return Acad::eInvalidInput;
  m_normal = n.normal();
  return Acad::eOk;
}
// Example: {\C1;Red}\PNext gives Red, a line end, then Next. The braces are dropped and \C1; is
// skipped up to its semicolon.
std::wstring AcDbMText::text() const {
  // Drops formatting: \P becomes a line end, other \X...; codes and braces go.
  std::wstring out;
  for (size_t i = 0; i < m_text.size(); ++i) {
    wchar_t c = m_text[i];
    if (c == L'{' || c == L'}') continue;
    // A lone backslash at the very end of the string is kept as an ordinary character.
    if (c != L'\\' || i + 1 >= m_text.size()) {
      out += c;
      continue;
    }
    wchar_t k = m_text[++i];
    if (k == L'P') {
      out += L'\n';
    } else if (k == L'\\' || k == L'{' || k == L'}') {
      out += k;
    } else if (k == L'~') {
      out += L' ';
    } else if (std::wstring(L"LlOoKk").find(k) != std::wstring::npos) {
    } else {
      // Any other code runs to the next semicolon. When no semicolon follows, the rest of the
      // string is dropped.
      size_t semi = m_text.find(L';', i);
      if (semi == std::wstring::npos) break;
      i = semi;
    }
  }
  return out;
}
Acad::ErrorStatus AcDbMText::transformBy(const AcGeMatrix3d& m) {
  WRITE_CHECK
  AcGeVector3d n = (m * m_normal).normal();
  // As for single-line text: the rotation is turned between the planes, and the height and column
  // width scale by the linear scale.
  m_rotation = transformAngle(m_rotation, m_normal, m, n);
  m_loc = m * m_loc;
  double s = CadGeometry::linearScale(m);
  m_height *= s;
  m_width *= s;
  m_normal = n;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbMText::getGeomExtents(AcDbExtents& e) const {
  // Each line's width is estimated as for plain text, at 0.6 or 1.0 of the height per character.
  // Lines sit 5/3 of the height apart, so one line is h = height tall and two lines about 2.67
  // heights.
  std::wstring t = text();
  int lines = 1;
  double longest = 0, cur = 0;
  for (wchar_t c : t) {
    if (c == L'\n') {
      ++lines;
      cur = 0;
      continue;
    }
    cur += (c < 0x2E80 ? 0.6 : 1.0) * m_height;
    longest = std::max(longest, cur);
  }
  double w = m_width > 0 ? m_width : longest, h = m_height * (lines * 1.6667 - 0.6667);
  // Attachments 1 to 9 run left to right, then top to bottom: col 0, 1, 2 is left, centre, right,
  // and row 0, 1, 2 is top, middle, bottom. Top left (1) gives dx 0 and dy −h, so the box lies
  // below and to the right of the location. Bottom right (9) gives dx −w and dy 0.
  int col = (m_attach - 1) % 3, row = (m_attach - 1) / 3;
  double dx = -w * col / 2.0, dy = -h + h * row / 2.0;
  AcGeMatrix3d toW = AcGeMatrix3d::planeToWorld(m_normal);
  AcGePoint3d b = AcGeMatrix3d::worldToPlane(m_normal) * m_loc;
  double c = std::cos(m_rotation), s = std::sin(m_rotation);
  e = AcDbExtents();
  for (int i = 0; i < 4; ++i) {
    double x = dx + ((i & 1) ? w : 0), y = dy + ((i & 2) ? h : 0);
    e.addPoint(toW * AcGePoint3d(b.x + x * c - y * s, b.y + x * s + y * c, b.z));
  }
  return Acad::eOk;
}

// ---- hatch
Acad::ErrorStatus AcDbHatch::setPattern(HatchPatternType t, const ACHAR* name) {
  WRITE_CHECK
  if (!name || !*name) return Acad::eInvalidInput;
  m_ptype = t;
  m_pattern = name;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbHatch::setPatternScale(double s) {
  WRITE_CHECK
  if (s <= 0) return Acad::eInvalidInput;
  m_scale = s;
  return Acad::eOk;
}
SETTER(AcDbHatch, setPatternAngle, double, m_angle)
SETTER(AcDbHatch, setAssociative, bool, m_assoc)
SETTER(AcDbHatch, setElevation, double, m_elevation)
Acad::ErrorStatus AcDbHatch::setNormal(const AcGeVector3d& n) {
  WRITE_CHECK
  if (n.isZeroLength()) return Acad::eInvalidInput;
  m_normal = n.normal();
  return Acad::eOk;
}
Acad::ErrorStatus AcDbHatch::appendLoop(int type, const AcGePoint2dArray& v, const AcGeDoubleArray& b) {
  WRITE_CHECK
  if (v.length() < 2) return Acad::eInvalidInput;
  Loop l;
  l.type = type | kPolyline;
  l.vertices = v;
  l.bulges = b;
  l.bulges.setLogicalLength(v.length());
  m_loops.push_back(l);
  return Acad::eOk;
}
Acad::ErrorStatus AcDbHatch::getLoopAt(int i, int& type, AcGePoint2dArray& v, AcGeDoubleArray& b) const {
  // An index out of range returns eInvalidIndex and leaves the outputs untouched.
  if (i < 0 || i >= (int)m_loops.size()) return Acad::eInvalidIndex;
  type = m_loops[i].type;
  v = m_loops[i].vertices;
  b = m_loops[i].bulges;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbHatch::removeLoopAt(int i) {
  WRITE_CHECK
  if (i < 0 || i >= (int)m_loops.size()) return Acad::eInvalidIndex;
  m_loops.erase(m_loops.begin() + i);
  return Acad::eOk;
}

namespace {
// Turns a loop into polyline vertices for CadGeometry; a missing bulge counts as 0 and the widths
// keep Vertex's defaults.
std::vector<AcDbPolyline::Vertex> loopVertices(const AcDbHatch::Loop& l) {
  std::vector<AcDbPolyline::Vertex> v;
  for (int i = 0; i < l.vertices.length(); ++i) {
    AcDbPolyline::Vertex x;
    x.pt = l.vertices[i];
    x.bulge = i < l.bulges.length() ? l.bulges[i] : 0;
    v.push_back(x);
  }
  return v;
}
double loopsArea(const std::vector<AcDbHatch::Loop>& loops) {
  // Outer loops add, inner loops (islands) take away.
  double outer = 0, inner = 0;
  // Example: an outer 10×10 square with one 2×2 island gives 100 − 4 = 96. The first loop always
  // counts as outer, and a negative total is clamped to 0.
  for (size_t i = 0; i < loops.size(); ++i) {
    double a = CadGeometry::bulgeArea(loopVertices(loops[i]));
    if (i == 0 || (loops[i].type & AcDbHatch::kExternal))
      outer += a;
    else
      inner += a;
  }
  return std::max(0.0, outer - inner);
}
void transformLoops(std::vector<AcDbHatch::Loop>& loops, double& elevation, AcGeVector3d& normal,
                    const AcGeMatrix3d& m) {
  // Works like the polyline transform. Each vertex goes from the plane to world, through m, and
  // into the new plane; the last vertex's height becomes the elevation, and a mirror negates the
  // bulges. The old elevation is used for every vertex because elevation is only written after the
  // loops.
  AcGeMatrix3d toW = AcGeMatrix3d::planeToWorld(normal);
  AcGeVector3d n = (m * normal).normal();
  AcGeMatrix3d toE = AcGeMatrix3d::worldToPlane(n);
  bool flip = m.det() < 0;
  double elev = elevation;
  for (auto& l : loops)
    for (int i = 0; i < l.vertices.length(); ++i) {
      AcGePoint3d e = toE * (m * (toW * AcGePoint3d(l.vertices[i].x, l.vertices[i].y, elevation)));
      l.vertices[i] = AcGePoint2d(e.x, e.y);
      elev = e.z;
      if (flip && i < l.bulges.length()) l.bulges[i] = -l.bulges[i];
    }
  elevation = elev;
  normal = n;
}
void loopsExtents(const std::vector<AcDbHatch::Loop>& loops, double elevation, const AcGeVector3d& normal,
                  AcDbExtents& e) {
  // Every loop is taken as closed. The pieces' extents are added into e without clearing it first.
  for (const auto& l : loops) {
    std::vector<AcDbCurve::Piece> ps;
    CadGeometry::bulgePieces(loopVertices(l), true, elevation, normal, ps);
    for (const auto& p : ps) CadGeometry::addPieceExtents(e, p);
  }
}
}  // namespace

Acad::ErrorStatus AcDbHatch::getArea(double& a) const {
  a = loopsArea(m_loops);
  return Acad::eOk;
}
Acad::ErrorStatus AcDbHatch::transformBy(const AcGeMatrix3d& m) {
  WRITE_CHECK
  transformLoops(m_loops, m_elevation, m_normal, m);
  // The pattern scale follows the matrix's linear scale; the pattern angle is left as it is.
  m_scale *= CadGeometry::linearScale(m);
  return Acad::eOk;
}
Acad::ErrorStatus AcDbHatch::getGeomExtents(AcDbExtents& e) const {
  e = AcDbExtents();
  loopsExtents(m_loops, m_elevation, m_normal, e);
  // With no loops the box stays invalid, so eInvalidExtents is returned.
  return e.isValid() ? Acad::eOk : Acad::eInvalidExtents;
}

// ---- region
Acad::ErrorStatus AcDbRegion::createFromCurves(const AcDbVoidPtrArray& curves, AcDbVoidPtrArray& regions) {
  // Makes one single-loop region for each closed curve that yields pieces, skipping non-curves,
  // open curves and curves with no pieces. Polylines and circles use their own normal; any other
  // curve is taken in the XY plane. New regions are appended for the caller, and eInvalidInput is
  // returned only when regions is still empty at the end.
  for (void* p : curves) {
    auto* c = AcDbCurve::cast(static_cast<AcRxObject*>(p));
    if (!c || !c->isClosed()) continue;
    std::vector<AcDbCurve::Piece> ps;
    c->pieces(ps);
    if (ps.empty()) continue;
    AcGeVector3d n = AcGeVector3d::kZAxis;
    if (auto* pl = AcDbPolyline::cast(c)) n = pl->normal();
    if (auto* ci = AcDbCircle::cast(c)) n = ci->normal();
    AcGeMatrix3d toE = AcGeMatrix3d::worldToPlane(n);
    AcDbHatch::Loop l;
    l.type = AcDbHatch::kExternal | AcDbHatch::kPolyline;
    double elev = 0;
    for (const auto& pc : ps) {
      AcGePoint3d s = toE * pc.start;
      elev = s.z;
      // A full circle arrives as one arc piece. As a loop it becomes two vertices, on the right
      // and on the left of the centre, each with bulge 1, which is a half circle.
      if (pc.arc && ps.size() == 1) {  // a circle: two half arcs
        AcGePoint3d ctr = toE * pc.center;
        l.vertices.append(AcGePoint2d(ctr.x + pc.radius, ctr.y));
        l.bulges.append(1);
        l.vertices.append(AcGePoint2d(ctr.x - pc.radius, ctr.y));
        l.bulges.append(1);
        continue;
      }
      l.vertices.append(AcGePoint2d(s.x, s.y));
      double b = 0;
      if (pc.arc) {
        double sw = pc.endAngle - pc.startAngle;
        // The bulge is tan(sweep/4), so a 180° arc gives tan 45° = 1. The sign turns negative when
        // the arc's normal points against the region's normal, which makes it run clockwise in the
        // region's plane.
        b = std::tan(sw / 4) * (pc.normal.dotProduct(n) < 0 ? -1 : 1);
      }
      l.bulges.append(b);
    }
    auto* r = new AcDbRegion();
    r->m_loops.push_back(l);
    r->m_normal = n;
    r->m_elevation = elev;
    r->setPropertiesFrom(c);
    regions.append(r);
  }
  return regions.isEmpty() ? Acad::eInvalidInput : Acad::eOk;
}
Acad::ErrorStatus AcDbRegion::getArea(double& a) const {
  a = loopsArea(m_loops);
  return Acad::eOk;
}
Acad::ErrorStatus AcDbRegion::getPerimeter(double& p) const {
  // Adds up the piece lengths of every loop, islands included.
  p = 0;
  for (const auto& l : m_loops) {
    std::vector<AcDbCurve::Piece> ps;
    CadGeometry::bulgePieces(loopVertices(l), true, m_elevation, m_normal, ps);
    for (const auto& pc : ps) p += pc.length();
  }
  return Acad::eOk;
}
Acad::ErrorStatus AcDbRegion::transformBy(const AcGeMatrix3d& m) {
  WRITE_CHECK
  transformLoops(m_loops, m_elevation, m_normal, m);
  return Acad::eOk;
}
Acad::ErrorStatus AcDbRegion::getGeomExtents(AcDbExtents& e) const {
  e = AcDbExtents();
  loopsExtents(m_loops, m_elevation, m_normal, e);
  return e.isValid() ? Acad::eOk : Acad::eInvalidExtents;
}
Acad::ErrorStatus AcDbRegion::explode(AcDbVoidPtrArray& out) const {
  // Each loop piece becomes a new curve with this region's properties, for the caller to own.
  for (const auto& l : m_loops) {
    std::vector<AcDbCurve::Piece> ps;
    CadGeometry::bulgePieces(loopVertices(l), true, m_elevation, m_normal, ps);
    for (const auto& pc : ps) {
      AcDbCurve* c = CadGeometry::pieceToCurve(pc);
      c->setPropertiesFrom(this);
      out.append(c);
    }
  }
  return Acad::eOk;
}

// ---- dimensions
SETTER(AcDbDimension, setTextPosition, const AcGePoint3d&, m_textPos)
SETTER(AcDbDimension, setDimensionStyle, AcDbObjectId, m_style)
SETTER(AcDbDimension, setDimBlockId, AcDbObjectId, m_block)
ACHAR* AcDbDimension::dimensionText() const { return acad_strdup(m_text.c_str()); }
Acad::ErrorStatus AcDbDimension::setDimensionText(const ACHAR* t) {
  WRITE_CHECK
  m_text = t ? t : L"";
  return Acad::eOk;
}
Acad::ErrorStatus AcDbDimension::setNormal(const AcGeVector3d& n) {
  WRITE_CHECK
  m_normal = n.normal();
  return Acad::eOk;
}
// The box spans the text position and the points each dimension class adds through addPoints; no
// text or arrow size is included.
Acad::ErrorStatus AcDbDimension::getGeomExtents(AcDbExtents& e) const {
  e = AcDbExtents();
  e.addPoint(m_textPos);
  addPoints(e);
  return Acad::eOk;
}
Acad::ErrorStatus AcDbDimension::transformBy(const AcGeMatrix3d& m) {
  WRITE_CHECK
  m_textPos = m * m_textPos;
  m_normal = (m * m_normal).normal();
  // transformPoints maps the points that belong to the dimension's own class.
  transformPoints(m);
  return Acad::eOk;
}
AcDbAlignedDimension::AcDbAlignedDimension(const AcGePoint3d& p1, const AcGePoint3d& p2, const AcGePoint3d& line,
                                           const ACHAR* text, AcDbObjectId style)
    : m_p1(p1), m_p2(p2), m_line(line) {
  setDimensionText(text);
  setDimensionStyle(style);
  // The text position starts at the dimension line point.
  setTextPosition(line);
}
SETTER(AcDbAlignedDimension, setXLine1Point, const AcGePoint3d&, m_p1)
SETTER(AcDbAlignedDimension, setXLine2Point, const AcGePoint3d&, m_p2)
SETTER(AcDbAlignedDimension, setDimLinePoint, const AcGePoint3d&, m_line)
void AcDbAlignedDimension::transformPoints(const AcGeMatrix3d& m) {
  m_p1 = m * m_p1;
  m_p2 = m * m_p2;
  m_line = m * m_line;
}
void AcDbAlignedDimension::addPoints(AcDbExtents& e) const {
  e.addPoint(m_p1);
  e.addPoint(m_p2);
  e.addPoint(m_line);
}
AcDbRotatedDimension::AcDbRotatedDimension(double rotation, const AcGePoint3d& p1, const AcGePoint3d& p2,
                                           const AcGePoint3d& line, const ACHAR* text, AcDbObjectId style)
    : AcDbAlignedDimension(p1, p2, line, text, style), m_rot(rotation) {}
SETTER(AcDbRotatedDimension, setRotation, double, m_rot)
double AcDbRotatedDimension::measurement() const {
  // Gives the length of p1 to p2 projected onto the direction m_rot in XY. With p1 (0,0) and p2
  // (3,4), rotation 0 gives 3 and rotation π/2 gives 4.
  AcGeVector3d d = m_p2 - m_p1;
  return std::fabs(d.x * std::cos(m_rot) + d.y * std::sin(m_rot));
}

// ---- 2D solid
AcDbSolid::AcDbSolid(const AcGePoint3d& p0, const AcGePoint3d& p1, const AcGePoint3d& p2, const AcGePoint3d& p3) {
  m_p[0] = p0;
  m_p[1] = p1;
  m_p[2] = p2;
  m_p[3] = p3;
}
// With three points the fourth repeats the third, which gives a triangle.
AcDbSolid::AcDbSolid(const AcGePoint3d& p0, const AcGePoint3d& p1, const AcGePoint3d& p2) : AcDbSolid(p0, p1, p2, p2) {}
Acad::ErrorStatus AcDbSolid::getPointAt(Adesk::UInt16 i, AcGePoint3d& p) const {
  // i is unsigned, so only values above 3 need refusing.
  if (i > 3) return Acad::eInvalidIndex;
  p = m_p[i];
  return Acad::eOk;
}
Acad::ErrorStatus AcDbSolid::setPointAt(Adesk::UInt16 i, const AcGePoint3d& p) {
  WRITE_CHECK
  if (i > 3) return Acad::eInvalidIndex;
  m_p[i] = p;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbSolid::transformBy(const AcGeMatrix3d& m) {
  WRITE_CHECK
  for (auto& p : m_p) p = m * p;
  m_normal = (m * m_normal).normal();
  return Acad::eOk;
}
Acad::ErrorStatus AcDbSolid::getGeomExtents(AcDbExtents& e) const {
  e = AcDbExtents();
  for (const auto& p : m_p) e.addPoint(p);
  return Acad::eOk;
}

// ---- viewport
Acad::ErrorStatus AcDbViewport::transformBy(const AcGeMatrix3d& m) {
  // Only the centre moves and the size scales; the box stays aligned with X and Y.
  WRITE_CHECK
  m_center = m * m_center;
  double s = CadGeometry::linearScale(m);
  m_width *= s;
  m_height *= s;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbViewport::getGeomExtents(AcDbExtents& e) const {
  e = AcDbExtents();
  // The box runs from the centre minus half the width and height to the centre plus them, in X and
  // Y.
  e.addPoint(m_center - AcGeVector3d(m_width / 2, m_height / 2, 0));
  e.addPoint(m_center + AcGeVector3d(m_width / 2, m_height / 2, 0));
  return Acad::eOk;
}

// The host knows its classes from the start: register every descriptor when the library loads.
namespace {
// Each desc() call in the array is what registers its class at load. The bool result only gives
// the lambda something to initialise, and it is always true because the array is never empty.
const bool s_registered = [] {
  AcRxClass* all[] = {AcDbObject::desc(), AcDbEntity::desc(), AcDbCurve::desc(), AcDbLine::desc(), AcDbCircle::desc(),
                      AcDbArc::desc(), AcDbPolyline::desc(), AcDb2dPolyline::desc(), AcDbPoint::desc(),
                      AcDbText::desc(), AcDbAttributeDefinition::desc(), AcDbAttribute::desc(),
                      AcDbBlockReference::desc(), AcDbMText::desc(), AcDbHatch::desc(), AcDbRegion::desc(),
                      AcDbDimension::desc(), AcDbAlignedDimension::desc(), AcDbRotatedDimension::desc(),
                      AcDbSolid::desc(), AcDbViewport::desc(), AcDbDictionary::desc(), AcDbGroup::desc(),
                      AcDbXrecord::desc(), AcDbBlockTableRecord::desc(), AcDbLayerTableRecord::desc(),
                      AcDbLinetypeTableRecord::desc(), AcDbTextStyleTableRecord::desc(),
                      AcDbDimStyleTableRecord::desc(), AcDbRegAppTableRecord::desc(), AcDbViewTableRecord::desc(),
                      AcDbViewportTableRecord::desc()};
  return sizeof(all) > 0;
}();
}  // namespace
