/*
 * Shows a set of entities, a block, a drawing file or a database in a child window through the
 * host's graphics system, and lets the user zoom with the wheel, pan with the middle button and
 * orbit with the left. Each Init overload first calls Clear, then gathers the entities, sums their
 * extents into m_extents, builds device, view and model in InitGS, adds a record to the view and
 * fits it with ZoomE. The control owns m_pDb and deletes it in Clear. Pan and Orbit measure each
 * move from m_nLastX and m_nLastY and then store the new point there.
 */
#include "CPreviewBlockCtrl.h"

#include <ui/PaintDC.h>
#include <ui/Rect.h>
#include <ui/WinUser.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "AcGeUtils.h"
#include "DwgkitApp.h"
#include "DwgkitResources.h"
#include "MathUtils.h"
#include "cad/AcApDocManager.h"
#include "cad/AcDbDatabase.h"
#include "cad/AcDbEntities.h"
#include "cad/AcEd.h"
#include "cad/AcGs.h"

namespace {
// The host's default sharing mode for a drawing read on the side: others may read, not write.
constexpr int kDenyWrite = 0x20;

AcGsManager* Gs() { return acgsGetGsManager(); }

// The entities of a record that are not erased.
AcDbObjectIdArray EntitiesOf(AcDbObjectId blockId) {
  AcDbObjectIdArray out;
  AcDbBlockTableRecord* rec = nullptr;
  // An empty array comes back when the record cannot be opened; otherwise the iterator is deleted
  // and the record closed before returning.
  if (acdbOpenObject(rec, blockId, AcDb::kForRead) != Acad::eOk) return out;
  AcDbBlockTableRecordIterator* it = nullptr;
  if (rec->newIterator(it) == Acad::eOk) {
    for (; !it->done(); it->step()) {
      AcDbObjectId id;
      if (it->getEntityId(id) == Acad::eOk) out.append(id);
    }
    delete it;
  }
  rec->close();
  return out;
}

// A point of the mouse on the unit ball of the orbit.
AcGeVector3d OnBall(int x, int y, int cx, int cy, double scale) {
  // Screen Y grows downward, so it is flipped; scale turns the pixel offset from the centre into
  // ball units.
  AcGeVector3d p((x - cx) * scale, (cy - y) * scale, 0);
  const double squared = p.x * p.x + p.y * p.y;
  // Outside the unit circle the point is pulled onto its rim with z = 0; inside, z lifts it onto
  // the sphere, so the result is always of unit length. Example: a scaled offset of (0.6, 0) gives
  // z = 0.8, and (1.2, 1.6) becomes (0.6, 0.8, 0).
  if (squared > 1)
    p *= 1 / std::sqrt(squared);
  else
    p.z = std::sqrt(1 - squared);
  return p;
}
}  // namespace

CPreviewBlockCtrl::CPreviewBlockCtrl() = default;

CPreviewBlockCtrl::~CPreviewBlockCtrl() { Clear(); }

int CPreviewBlockCtrl::Init(const AcDbObjectIdArray& ids, bool orbitAllowed) {
  Clear();
  m_bOrbitAllowed = orbitAllowed;
  // The entities are cloned into a fresh database owned by this control, so Clear can delete it.
  m_pDb = new AcDbDatabase(true, true);
  const AcDbObjectId space = m_pDb->modelSpaceId();
  AcDbBlockTableRecord* ms = nullptr;
  // On failure m_pDb is already set; the next Clear or the destructor deletes it.
  if (acdbOpenObject(ms, space, AcDb::kForRead) != Acad::eOk) return 0;
  ms->close();
  // The copies bring along the blocks, layers and styles they use, so that nothing of them
  // refers back into the drawing they came from.
  std::map<AcDbDatabase*, AcDbObjectIdArray> bySource;
  for (int i = 0; i < ids.length(); ++i) {
    AcDbEntity* ent = nullptr;
    // Ids that cannot be opened are skipped; the rest are grouped by drawing because each clone
    // call is made on the drawing that holds them.
    if (acdbOpenObject(ent, ids[i], AcDb::kForRead) != Acad::eOk) continue;
    ent->close();
    bySource[ids[i].database()].append(ids[i]);
  }
  for (auto& [source, list] : bySource) source->wblockCloneObjects(list, space);
  AcDbObjectIdArray copies;
  // Extents are taken from the copies in the new model space, not from the originals.
  GetAllEnt(space, copies);
  GetEntExtents(copies, m_extents);
  if (!InitGS(DwgkitDLL.hModule)) return 0;
  ShowModelSpace(m_pDb);
  ZoomE();
  return 1;
}

