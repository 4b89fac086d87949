#pragma once
// Copies entities from one drawing into a block of another: the blocks they reference come
// along (nested ones too), and so do the layers, line types, text styles, dimension styles and
// application names they use. A definition the target already has by that name is kept and the
// copies refer to it; an anonymous block always becomes a new one. idMap() tells which object
// of the target each copied object of the source became.
#include "cad/CadApi.h"
#include <map>
#include <vector>
#include "cad/AcDbDatabase.h"

class AcDbEntity;

class KTN_CAD_API CadDatabaseCloner {
 public:
  CadDatabaseCloner(AcDbDatabase* source, AcDbDatabase* target) : m_src(source), m_dst(target) {}

  // Copies the entities (ids of the source; erased ones and ids of other drawings are left out)
  // to the end of the target's block record, where they stand.
  Acad::ErrorStatus copyEntities(const std::vector<AcDbObjectId>& ids, AcDbObjectId targetBlock);
  // Creates a block of that name in the target ("*U" for a new anonymous one) with the origin.
  Acad::ErrorStatus newBlock(AcDbObjectId& id, const std::wstring& name, const AcGePoint3d& origin);
  // Brings every application name of the source along (so its extended data stays valid).
  Acad::ErrorStatus copyRegApps();

  const std::map<AcDbObjectId, AcDbObjectId>& idMap() const { return m_map; }

 private:
  AcDbObjectId mapRecord(AcDbObjectId src);
  AcDbObjectId mapBlock(AcDbObjectId src);
  Acad::ErrorStatus remap(AcDbEntity* copy);

  AcDbDatabase* m_src;
  AcDbDatabase* m_dst;
  std::map<AcDbObjectId, AcDbObjectId> m_map;
};
