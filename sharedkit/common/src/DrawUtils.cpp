/*
 * Builds single-line texts for the working database and measures them. Every CreateText overload
 * ends in the full 2D one, and every Text overload passes its result to appended, which adds it to
 * the database and keeps only the id. The module's drawing scale and text height give the short
 * overloads their height. GetTextWidth asks the host for a text's box; GetCurTextStyleId and
 * GetCurDimStyleId look up the records the host's current-style variables name.
 */
#include "DrawUtils.h"

#include <cmath>

#include "AcDbUtils.h"
#include "AcUiUtils.h"
#include "MathUtils.h"
#include "cad/AcDbObjectPointer.h"
#include "cad/AcDbSymbolTablePointer.h"

namespace {
// The module's drawing settings (one copy per loaded library, host main thread only).
int s_drawingScale = 500;
double s_textHeight = 3.0;
double s_textWidthFactor = 1.0;

AcDbDatabase* workingDb() { return acdbHostApplicationServices()->workingDatabase(); }

// The short overloads' height in drawing units; at the defaults 500 × 3.0 × 0.001 = 1.5.
double shortFormHeight() { return s_drawingScale * s_textHeight * 0.001; }

AcGePoint2d flat(const AcGePoint3d& p) { return AcGePoint2d(p.x, p.y); }

// "%f" always writes six decimals, so 2.5 becomes "2.500000".
CString numberText(double number) {
  CString s;
  s.Format(L"%f", number);
  return s;
}

// The record of that name in the table of the working database; a null id when either is missing.
template <class Table>
AcDbObjectId recordNamed(AcDbObjectId tableId, const CString& name) {
  AcDbObjectId id;
  // An empty name returns the null id without opening the table.
  if (name.IsEmpty()) return id;
  AcDbSymbolTablePointer<Table> t(tableId, AcDb::kForRead);
  if (t.openStatus() != Acad::eOk || t->getAt(name, id) != Acad::eOk) return AcDbObjectId();
  return id;
}

// Gives the text the style's width factor and the style itself; false, with the text unchanged,
// when the record cannot be opened as a text style.
bool applyStyle(AcDbText* text, AcDbObjectId styleId) {
  if (styleId.isNull()) return false;
  AcDbObjectPointer<AcDbTextStyleTableRecord> style(styleId, AcDb::kForRead);
  if (style.openStatus() != Acad::eOk) return false;
  text->setWidthFactor(style->xScale());
  text->setTextStyle(styleId);
  return true;
}

// Takes ownership of the text: on a failed append it is deleted, on success it is closed, so the
// caller keeps only the id. A null text gives the null id.
AcDbObjectId appended(AcDbText* text) {
  if (!text) return AcDbObjectId();
  AcDbObjectId id;
  if (AcDbUtils::Append(text, id, nullptr) != Acad::eOk) {
    delete text;
    return AcDbObjectId();
  }
  text->close();
  return id;
}
}  // namespace

