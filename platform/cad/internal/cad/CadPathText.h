#pragma once
// A path as the host shows it: as this system writes it. The suite builds Windows path texts
// ("C:\...\plan.dxf", "sub\plan.dxf"); shown to the person they read as the file system names
// the file (the drive's folder, '/' between the names).
#include "cad/CadApi.h"
#include <string>

class KTN_CAD_API CadPathText {
 public:
  static std::wstring shown(const std::wstring& path);
};
