/*
 * Makes a new object for each CreateWindow call: index 0 is the blank child-dialog page, index 1
 * starts the preview program, and any other index gives null.
 */
#include "extensions/MySelfWindows.h"

#include "extensions/ExtensionWnd.h"
#include "frame/DlgMainPage1.h"

void CMySelfWindows::Release() { delete this; }
int CMySelfWindows::GetWindowCount() { return 2; }
void CMySelfWindows::OnSkinChanged(const wchar_t*) {}

IUIExtensionWindow* CMySelfWindows::CreateWindow(int index) {
  switch (index) {
    case 0:
      return new CExtensionWnd(new CDlgMainPage1, CDlgMainPage1::IDD, L"空白页面", L"图标\\ico_AdvTools.png");
    case 1:
      return new CExtensionWnd(L"新版特性", L"图标\\ico_Examine.png", kPreviewProgram);
  }
  return nullptr;
}
