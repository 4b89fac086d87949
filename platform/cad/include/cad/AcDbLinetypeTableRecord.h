#pragma once
// A line type: its description and dash pattern; a dash may draw a shape or a text.
#include "CadApi.h"
#include <string>
#include <vector>
#include "AcDbObjectId.h"
#include "AcDbSymbolTableRecord.h"
#include "AcGeVector2d.h"

class KTN_CAD_API AcDbLinetypeTableRecord : public AcDbSymbolTableRecord {
 public:
  ACRX_DECLARE_MEMBERS(AcDbLinetypeTableRecord)
  ACDB_DUPLICATE(AcDbLinetypeTableRecord)
  // "ByBlock", "ByLayer" and "Continuous" stay, and so does a line type a layer or a live entity
  // uses (eCannotBeErasedByCaller).
  Acad::ErrorStatus subErase(bool erasing) override;
  // The line types every drawing has, which keep their names.
  static bool isStandardName(const std::wstring& name);
  const ACHAR* comments() const { return m_comments.c_str(); }
  void setComments(const ACHAR* c) { m_comments = c ? c : L""; }
  double patternLength() const { return m_length; }
  void setPatternLength(double l) { m_length = l; }
  int numDashes() const { return (int)m_dashes.size(); }
  double dashLengthAt(int i) const { return m_dashes.at(i).length; }
  void setNumDashes(int n) { m_dashes.resize(n > 0 ? n : 0); }
  void setDashLengthAt(int i, double v) { m_dashes.at(i).length = v; }

  // The shape or text a dash draws: the text style that holds the shape (or sets the text's
  // font), the shape's number or the text, its offset from the dash's start, scale and rotation
  // (radians; from the UCS when UCS-oriented, else from the line). Out of range: a dash with none.
  AcDbObjectId shapeStyleAt(int i) const { return dash(i).style; }
  void setShapeStyleAt(int i, AcDbObjectId id) {
    edit(i, [&](Dash& d) { d.style = id; });
  }
  int shapeNumberAt(int i) const { return dash(i).shape; }
  void setShapeNumberAt(int i, int n) {
    edit(i, [&](Dash& d) {
      d.shape = n;
      if (n != 0) d.element = kShapeElement;
    });
  }
  const ACHAR* textAt(int i) const { return dash(i).text.c_str(); }
  void setTextAt(int i, const ACHAR* t) {
    edit(i, [&](Dash& d) {
      d.text = t ? t : L"";
      if (!d.text.empty()) d.element = kTextElement;
    });
  }
  AcGeVector2d shapeOffsetAt(int i) const { return dash(i).offset; }
  void setShapeOffsetAt(int i, const AcGeVector2d& v) {
    edit(i, [&](Dash& d) { d.offset = v; });
  }
  double shapeScaleAt(int i) const { return dash(i).scale; }
  void setShapeScaleAt(int i, double s) {
    edit(i, [&](Dash& d) { d.scale = s; });
  }
  double shapeRotationAt(int i) const { return dash(i).rotation; }
  void setShapeRotationAt(int i, double r) {
    edit(i, [&](Dash& d) { d.rotation = r; });
  }
  bool shapeIsUcsOrientedAt(int i) const { return dash(i).ucsOriented; }
  void setShapeIsUcsOrientedAt(int i, bool on) {
    edit(i, [&](Dash& d) { d.ucsOriented = on; });
  }
  // Whether the dash draws a shape or a text at all (a text may be empty, a shape number 0).
  bool hasShapeOrTextAt(int i) const { return dash(i).element != kNoElement; }
  bool isTextAt(int i) const { return dash(i).element == kTextElement; }
  void setShapeOrTextAt(int i, bool text) {
    edit(i, [&](Dash& d) { d.element = text ? kTextElement : kShapeElement; });
  }

 private:
  enum Element { kNoElement, kShapeElement, kTextElement };
  struct Dash {
    double length = 0;
    Element element = kNoElement;
    AcDbObjectId style;
    int shape = 0;
    std::wstring text;
    AcGeVector2d offset;
    double scale = 1, rotation = 0;
    bool ucsOriented = false;
  };
  const Dash& dash(int i) const {
    static const Dash kNone;
    return i >= 0 && i < (int)m_dashes.size() ? m_dashes[i] : kNone;
  }
  template <typename F>
  void edit(int i, F f) {
    if (i >= 0 && i < (int)m_dashes.size()) f(m_dashes[i]);
  }

  std::wstring m_comments;
  double m_length = 0;
  std::vector<Dash> m_dashes;
};
