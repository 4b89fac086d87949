// The DXF drawing reader: any bytes are read into a fresh database or refused
// with a message; refused, they are read again recovering; what was read is written back as
// R2000, and every entity read is asked its extents (hatch boundaries, proxies' graphics).
#include "FuzzSupport.h"

#include <cad/AcDbDatabase.h>
#include <cad/AcDbEntity.h>
#include <cad/CadDxfReader.h>
#include <cad/CadDxfWriter.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  AcDbDatabase db(false, true);
  CadDxfReader reader(&db);
  std::string bytes(fuzz::Bytes(data, size));
  if (reader.readString(bytes) != Acad::eOk) {
    reader.setRecover(true);
    if (reader.readString(bytes) != Acad::eOk) return 0;
  }
  std::string written;
  CadDxfWriter(&db).writeString(written);
  db.forEachSlot([](AcDbStub* s) {
    if (auto* e = s->object ? AcDbEntity::cast(s->object) : nullptr) {
      AcDbExtents ext;
      e->getGeomExtents(ext);
    }
  });
  return 0;
}
