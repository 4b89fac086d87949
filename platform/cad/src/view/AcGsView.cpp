/*
 * A camera (position, target, up vector, field size, projection) together with a list of items to
 * draw, each either a database object id or, for a drawable outside a database, a raw pointer,
 * tagged with its model. Every change to the camera or list calls invalidate. update repaints
 * through the device's window only while the view is not valid; paint gathers primitives from the
 * items, maps them from world to view, to the unit square, then to pixels, and marks the view
 * valid. The manager is told of each view's creation and deletion so it can remove released models
 * and databases from it.
 */
#include "cad/AcGsView.h"

#include <ui/WinUser.h>

#include <algorithm>
#include <cmath>

#include "cad/AcDbObject.h"
#include "cad/AcGiDrawable.h"
#include "cad/AcGiWorldDraw.h"
#include "cad/AcGsDevice.h"
#include "cad/AcGsManager.h"
#include "cad/CadPrimitivePainter.h"
#include "cad/CadTransientGraphics.h"

namespace {
bool finite(const AcGeVector3d& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool finite(const AcGePoint3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }
bool positive(double d) { return std::isfinite(d) && d > 0; }

// The database object a drawable is, when it is one that lives in a database.
AcDbObjectId idOf(AcGiDrawable* drawable) {
  auto* object = dynamic_cast<AcDbObject*>(drawable);
  return object ? object->objectId() : AcDbObjectId();
}
}  // namespace

AcGsView::AcGsView() { acgsGetGsManager()->viewCreated(this); }

AcGsView::~AcGsView() {
  if (m_device) m_device->erase(this);
  acgsGetGsManager()->viewDeleted(this);
}

bool AcGsView::setView(const AcGePoint3d& position, const AcGePoint3d& target, const AcGeVector3d& upVector,
                       double fieldWidth, double fieldHeight, Projection projection) {
  if (!finite(position) || !finite(target) || !finite(upVector) || !positive(fieldWidth) || !positive(fieldHeight))
    return false;
  const AcGeVector3d toViewer = position - target;
  if (toViewer.length() <= 1e-12) return false;
  const AcGeVector3d z = toViewer.normal();
  // Up is made perpendicular to the line of sight by removing its part along z; an up nearly
  // parallel to the sight line leaves almost nothing and is refused.
  const AcGeVector3d up = upVector - z * upVector.dotProduct(z);
  if (up.length() <= 1e-9 * std::max(1.0, upVector.length())) return false;
  m_position = position;
  m_target = target;
  m_up = up.normal();
  m_fieldWidth = fieldWidth;
  m_fieldHeight = fieldHeight;
  m_projection = projection;
  invalidate();
  return true;
}

bool AcGsView::add(AcGiDrawable* drawable, AcGsModel* model) {
  if (!drawable || !model) return false;
  Item item;
  item.id = idOf(drawable);
  // Database objects are kept by id and reopened at paint time; only drawables without an id are
  // kept as pointers.
  if (item.id.isNull()) item.drawable = drawable;
  item.model = model;
  // A drawable already listed, by the same id or by the same pointer when it has no id, is not
  // added twice.
  for (const Item& i : m_items)
    if (item.id.isNull() ? i.drawable == drawable : i.id == item.id) return false;
  m_items.push_back(item);
  invalidate();
  return true;
}

bool AcGsView::erase(AcGiDrawable* drawable) {
  if (!drawable) return false;
  const AcDbObjectId id = idOf(drawable);
  auto it = std::find_if(m_items.begin(), m_items.end(),
                         [&](const Item& i) { return id.isNull() ? i.drawable == drawable : i.id == id; });
  if (it == m_items.end()) return false;
  m_items.erase(it);
  invalidate();
  return true;
}

void AcGsView::eraseAll() {
  m_items.clear();
  invalidate();
}

void AcGsView::releaseDatabase(AcDbDatabase* db) {
  // Items kept as raw drawables have a null id and are never removed here.
  auto gone = [db](const Item& i) { return !i.id.isNull() && i.id.database() == db; };
  const size_t before = m_items.size();
  m_items.erase(std::remove_if(m_items.begin(), m_items.end(), gone), m_items.end());
  if (m_items.size() != before) invalidate();
}

void AcGsView::releaseModel(AcGsModel* model) {
  const size_t before = m_items.size();
  m_items.erase(std::remove_if(m_items.begin(), m_items.end(), [model](const Item& i) { return i.model == model; }),
                m_items.end());
  if (m_items.size() != before) invalidate();
}

AcGeVector3d AcGsView::zAxis() const { return (m_position - m_target).normal(); }

// Right-handed view frame: x = up × z, with z pointing from the target toward the viewer.
AcGeVector3d AcGsView::xAxis() const { return m_up.crossProduct(zAxis()).normal(); }

void AcGsView::dolly(const AcGeVector3d& v) {
  if (!finite(v)) return;
  // v is in view axes (x right, y up, z toward the viewer); camera and target move together, so
  // the direction of view is unchanged.
  const AcGeVector3d delta = xAxis() * v.x + m_up * v.y + zAxis() * v.z;
  m_position += delta;
  m_target += delta;
  invalidate();
}

void AcGsView::roll(double angle) {
  if (!std::isfinite(angle)) return;
  m_up = (AcGeMatrix3d::rotation(angle, zAxis()) * m_up).normal();
  invalidate();
}

void AcGsView::orbit(double xAngle, double yAngle) {
  if (!std::isfinite(xAngle) || !std::isfinite(yAngle)) return;
  // across the screen: about the up vector
  m_position = AcGeMatrix3d::rotation(xAngle, m_up, m_target) * m_position;
  // up the screen: about the view's X axis
  const AcGeMatrix3d aboutX = AcGeMatrix3d::rotation(yAngle, xAxis(), m_target);
  m_position = aboutX * m_position;
  // Up turns with the same X rotation so it stays perpendicular to the line of sight; the first
  // rotation, being about up itself, leaves it unchanged.
  m_up = (aboutX * m_up).normal();
  invalidate();
}

void AcGsView::zoom(double factor) {
  if (!positive(factor)) return;
  // A factor above 1 narrows the field: a factor of 2 turns a 100-wide field into 50, showing half
  // as much.
  const double w = m_fieldWidth / factor, h = m_fieldHeight / factor;
  if (!positive(w) || !positive(h)) return;
  m_fieldWidth = w;
  m_fieldHeight = h;
  invalidate();
}

void AcGsView::getViewport(AcGsDCRect& rect) const {
  rect = AcGsDCRect();
  if (!m_device) return;
  // Inclusive pixel bounds: a 640×480 device gives 0..639 by 0..479; with no device the rect is
  // left as AcGsDCRect().
  rect.right = m_device->width() - 1;
  rect.bottom = m_device->height() - 1;
}

bool AcGsView::fieldForViewport(double& width, double& height) const {
  width = m_fieldWidth;
  height = m_fieldHeight;
  AcGsDCRect r;
  getViewport(r);
  const double w = r.right - r.left + 1, h = r.bottom - r.top + 1;
  if (w <= 0 || h <= 0) return false;
  // The field grows in one direction to match the viewport's aspect: a 10×10 field in a 200×100
  // viewport becomes 20×10. With an empty viewport the stored field is returned unchanged along
  // with false.
  if (width / height < w / h)
    width = height * w / h;
  else
    height = width * h / w;
  return true;
}

AcGeMatrix3d AcGsView::viewingMatrix() const {
  return AcGeMatrix3d::alignCoordSys(m_position, xAxis(), m_up, zAxis(), AcGePoint3d::kOrigin, AcGeVector3d::kXAxis,
                                     AcGeVector3d::kYAxis, AcGeVector3d::kZAxis);
}

AcGeMatrix3d AcGsView::projectionMatrix() const {
  double w, h;
  fieldForViewport(w, h);
  AcGeMatrix3d m;
  m.entry[0][0] = 2 / w;
  m.entry[1][1] = 2 / h;
  // Maps the adjusted field onto −1..1 in x and y; z is scaled by the width term as well.
  m.entry[2][2] = 2 / w;
  return m;
}

AcGeMatrix3d AcGsView::screenMatrix() const {
  AcGsDCRect r;
  getViewport(r);
  const double w = std::max(1, r.right - r.left + 1), h = std::max(1, r.bottom - r.top + 1);
  AcGeMatrix3d m;
  m.entry[0][0] = w / 2;
  m.entry[0][3] = r.left + w / 2;
  // Y is negated because pixel rows grow downward: unit y of +1 lands on row r.top. w and h are at
  // least 1, so an empty viewport still gives a finite matrix.
  m.entry[1][1] = -h / 2;
  m.entry[1][3] = r.top + h / 2;
  return m;
}

// Applied right to left: world to view axes, then to the unit square, then to pixels.
AcGeMatrix3d AcGsView::worldToDeviceMatrix() const { return screenMatrix() * projectionMatrix() * viewingMatrix(); }

std::vector<CadTransientGraphics::Primitive> AcGsView::primitives() const {
  CadTransientGraphics graphics;
  AcGiWorldDraw wd(graphics);
  for (const Item& item : m_items) {
    if (item.drawable) {
      wd.geometry().draw(item.drawable);
      continue;
    }
    // Id items are opened for read one at a time and closed after drawing; invalid, erased or
    // unopenable ones are skipped.
    if (!item.id.isValid() || item.id.isErased()) continue;
    AcDbObject* object = nullptr;
    if (acdbOpenObject(object, item.id, AcDb::kForRead) != Acad::eOk) continue;
    if (auto* drawable = dynamic_cast<AcGiDrawable*>(object)) wd.geometry().draw(drawable);
    object->close();
  }
  return graphics.primitives();
}

AcDbDatabase* AcGsView::firstDatabase() const {
  // The painter gets the database of the first id item, or null when only raw drawables are
  // listed.
  for (const Item& item : m_items)
    if (!item.id.isNull()) return item.id.database();
  return nullptr;
}

void AcGsView::paint(HDC dc) {
  AcGsDCRect r;
  getViewport(r);
  if (!dc || r.right < r.left || r.bottom < r.top) return;
  const RECT area{r.left, r.top, r.right + 1, r.bottom + 1};
  CadPrimitivePainter painter(firstDatabase());
  painter.paint(dc, area, worldToDeviceMatrix(), primitives());
  m_valid = true;
}

void AcGsView::update() {
  // Nothing happens while the view is valid, so repeated updates after one invalidate repaint only
  // once.
  if (m_valid || !m_device || !m_device->window()) return;
  HDC dc = GetDC(m_device->window());
  if (!dc) return;
  paint(dc);
  ReleaseDC(m_device->window(), dc);
}
