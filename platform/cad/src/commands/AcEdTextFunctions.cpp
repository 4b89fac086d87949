// acedTextBox: the box a single-line text covers, measured with the host's text metrics.
#include <win/Diagnostics.h>

#include <cmath>
#include <string>

#include "cad/AcDbDatabase.h"
#include "cad/AcDbHostApplicationServices.h"
#include "cad/AcDbObjectPointer.h"
#include "cad/AcDbSymbolTablePointer.h"
#include "cad/AcDbTextStyleTable.h"
#include "cad/AcDbTextStyleTableRecord.h"
#include "cad/AcEd.h"
#include "cad/CadRbChain.h"
#include "cad/CadTextMetrics.h"

namespace {
constexpr double kPi = 3.14159265358979323846;

// What a text definition list says, item by item; what it leaves out comes from the entity it names,
// then from the text style, then from the drawing.
struct TextDefinition {
  bool hasText = false, hasStyle = false, hasHeight = false, hasWidth = false, hasOblique = false;
  bool hasStart = false, hasEnd = false, hasGeneration = false;
  std::wstring text, style;
  double height = 0, widthFactor = 1, oblique = 0;
  int generation = 0, justification = 0;
  AcGePoint3d start, end;
  AcDbObjectId styleId;
};

// The entity's own values, for a list that starts with its name.
bool takeEntity(const ads_name name, TextDefinition& d) {
  AcDbObjectId id;
  if (acdbGetObjectId(id, name) != Acad::eOk) return false;
  AcDbObjectPointer<AcDbText> t(id, AcDb::kForRead);
  if (t.openStatus() != Acad::eOk) return false;
  d.hasText = true;
  d.text = t->textStringConst();
  d.styleId = t->textStyle();
  d.hasHeight = d.hasWidth = d.hasOblique = true;
  d.height = t->height();
  d.widthFactor = t->widthFactor();
  d.oblique = t->oblique();
  d.hasGeneration = true;
  d.generation = (t->isMirroredInX() ? 2 : 0) | (t->isMirroredInY() ? 4 : 0);
  d.justification = t->horizontalMode();
  d.hasStart = d.hasEnd = true;
  d.start = t->position();
  d.end = t->alignmentPoint();
  return true;
}

bool readDefinition(const resbuf* rb, TextDefinition& d) {
  for (; rb; rb = rb->rbnext) {
    switch (rb->restype) {
      case -1:
        if (!takeEntity(rb->resval.rlname, d)) return false;
        break;
      case 1:
        if (!rb->resval.rstring) return false;
        d.hasText = true;
        d.text = rb->resval.rstring;
        break;
      case 7:
        if (!rb->resval.rstring) return false;
        d.hasStyle = true;
        d.style = rb->resval.rstring;
        break;
      case 40:
        d.hasHeight = true;
        d.height = rb->resval.rreal;
        break;
      case 41:
        d.hasWidth = true;
        d.widthFactor = rb->resval.rreal;
        break;
      case 51:
        d.hasOblique = true;
        d.oblique = rb->resval.rreal;
        break;
      case 71:
        d.hasGeneration = true;
        d.generation = rb->resval.rint;
        break;
      case 72:
        d.justification = rb->resval.rint;
        break;
      case 10:
        d.hasStart = true;
        d.start = AcGePoint3d(rb->resval.rpoint[0], rb->resval.rpoint[1], rb->resval.rpoint[2]);
        break;
      case 11:
        d.hasEnd = true;
        d.end = AcGePoint3d(rb->resval.rpoint[0], rb->resval.rpoint[1], rb->resval.rpoint[2]);
        break;
      default:
        break;  // the rest of an entity's list (layer, colour, rotation...) does not change the box
    }
  }
  return true;
}

// The text style the definition names (by name, else the entity's, else the drawing's current one).
// False for a name the drawing does not have.
bool findStyle(AcDbDatabase* db, const TextDefinition& d, AcDbObjectId& id) {
  if (!db) return !d.hasStyle;
  if (d.hasStyle) {
    AcDbSymbolTablePointer<AcDbTextStyleTable> t(db->textStyleTableId(), AcDb::kForRead);
    return t.openStatus() == Acad::eOk && t->getAt(d.style.c_str(), id) == Acad::eOk;
  }
  id = d.styleId.isNull() ? db->textstyle() : d.styleId;
  return true;
}

CadRbChain& lastRequest() {
  static CadRbChain* chain = new CadRbChain();
  return *chain;
}
}  // namespace

resbuf* cadLastTextBoxRequest() { return lastRequest().copy(); }

int acedTextBox(const resbuf* args, ads_point pt1, ads_point pt2) {
  lastRequest().reset(args ? cadCopyRbChain(args) : nullptr);
  if (!args || !pt1 || !pt2) return RTERROR;
  TextDefinition d;
  if (!readDefinition(args, d) || !d.hasText) return RTERROR;
  AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
  AcDbObjectId styleId;
  if (!findStyle(db, d, styleId)) {
    ktn::diag::Warn("cad", L"acedTextBox: no text style named %s", d.style.c_str());
    return RTERROR;
  }
  double styleHeight = 0, styleWidth = 1, styleOblique = 0;
  int styleGeneration = 0;
  if (!styleId.isNull()) {
    AcDbObjectPointer<AcDbTextStyleTableRecord> s(styleId, AcDb::kForRead);
    if (s.openStatus() == Acad::eOk) {
      styleHeight = s->textSize();
      styleWidth = s->xScale();
      styleOblique = s->obliquingAngle();
      styleGeneration = s->flagBits();
    }
  }
  double height = d.hasHeight ? d.height : styleHeight > 0 ? styleHeight : db ? db->headerReal(L"TEXTSIZE", 2.5) : 2.5;
  CadTextMetrics::Shape shape;
  shape.widthFactor = d.hasWidth ? d.widthFactor : styleWidth;
  shape.oblique = d.hasOblique ? d.oblique : styleOblique;
  int generation = d.hasGeneration ? d.generation : styleGeneration;
  shape.backward = (generation & 2) != 0;
  shape.upsideDown = (generation & 4) != 0;
  if (!(height > 0) || !std::isfinite(height) || !(shape.widthFactor > 0) || !std::isfinite(shape.widthFactor) ||
      !std::isfinite(shape.oblique) || std::fabs(shape.oblique) >= kPi / 2)
    return RTERROR;
  CadTextMetrics::Box b = CadTextMetrics::measure(d.text, height, shape);
  // Aligned and fitted texts are stretched between their two points: aligned keeps the proportions,
  // fitted keeps the height.
  if ((d.justification == AcDb::kTextAlign || d.justification == AcDb::kTextFit) && d.hasStart && d.hasEnd &&
      b.width() > 0) {
    double span = d.start.distanceTo(d.end);
    if (span > 0) {
      double k = span / b.width();
      if (d.justification == AcDb::kTextAlign)
        height *= k;
      else
        shape.widthFactor *= k;
      b = CadTextMetrics::measure(d.text, height, shape);
    }
  }
  pt1[0] = b.minX;
  pt1[1] = b.minY;
  pt1[2] = 0;
  pt2[0] = b.maxX;
  pt2[1] = b.maxY;
  pt2[2] = 0;
  return RTNORM;
}
