// The specialty catalogue: the building specialties with where each one's
// kit-pack catalogue comes from and is kept, and its icon. The input is the
// catalogue file; what loads is looked up by index and by name, and each
// specialty's local file and icon are placed (bare file names only).
#include "FuzzSupport.h"

#include <SpecialtyInfoData.h>
#include <SpecialtyInfoNode.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::wstring file = fuzz::ScratchFile("SpecialtyInfo.xml", fuzz::Bytes(data, size));
  CSpecialtyInfoData catalogue;
  wchar_t error[1024] = L"";
  if (!catalogue.LoadFromFile(file.c_str(), error)) return 0;
  catalogue.GetXmlPath();
  catalogue.GetImagePath();
  for (int i = 0; i < catalogue.GetNodeCount() && i < 64; ++i) {
    CSpecialtyInfoNode node;
    if (!catalogue.GetNode(i, node)) std::abort();
    CSpecialtyInfoNode byName;
    catalogue.GetNode(node.m_strName, byName);
    node.GetXmlFile();
    node.GetIconFile();
  }
  return 0;
}
