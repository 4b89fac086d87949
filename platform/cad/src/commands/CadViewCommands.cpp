/*
 * Runs ZOOM and PAN on the command line and applies the answers to the shared CadView. Points are
 * answered in the current UCS, and toDisplay carries them to world and then to display coordinates
 * before the view moves. zoom reads one answer and hands it to one sub-option by its kind or
 * keyword. The extents-based options build a display-space AcDbExtents from the limits and what
 * each entity draws, then pass it to showBox. A cancel returns RTCAN, an empty answer ends the
 * option with RTNORM, and a bad answer prints an error and prompts again.
 */
#include "commands/CadViewCommands.h"

#include <cmath>
#include <cwctype>

#include "entities/CadBoxCorners.h"
#include "entities/CadDrawnExtentsBatch.h"
#include "cad/AcDbBlockTableRecord.h"
#include "cad/AcDbBlockTableRecordIterator.h"
#include "cad/AcDbEntity.h"
#include "cad/AcDbExtents.h"
#include "cad/AcDbHostApplicationServices.h"
#include "cad/AcDbObjectPointer.h"
#include "cad/CadCommandLine.h"
#include "cad/CadInputValue.h"
#include "cad/CadRubberBand.h"
#include "cad/CadHost.h"
#include "cad/CadInputReader.h"
#include "cad/CadSelection.h"
#include "cad/AcDbUcs.h"
#include "cad/CadView.h"

namespace {
// Callers check the result for null: with no working database, addDrawingBox adds nothing and
// zoomAll skips the limits.
AcDbDatabase* db() { return acdbHostApplicationServices()->workingDatabase(); }

// "2x" (relative to the current view) or "2" (the same here: the host has no limits to scale by).
bool parseScale(const std::wstring& text, double& factor) {
  // Only one trailing x is dropped, so "2X" and "2" both give 2. A factor of 0 or less is rejected
  // even when it parses.
  std::wstring t = text;
  if (!t.empty() && (t.back() == L'x' || t.back() == L'X')) t.pop_back();
  return CadInputValue::parseReal(t, factor) && factor > 0;
}

bool isKeyword(const std::wstring& text, const wchar_t* full, const wchar_t* shortForm) {
  std::wstring u;
  // Each character is upper-cased, so "w" and "Window" both match. The match is exact, so "WIN"
  // matches neither form.
  for (wchar_t c : text) u += (wchar_t)std::towupper(c);
  return u == full || u == shortForm;
}
}  // namespace

AcGePoint3d CadViewCommands::toDisplay(const AcGePoint3d& ucs) const {
  ads_point a = {ucs.x, ucs.y, ucs.z}, w;
  // If the UCS-to-world conversion fails, the point is used as if it were already in world
  // coordinates.
  AcGePoint3d world = acdbUcs2Wcs(a, w, false) ? AcGePoint3d(w[0], w[1], w[2]) : ucs;
  return m_view.worldToDisplay() * world;
}

int CadViewCommands::askPoint(const std::wstring& prompt, AcGePoint3d& p) {
  while (true) {
    CadAnswer a = m_commandLine.prompt(prompt);
    if (a.cancelled()) return RTCAN;
    // An empty answer is reported as RTNONE before any point handling, so callers can treat Enter
    // as "no point".
    if (a.kind == CadAnswer::Text && a.text.empty()) return RTNONE;
    if (a.kind == CadAnswer::Point) {
      p = AcGePoint3d(a.pt[0], a.pt[1], a.pt[2]);
      // A picked point with a NaN or infinite component falls through to the error and the
      // question is asked again.
      if (std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) return RTNORM;
    } else if (a.kind == CadAnswer::Text && CadInputValue::parsePoint(a.text, m_commandLine.lastPoint(), p)) {
      return RTNORM;
    }
    m_commandLine.printError(L"点无效。\n");
  }
}

