#include "cad/CadSavedView.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "entities/CadDrawnExtentsBatch.h"
#include "cad/AcApDocManager.h"
#include "cad/AcDbBlockTableRecord.h"
#include "cad/AcDbDatabase.h"
#include "cad/AcDbExtents.h"
#include "cad/AcDbObjectPointer.h"
#include "cad/AcDbSymbolTables.h"
#include "cad/AcDbViewportTableRecord.h"
#include "cad/CadView.h"

namespace {
constexpr const wchar_t* kActive = L"*Active";

// The record the database makes for a drawing that kept no view holds these.
bool isEmptyRecord(const AcDbViewportTableRecord& r) {
  return r.height() == 1 && r.width() == 1 && r.centerPoint().x == 0 && r.centerPoint().y == 0;
}

bool near(double a, double b) { return std::fabs(a - b) <= 1e-9 * std::max({1.0, std::fabs(a), std::fabs(b)}); }

bool sameView(const CadView& a, const CadView& b) {
  const AcGeVector3d da = a.direction().normal(), db = b.direction().normal();
  return near(a.center().x, b.center().x) && near(a.center().y, b.center().y) && near(a.height(), b.height()) &&
         near(da.x, db.x) && near(da.y, db.y) && near(da.z, db.z);
}
}  // namespace

bool CadSavedView::kept(AcDbDatabase* db, CadView& view) {
  if (!db) return false;
  AcDbViewportTable* table = nullptr;
  if (db->getViewportTable(table, AcDb::kForRead) != Acad::eOk) return false;
  AcDbViewportTableRecord* record = nullptr;
  const Acad::ErrorStatus es = table->getAt(kActive, record, AcDb::kForRead);
  table->close();
  if (es != Acad::eOk) return false;
  bool ok = !isEmptyRecord(*record) && view.set(*record) == Acad::eOk;
  record->close();
  return ok;
}

void CadSavedView::show(AcDbDatabase* db, CadView& view) {
  view.reset();
  if (kept(db, view) || !db) {
    // the drawing opens with no view to go back to
    view.forgetPrevious();
    return;
  }
  // The extents are worked out when the view is first used (and only while the drawing is open).
  view.setPending([db](CadView& v) {
    if (acDocManager->document(db)) showExtents(db, v);
    v.forgetPrevious();
  });
}

void CadSavedView::showExtents(AcDbDatabase* db, CadView& view) {
  // what the view draws of every entity of the space shown, as ZOOM Extents takes it
  AcDbObjectPointer<AcDbBlockTableRecord> space(db->currentSpaceId(), AcDb::kForRead);
  std::vector<AcDbObjectId> ids;
  if (space.openStatus() == Acad::eOk) ids = space->entityIds();
  space.close();
  AcDbExtents box;
  CadDrawnExtentsBatch::addAll(ids, view.worldToDisplay(), box);
  if (!box.isValid()) return;
  const AcGePoint2d lo(box.minPoint().x, box.minPoint().y), hi(box.maxPoint().x, box.maxPoint().y);
  // a single point (or points on a line across the screen): the height kept, centred on it
  if (view.showWindow(lo, hi) != Acad::eOk) view.setCenter(AcGePoint2d((lo.x + hi.x) / 2, (lo.y + hi.y) / 2));
}

bool CadSavedView::keep(AcDbDatabase* db, const CadView& view) {
  // a view nobody looked at is the one the drawing opens at again
  if (view.pending()) return false;
  CadView saved;
  if (kept(db, saved) && sameView(saved, view)) return false;
  AcDbViewportTable* table = nullptr;
  if (!db || db->getViewportTable(table, AcDb::kForRead) != Acad::eOk) return false;
  AcDbViewportTableRecord* record = nullptr;
  const Acad::ErrorStatus es = table->getAt(kActive, record, AcDb::kForWrite);
  table->close();
  if (es != Acad::eOk) return false;
  record->setCenterPoint(view.center());
  record->setHeight(view.height());
  record->setWidth(view.width());
  record->setViewDirection(view.direction());
  record->close();
  return true;
}
