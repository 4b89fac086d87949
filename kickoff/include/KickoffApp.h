#pragma once
// The start-up loader's application object: on load it registers KTN_Autoload and attaches its
// editor and document-manager reactors; on unload it removes them again.
#include <win/Platform.h>

#include "KickoffApi.h"

#include "cad/AcRxArxApp.h"

class CLoadEditorReactor;
class CLoadDocManagerReactor;

class KICKOFF_API CKickoffApp : public AcRxArxApp {
 public:
  CKickoffApp();
  static CKickoffApp& Instance();
  AcRx::AppRetCode On_kInitAppMsg(void* pkt) override;
  AcRx::AppRetCode On_kUnloadAppMsg(void* pkt) override;

  // The command KTN_Autoload: the load sequence on demand.
  static void KTN_Autoload();

 private:
  CLoadEditorReactor* m_editorReactor = nullptr;
  CLoadDocManagerReactor* m_docReactor = nullptr;
};

KICKOFF_API AcRx::AppRetCode KickoffEntryPoint(AcRx::AppMsgCode msg, void* pkt);
