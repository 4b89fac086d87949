/*
 * Registers a transparent command, Sitework, in group "OV" on the host's init message and drops
 * that group on unload. The host's messages reach one function-local static app through
 * SiteworkEntryPoint, which passes them to the base class's acrxEntryPoint.
 */
#include "SiteworkApp.h"

#include <win/Module.h>

#include "cad/AcEd.h"

CSiteworkApp::CSiteworkApp() {
  // The address of SiteworkEntryPoint locates the module holding this code; that handle is given
  // when the command is added.
  m_hdllInstance = ktn::ModuleOfAddress(reinterpret_cast<const void*>(&SiteworkEntryPoint));
  m_bUnlocked = true;
  m_bMDIAware = true;
}

CSiteworkApp& CSiteworkApp::Instance() {
  static CSiteworkApp app;
  return app;
}

AcRx::AppRetCode CSiteworkApp::On_kInitAppMsg(void* pkt) {
  if (m_bUnlocked) acrxUnlockApplication(pkt);
  if (m_bMDIAware) acrxRegisterAppMDIAware(pkt);
  acedRegCmds()->addCommand(L"OV", L"Sitework", L"Sitework", ACRX_CMD::kTRANSPARENT, &CSiteworkApp::Sitework, nullptr,
                            -1, m_hdllInstance);
  return AcRx::kRetOK;
}

AcRx::AppRetCode CSiteworkApp::On_kUnloadAppMsg(void*) {
  // Removing the whole group takes away the command added at init.
  acedRegCmds()->removeGroup(L"OV");
  return AcRx::kRetOK;
}

void CSiteworkApp::Sitework() { acutPrintf(L"\nSitework loaded."); }

AcRx::AppRetCode SiteworkEntryPoint(AcRx::AppMsgCode msg, void* pkt) {
  return CSiteworkApp::Instance().acrxEntryPoint(msg, pkt);
}
