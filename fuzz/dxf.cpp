// The DXF drawing reader: any bytes are read into a fresh database or refused
// with a message; what was read is written back as R2000.
#include "FuzzSupport.h"

#include <cad/AcDbDatabase.h>
#include <cad/CadDxfReader.h>
#include <cad/CadDxfWriter.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  AcDbDatabase db(false, true);
  CadDxfReader reader(&db);
  if (reader.readString(std::string(fuzz::Bytes(data, size))) != Acad::eOk) return 0;
  std::string written;
  CadDxfWriter(&db).writeString(written);
  return 0;
}
