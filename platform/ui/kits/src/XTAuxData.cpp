#include "kits/XTAuxData.h"

CXTAuxData::CXTAuxData() { font.CreatePointFont(90, L"宋体"); }

// Made on first use; goes with the library's other statics when it is unloaded.
CXTAuxData& XTAuxData() {
  static CXTAuxData data;
  return data;
}
