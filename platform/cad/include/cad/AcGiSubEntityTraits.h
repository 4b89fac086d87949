#pragma once
// The properties the next primitives of a draw context are drawn with: colour and layer.
#include "CadApi.h"
#include "AcDbObjectId.h"
#include "AdsCodes.h"

class KTN_CAD_API AcGiSubEntityTraits {
 public:
  // A colour index: 0 by block, 256 by layer, 1 to 255 a colour of the palette.
  void setColor(Adesk::UInt16 color) { m_color = color; }
  Adesk::UInt16 color() const { return m_color; }
  void setLayer(AcDbObjectId layer) { m_layer = layer; }
  AcDbObjectId layerId() const { return m_layer; }

 private:
  Adesk::UInt16 m_color = 256;
  AcDbObjectId m_layer;
};
