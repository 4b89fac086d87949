#include "kits/XTAuxData.h"

CXTAuxData::CXTAuxData() { font.CreatePointFont(90, L"宋体"); }

CXTAuxData& XTAuxData() {
  static auto* data = new CXTAuxData;
  return *data;
}
