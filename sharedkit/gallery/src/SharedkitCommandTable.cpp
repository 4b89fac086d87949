/*
 * Builds the list of host commands that the app registers. Each row pairs a global name and flags
 * with a handler from SharedkitCommands. Get builds the table on its first call as a
 * function-local static and returns that same table on every later call.
 */
#include "SharedkitCommandTable.h"

#include <win/Module.h>

#include "SharedkitCommands.h"

namespace {

// Commands that only print or open a page may run inside another command; those that change the
// drawing or open a modal window may not.
const int kTransparent = ACRX_CMD::kTRANSPARENT;
const int kModal = ACRX_CMD::kMODAL;

// Descriptor fields that are not set here keep their defaults.
CCommandDescriptor Command(LPCTSTR name, int flags, AcRxFunctionPtr handler) {
  CCommandDescriptor command;
  command.globalName = name;
  command.flags = flags;
  command.handler = handler;
  return command;
}

CCommandTable Build() {
  using namespace SharedkitCommands;
  // Rows are added to the table in this order.
  const CCommandDescriptor rows[] = {
      Command(L"KTN_DT", kModal, &ExportGallery),
      Command(L"KTN_TZTK", kModal, &RescaleBlocks),
      Command(L"KTN_BZ", kTransparent, &OpenWebSite),
      Command(L"KTN_SJ", kModal, &CheckUpdate),
      Command(L"KTN_YLB", kModal, &PlantSchedule),
      Command(L"KTN_SZB", kTransparent, &MunicipalNotice),
      Command(L"KTN_AZB", kTransparent, &InstallationNotice),
      Command(L"KTN_ZSB", kTransparent, &DecorationNotice),
      Command(L"KTN_JGB", kTransparent, &StructureNotice),
      Command(L"KTN_JZB", kTransparent, &ArchitectureNotice),
      Command(L"KTN_BG", kModal, &DrawTable),
      Command(L"KTN_YL", kModal, &LandscapeGallery),
      Command(L"KTN_SZ", kModal, &MunicipalGallery),
      Command(L"KTN_AZ", kModal, &InstallationGallery),
      Command(L"KTN_ZS", kModal, &DecorationGallery),
      Command(L"KTN_JG", kModal, &StructureGallery),
      Command(L"KTN_JZ", kModal, &ArchitectureGallery),
  };
  // Ties the table to the module that contains Build, so the handlers are registered as belonging
  // to this library.
  CCommandTable table(ktn::ModuleOfAddress(reinterpret_cast<const void*>(&Build)));
  for (const CCommandDescriptor& row : rows) table.Add(row);
  return table;
}

}  // namespace

namespace SharedkitCommandTable {

const CCommandTable& Get() {
  static const CCommandTable table = Build();
  return table;
}

}  // namespace SharedkitCommandTable
