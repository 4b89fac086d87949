#pragma once
// Paints recorded primitives onto a device context through a world-to-device transform.
#include "cad/CadApi.h"
#include <string>
#include <vector>
#include <win/Types.h>
#include "cad/AcGeMatrix3d.h"
#include "cad/CadTransientGraphics.h"
#include "CadTransientGraphics.h"
class AcDbDatabase;
class KTN_CAD_API CadPrimitivePainter {
 public:
  // `db` gives layer colours and which layers are off or frozen; null: colours as recorded, 256/0 as 7.
  explicit CadPrimitivePainter(AcDbDatabase* db);
  void setBackground(COLORREF colour);  // the host's dark background by default
  COLORREF background() const { return m_background; }
  // The host's drawing background.
  static constexpr COLORREF kDarkBackground = 0x302821;  // RGB(33, 40, 48)
  // Fills `area` with the background, then paints each primitive through worldToDevice
  // (world -> device pixels, y down), clipped to `area`.
  void paint(HDC dc, const RECT& area, const AcGeMatrix3d& worldToDevice,
             const std::vector<CadTransientGraphics::Primitive>& items) const;
  // Paints the primitives over what the area shows, without filling it first (temporary graphics
  // over a drawing).
  void paintOver(HDC dc, const RECT& area, const AcGeMatrix3d& worldToDevice,
                 const std::vector<CadTransientGraphics::Primitive>& items) const;
  // Paints highlighted entities' primitives over what the area shows: their lines three pixels wide
  // and dashed, in their own colours.
  void paintHighlighted(HDC dc, const RECT& area, const AcGeMatrix3d& worldToDevice,
                        const std::vector<CadTransientGraphics::Primitive>& items) const;
  // Paints the cursor's tool tip: a pale box with the text (lines split at "\n") in black, its
  // top left corner a little below and right of the cursor, moved back inside the area when it
  // would leave it.
  void paintTooltip(HDC dc, const RECT& area, const AcGeMatrix3d& worldToDevice, const AcGePoint3d& cursor,
                    const std::wstring& text) const;
  // The tool tip's box for the cursor's device point and the text's size in pixels.
  static RECT tooltipBox(const RECT& area, double cursorX, double cursorY, int textWidth, int textHeight);
  static constexpr COLORREF kTooltipBackground = 0xE1FFFF;  // RGB(255, 255, 225)
  static constexpr int kTooltipOffset = 16, kTooltipPadding = 4;
  // The colour a primitive is painted in, and whether it is painted at all (its layer on and thawed).
  bool look(const CadTransientGraphics::Primitive& p, COLORREF& colour) const;

 private:
  void paintItems(HDC dc, const RECT& area, const AcGeMatrix3d& worldToDevice,
                  const std::vector<CadTransientGraphics::Primitive>& items, bool fill, bool highlight = false) const;

  AcDbDatabase* m_db;
  COLORREF m_background = kDarkBackground;
};
