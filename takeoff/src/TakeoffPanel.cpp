/*
 * Holds the installed panel; while none is installed, Get returns a recorder panel built on first
 * use, so callers never get null.
 */
#include "TakeoffPanel.h"

#include "TermRecorderPanel.h"

namespace TakeoffPanel {
namespace {
ITakeoffPanel* g_installed = nullptr;
}  // namespace

CTermRecorderPanel& Recorder() {
  static CTermRecorderPanel recorder;
  return recorder;
}

ITakeoffPanel* Get() { return g_installed ? g_installed : &Recorder(); }
bool Exists() { return g_installed != nullptr; }
void Install(ITakeoffPanel* pPanel) { g_installed = pPanel; }

}  // namespace TakeoffPanel
