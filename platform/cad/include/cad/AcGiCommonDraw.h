#pragma once
// What every draw context has: the traits of the next primitives, the graphics it records into
// and the colour and layer "by block" stands for while a block reference's contents are drawn.
#include "CadApi.h"
#include "AcGiSubEntityTraits.h"

// What the host records drawn primitives into.
class CadTransientGraphics;

class AcGiGeometry;

class KTN_CAD_API AcGiCommonDraw {
 public:
  AcGiCommonDraw(const AcGiCommonDraw&) = delete;
  AcGiCommonDraw& operator=(const AcGiCommonDraw&) = delete;
  virtual ~AcGiCommonDraw() = default;

  AcGiSubEntityTraits& subEntityTraits() { return m_traits; }
  virtual AcGiGeometry* rawGeometry() = 0;
  CadTransientGraphics& graphics() { return m_sink; }

  // The colour and layer of the block reference whose contents are drawn: what by-block
  // colours stand for (7 outside any reference).
  Adesk::UInt16 blockColor() const { return m_blockColor; }
  AcDbObjectId blockLayer() const { return m_blockLayer; }
  // When the block colour is "by layer": the layer it is taken from (that of the reference whose
  // colour it is, perhaps further out than the innermost); null means blockLayer.
  AcDbObjectId blockColorLayer() const { return m_blockColorLayer; }
  void setBlockTraits(Adesk::UInt16 color, AcDbObjectId layer, AcDbObjectId colorLayer = AcDbObjectId()) {
    m_blockColor = color;
    m_blockLayer = layer;
    m_blockColorLayer = colorLayer;
  }

 protected:
  explicit AcGiCommonDraw(CadTransientGraphics& sink) : m_sink(sink) {}

 private:
  CadTransientGraphics& m_sink;
  AcGiSubEntityTraits m_traits;
  Adesk::UInt16 m_blockColor = 7;
  AcDbObjectId m_blockLayer;
  AcDbObjectId m_blockColorLayer;
};
