/*
 * Renders a database's model space to a device context and to PNG files. worldToDevice fits a
 * CadView into a pixel area, collect and collectHighlighted turn model-space entities into
 * primitives, and paint draws them, or a shown slide instead, then the highlighted entities,
 * transient graphics, the rubber band and a tooltip on top, in that order. writePng paints into a
 * memory bitmap and saves it through a temporary file, and writeCurrentPng does this for the
 * current document with the host's view and transient graphics.
 */
#include "cad/CadDrawingView.h"

#include <ui/CairoDC.h>
#include <ui/WinGdi.h>
#include <unistd.h>
#include <win/Paths.h>

#include <cmath>
#include <cstdio>

#include "cad/AcApDocManager.h"
#include "cad/AcDbBlockTableRecord.h"
#include "cad/AcDbDatabase.h"
#include "cad/AcDbEntity.h"
#include "cad/AcDbHostApplicationServices.h"
#include "cad/AcEdInputPointManager.h"
#include "cad/AcGiWorldDraw.h"
#include "cad/CadHost.h"
#include "cad/CadPrimitivePainter.h"
#include "cad/CadShownSlide.h"
#include "cad/AcDbStub.h"
#include "cad/CadTransientGraphics.h"
#include "cad/CadRubberBand.h"

bool CadDrawingView::worldToDevice(const CadView& view, int width, int height, AcGeMatrix3d& out) {
  const double h = view.height(), w = view.width();
  if (width <= 0 || height <= 0 || !(h > 0) || !(w > 0) || !std::isfinite(h) || !std::isfinite(w)) return false;
  // One scale for both axes, the smaller of the two, so the whole view fits without distortion: a
  // 100×50 view in 400×400 pixels gives s = min(8, 4) = 4.
  const double s = std::min(height / h, width / w);
  if (!(s > 0) || !std::isfinite(s)) return false;
  const AcGePoint2d c = view.center();
  AcGeMatrix3d toPixels;
  toPixels.entry[0][0] = s;
  toPixels.entry[0][3] = width / 2.0 - c.x * s;
  toPixels.entry[1][1] = -s;
  // The view centre lands at the middle of the area and y grows downward: the point (c.x, c.y)
  // maps to (width/2, height/2).
  toPixels.entry[1][3] = height / 2.0 + c.y * s;
  out = toPixels * view.worldToDisplay();
  return true;
}

void CadDrawingView::collect(AcDbDatabase* db, std::vector<CadTransientGraphics::Primitive>& out) {
  if (!db) return;
  const AcDbObjectId space = db->modelSpaceId();
  auto* ms = space.isValid() && !space.isErased() ? AcDbBlockTableRecord::cast(space.stub()->object) : nullptr;
  if (!ms) return;
  CadTransientGraphics g;
  // Reserves a quarter more than the entity count, since one entity may emit several primitives.
  g.reserve(ms->entityIds().size() + ms->entityIds().size() / 4);
  AcGiWorldDraw wd(g);
  for (const auto& id : ms->entityIds()) {
    if (!id.isValid() || id.isErased()) continue;
    if (auto* ent = AcDbEntity::cast(id.stub()->object)) wd.geometry().draw(ent);
  }
  // out is replaced rather than appended to, and it is left untouched when there is no database or
  // model space.
  out = g.take();
}

void CadDrawingView::collectHighlighted(AcDbDatabase* db, std::vector<CadTransientGraphics::Primitive>& out) {
  out.clear();
  if (!db) return;
  const AcDbObjectId space = db->modelSpaceId();
  auto* ms = space.isValid() && !space.isErased() ? AcDbBlockTableRecord::cast(space.stub()->object) : nullptr;
  if (!ms) return;
  CadTransientGraphics g;
  AcGiWorldDraw wd(g);
  for (const auto& id : ms->entityIds()) {
    if (!id.isValid() || id.isErased()) continue;
    auto* ent = AcDbEntity::cast(id.stub()->object);
    // Highlighted entities are drawn again here, on top of their normal drawing from collect.
    if (ent && ent->isHighlighted()) wd.geometry().draw(ent);
  }
  out = g.take();
}

