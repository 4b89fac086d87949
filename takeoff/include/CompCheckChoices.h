// The export choices the user made in the component check window for one document: per line
// (keyed by type name followed by component name) and per take-off group.
#pragma once

#include <map>

#include <win/Platform.h>

struct CCompCheckChoices {
  std::map<CString, bool> lines;
  std::map<int, bool> items;
};
