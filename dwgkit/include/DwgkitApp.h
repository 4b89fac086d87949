// The library as a host application: its entry point, its load and unload handling and its
// two commands, "ADSTest" and "Dwgkit".
#pragma once

#include <win/Platform.h>
#include <ui/ExtensionModule.h>

#include "cad/AcRxArxApp.h"

class AFX_EXT_CLASS CDwgkitApp : public AcRxArxApp {
 public:
  CDwgkitApp();
  AcRx::AppRetCode On_kInitAppMsg(void* pkt) override;
  AcRx::AppRetCode On_kUnloadAppMsg(void* pkt) override;
  AcRx::AppRetCode On_kInvkSubrMsg(void* pkt) override;

  static CDwgkitApp& Instance();
  // The command table: group "OV", global name equal to local name, transparent.
  struct CommandEntry {
    const ACHAR* name;
    AcRxFunctionPtr func;
  };
  static const CommandEntry* Commands(int& count);
  static void ADSTest();
  static void Dwgkit();
};

// Handed every message of the host by the application module's acrxEntryPoint.
extern "C" AFX_EXT_CLASS AcRx::AppRetCode DwgkitEntryPoint(AcRx::AppMsgCode msg, void* pkt);

// The library as an extension module of the framework, initialised when the loader attaches it.
extern AFX_EXT_CLASS AFX_EXTENSION_MODULE DwgkitDLL;
