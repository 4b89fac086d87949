/*
 * A style's values sit in plain fields: the getters hand back pointers into the stored names,
 * valid until the matching setter runs, and every setter that returns a status reports eOk. Null
 * names are stored as empty.
 */
#pragma once
// A text style: font files, fixed height, width factor and obliquing angle.
#include "CadApi.h"
#include <string>
#include "AcDbSymbolTableRecord.h"

class KTN_CAD_API AcDbTextStyleTableRecord : public AcDbSymbolTableRecord {
 public:
  ACRX_DECLARE_MEMBERS(AcDbTextStyleTableRecord)
  ACDB_DUPLICATE(AcDbTextStyleTableRecord)
  Acad::ErrorStatus fileName(const ACHAR*& f) const {
    f = m_file.c_str();
    return Acad::eOk;
  }
  Acad::ErrorStatus setFileName(const ACHAR* f) {
    m_file = f ? f : L"";
    return Acad::eOk;
  }
  Acad::ErrorStatus bigFontFileName(const ACHAR*& f) const {
    f = m_big.c_str();
    return Acad::eOk;
  }
  Acad::ErrorStatus setBigFontFileName(const ACHAR* f) {
    m_big = f ? f : L"";
    return Acad::eOk;
  }
  double textSize() const { return m_size; }
  Acad::ErrorStatus setTextSize(double s) {
    m_size = s;
    return Acad::eOk;
  }
  double xScale() const { return m_xscale; }
  Acad::ErrorStatus setXScale(double s) {
    m_xscale = s;
    return Acad::eOk;
  }
  double obliquingAngle() const { return m_oblique; }
  Acad::ErrorStatus setObliquingAngle(double a) {
    m_oblique = a;
    return Acad::eOk;
  }
  double priorSize() const { return m_prior; }
  void setPriorSize(double s) { m_prior = s; }
  // How texts of the style are generated: 2 backward (mirrored in X), 4 upside down (mirrored in Y).
  Adesk::UInt8 flagBits() const { return m_flagBits; }
  // Stored as given, other bits included: 6 sets both backward and upside down.
  void setFlagBits(Adesk::UInt8 f) { m_flagBits = f; }

 private:
  // A new style names the font file "txt" with no big font, height 0, width factor 1, no
  // obliquing, prior size 2.5 and no flag bits.
  std::wstring m_file = L"txt", m_big;
  double m_size = 0, m_xscale = 1, m_oblique = 0, m_prior = 2.5;
  Adesk::UInt8 m_flagBits = 0;
};
