#pragma once
// A layer: colour, line type, line weight and the off, frozen, locked and plot states.
#include "CadApi.h"
#include <string>
#include "AcCmColor.h"
#include "AcDbSymbolTableRecord.h"

class KTN_CAD_API AcDbLayerTableRecord : public AcDbSymbolTableRecord {
 public:
  ACRX_DECLARE_MEMBERS(AcDbLayerTableRecord)
  ACDB_DUPLICATE(AcDbLayerTableRecord)
  Adesk::Int16 colorIndex() const { return m_color; }
  void setColorIndex(Adesk::Int16 c) {
    m_color = c < 0 ? (Adesk::Int16)-c : c;
    m_rgb = -1;
  }
  // The layer's colour: an index colour, or a true colour (whose index is the nearest one).
  AcCmColor color() const {
    AcCmColor c;
    if (m_rgb >= 0)
      c.setRGB((Adesk::UInt8)(m_rgb >> 16), (Adesk::UInt8)(m_rgb >> 8), (Adesk::UInt8)m_rgb);
    else
      c.setColorIndex((Adesk::UInt16)m_color);
    return c;
  }
  void setColor(const AcCmColor& c) {
    m_color = (Adesk::Int16)c.colorIndex();
    m_rgb = c.isByColor() ? (long)((c.red() << 16) | (c.green() << 8) | c.blue()) : -1;
  }
  bool isOff() const { return m_off; }
  void setIsOff(bool b) { m_off = b; }
  bool isFrozen() const { return m_frozen; }
  // The current layer of the drawing the record is in cannot be frozen (eInvalidInput).
  Acad::ErrorStatus setIsFrozen(bool b);
  bool isLocked() const { return m_locked; }
  void setIsLocked(bool b) { m_locked = b; }
  bool isPlottable() const { return m_plottable; }
  Acad::ErrorStatus setIsPlottable(bool b) {
    m_plottable = b;
    return Acad::eOk;
  }
  AcDbObjectId linetypeObjectId() const { return m_linetype; }
  void setLinetypeObjectId(AcDbObjectId id) { m_linetype = id; }
  AcDb::LineWeight lineWeight() const { return m_lw; }
  Acad::ErrorStatus setLineWeight(AcDb::LineWeight w) {
    m_lw = w;
    return Acad::eOk;
  }
  const ACHAR* description() const { return m_desc.c_str(); }
  void setDescription(const ACHAR* d) { m_desc = d ? d : L""; }

  // Layer "0", "Defpoints", the current layer and a layer any live entity is on stay
  // (eCannotBeErasedByCaller).
  Acad::ErrorStatus subErase(bool erasing) override;

 private:
  Adesk::Int16 m_color = 7;
  long m_rgb = -1;  // 0xRRGGBB of a true colour, else -1
  bool m_off = false, m_frozen = false, m_locked = false, m_plottable = true;
  AcDbObjectId m_linetype;
  AcDb::LineWeight m_lw = AcDb::kLnWtByLwDefault;
  std::wstring m_desc;
};
