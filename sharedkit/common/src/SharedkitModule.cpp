#include "SharedkitModule.h"

#include "AskBarDlg.h"
#include "ModifyValueDlg.h"
#include "UpdateDlg.h"

#include <ui/Afxwin.h>
#include <ui/BitmapFile.h>
#include <ui/Resources.h>

#include <win/Module.h>

#include <cstdint>
#include <vector>

namespace {

// The skin of the question window's notifier: a pale blue card with a
// darker title band and a one-pixel frame, as a 24-bit bitmap file.
std::vector<unsigned char> NotifierSkin() {
  const int width = 220, height = 110;
  return ktn::ui::BitmapFileBytes(width, height, [](int x, int y) {
    COLORREF c = RGB(232, 242, 255);
    if (y < 32) c = RGB(70, 120, 200);
    if (x == 0 || y == 0 || x == width - 1 || y == height - 1) c = RGB(40, 70, 140);
    return c;
  });
}

const std::vector<unsigned char>& Skin() {
  static const std::vector<unsigned char> skin = NotifierSkin();
  return skin;
}

const ktn::ui::ModuleResources& Table() {
  static const ktn::ui::ModuleResources table{
      {{CModifyValueDlg::IDD,
        DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU,
        0,
        0,
        0,
        150,
        73,
        L"变量值修改",
        L"宋体",
        9,
        {{L"Static", L"变量名:", -1, WS_VISIBLE, 0, 7, 10, 30, 8},
         {L"Static", L"", CModifyValueDlg::IDC_NAME, WS_VISIBLE, 0, 40, 10, 103, 8},
         {L"Static", L"变量值:", -1, WS_VISIBLE, 0, 7, 27, 30, 8},
         {L"Edit", L"", CModifyValueDlg::IDC_VALUE, WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0, 40, 25,
          103, 13},
         {L"Static", L"", CModifyValueDlg::IDC_TIP_ANCHOR, WS_VISIBLE, 0, 40, 40, 103, 8},
         {L"Button", L"确定", IDOK, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 38, 52, 50, 14},
         {L"Button", L"取消", IDCANCEL, WS_VISIBLE | WS_TABSTOP, 0, 93, 52, 50, 14}}},
       {CUpdateDlg::IDD,
        WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
        0,
        0,
        0,
        320,
        75,
        L"智能升级正在进行...",
        L"宋体",
        9,
        {{L"Static", L"版本信息", CUpdateDlg::IDC_VERSION, WS_VISIBLE, 0, 7, 7, 306, 8},
         {L"Static", L"组件信息", CUpdateDlg::IDC_STATUS, WS_VISIBLE, 0, 7, 21, 306, 8},
         {L"Static", L"当前进度:", -1, WS_VISIBLE, 0, 7, 37, 40, 8},
         {L"msctls_progress32", L"", CUpdateDlg::IDC_PROGRESS, WS_VISIBLE | WS_BORDER, 0, 50, 35, 263, 12},
         {L"Button", L"停止升级", IDCANCEL, WS_VISIBLE | WS_TABSTOP, 0, 263, 54, 50, 14}}},
       CAskBarDlg::Template()},
      {},
      {{CAskBarHtmlView::IDB_NOTIFIER_SKIN, Skin().data(), Skin().size()}},
      {},
      {}};
  return table;
}

struct Registration {
  Registration() { ktn::ui::RegisterModuleResources(SharedkitModule::Handle(), &Table()); }
  ~Registration() {
    // A window left behind would outlive the code that handles its messages.
    CAskBarDlg::DestroyAskBarDlg();
    ktn::ui::UnregisterModuleResources(SharedkitModule::Handle());
  }
} g_registration;

}  // namespace

namespace SharedkitModule {

HINSTANCE Handle() {
  static HINSTANCE h = ktn::ModuleOfAddress(reinterpret_cast<const void*>(&Handle));
  return h;
}

}  // namespace SharedkitModule
