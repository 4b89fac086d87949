// The take-off record readers over a drawing: any bytes read as a drawing (refused ones are
// left), then every entity's record read item by item, viewed, described and written over.
#include "FuzzSupport.h"

#include <cad/AcDbDatabase.h>
#include <cad/AcDbEntity.h>
#include <cad/AcDbObjectPointer.h>
#include <cad/CadDxfReader.h>
#include "cad/AcDbStub.h"

#include <vector>

#include "CompEntManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  AcDbDatabase db(false, true);
  CadDxfReader reader(&db);
  if (reader.readString(std::string(fuzz::Bytes(data, size))) != Acad::eOk) return 0;
  std::vector<AcDbObjectId> ids;
  db.forEachSlot([&](AcDbStub* s) {
    if (s->object && AcDbEntity::cast(s->object)) ids.push_back(AcDbObjectId(s));
  });
  CCompEntManager writer(KTN::CompTypeLine, L"外墙240");
  for (const AcDbObjectId& id : ids) {
    {
      AcDbObjectPointer<AcDbEntity> e(id, AcDb::kForRead);
      if (e.openStatus() != Acad::eOk) continue;
      int type = 0, multiplier = 0;
      CString name;
      double quantity = 0;
      Adesk::Int32 group = 0;
      CCompEntManager::GetCompType(e, type);
      CCompEntManager::GetCompName(e, name);
      CCompEntManager::GetQuantity(e, quantity);
      CCompEntManager::GetMultiplier(e, multiplier);
      CCompEntManager::GetGroupNumber(e, group);
    }
    CString text;
    Adesk::Int32 group = 0;
    CCompEntManager::GetDescription(id, text, group);
    writer.WriteXData(2500, 3, id);
  }
  return 0;
}
