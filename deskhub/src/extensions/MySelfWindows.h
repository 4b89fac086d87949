#pragma once

#include <IUIExtension.h>

// The client's built-in pages: an empty page and the new-features item that
// starts the preview program.
class CMySelfWindows : public IUIExtension {
 public:
  void Release() override;
  int GetWindowCount() override;
  void OnSkinChanged(const wchar_t* skinName) override;
  IUIExtensionWindow* CreateWindow(int index) override;

  static constexpr const wchar_t* kPreviewProgram = L"Glance.exe";
};
