/*
 * Converts points and vectors between the working database's user coordinate system and world
 * coordinates, and reads or sets that system. acdbUcsMatrix builds the UCS-to-world matrix from
 * the database's origin and its normalised X and Y directions, and convert applies that matrix or
 * its inverse. Points are moved by the origin and vectors are only turned, so one call handles
 * both kinds.
 */
#include "cad/AcDbUcs.h"

namespace {
AcDbDatabase* workingDb() { return acdbHostApplicationServices()->workingDatabase(); }

bool convert(const ads_point p, ads_point q, bool vec, bool toWorld) {
  AcGeMatrix3d m;
  // With no database to read, q is left untouched and the conversion reports false.
  if (!acdbUcsMatrix(m)) return false;
  if (!toWorld) m.invert();
  if (vec) {
    AcGeVector3d v = m * AcGeVector3d(p[0], p[1], p[2]);
    q[0] = v.x, q[1] = v.y, q[2] = v.z;
  } else {
    AcGePoint3d r = m * AcGePoint3d(p[0], p[1], p[2]);
    q[0] = r.x, q[1] = r.y, q[2] = r.z;
  }
  return true;
}
}  // namespace

// A null db falls back to the working database; the Z axis is the cross product of the normalised
// X and Y.
bool acdbUcsMatrix(AcGeMatrix3d& ucsToWorld, AcDbDatabase* db) {
  if (!db) db = workingDb();
  if (!db) return false;
  AcGeVector3d x = db->ucsxdir().normal(), y = db->ucsydir().normal();
  ucsToWorld.setCoordSystem(db->ucsorg(), x, y, x.crossProduct(y));
  return true;
}

bool acdbUcs2Wcs(const ads_point p, ads_point q, bool vec) { return convert(p, q, vec, true); }
bool acdbWcs2Ucs(const ads_point p, ads_point q, bool vec) { return convert(p, q, vec, false); }

Acad::ErrorStatus acedGetCurrentUCS(AcGeMatrix3d& ucsToWorld) {
  return acdbUcsMatrix(ucsToWorld) ? Acad::eOk : Acad::eNoDatabase;
}

// The matrix's Z axis is dropped: the database takes only the origin and the X and Y directions.
Acad::ErrorStatus acedSetCurrentUCS(const AcGeMatrix3d& ucsToWorld) {
  AcDbDatabase* db = workingDb();
  if (!db) return Acad::eNoDatabase;
  AcGePoint3d o;
  AcGeVector3d x, y, z;
  ucsToWorld.getCoordSystem(o, x, y, z);
  return db->setUcs(o, x, y);
}
