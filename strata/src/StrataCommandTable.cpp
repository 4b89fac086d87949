/*
 * Builds, once, the table binding each command name to its StrataCommands handler and the host
 * flags it runs under, and hands that single table to the application. Each row pairs a global
 * name, a flag set and a handler. The table is tied to the library's own resource handle.
 */
#include "StrataCommandTable.h"

#include "StrataCommands.h"
#include "StrataResources.h"

namespace {

// Commands that change the drawing or the selection never run inside another command: the other
// command's open objects and prompts stay its own. Only the banner may.
const int kCmd = ACRX_CMD::kMODAL;
// With the pick-set flag a command can take objects already selected before it started.
const int kPickFirst = ACRX_CMD::kMODAL | ACRX_CMD::kUSEPICKSET;
// Works only while a layout is active.
const int kLayoutCmd = ACRX_CMD::kMODAL | ACRX_CMD::kNOTILEMODE;
// A transparent command can run inside another command.
const int kBanner = ACRX_CMD::kTRANSPARENT;

// Fills only the name, flags and handler; any other descriptor fields keep their default values.
CCommandDescriptor Command(LPCTSTR name, int flags, AcRxFunctionPtr handler) {
  CCommandDescriptor command;
  command.globalName = name;
  command.flags = flags;
  command.handler = handler;
  return command;
}

CCommandTable Build() {
  using namespace StrataCommands;
  const CCommandDescriptor rows[] = {
      Command(L"KTN_OVFC", kCmd, &OneKeyLayering),
      Command(L"KTN_HBTC", kCmd, &MergeLayers),
      Command(L"KTN_XCHZ", kCmd, &LayersToBack),
      Command(L"KTN_XCQZ", kCmd, &LayersToFront),
      Command(L"KTN_TCHZ", kCmd, &HatchesToBack),
      Command(L"KTN_TCQZ", kCmd, &HatchesToFront),
      Command(L"KTN_SKQJ", kLayoutCmd, &UnlockAllViewports),
      Command(L"KTN_SKQS", kLayoutCmd, &LockAllViewports),
      Command(L"KTN_SKSD", kLayoutCmd, &LockPickedViewports),
      Command(L"KTN_SKJS", kLayoutCmd, &UnlockPickedViewports),
      Command(L"KTN_TYHF", kCmd, &ShowAll),
      Command(L"KTN_TYYC", kCmd, &HidePicked),
      Command(L"KTN_TCPP", kCmd, &MatchLayer),
      Command(L"KTN_TYZC", kCmd, &MakeLayerCurrent),
      Command(L"KTN_TYGC", kPickFirst, &MoveLayersToCurrent),
      Command(L"KTN_TYSC", kPickFirst, &PickedToByLayer),
      Command(L"KTN_HSTC", kPickFirst, &GreyAndLockPicked),
      Command(L"KTN_SGQB", kCmd, &RestoreAllLayers),
      Command(L"KTN_QJTC", kCmd, &UnlockAllLayers),
      Command(L"KTN_QDTC", kCmd, &FreezeAllLayers),
      Command(L"KTN_GLS", kPickFirst, &IsolateByLocking),
      Command(L"KTN_GLD", kPickFirst, &IsolateByFreezing),
      Command(L"KTN_SDTC", kPickFirst, &LockPickedLayers),
      Command(L"KTN_DJTC", kCmd, &FreezePickedLayers),
      Command(L"KTN_TCTY", kCmd, &SelectByLayer),
      Command(L"KTN_GBTC", kCmd, &TurnOffPickedLayers),
      Command(L"KTN_GLTC", kCmd, &IsolateByTurningOff),
      Command(L"KTN_QKTC", kCmd, &AllLayersOn),
      Command(L"Strata", kBanner, &Strata),
  };
  CCommandTable table(StrataResources::Handle());
  // Rows are added in the order listed above.
  for (const CCommandDescriptor& row : rows) table.Add(row);
  return table;
}

}  // namespace

namespace StrataCommandTable {

const CCommandTable& Get() {
  // A function-local static is built on the first call; every later call returns the same table
  // without building it again.
  static const CCommandTable table = Build();
  return table;
}

}  // namespace StrataCommandTable
