/*
 * Bodies of the Menuhost commands. The first KTNMenu_Show loads the top-bar catalogue, creates the
 * bar, loads the specialty and pack catalogues, installs the pack of every button with a specialty
 * and then shows the bar; later calls only show it. KTNMenu_Tools brings back a removed tools
 * button and opens its side tool bar. ShowTopToolbar creates the bar when needed, rebuilds its
 * buttons, shows it and docks it.
 */
#include "MenuhostCommands.h"

#include <ui/Afxwin.h>
#include <ui/FrameWnd.h>

#include "CatalogResult.h"
#include "CatalogUtils.h"
#include "KitPackCfgData.h"
#include "KitPackManager.h"
#include "SideToolbarManager.h"
#include "SpecialtyInfoData.h"
#include "TopDialogBarEx.h"
#include "TopToolbarData.h"
#include "cad/AcEd.h"

namespace {

// Set only at the end of a full first run: any earlier return leaves it false, so the next
// KTNMenu_Show repeats every step.
bool g_firstRunDone = false;
const wchar_t* const kToolsButton = L"工具";

void ShowIfAny(const TCHAR* text) {
  if (text && text[0]) AfxMessageBox(text, MB_OK);
}

}  // namespace

namespace MenuhostCommands {

bool IsFirstRunDone() { return g_firstRunDone; }
void Reset() { g_firstRunDone = false; }

int ShowTopToolbar() {
  CTopDialogBarEx* bar = CTopDialogBarEx::GetSingletonPtr();
  // The bar is created only when it does not exist yet; a failed creation returns 0 without
  // showing anything.
  if (!bar->IsCreated() && !bar->CreateTopBar()) return 0;
  bar->GetInner().RecalcBar();
  CFrameWnd* frame = acedGetAcadFrame();
  if (!bar->IsWindowVisible()) bar->ShowWindow(SW_SHOW);
  if (frame) {
    // Docking and relaying out the frame come after showing, so the frame places the visible bar.
    frame->DockControlBar(bar);
    frame->RecalcLayout();
  }
  return 1;
}

void KTNMenu_Show() {
  if (g_firstRunDone) {
    ShowTopToolbar();
    return;
  }
  TCHAR error[CCatalogResult::kErrorTextSize] = L"";
  // The top-bar catalogue must load before the bar is made, because the bar's buttons come from
  // it.
  if (!CTopToolbarData::GetSingleton().LoadFromFile(CatalogUtils::GetTopToolbarFileName(), error)) {
    ShowIfAny(error);
    return;
  }
  CTopDialogBarEx* bar = CTopDialogBarEx::GetSingletonPtr();
  if (!bar->IsCreated() && !bar->CreateTopBar()) {
    // Without its bar the suite shows nothing: the packs wait for a run that has one.
    AfxMessageBox(L"创建顶部工具条失败！", MB_OK);
    return;
  }
  if (!CSpecialtyInfoData::GetSingleton().LoadFromFile(CatalogUtils::GetSpecialtyInfoFileName(), error) ||
      !CKitPackCfgData::GetSingleton().LoadFromFile(CatalogUtils::GetKitPackCfgFileName(), error)) {
    ShowIfAny(error);
    return;
  }
  CString failures;
  CTopToolbarData& data = CTopToolbarData::GetSingleton();
  // An installation can add buttons: the count is read again before every pass.
  for (int i = 0; i < data.GetButtonNodeCount(); ++i) {
    CString strSpec, strName;
    // Buttons without a specialty have no kit pack to install and are passed over.
    if (!data.GetButtonSpecName(i, strSpec) || strSpec.IsEmpty()) continue;
    if (!data.GetButtonName(i, strName)) continue;
    TCHAR text[CCatalogResult::kErrorTextSize] = L"";
    CKitPackManager manager(strSpec);
    // Each button gets its own manager, so each specialty's catalogue is fetched again. A failure
    // adds one line and does not stop the loop.
    if (manager.Load(text) && manager.InstallKitPack(strName, text)) continue;
    CString line = text;
    if (line.IsEmpty()) line.Format(L"安装工具 %s 失败。", strName.GetString());
    if (!failures.IsEmpty()) failures += L"\n";
    failures += line;
  }
  if (!failures.IsEmpty()) AfxMessageBox(failures, MB_OK);
  ShowTopToolbar();
  g_firstRunDone = true;
}

void KTNMenu_Tools() {
  CTopToolbarData& data = CTopToolbarData::GetSingleton();
  // When the tools button has not been removed the command does nothing, not even show the bar.
  if (!data.IsRemoved(kToolsButton)) return;
  TCHAR error[CCatalogResult::kErrorTextSize] = L"";
  // A failed restore is printed, yet the bar and side tool bar are still shown.
  if (!data.RestoreButtonNode(kToolsButton, error) && error[0]) acutPrintf(L"\n%s", error);
  ShowTopToolbar();
  ShowButtonSideToolbar(kToolsButton);
}

int ShowButtonSideToolbar(LPCTSTR lpszButtonName) {
  CTopToolbarData& data = CTopToolbarData::GetSingleton();
  int nIndex = -1;
  bool bShow = false;
  // Returns 1 only when the side tool bar was shown; 0 for an unknown button, a button without a
  // side tool bar, or a failure (its text shown in a message box).
  if (!data.GetButtonIndex(lpszButtonName, nIndex)) return 0;
  if (!data.GetButtonShowSideToolbar(nIndex, bShow) || !bShow) return 0;
  TCHAR error[CCatalogResult::kErrorTextSize] = L"";
  CSideToolbarManager manager;
  if (manager.LoadToolbarData(nIndex, error) && manager.BuildToolbar(error)) return 1;
  ShowIfAny(error);
  return 0;
}

}  // namespace MenuhostCommands
