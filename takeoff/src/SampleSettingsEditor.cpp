#include "SampleSettingsEditor.h"

#include "TakeoffApp.h"
#include "cad/AcRxDynamicLinker.h"

namespace SampleSettingsEditor {
namespace {
Editor g_editor = nullptr;
}  // namespace

void Install(Editor editor) { g_editor = editor; }

bool Run(Kind kind) {
  if (!g_editor) return false;
  CAcModuleResourceOverride resources(TakeoffDLL.hModule);
  return g_editor(kind);
}

}  // namespace SampleSettingsEditor
