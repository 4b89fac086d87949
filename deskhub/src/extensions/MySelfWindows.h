#pragma once

#include <IUIExtension.h>

#include "DeskhubApi.h"

// The client's built-in pages: the blank page (CDlgMainPage1) and the new-features item that
// starts the preview program.
class DESKHUB_API CMySelfWindows : public IUIExtension {
 public:
  void Release() override;
  int GetWindowCount() override;
  void OnSkinChanged(const wchar_t* skinName) override;
  IUIExtensionWindow* CreateWindow(int index) override;

  static constexpr const wchar_t* kPreviewProgram = L"Glance.exe";
};
