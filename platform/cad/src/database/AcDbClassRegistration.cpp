// The host knows its classes from the start: register every descriptor when the library loads.
#include "cad/AcDbDatabase.h"
#include "cad/AcDbEntities.h"
#include "cad/AcDbSortentsTable.h"

namespace {
// Initialized once, during the static initialization of this translation unit. The lambda calls
// desc() on each listed class, in list order.
const bool s_registered = [] {
  AcRxClass* all[] = {AcDbObject::desc(),
                      AcDbEntity::desc(),
                      AcDbCurve::desc(),
                      AcDbLine::desc(),
                      AcDbCircle::desc(),
                      AcDbArc::desc(),
                      AcDbPolyline::desc(),
                      AcDb2dPolyline::desc(),
                      AcDbPoint::desc(),
                      AcDbText::desc(),
                      AcDbAttributeDefinition::desc(),
                      AcDbAttribute::desc(),
                      AcDbBlockReference::desc(),
                      AcDbMText::desc(),
                      AcDbHatch::desc(),
                      AcDbRegion::desc(),
                      AcDbDimension::desc(),
                      AcDbAlignedDimension::desc(),
                      AcDbRotatedDimension::desc(),
                      AcDbSolid::desc(),
                      AcDbViewport::desc(),
                      AcDbEllipse::desc(),
                      AcDbSpline::desc(),
                      AcDbFace::desc(),
                      AcDbLeader::desc(),
                      AcDbRay::desc(),
                      AcDbXline::desc(),
                      AcDb3dPolyline::desc(),
                      AcDb3dPolylineVertex::desc(),
                      AcDbRadialDimension::desc(),
                      AcDbDiametricDimension::desc(),
                      AcDb3PointAngularDimension::desc(),
                      AcDb2LineAngularDimension::desc(),
                      AcDbOrdinateDimension::desc(),
                      AcDbProxyEntity::desc(),
                      AcDbProxyObject::desc(),
                      AcDbDictionary::desc(),
                      AcDbGroup::desc(),
                      AcDbXrecord::desc(),
                      AcDbSortentsTable::desc(),
                      AcDbBlockTableRecord::desc(),
                      AcDbLayerTableRecord::desc(),
                      AcDbLinetypeTableRecord::desc(),
                      AcDbTextStyleTableRecord::desc(),
                      AcDbDimStyleTableRecord::desc(),
                      AcDbRegAppTableRecord::desc(),
                      AcDbViewTableRecord::desc(),
                      AcDbViewportTableRecord::desc()};
  // sizeof(all) is never 0, so s_registered is true. The value exists so that the initializer, and
  // the desc() calls inside it, run at start-up. The language does not fix this initialization's
  // order against static objects in other files.
  return sizeof(all) > 0;
}();
}  // namespace
