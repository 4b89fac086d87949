/*
 * Registers the commands Drafting and TestXL in group OV when the host sends the init message, and
 * removes the group on unload. Both steps go through one application object, built on first use
 * and shared by every entry-point call.
 */
#include "DraftingApp.h"

#include <win/Module.h>

#include "DownloadTest.h"
#include "cad/AcEd.h"

// The module handle is taken from the entry point's address, so the commands are registered under
// the library that holds this code.
CDraftingApp::CDraftingApp() {
  m_hdllInstance = ktn::ModuleOfAddress(reinterpret_cast<const void*>(&DraftingEntryPoint));
  m_bUnlocked = true;
  m_bMDIAware = true;
}

CDraftingApp& CDraftingApp::Instance() {
  static CDraftingApp app;
  return app;
}

AcRx::AppRetCode CDraftingApp::On_kInitAppMsg(void* pkt) {
  if (m_bUnlocked) acrxUnlockApplication(pkt);
  if (m_bMDIAware) acrxRegisterAppMDIAware(pkt);
  acedRegCmds()->addCommand(L"OV", L"Drafting", L"Drafting", ACRX_CMD::kTRANSPARENT, &CDraftingApp::Drafting, nullptr,
                            -1, m_hdllInstance);
  acedRegCmds()->addCommand(L"OV", L"TestXL", L"TestXL", ACRX_CMD::kTRANSPARENT, &CDraftingApp::TestXL, nullptr, -1,
                            m_hdllInstance);
  return AcRx::kRetOK;
}

// Removing the group drops both commands in one call.
AcRx::AppRetCode CDraftingApp::On_kUnloadAppMsg(void*) {
  acedRegCmds()->removeGroup(L"OV");
  return AcRx::kRetOK;
}

void CDraftingApp::Drafting() { acutPrintf(L"\nDrafting loaded."); }

void CDraftingApp::TestXL() {
  CDownloadTest test;
  test.Run();
}

AcRx::AppRetCode DraftingEntryPoint(AcRx::AppMsgCode msg, void* pkt) {
  return CDraftingApp::Instance().acrxEntryPoint(msg, pkt);
}
