#pragma once
// One host release with a product the registration program handles: the product's names and
// keys, the current profile's support path and the other profiles' paths.
#include <win/Platform.h>

#include <utility>
#include <vector>

struct HostProductInfo {
  CString productName;   // ProductName, e.g. "AutoCAD 2009"
  CString releaseKey;    // e.g. "R17.2"
  CString programPath;   // AcadLocation + "\acad.exe"
  CString productKey;    // the product's key below the host root, e.g. "ACAD-7001:804"
  CString profileName;   // the current profile
  CString supportPath;   // the current profile's support path
  bool hasSupportPath = false;
  std::vector<std::pair<CString, CString>> otherProfiles;  // (profile, support path)
  bool enabled = false;  // the suite's application key is there (read) or wanted (applied)
};
