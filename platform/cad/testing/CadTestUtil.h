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
#include "TestPaths.h"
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

// A repeatable run of numbers for the drawings tests scatter.
class ScatterNumbers {
 public:
  explicit ScatterNumbers(unsigned seed) : m_seed(seed) {}
  double next(double lo, double hi) {
    m_seed = m_seed * 1103515245u + 12345u;
    return lo + (hi - lo) * ((m_seed >> 8) & 0xffff) / 65535.0;
  }

 private:
  unsigned m_seed;
};

// Entities scattered over -90..90 in x and y, in turn a line, a circle, an arc, (a closed
// three-point polyline,) a text, and in turn on the layers "墙", "梁" and "0" (the first two made
// already). Empty when one cannot be added or put on its layer.
inline std::vector<AcDbObjectId> addScattered(AcDbDatabase& db, int count, ScatterNumbers& numbers,
                                              bool polylines) {
  std::vector<AcDbObjectId> made;
  const int kinds = polylines ? 5 : 4;
  for (int i = 0; i < count; ++i) {
    const double x = numbers.next(-90, 90), y = numbers.next(-90, 90), r = numbers.next(0.5, 9);
    AcDbEntity* e = nullptr;
    switch (i % kinds) {
      case 0:
        e = new AcDbLine(AcGePoint3d(x, y, 0), AcGePoint3d(x + r, y - r / 2, 0));
        break;
      case 1:
        e = new AcDbCircle(AcGePoint3d(x, y, 0), AcGeVector3d::kZAxis, r);
        break;
      case 2:
        e = new AcDbArc(AcGePoint3d(x, y, 0), r, 0.2, 2.5);
        break;
      case 3:
        if (polylines) {
          auto* p = new AcDbPolyline();
          p->addVertexAt(0, AcGePoint2d(x, y));
          p->addVertexAt(1, AcGePoint2d(x + r, y));
          p->addVertexAt(2, AcGePoint2d(x + r, y + r));
          p->setClosed(true);
          e = p;
          break;
        }
        [[fallthrough]];
      default:
        e = new AcDbText(AcGePoint3d(x, y, 0), L"梁KL", AcDbObjectId(), r / 3);
        break;
    }
    const AcDbObjectId id = add(db, e);
    AcDbObjectPointer<AcDbEntity> placed(id, AcDb::kForWrite);
    if (placed.openStatus() != Acad::eOk || placed->setLayer(i % 3 == 0 ? L"墙" : i % 3 == 1 ? L"梁" : L"0") != Acad::eOk)
      return {};
    made.push_back(id);
  }
  return made;
}

}  // namespace cadtest
