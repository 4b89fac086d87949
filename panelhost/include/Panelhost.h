// The panel library's extension object of the client's page contract: one
// page per specialty of the specialty list the client loaded.
#pragma once

#include <win/Platform.h>

#include <IUIExtension.h>

class AFX_EXT_CLASS CPanelhost : public IUIExtension {
 public:
  CPanelhost() = default;
  virtual ~CPanelhost() = default;

  void Release() override;
  int GetWindowCount() override;
  void OnSkinChanged(const wchar_t* skinName) override;
  IUIExtensionWindow* CreateWindow(int index) override;
};

// The library's exports, by undecorated name.
extern "C" {
KTN_API IUIExtension* CreateUIExtensionInterface();
KTN_API int GetInterfaceVersion();
}