int CadViewCommands::zoom() {
  while (true) {
    CadAnswer a = m_commandLine.prompt(
        L"指定窗口的角点，输入比例因子 (nX 或 nXP)，或者\n"
        L"[全部(A)/中心(C)/范围(E)/上一个(P)/比例(S)/窗口(W)/对象(O)] <实时>: ");
    if (a.cancelled()) return RTCAN;
    if (a.kind == CadAnswer::Text && a.text.empty()) return RTNORM;  // real time: nothing to drag here
    AcGePoint3d p;
    if (a.kind == CadAnswer::Point) {
      p = AcGePoint3d(a.pt[0], a.pt[1], a.pt[2]);
      // A picked point is taken as the first window corner.
      return zoomWindow(p);
    }
    if (a.kind != CadAnswer::Text) {
      double f = 0;
      // A numeric answer is a relative scale. For example, 2 becomes zoomScale("2.000000X")
      // through std::to_wstring.
      if (CadInputValue::answerNumber(a, f) && f > 0) return zoomScale(std::to_wstring(f) + L"X");
      m_commandLine.printError(L"需要点或选项关键字。\n");
      continue;
    }
    const std::wstring& t = a.text;
    if (isKeyword(t, L"WINDOW", L"W")) {
      int r = askPoint(L"指定第一个角点: ", p);
      if (r == RTCAN) return RTCAN;
      // An empty answer to the first corner ends ZOOM quietly rather than asking the main question
      // again.
      if (r != RTNORM) return RTNORM;
      return zoomWindow(p);
    }
    if (isKeyword(t, L"PREVIOUS", L"P")) {
      // Having no previous view only prints a message; ZOOM still ends normally.
      if (!m_view.popPrevious()) m_commandLine.printError(L"没有保存上一个视图。\n");
      return RTNORM;
    }
    if (isKeyword(t, L"EXTENTS", L"E")) return zoomExtents();
    if (isKeyword(t, L"ALL", L"A")) return zoomAll();
    if (isKeyword(t, L"OBJECT", L"O")) return zoomObject();
    if (isKeyword(t, L"CENTER", L"C")) return zoomCenter();
    if (isKeyword(t, L"SCALE", L"S")) {
      while (true) {
        CadAnswer s = m_commandLine.prompt(L"输入比例因子 (nX 或 nXP): ");
        if (s.cancelled()) return RTCAN;
        double f = 0;
        if (s.kind == CadAnswer::Text && s.text.empty()) return RTNORM;
        // Typed text goes straight to zoomScale, which reports a bad factor itself and ends ZOOM
        // instead of asking again.
        if (s.kind == CadAnswer::Text) return zoomScale(s.text);
        if (CadInputValue::answerNumber(s, f) && f > 0) return zoomScale(std::to_wstring(f));
        m_commandLine.printError(L"需要正的比例因子。\n");
      }
    }
    // The point parse comes before the scale parse, so text that reads as a point opens a window.
    if (CadInputValue::parsePoint(t, m_commandLine.lastPoint(), p)) return zoomWindow(p);
    double f = 0;
    if (parseScale(t, f)) return zoomScale(t);
    m_commandLine.printError(L"需要点或选项关键字。\n");
  }
}

int CadViewCommands::zoomWindow(const AcGePoint3d& first) {
  AcGePoint3d second;
  CadInputReader::Tracking tracking(m_commandLine, CadHost::instance().inputReader());
  // The tracking and the rectangle rubber band anchored at first last through every retry and end
  // when the function returns by any path.
  CadRubberBand::Scope band(CadRubberBand::kRectangle, first);
  while (true) {
    int r = askPoint(L"指定对角点: ", second);
    if (r == RTCAN) return RTCAN;
    if (r != RTNORM) return RTNORM;
    AcGePoint3d a = toDisplay(first), b = toDisplay(second);
    // A failed showWindow is reported as equal corners. The first corner stays fixed while only
    // the opposite corner is asked again.
    if (m_view.showWindow(AcGePoint2d(a.x, a.y), AcGePoint2d(b.x, b.y)) == Acad::eOk) return RTNORM;
    m_commandLine.printError(L"窗口的两个角点不能相同。\n");
  }
}

namespace {
// A world box's corners as seen on screen, added to a display box.
void addCorners(const AcDbExtents& x, const AcGeMatrix3d& toDisplay, AcDbExtents& box) {
  CadBoxCorners::add(x.minPoint(), x.maxPoint(), toDisplay, box);
}
}  // namespace

void CadViewCommands::addDisplayBox(const AcDbExtents& x, AcDbExtents& box) const {
  addCorners(x, m_view.worldToDisplay(), box);
}

void CadViewCommands::addEntityBoxes(const std::vector<AcDbObjectId>& ids, AcDbExtents& box) const {
  // what the view draws of each: a text as far as its glyphs reach
  CadDrawnExtentsBatch::addAll(ids, m_view.worldToDisplay(), box);
}

void CadViewCommands::addDrawingBox(AcDbExtents& box) const {
  AcDbDatabase* d = db();
  if (!d) return;
  // The entity ids are gathered and the block record is closed before addEntityBoxes opens the
  // entities.
  AcDbObjectPointer<AcDbBlockTableRecord> space(d->currentSpaceId(), AcDb::kForRead);
  if (space.openStatus() != Acad::eOk) return;
  std::vector<AcDbObjectId> ids = space->entityIds();
  space.close();
  addEntityBoxes(ids, box);
}

