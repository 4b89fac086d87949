#include "SampleSettingsEditor.h"

#include "LineFilterInfoDlg.h"
#include "PointCombineInfoDlg.h"
#include "QuantitySettingManager.h"
#include "TakeoffApp.h"
#include "cad/AcRxDynamicLinker.h"

namespace SampleSettingsEditor {
namespace {
Editor g_editor = nullptr;
}  // namespace

void Install(Editor editor) { g_editor = editor; }

bool Run(Kind kind) {
  if (g_editor) {
    CAcModuleResourceOverride resources(TakeoffDLL.hModule);
    return g_editor(kind);
  }
  // The dialogs write the rules into the product ini file; the caller reads them again on OK.
  CQuantitySettingManager manager;
  return kind == kPointCombine ? CPointCombineInfoDlg::Edit(manager) : CLineFilterInfoDlg::Edit(manager);
}

}  // namespace SampleSettingsEditor