int CPreviewBlockCtrl::Init(const AcDbObjectId& blockId, bool orbitAllowed) {
  Clear();
  m_bOrbitAllowed = orbitAllowed;
  AcDbBlockTableRecord* rec = nullptr;
  // Returns 0 before any graphics are built when the id does not open as a block record; m_pDb
  // stays null in this overload.
  if (acdbOpenObject(rec, blockId, AcDb::kForRead) != Acad::eOk) return 0;
  rec->close();
  AcDbObjectIdArray ids;
  GetAllEnt(blockId, ids);
  GetEntExtents(ids, m_extents);
  if (!InitGS(DwgkitDLL.hModule)) return 0;
  // The view keeps the record by id: it stays in its own drawing.
  if (acdbOpenObject(rec, blockId, AcDb::kForRead) == Acad::eOk) {
    m_pView->add(rec, m_pModel);
    rec->close();
  }
  ZoomE();
  return 1;
}

int CPreviewBlockCtrl::Init(const wchar_t* fileName, bool orbitAllowed) {
  Clear();
  m_bOrbitAllowed = orbitAllowed;
  // A drawing read from file is created without default objects; a null or unreadable name leaves
  // db null, and InitInner then uses an empty drawing.
  auto* db = new AcDbDatabase(false, true);
  if (!fileName || db->readDwgFile(fileName, kDenyWrite) != Acad::eOk) {
    delete db;
    db = nullptr;
  }
  return InitInner(db);
}

int CPreviewBlockCtrl::Init(AcDbDatabase* db, bool orbitAllowed) {
  Clear();
  m_bOrbitAllowed = orbitAllowed;
  // A document's drawing (or the one being worked on) belongs to the host: show a copy.
  if (db && (acDocManager->document(db) || db == acdbHostApplicationServices()->workingDatabase())) {
    auto* copy = new AcDbDatabase(true, true);
    // Only model-space entities go into the copy; other layouts are not shown.
    db->wblockCloneObjects(EntitiesOf(db->modelSpaceId()), copy->modelSpaceId());
    db = copy;
  }
  // Any other database, null included, is handed to InitInner, after which this control owns it
  // and Clear deletes it.
  return InitInner(db);
}

int CPreviewBlockCtrl::InitInner(AcDbDatabase* db) {
  // A null db is replaced by an empty drawing so the view still has a model space to show.
  m_pDb = db ? db : new AcDbDatabase(true, true);
  AcDbBlockTable* table = nullptr;
  if (m_pDb->getBlockTable(table, AcDb::kForRead) != Acad::eOk) return 0;
  AcDbObjectId space;
  const Acad::ErrorStatus es = table->getAt(ACDB_MODEL_SPACE, space);
  table->close();
  if (es != Acad::eOk) return 0;
  AcDbObjectIdArray ids;
  GetAllEnt(space, ids);
  GetEntExtents(ids, m_extents);
  if (!InitGS(DwgkitDLL.hModule)) return 0;
  ShowModelSpace(m_pDb);
  ZoomE();
  return 1;
}

void CPreviewBlockCtrl::ShowModelSpace(AcDbDatabase* db) {
  AcDbBlockTableRecord* ms = nullptr;
  if (acdbOpenObject(ms, db->modelSpaceId(), AcDb::kForRead) != Acad::eOk) return;
  m_pView->add(ms, m_pModel);
  ms->close();
}

void CPreviewBlockCtrl::Clear() {
  // A drag in progress holds mouse capture; it is dropped before the view goes away.
  if (m_bPanning || m_bOrbiting) {
    m_bPanning = m_bOrbiting = false;
    if (m_hWnd && ::GetCapture() == m_hWnd) ::ReleaseCapture();
  }
  // The view is emptied and detached from the device before it is deleted; the model and then the
  // device are destroyed after it.
  if (m_pView) {
    m_pView->eraseAll();
    if (m_pDevice) m_pDevice->erase(m_pView);
    Gs()->getGSClassFactory()->deleteView(m_pView);
    m_pView = nullptr;
  }
  if (m_pModel) {
    Gs()->destroyAutoCADModel(m_pModel);
    m_pModel = nullptr;
  }
  if (m_pDevice) {
    Gs()->destroyAutoCADDevice(m_pDevice);
    m_pDevice = nullptr;
  }
  delete m_pDb;
  m_pDb = nullptr;
  // Extents are reset so the next Init sums from an empty box.
  m_extents = AcDbExtents();
}

