// The take-off's modeless windows (the assistant panel, the elevation panel, the component check
// window) are each made once, hidden, over the host's frame and kept until the module goes.
#pragma once

#include <ui/Afxwin.h>

#include "TakeoffResources.h"
#include "cad/AcApDocManager.h"
#include "cad/AcRxDynamicLinker.h"

namespace TakeoffWindows {

// Makes the window over the parent on its template from the module's resources (lent to the host
// both ways it knows while the window is made) and leaves it hidden. Null when it could not be made;
// then nothing of it is left. The window must not take itself for the one made before this returns.
template <class Window>
Window* CreateHidden(CWnd* pParent) {
  CAcModuleResourceOverride resources(TakeoffResources::Handle());
  if (acDocManager) acDocManager->pushResourceHandle(TakeoffResources::Handle());
  auto* window = new Window(pParent);
  const BOOL created = window->Create(Window::IDD, pParent);
  if (acDocManager) acDocManager->popResourceHandle();
  if (!created) {
    delete window;
    return nullptr;
  }
  window->ShowWindow(SW_HIDE);
  return window;
}

}  // namespace TakeoffWindows
