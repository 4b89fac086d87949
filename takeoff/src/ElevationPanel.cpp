/*
 * Holds the installed elevation panel; Get falls back to the shared recorder while none is
 * installed.
 */
#include "ElevationPanel.h"

#include "ElevationRecorderPanel.h"

namespace {
IElevationPanel* g_installed = nullptr;
}  // namespace

namespace ElevationPanel {

IElevationPanel* Get() { return g_installed ? g_installed : &Recorder(); }

void Install(IElevationPanel* pPanel) { g_installed = pPanel; }

}  // namespace ElevationPanel