bool CPreviewBlockCtrl::InitGS(HINSTANCE module) {
  RegisterDwgkitResources();
  // Cursors are loaded only once and survive Clear.
  if (!m_hPanCursor) m_hPanCursor = ::LoadCursorW(module, MAKEINTRESOURCEW(kPanCursorId));
  if (!m_hCursor) m_hCursor = ::LoadCursorW(module, MAKEINTRESOURCEW(kNormalCursorId));
  if (!m_hOrbitCursor) m_hOrbitCursor = ::LoadCursorW(module, MAKEINTRESOURCEW(kOrbitCursorId));
  // Without a window handle no device can be made, so initialisation fails.
  if (!m_hWnd) return false;
  ::SetClassLongPtrW(m_hWnd, GCLP_HCURSOR, 0);

  // The device draws into this window and is given the current client size, as OnSize only passes
  // on later resizes.
  m_pDevice = Gs()->createAutoCADDevice(m_hWnd);
  if (!m_pDevice) return false;
  CRect client;
  GetClientRect(&client);
  m_pDevice->onSize(client.Width(), client.Height());
  m_pView = Gs()->getGSClassFactory()->createView();
  m_pModel = Gs()->createAutoCADModel();
  m_pDevice->add(m_pView);

  double height = 0, width = 0, twist = 0;
  AcGePoint3d target;
  AcGeVector3d direction = AcGeVector3d::kZAxis;
  // The view starts looking along the active viewport's direction at the VIEWCTR centre; direction
  // stays the Z axis when that lookup returns early.
  GetActiveViewPortInfo(height, width, target, direction, twist, true);
  // If that direction is refused, a top view along Z is set instead.
  if (!m_pView->setView(target + direction, target, AcGeVector3d::kYAxis, 1.0, 1.0, AcGsView::kParallel))
    m_pView->setView(target + AcGeVector3d::kZAxis, target, AcGeVector3d::kYAxis, 1.0, 1.0, AcGsView::kParallel);
  return true;
}

void CPreviewBlockCtrl::ZoomE() {
  if (!m_pView) return;
  AcGePoint3d centre;
  Mid(m_extents.minPoint(), m_extents.maxPoint(), centre);
  // Example: extents from (0,0) to (10,4) give centre (5,2) and a field of 10.5 by 4.2, the 5%
  // margin keeping edges off the border.
  double width = m_extents.maxPoint().x - m_extents.minPoint().x;
  double height = m_extents.maxPoint().y - m_extents.minPoint().y;
  // Nothing shown (empty extents): a unit field at the origin.
  if (!m_extents.isValid()) {
    centre = AcGePoint3d::kOrigin;
    width = height = 0;
  }
  // A zero width or height, as for a single point or an axis-aligned line, becomes 1 so the field
  // is never empty.
  if (MathUtils::IsZero(width)) width = 1.0;
  if (MathUtils::IsZero(height)) height = 1.0;
  m_pView->setView(centre + AcGeVector3d::kZAxis, centre, AcGeVector3d::kYAxis, width * 1.05, height * 1.05,
                   AcGsView::kParallel);
  if (m_hWnd) Invalidate();
}

bool CPreviewBlockCtrl::GetActiveViewPortInfo(double& height, double& width, AcGePoint3d& target, AcGeVector3d& viewDir,
                                              double& twist, bool useViewCenter) {
  // Returns false only when there is no working drawing; if the viewport table or the *Active
  // record cannot be read it returns true with the outputs untouched.
  AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
  if (!db) return false;
  AcDbViewportTable* table = nullptr;
  if (db->getViewportTable(table, AcDb::kForRead) != Acad::eOk) return true;
  AcDbViewportTableRecord* rec = nullptr;
  const Acad::ErrorStatus es = table->getAt(L"*Active", rec, AcDb::kForRead);
  table->close();
  if (es != Acad::eOk) return true;
  height = rec->height();
  width = rec->width();
  target = rec->target();
  viewDir = rec->viewDirection();
  twist = rec->viewTwist();
  rec->close();
  if (useViewCenter) {
    // When asked, VIEWCTR replaces the record's target, but only if the variable is read.
    resbuf rb{};
    if (acedGetVar(L"VIEWCTR", &rb) == RTNORM)
      target = AcGePoint3d(rb.resval.rpoint[0], rb.resval.rpoint[1], rb.resval.rpoint[2]);
  }
  return true;
}

