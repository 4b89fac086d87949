/*
 * Stores a true color packed as 0xRRGGBB: setRGB(255, 128, 0) keeps 0xFF8000 together with its
 * nearest palette index. The channel getters give 0 until m_true is set, which setRGB does.
 */
#include "cad/AcCmColor.h"

#include "dxf/DxfColorIndex.h"

Acad::ErrorStatus AcCmColor::setRGB(Adesk::UInt8 r, Adesk::UInt8 g, Adesk::UInt8 b) {
  m_rgb = (Adesk::UInt32(r) << 16) | (Adesk::UInt32(g) << 8) | b;
  m_index = (Adesk::UInt16)DxfColorIndex::nearest(m_rgb);
  m_true = true;
  return Acad::eOk;
}

Adesk::UInt8 AcCmColor::red() const { return m_true ? (Adesk::UInt8)(m_rgb >> 16) : 0; }
Adesk::UInt8 AcCmColor::green() const { return m_true ? (Adesk::UInt8)(m_rgb >> 8) : 0; }
Adesk::UInt8 AcCmColor::blue() const { return m_true ? (Adesk::UInt8)m_rgb : 0; }
