// The layer tools as a host application: its entry point, its load and unload handling and its
// command table.
#pragma once

#include <win/Platform.h>
#include <ui/ExtensionModule.h>

#include "cad/AcRxArxApp.h"

class CCommandTable;

class AFX_EXT_CLASS CStrataApp : public AcRxArxApp {
 public:
  CStrataApp();
  AcRx::AppRetCode On_kInitAppMsg(void* pkt) override;
  AcRx::AppRetCode On_kUnloadAppMsg(void* pkt) override;

  static CStrataApp& Instance();

  // The command table (StrataCommandTable): registered at load, in table order under the group
  // "OV", removed at unload.
  static const CCommandTable& Commands();
};

// Handed every message of the host by the application module's acrxEntryPoint.
extern "C" AFX_EXT_CLASS AcRx::AppRetCode StrataEntryPoint(AcRx::AppMsgCode msg, void* pkt);

// The library as an extension module of the framework, initialised when the loader attaches it.
extern AFX_EXT_CLASS AFX_EXTENSION_MODULE StrataDLL;
