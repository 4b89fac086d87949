#pragma once

#include <ui/GdiPlus.h>
#include <win/String.h>

#include <memory>

// One skin of the chooser's grid: its name, its thumbnail (loaded from the
// file, owned here) and the command that chooses it.
struct SkinListEntry {
  CString name;
  CString thumbnailPath;
  int commandId = 0;
  std::unique_ptr<Gdiplus::Image> thumbnail;
};