Acad::ErrorStatus CPreviewBlockCtrl::GetEntExtents(const AcDbObjectId& id, AcDbExtents& extents) {
  AcDbEntity* ent = nullptr;
  Acad::ErrorStatus es = acdbOpenObject(ent, id, AcDb::kForRead);
  if (es != Acad::eOk) return es;
  // Block references use their best-fit box under the identity transform, other entities their
  // geometric extents; that call's status is returned after the entity is closed.
  if (AcDbBlockReference::cast(ent))
    es = ent->geomExtentsBestFit(extents, AcGeMatrix3d::kIdentity);
  else
    es = ent->getGeomExtents(extents);
  ent->close();
  return es;
}

void CPreviewBlockCtrl::GetEntExtents(const AcDbObjectIdArray& ids, AcDbExtents& extents) {
  for (int i = 0; i < ids.length(); ++i) {
    AcDbExtents one;
    // Entities whose extents fail are left out; if none succeed the box stays invalid, which ZoomE
    // turns into a unit field.
    if (GetEntExtents(ids[i], one) == Acad::eOk) extents.addExt(one);
  }
}

void CPreviewBlockCtrl::GetAllEnt(const AcDbObjectId& blockId, AcDbObjectIdArray& ids) {
  // Appends to ids without clearing it first.
  for (const AcDbObjectId& id : EntitiesOf(blockId)) ids.append(id);
}

void CPreviewBlockCtrl::Mid(const AcGePoint3d& a, const AcGePoint3d& b, AcGePoint3d& mid) {
  AcGeUtils::GetMidPoint(a, b, mid);
}

void CPreviewBlockCtrl::OnPaint() {
  // The paint DC validates the window; the view is then invalidated and redrawn by the graphics
  // system.
  CPaintDC dc(this);
  if (m_pView) {
    m_pView->invalidate();
    m_pView->update();
  }
}

void CPreviewBlockCtrl::OnSize(UINT type, int cx, int cy) {
  CStatic::OnSize(type, cx, cy);
  // Keeps the device's size in step with the window.
  if (m_pDevice) m_pDevice->onSize(cx, cy);
}

BOOL CPreviewBlockCtrl::OnMouseWheel(UINT, short delta, CPoint) {
  if (m_bUserInput && m_pView) {
    // Each wheel message zooms by 0.5 when scrolled back and 1.5 when scrolled forward, whatever
    // the size of delta.
    m_pView->zoom(delta < 0 ? 0.5 : 1.5);
    Invalidate();
  }
  return TRUE;
}

void CPreviewBlockCtrl::OnLButtonDown(UINT, CPoint point) {
  // Orbiting needs user input enabled and the flag given to Init; the class cursor is cleared so
  // the orbit cursor set here is not reset on each move.
  if (!m_bUserInput || !m_bOrbitAllowed) return;
  SetFocus();
  m_bOrbiting = true;
  SetCapture();
  ::SetClassLongPtrW(m_hWnd, GCLP_HCURSOR, 0);
  ::SetCursor(m_hOrbitCursor);
  m_nLastX = point.x;
  m_nLastY = point.y;
}

void CPreviewBlockCtrl::OnLButtonUp(UINT, CPoint) {
  if (!m_bUserInput || !m_bOrbitAllowed) return;
  // Puts back the normal class cursor and gives up capture.
  m_bOrbiting = false;
  ::SetClassLongPtrW(m_hWnd, GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(m_hCursor));
  ::ReleaseCapture();
}

void CPreviewBlockCtrl::OnMButtonDown(UINT, CPoint point) {
  if (!m_bUserInput) return;
  m_bPanning = true;
  SetCapture();
  ::SetClassLongPtrW(m_hWnd, GCLP_HCURSOR, 0);
  ::SetCursor(m_hPanCursor);
  m_nLastX = point.x;
  m_nLastY = point.y;
}

