/*
 * Round-trips a path through its native form for display.
 */
#include "cad/CadPathText.h"

#include <win/Paths.h>

std::wstring CadPathText::shown(const std::wstring& path) {
  if (path.empty()) return path;
  return ktn::paths::FromNative(ktn::paths::Native(path));
}
