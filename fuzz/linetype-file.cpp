// The host's line-type file reader, and loading every definition it reads into a drawing.
#include "FuzzSupport.h"

#include <cad/AcDbDatabase.h>
#include <cad/CadHost.h>
#include <cad/CadLinetypeFile.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes = fuzz::Bytes(data, size);
  CadLinetypeFile::parse(CodePage::DecodeText(bytes), L"fuzz.lin");
  fuzz::ScratchFile("fuzz.lin", bytes);
  CadHost::instance().supportPath().setFolders({fuzz::Wide(fuzz::ScratchFolder())});
  AcDbDatabase db;
  db.loadLineTypeFile(L"*", L"fuzz.lin");
  return 0;
}