void CPreviewBlockCtrl::OnMButtonUp(UINT, CPoint) {
  if (!m_bUserInput) return;
  ::ReleaseCapture();
  m_bPanning = false;
  ::SetClassLongPtrW(m_hWnd, GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(m_hCursor));
}

void CPreviewBlockCtrl::OnRButtonDown(UINT, CPoint) {
  // The parent is told of every right click, whatever the input flags.
  if (CWnd* parent = GetParent()) parent->SendMessage(WM_PREVIEW_RCLICK, 0, 0);
}

void CPreviewBlockCtrl::OnMouseMove(UINT, CPoint point) {
  // With no drag, hovering puts back the normal cursor and takes focus, so wheel messages reach
  // this control.
  if (!m_bUserInput || !m_pView) return;
  if (m_bPanning) {
    Pan(point);
  } else if (m_bOrbiting) {
    Orbit(point);
  } else {
    ::SetClassLongPtrW(m_hWnd, GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(m_hCursor));
    SetFocus();
  }
}

void CPreviewBlockCtrl::Pan(CPoint point) {
  // The drag turned back, in device pixels (Y down), taken into the view's coordinates: the
  // camera moves against the mouse, so the drawing follows it.
  const AcGeVector3d drag(m_nLastX - point.x, m_nLastY - point.y, 0);
  // Viewing matrix times inverse world-to-device maps the pixel drag into view units; dolly then
  // moves the camera by it.
  const AcGeMatrix3d toView = m_pView->viewingMatrix() * m_pView->worldToDeviceMatrix().inverse();
  m_pView->dolly(toView * drag);
  Invalidate();
  m_nLastX = point.x;
  m_nLastY = point.y;
}

void CPreviewBlockCtrl::Orbit(CPoint point) {
  AcGsDCRect r;
  m_pView->getViewport(r);
  // Width and height count pixels inclusively; a degenerate viewport only updates the last point.
  const int w = r.right - r.left + 1, h = r.bottom - r.top + 1;
  if (w > 0 && h > 0) {
    const int cx = r.left + w / 2, cy = r.top + h / 2;
    // The ball's radius is 0.4 of the smaller side: in a 500 by 300 viewport scale is 1/120, so
    // 120 pixels from the centre reach the rim.
    const double scale = 1.0 / (0.4 * std::min(w, h));
    const AcGeVector3d last = OnBall(m_nLastX, m_nLastY, cx, cy, scale);
    const AcGeVector3d now = OnBall(point.x, point.y, cx, cy, scale);
    // Both points are unit vectors, so the cross product is the rotation axis and its length the
    // sine of the angle between them.
    const AcGeVector3d axis = last.crossProduct(now);
    // Roll is the axis's angle in the view plane.
    const double roll = std::atan2(axis.x, axis.y);
    double length = axis.length();
    // Rounding may take the cosine just past 1 (or the length past 1): held to where the
    // inverse functions are defined, so no angle is ever not a number.
    const double tilt = length == 0 ? M_PI / 2 : std::acos(std::clamp(axis.z / length, -1.0, 1.0)) + 1.570796326795;
    // Length is capped at 1 so asin stays defined.
    length = std::min(length, 1.0);
    // The first roll and orbit turn the view toward the axis, the middle orbit turns by
    // asin(length), and the last two undo the first two in reverse order.
    m_pView->roll(roll);
    m_pView->orbit(0, tilt);
    m_pView->orbit(std::asin(length), 0);
    m_pView->orbit(0, -tilt);
    m_pView->roll(-roll);
    Invalidate();
  }
  m_nLastX = point.x;
  m_nLastY = point.y;
}

// Reporting every point as client area lets the control receive mouse messages over its whole
// surface.
LRESULT CPreviewBlockCtrl::OnNcHitTest(CPoint) { return HTCLIENT; }

void CPreviewBlockCtrl::OnSetFocus(CWnd* oldWnd) {
  CStatic::OnSetFocus(oldWnd);
  // Gaining focus puts back the normal class cursor.
  if (m_hWnd) ::SetClassLongPtrW(m_hWnd, GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(m_hCursor));
}
