// Menuhost as a host application: its entry point, its load and unload handling and its command
// table (KTNMenu_Show and KTNMenu_Tools under the shared group "OV").
#pragma once

#include <win/Platform.h>

#include "cad/AcRxArxApp.h"

class CCommandTable;

class AFX_EXT_CLASS CMenuhostApp : public AcRxArxApp {
 public:
  CMenuhostApp();
  AcRx::AppRetCode On_kInitAppMsg(void* pkt) override;
  AcRx::AppRetCode On_kUnloadAppMsg(void* pkt) override;

  static CMenuhostApp& Instance();
  static const CCommandTable& Commands();
};

// Handed every message of the host by the application module's acrxEntryPoint.
extern "C" AFX_EXT_CLASS AcRx::AppRetCode MenuhostEntryPoint(AcRx::AppMsgCode msg, void* pkt);
