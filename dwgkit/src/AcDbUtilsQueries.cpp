// Geometric queries on entities: the entities near an entity.
#include "AcDbUtils.h"
#include "AcDbUtilsDiagnose.h"
#include "AcGeUtils.h"
#include "AutoFreeSelEnt.h"

namespace AcDbUtils {

int GetClosestEntities(AcDbEntity* ent, const resbuf* filter, double distance, AcDbObjectIdArray& ids) {
  ids.removeAll();
  if (!ent) return 0;
  AcDbExtents ext;
  Acad::ErrorStatus es = ent->getGeomExtents(ext);
  if (es != Acad::eOk) {
    AcDbUtilsDiagnose(__LINE__, es, false);
    return 0;
  }
  AcGePoint3d centre = AcGeUtils::WcsToUcs(AcGeUtils::GetMidPoint(ext.minPoint(), ext.maxPoint()));
  AcGeVector3d half(distance, distance, 0);
  ads_point c1 = {centre.x - half.x, centre.y - half.y, centre.z};
  ads_point c2 = {centre.x + half.x, centre.y + half.y, centre.z};
  ads_name ss = {0, 0};
  if (acedSSGet(L"C", c1, c2, filter, ss) != RTNORM) return 0;
  AutoFreeSelEnt held(ss);
  held.AsArray(ids);
  return ids.length();
}

}  // namespace AcDbUtils
