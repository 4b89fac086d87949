#pragma once
// Small helpers shared by the stand-in's tests.
#include <cstdlib>
#include <string>
#include <vector>
#include "cad/AcDbDatabase.h"
#include "cad/AcDbEntities.h"
#include "cad/AcDbObjectPointer.h"
#include "cad/AcDbSymbolTablePointer.h"
#include "cad/AcDbSymbolTableRecordPointer.h"
#include "cad/CadDxfReader.h"
#include <win/CodePage.h>

namespace cadtest {

// A fresh folder under the build tree for one test's files.
inline std::string tempDir(const std::string& name) {
  std::string d = std::string(KTN_BINARY_DIR) + "/test-tmp/cad/" + name;
  std::string cmd = "rm -rf '" + d + "' && mkdir -p '" + d + "'";
  if (std::system(cmd.c_str()) != 0) return "/tmp";
  return d;
}

inline std::wstring wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

// Appends an entity to model space and closes it.
inline AcDbObjectId add(AcDbDatabase& db, AcDbEntity* e) {
  AcDbBlockTableRecordPointer ms(db.modelSpaceId(), AcDb::kForWrite);
  AcDbObjectId id;
  if (ms.openStatus() != Acad::eOk) return id;
  ms->appendAcDbEntity(id, e);
  ms.close();
  e->close();
  return id;
}

// Adds a layer; a null id when the table cannot be opened for write or refuses the record.
inline AcDbObjectId addLayer(AcDbDatabase& db, const wchar_t* name, int color = 7) {
  AcDbObjectId id;
  AcDbLayerTablePointer t(&db, AcDb::kForWrite);
  if (t.openStatus() != Acad::eOk) return id;
  auto* r = new AcDbLayerTableRecord();
  r->setName(name);
  r->setColorIndex((Adesk::Int16)color);
  if (t->add(id, r) == Acad::eOk)
    r->close();
  else
    delete r;
  return id;
}

// A new block definition of the entities (closed), with its origin; a null id (and nothing
// kept) when the block table refuses it.
inline AcDbObjectId makeBlock(AcDbDatabase& db, const wchar_t* name, std::vector<AcDbEntity*> ents,
                              AcGePoint3d origin = AcGePoint3d()) {
  AcDbObjectId id;
  AcDbBlockTablePointer bt(&db, AcDb::kForWrite);
  auto* blk = new AcDbBlockTableRecord();
  blk->setName(name);
  blk->setOrigin(origin);
  if (bt.openStatus() != Acad::eOk || bt->add(id, blk) != Acad::eOk) {
    delete blk;
    for (AcDbEntity* e : ents) delete e;
    return AcDbObjectId();
  }
  for (AcDbEntity* e : ents) {
    blk->appendAcDbEntity(e);
    e->close();
  }
  blk->close();
  return id;
}

}  // namespace cadtest
