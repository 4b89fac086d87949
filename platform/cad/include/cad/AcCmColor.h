#pragma once
// An entity or layer colour: by layer (index 256), by block (index 0), an index colour (1-255) or
// a true colour (red, green and blue), which also names its nearest index colour.
#include "CadApi.h"
#include "AcadErrors.h"
#include "AdsCodes.h"

namespace AcCmEntityColor {
enum ColorMethod { kByLayer = 0xC0, kByBlock = 0xC1, kByColor = 0xC2, kByACI = 0xC3 };
}

class KTN_CAD_API AcCmColor {
 public:
  AcCmColor() = default;
  // The index colour; for a true colour the index colour nearest it.
  Adesk::UInt16 colorIndex() const { return m_index; }
  Acad::ErrorStatus setColorIndex(Adesk::UInt16 i) {
    if (i > 256) return Acad::eInvalidInput;
    m_index = i;
    m_true = false;
    return Acad::eOk;
  }
  // A true colour; its index becomes the nearest index colour of the host's palette.
  Acad::ErrorStatus setRGB(Adesk::UInt8 red, Adesk::UInt8 green, Adesk::UInt8 blue);
  Adesk::UInt8 red() const;
  Adesk::UInt8 green() const;
  Adesk::UInt8 blue() const;
  AcCmEntityColor::ColorMethod colorMethod() const {
    return m_true ? AcCmEntityColor::kByColor
                  : m_index == 256 ? AcCmEntityColor::kByLayer
                                   : m_index == 0 ? AcCmEntityColor::kByBlock : AcCmEntityColor::kByACI;
  }
  bool isByColor() const { return m_true; }
  bool isByACI() const { return !m_true && m_index >= 1 && m_index <= 255; }
  bool isByLayer() const { return !m_true && m_index == 256; }
  bool isByBlock() const { return !m_true && m_index == 0; }
  void setByLayer() { setColorIndex(256); }
  void setByBlock() { setColorIndex(0); }
  bool operator==(const AcCmColor& o) const { return m_index == o.m_index && m_true == o.m_true && m_rgb == o.m_rgb; }
  bool operator!=(const AcCmColor& o) const { return !(*this == o); }

 private:
  Adesk::UInt16 m_index = 256;
  bool m_true = false;
  Adesk::UInt32 m_rgb = 0;  // 0xRRGGBB of a true colour
};
