// An online gallery's information file as downloaded: the input is the XML text; what loads is
// listed as the gallery dialog lists it, and every name must stay below its root.
#include "FuzzSupport.h"

#include <GalleryNames.h>
#include <InternetSysGalleryReader.h>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::wstring file = fuzz::ScratchFile("GalleryInfo.xml", fuzz::Bytes(data, size));
  CInternetSysGalleryReader::GalleryMap map;
  if (!CInternetSysGalleryReader::ParseGalleryInfoFile(file.c_str(), map)) return 0;
  for (const auto& [name, record] : map) {
    if (!GalleryNames::IsSafeName(name.c_str())) abort();
    for (const CGalleryInfoItem& item : record.items)
      if (!GalleryNames::IsSafeRelativePath(item.strName)) abort();
  }
  return 0;
}
