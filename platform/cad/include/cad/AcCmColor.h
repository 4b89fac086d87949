#pragma once
// An entity colour by index: 0 by block, 256 by layer.
#include "CadApi.h"
#include "AcadErrors.h"

class KTN_CAD_API AcCmColor {
 public:
  AcCmColor() = default;
  Adesk::UInt16 colorIndex() const { return m_index; }
  Acad::ErrorStatus setColorIndex(Adesk::UInt16 i) {
    m_index = i;
    return Acad::eOk;
  }
  bool isByLayer() const { return m_index == 256; }
  bool isByBlock() const { return m_index == 0; }
  void setByLayer() { m_index = 256; }
  void setByBlock() { m_index = 0; }
  bool operator==(const AcCmColor& o) const { return m_index == o.m_index; }

 private:
  Adesk::UInt16 m_index = 256;
};
