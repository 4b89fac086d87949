#include "KickoffApp.h"

#include <win/Module.h>

#include "AutoloadSequence.h"
#include "LoadDocManagerReactor.h"
#include "LoadEditorReactor.h"
#include "cad/AcEd.h"

CKickoffApp::CKickoffApp() {
  m_hdllInstance = ktn::ModuleOfAddress(reinterpret_cast<const void*>(&KickoffEntryPoint));
  m_bUnlocked = true;
  m_bMDIAware = true;
}

CKickoffApp& CKickoffApp::Instance() {
  static CKickoffApp app;
  return app;
}

AcRx::AppRetCode CKickoffApp::On_kInitAppMsg(void* pkt) {
  if (m_bUnlocked) acrxUnlockApplication(pkt);
  if (m_bMDIAware) acrxRegisterAppMDIAware(pkt);
  // A modal command: it never starts inside another command, so the commands it hands to the
  // command line run after it and never cancel one that is running.
  acedRegCmds()->addCommand(L"OV", L"KTN_Autoload", L"KTN_Autoload", ACRX_CMD::kMODAL, &CKickoffApp::KTN_Autoload,
                            nullptr, -1, m_hdllInstance);
  CAutoloadSequence::Instance().Reset();
  m_editorReactor = new CLoadEditorReactor(true);
  m_docReactor = new CLoadDocManagerReactor(true);
  return AcRx::kRetOK;
}

AcRx::AppRetCode CKickoffApp::On_kUnloadAppMsg(void*) {
  acedRegCmds()->removeGroup(L"OV");
  delete m_editorReactor;
  delete m_docReactor;
  m_editorReactor = nullptr;
  m_docReactor = nullptr;
  return AcRx::kRetOK;
}

void CKickoffApp::KTN_Autoload() { CAutoloadSequence::Instance().DoAutoload(); }

AcRx::AppRetCode KickoffEntryPoint(AcRx::AppMsgCode msg, void* pkt) {
  return CKickoffApp::Instance().acrxEntryPoint(msg, pkt);
}
