#include "tray/ClientIcon.h"

#include <ui/Resources.h>
#include <win/Module.h>

namespace ClientIcon {

namespace {
// The client library, whose resources hold the icons.
HINSTANCE Module() { return ktn::ModuleOfAddress(reinterpret_cast<const void*>(&Load)); }

HICON LoadAt(UINT id, int size, UINT flags) {
  return static_cast<HICON>(::LoadImageW(Module(), MAKEINTRESOURCEW(id), IMAGE_ICON, size, size, flags));
}
}  // namespace

HICON LoadShared(UINT id, int size) { return LoadAt(id, size, LR_SHARED); }
HICON Load(UINT id, int size) { return LoadAt(id, size, 0); }

}  // namespace ClientIcon