int CadViewCommands::showBox(const AcDbExtents& box) {
  if (!box.isValid()) {
    m_commandLine.printError(L"图形中没有对象。\n");
    return RTNORM;
  }
  // The box is already in display coordinates, so only x and y are passed to the view.
  AcGePoint2d lo(box.minPoint().x, box.minPoint().y), hi(box.maxPoint().x, box.maxPoint().y);
  if (m_view.showWindow(lo, hi) != Acad::eOk) {
    // A single point (or points on a line across the screen): keep the height, centre on it.
    m_view.setCenter(AcGePoint2d((lo.x + hi.x) / 2, (lo.y + hi.y) / 2));
  }
  return RTNORM;
}

int CadViewCommands::zoomExtents() {
  AcDbExtents box;
  addDrawingBox(box);
  return showBox(box);
}

int CadViewCommands::zoomAll() {
  // The drawing's limits and whatever lies beyond them.
  AcDbExtents box;
  if (AcDbDatabase* d = db()) {
    // The limits are flattened to z 0 and converted to display space. They are merged into the
    // same box as the drawn entities.
    AcGePoint3d lo = d->headerPoint(L"LIMMIN"), hi = d->headerPoint(L"LIMMAX");
    AcDbExtents limits;
    limits.addPoint(AcGePoint3d(lo.x, lo.y, 0));
    limits.addPoint(AcGePoint3d(hi.x, hi.y, 0));
    addDisplayBox(limits, box);
  }
  addDrawingBox(box);
  return showBox(box);
}

int CadViewCommands::zoomObject() {
  std::vector<AcDbObjectId> ids;
  CadSelection::Options o;
  int r = CadSelection::interactive(o, nullptr, ids);
  // A cancel or any other non-normal selection result is passed on unchanged; an empty selection
  // ends quietly.
  if (r != RTNORM) return r;
  if (ids.empty()) return RTNORM;
  AcDbExtents box;
  addEntityBoxes(ids, box);
  return showBox(box);
}

int CadViewCommands::zoomScale(const std::wstring& text) {
  double f = 0;
  // A parse failure and a factor the view refuses both produce the same message, and the command
  // still ends normally.
  if (!parseScale(text, f) || m_view.scale(f) != Acad::eOk) m_commandLine.printError(L"需要正的比例因子。\n");
  return RTNORM;
}

int CadViewCommands::zoomCenter() {
  AcGePoint3d c;
  int r = askPoint(L"指定中心点: ", c);
  if (r == RTCAN) return RTCAN;
  if (r != RTNORM) return RTNORM;
  // The centre is converted once, before the height loop, so retries reuse it.
  AcGePoint3d d = toDisplay(c);
  while (true) {
    wchar_t cur[64];
    // The current height is offered as the default, shown with four decimals.
    swprintf(cur, 64, L"%.4f", m_view.height());
    CadAnswer a = m_commandLine.prompt(std::wstring(L"输入比例或高度 <") + cur + L">: ");
    if (a.cancelled()) return RTCAN;
    double h = m_view.height(), f = 0;
    if (a.kind == CadAnswer::Text && a.text.empty()) {
    } else if (a.kind == CadAnswer::Text && !a.text.empty() && (a.text.back() == L'x' || a.text.back() == L'X') &&
               parseScale(a.text, f)) {
      // An nX answer divides the current height, so a height of 100 with "2x" gives 50. Plain "2"
      // is read below as a height of 2.
      h = m_view.height() / f;
    } else if (!CadInputValue::answerNumber(a, h) || !(h > 0)) {
      m_commandLine.printError(L"需要正的高度或比例因子 (nX)。\n");
      continue;
    }
    if (m_view.setCenter(AcGePoint2d(d.x, d.y), h) == Acad::eOk) {
      // The elevation is set only after the view has accepted the centre and height.
      m_view.setCenterElevation(d.z);
      return RTNORM;
    }
    m_commandLine.printError(L"需要正的高度或比例因子 (nX)。\n");
  }
}

int CadViewCommands::pan() {
  AcGePoint3d base, second;
  int r = askPoint(L"指定基点或位移: ", base);
  if (r == RTCAN) return RTCAN;
  if (r != RTNORM) return RTNORM;
  r = askPoint(L"指定第二点: ", second);
  if (r == RTCAN) return RTCAN;
  // Without a second point the first one is the displacement.
  AcGePoint3d from = r == RTNORM ? base : AcGePoint3d::kOrigin, to = r == RTNORM ? second : base;
  AcGePoint3d a = toDisplay(from), b = toDisplay(to);
  // The drawing moves by the displacement: the view's centre moves the other way.
  AcGePoint2d c = m_view.center();
  m_view.setCenter(AcGePoint2d(c.x - (b.x - a.x), c.y - (b.y - a.y)));
  return RTNORM;
}
