// The component catalogue loader (CompInfo.xml): the input is the catalogue
// file; what loads is looked up by every component type.
#include "FuzzSupport.h"

#include <CompInfoData.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::wstring file = fuzz::ScratchFile("CompInfo.xml", fuzz::Bytes(data, size));
  CCompInfoData catalogue;
  wchar_t error[1024] = L"";
  if (!catalogue.LoadFromFile(file.c_str(), error)) return 0;
  for (KTN::CompType type :
       {KTN::CompTypeNone, KTN::CompTypePoint, KTN::CompTypeLine, KTN::CompTypeArea, KTN::CompTypeAll}) {
    CString name;
    UINT colour = 0;
    double width = 0;
    catalogue.GetLayerName(type, name);
    catalogue.GetLayerColor(type, colour);
    catalogue.GetWidth(type, width);
    catalogue.GetUnitName(type);
    CCompTypeNode node;
    catalogue.GetCompTypeNode(type, node);
  }
  return 0;
}