void CadDrawingView::paint(HDC dc, const RECT& area, AcDbDatabase* db, const CadView& view,
                           const CadTransientGraphics* transient) {
  CadPrimitivePainter painter(db);
  AcGeMatrix3d m;
  const int w = area.right - area.left, h = area.bottom - area.top;
  if (!worldToDevice(view, w, h, m)) {
    // An unusable view or empty area still goes to the painter, with nothing to draw.
    painter.paint(dc, area, AcGeMatrix3d(), {});
    return;
  }
  // worldToDevice places the view in 0..w by 0..h, so the matrix is shifted to the area's top-left
  // corner.
  m = AcGeMatrix3d::translation(AcGeVector3d(area.left, area.top, 0)) * m;
  // A slide VSLIDE shows stands in for the drawing until the view changes.
  if (CadShownSlide::isShown()) {
    painter.paint(dc, area, m, CadShownSlide::primitives());
  } else {
    std::vector<CadTransientGraphics::Primitive> items;
    collect(db, items);
    painter.paint(dc, area, m, items);
    // items is reused; collectHighlighted clears it first.
    collectHighlighted(db, items);
    if (!items.empty()) painter.paintHighlighted(dc, area, m, items);
  }
  if (!transient) return;
  if (!transient->primitives().empty()) painter.paintOver(dc, area, m, transient->primitives());
  // the rubber band of the point being asked, to the cursor, over the current drawing only
  CadPrimitive band;
  if (db && db == acdbHostApplicationServices()->workingDatabase() &&
      CadRubberBand::primitive(view, CadHost::instance().inputReader().cursor(), band))
    painter.paintOver(dc, area, m, {band});
  if (!transient->tooltip().empty()) painter.paintTooltip(dc, area, m, transient->tooltipPoint(), transient->tooltip());
}

bool CadDrawingView::writePng(AcDbDatabase* db, const CadView& view, const CadTransientGraphics* transient,
                              const std::wstring& file, int width, int height, std::wstring& error) {
  if (file.empty()) {
    error = L"未指定文件名。";
    return false;
  }
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
    error = L"图像尺寸无效: " + std::to_wstring(width) + L"x" + std::to_wstring(height);
    return false;
  }
  HDC dc = CreateCompatibleDC(nullptr);
  // One plane at 32 bits per pixel, sized to the requested image.
  HBITMAP bmp = dc ? CreateBitmap(width, height, 1, 32, nullptr) : nullptr;
  if (!dc || !bmp) {
    if (dc) DeleteDC(dc);
    error = L"内存不足，无法生成图像。";
    return false;
  }
  HGDIOBJ old = SelectObject(dc, bmp);
  RECT area{0, 0, width, height};
  paint(dc, area, db, view, transient);
  // The bitmap is selected out before the DC is deleted and before it is saved.
  SelectObject(dc, old);
  DeleteDC(dc);
  // Written beside the file first: a failed write leaves what was there.
  const std::string target = ktn::paths::Native(file);
  // The process id in the temporary name keeps two processes writing the same file from sharing
  // one temporary.
  const std::string temporary = target + ".part" + std::to_string(::getpid());
  bool ok = ktn::ui::SaveBitmapPng(bmp, temporary.c_str());
  DeleteObject(bmp);
  // rename replaces the target only after the whole image is saved; on any failure the temporary
  // is removed and an error is set.
  if (ok) ok = std::rename(temporary.c_str(), target.c_str()) == 0;
  if (!ok) {
    std::remove(temporary.c_str());
    error = L"无法写入文件: " + file;
  }
  return ok;
}

bool CadDrawingView::writeCurrentPng(const std::wstring& file, int width, int height, std::wstring& error) {
  AcApDocument* doc = curDoc();
  if (!doc || !doc->database()) {
    error = L"没有打开的图形。";
    return false;
  }
  // Uses the host's current view settings and the document's transient graphics, so the image
  // matches what is on screen.
  return writePng(doc->database(), CadHost::instance().variables().view(),
                  &doc->inputPointManager()->transientGraphics(), file, width, height, error);
}
