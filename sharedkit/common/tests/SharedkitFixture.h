#pragma once
// The host with a new drawing, for the shared services' tests; small drawing helpers.
#include "CadHostFixture.h"

#include "cad/AcDbEntities.h"
#include "cad/AcDbObjectPointer.h"
#include "cad/AcDbSymbolTablePointer.h"
#include "cad/AcDbSymbolTableRecordPointer.h"

class SharedkitTest : public CadHostTest {
 protected:
  // A block definition holding the entities.
  AcDbObjectId makeBlock(const wchar_t* name, std::vector<AcDbEntity*> ents) {
    return cadtest::makeBlock(*db, name, ents);
  }
  // A block of a rectangle from (0,0) to (w,h) drawn with four lines.
  AcDbObjectId makeBox(const wchar_t* name, double w, double h) {
    return makeBlock(name, {new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(w, 0, 0)),
                            new AcDbLine(AcGePoint3d(w, 0, 0), AcGePoint3d(w, h, 0)),
                            new AcDbLine(AcGePoint3d(w, h, 0), AcGePoint3d(0, h, 0)),
                            new AcDbLine(AcGePoint3d(0, h, 0), AcGePoint3d(0, 0, 0))});
  }
};
