#pragma once
// Paints recorded primitives onto a device context through a world-to-device transform.
#include "CadApi.h"
#include <vector>
#include <win/Types.h>
#include "AcGeMatrix3d.h"
#include "CadTransientGraphics.h"
class AcDbDatabase;
class KTN_CAD_API CadPrimitivePainter {
 public:
  // `db` gives layer colours and which layers are off or frozen; null: colours as recorded, 256/0 as 7.
  explicit CadPrimitivePainter(AcDbDatabase* db);
  void setBackground(COLORREF colour);  // the host's dark background by default
  // Fills `area` with the background, then paints each primitive through worldToDevice
  // (world -> device pixels, y down), clipped to `area`.
  void paint(HDC dc, const RECT& area, const AcGeMatrix3d& worldToDevice,
             const std::vector<CadTransientGraphics::Primitive>& items) const;

 private:
  AcDbDatabase* m_db;
  COLORREF m_background;
};