namespace DrawUtils {

int GetDrawingScale() { return s_drawingScale; }
// The setters store any value unchecked and always report success; scale and height reach only
// texts made afterwards by the short overloads.
bool SetDrawingScale(int scale) {
  s_drawingScale = scale;
  return true;
}
double GetTextHeight() { return s_textHeight; }
bool SetTextHeight(double height) {
  s_textHeight = height;
  return true;
}
double GetTextWidthFactor() { return s_textWidthFactor; }
bool SetTextWidthFactor(double factor) {
  s_textWidthFactor = factor;
  return true;
}

// The caller owns the returned text, which is in no database yet; null text, or a height that is
// zero, negative, NaN or infinite, gives null.
AcDbText* CreateText(LPCTSTR text, const AcGePoint2d& pt, double height, TextMode mode, double rotation, LPCTSTR layer,
                     AcDbObjectId styleId) {
  // A text of no height, or one below its base line, is drawn by no host.
  if (!text || !(height > 0) || !std::isfinite(height)) return nullptr;
  AcDb::TextVertMode vertical = AcDb::kTextBottom;
  AcDb::TextHorzMode horizontal = AcDb::kTextCenter;
  // Any other mode keeps bottom centre. Inside the range, mode / 3 picks the row and mode % 3 the
  // column, so the modes run row by row, three to a row.
  if (mode >= kTopLeft && mode <= kBottomRight) {
    static const AcDb::TextVertMode kRows[] = {AcDb::kTextTop, AcDb::kTextVertMid, AcDb::kTextBottom};
    static const AcDb::TextHorzMode kColumns[] = {AcDb::kTextLeft, AcDb::kTextCenter, AcDb::kTextRight};
    vertical = kRows[mode / 3];
    horizontal = kColumns[mode % 3];
  }
  auto* t = new AcDbText();
  AcGePoint3d at(pt.x, pt.y, 0);
  t->setHorizontalMode(horizontal);
  t->setVerticalMode(vertical);
  // Alignment point and position get the same point, so the text sits there whichever of the two
  // its modes use.
  t->setAlignmentPoint(at);
  t->setPosition(at);
  t->setTextString(text);
  t->setHeight(height);
  t->setRotation(rotation);
  // A given style that opens; else the current text style. A style that cannot be opened
  // changes nothing.
  if (!applyStyle(t, styleId)) applyStyle(t, GetCurTextStyleId());
  // With no layer given, no layer is set here.
  if (layer) t->setLayer(layer, true);
  return t;
}

// Short form: the module's height, no rotation, no layer, and the current text style.
AcDbText* CreateText(LPCTSTR text, const AcGePoint2d& pt, TextMode mode) {
  return CreateText(text, pt, shortFormHeight(), mode, 0.0, nullptr, AcDbObjectId());
}
AcDbText* CreateText(LPCTSTR text, const AcGePoint3d& pt, double height, TextMode mode, double rotation, LPCTSTR layer,
                     AcDbObjectId styleId) {
  // The 3D forms drop z, so the text lies at z 0.
  return CreateText(text, flat(pt), height, mode, rotation, layer, styleId);
}
AcDbText* CreateText(LPCTSTR text, const AcGePoint3d& pt, TextMode mode) { return CreateText(text, flat(pt), mode); }
AcDbText* CreateText(double number, const AcGePoint2d& pt, double height, TextMode mode, double rotation, LPCTSTR layer,
                     AcDbObjectId styleId) {
  // Number forms write the value through numberText, with six decimals.
  return CreateText((LPCTSTR)numberText(number), pt, height, mode, rotation, layer, styleId);
}
AcDbText* CreateText(double number, const AcGePoint2d& pt, TextMode mode) {
  return CreateText((LPCTSTR)numberText(number), pt, mode);
}
AcDbText* CreateText(double number, const AcGePoint3d& pt, double height, TextMode mode, double rotation, LPCTSTR layer,
                     AcDbObjectId styleId) {
  return CreateText(number, flat(pt), height, mode, rotation, layer, styleId);
}
AcDbText* CreateText(double number, const AcGePoint3d& pt, TextMode mode) { return CreateText(number, flat(pt), mode); }

AcDbObjectId Text(LPCTSTR text, const AcGePoint2d& pt, double height, TextMode mode, double rotation, LPCTSTR layer,
                  AcDbObjectId styleId) {
  return appended(CreateText(text, pt, height, mode, rotation, layer, styleId));
}
AcDbObjectId Text(LPCTSTR text, const AcGePoint2d& pt, TextMode mode) { return appended(CreateText(text, pt, mode)); }
AcDbObjectId Text(LPCTSTR text, const AcGePoint3d& pt, double height, TextMode mode, double rotation, LPCTSTR layer,
                  AcDbObjectId styleId) {
  return appended(CreateText(text, pt, height, mode, rotation, layer, styleId));
}
AcDbObjectId Text(LPCTSTR text, const AcGePoint3d& pt, TextMode mode) { return appended(CreateText(text, pt, mode)); }
AcDbObjectId Text(double number, const AcGePoint2d& pt, double height, TextMode mode, double rotation, LPCTSTR layer,
                  AcDbObjectId styleId) {
  return appended(CreateText(number, pt, height, mode, rotation, layer, styleId));
}
AcDbObjectId Text(double number, const AcGePoint2d& pt, TextMode mode) {
  return appended(CreateText(number, pt, mode));
}
AcDbObjectId Text(double number, const AcGePoint3d& pt, double height, TextMode mode, double rotation, LPCTSTR layer,
                  AcDbObjectId styleId) {
  return appended(CreateText(number, pt, height, mode, rotation, layer, styleId));
}
AcDbObjectId Text(double number, const AcGePoint3d& pt, TextMode mode) {
  return appended(CreateText(number, pt, mode));
}

// Width the host gives the text, as the x difference of the corners acedTextBox returns. False on
// null text, on a request that cannot be built, or on any status but RTNORM; width is left
// untouched then.
bool GetTextWidth(LPCTSTR text, double height, double& width, LPCTSTR style, double widthFactor) {
  if (!text) return false;
  // The request is built for each call: texts and style names of any length, nothing kept.
  resbuf* chain = acutBuildList(1, text, 0);
  if (!chain) return false;
  resbuf* last = chain;
  auto add = [&](resbuf* rb) {
    if (!rb) return false;
    last->rbnext = rb;
    last = rb;
    return true;
  };
  // A null style is not sent, so the host picks the style; a zero width factor is left out too.
  bool built = (!style || add(acutBuildList(7, style, 0))) && add(acutBuildList(40, height, 0)) &&
               (MathUtils::IsZero(widthFactor) || add(acutBuildList(41, widthFactor, 0)));
  ads_point lowerLeft = {0, 0, 0}, upperRight = {0, 0, 0};
  int status = built ? acedTextBox(chain, lowerLeft, upperRight) : RTERROR;
  // Released whether or not building finished, since every piece added so far hangs on the chain.
  acutRelRb(chain);
  if (status != RTNORM) return false;
  width = upperRight[0] - lowerLeft[0];
  return true;
}

AcDbObjectId GetCurTextStyleId() {
  AcDbDatabase* db = workingDb();
  if (!db) return AcDbObjectId();
  // The record named by the host's "textstyle" variable; null when there is no working database,
  // the name is empty, or no such record exists.
  return recordNamed<AcDbTextStyleTable>(db->textStyleTableId(), AcUiUtils::GetCADStrVar(L"textstyle"));
}

AcDbObjectId GetCurDimStyleId() {
  AcDbDatabase* db = workingDb();
  if (!db) return AcDbObjectId();
  // Same lookup for "dimstyle" in the dimension style table.
  return recordNamed<AcDbDimStyleTable>(db->dimStyleTableId(), AcUiUtils::GetCADStrVar(L"dimstyle"));
}

}  // namespace DrawUtils
