// The editor's raw input (acedGrRead, acedUsrBrk) and the status bar's progress meter.
#include "cad/AcEd.h"
#include "cad/CadHost.h"
#include "cad/CadHostWindows.h"

#include <ui/FrameWnd.h>

int acedGrRead(int track, int* type, resbuf* result) {
  return CadHost::instance().inputReader().read(track, type, result);
}

int acedUsrBrk() { return CadHost::instance().inputReader().userBreak() ? 1 : 0; }

int acedSetStatusBarProgressMeter(const ACHAR* label, int minPos, int maxPos) {
  return CadHost::instance().progressMeter().start(label ? label : L"", minPos, maxPos) ? 0 : -1;
}

int acedSetStatusBarProgressMeterPos(int pos) { return CadHost::instance().progressMeter().setPosition(pos) ? 0 : -1; }

// The status bar shows the host's own texts again: no meter, and no message an application put
// in the frame's message pane.
void acedRestoreStatusBar() {
  CadHost::instance().progressMeter().restore();
  CadHostWindows::clearMessage();
}
