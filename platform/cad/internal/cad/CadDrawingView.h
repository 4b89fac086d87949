#pragma once
// The host's drawing view: what a document's view (CadView: centre, height, twist) shows of the
// drawing's model space, in layer and entity colours on the dark background, with the temporary
// graphics its input-point monitors drew over it, highlighted entities drawn dashed and wide, and
// the cursor's tool tip; painted into a device context or written to a PNG picture (PNGOUT,
// cadhost --png).
#include "cad/CadApi.h"
#include <string>
#include <vector>
#include <win/Types.h>
#include "cad/AcGeMatrix3d.h"
#include "cad/CadTransientGraphics.h"
#include "CadTransientGraphics.h"
#include "CadView.h"

class AcDbDatabase;

class KTN_CAD_API CadDrawingView {
 public:
  static constexpr int kDefaultWidth = 1024, kDefaultHeight = 768;
  // The largest picture written, each way.
  static constexpr int kMaxSide = 16384;

  // World coordinates to the pixels of a picture of that size (y down): the window the view shows
  // (its height, and its width at the screen's proportions) fitted into the picture about its
  // centre. False for a view without a positive finite height or a picture without pixels.
  static bool worldToDevice(const CadView& view, int width, int height, AcGeMatrix3d& out);
  // The primitives every entity of the drawing's model space draws, in the drawing's order.
  static void collect(AcDbDatabase* db, std::vector<CadTransientGraphics::Primitive>& out);
  // The primitives of the highlighted entities of the drawing's model space.
  static void collectHighlighted(AcDbDatabase* db, std::vector<CadTransientGraphics::Primitive>& out);
  // Paints the view of the drawing into an area of a device context, the highlighted entities, then
  // the temporary graphics and their tool tip (may be null) over it. A view that shows nothing paints the background
  // alone.
  static void paint(HDC dc, const RECT& area, AcDbDatabase* db, const CadView& view,
                    const CadTransientGraphics* transient);
  // Writes the view as a PNG picture of that size (through a file beside it, so a failed write
  // leaves an existing file as it was); false with a message in the host's language.
  static bool writePng(AcDbDatabase* db, const CadView& view, const CadTransientGraphics* transient,
                       const std::wstring& file, int width, int height, std::wstring& error);
  // The same for the current document and the host's view.
  static bool writeCurrentPng(const std::wstring& file, int width, int height, std::wstring& error);
};
