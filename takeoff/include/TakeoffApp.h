// The take-off as a host application: its entry point, its load and unload handling and its
// command table.
#pragma once

#include <win/Platform.h>
#include <ui/ExtensionModule.h>

#include "cad/AcRxArxApp.h"

class CCommandTable;
class CQuantityDocManagerReactor;

class AFX_EXT_CLASS CTakeoffApp : public AcRxArxApp {
 public:
  CTakeoffApp();
  AcRx::AppRetCode On_kInitAppMsg(void* pkt) override;
  AcRx::AppRetCode On_kUnloadAppMsg(void* pkt) override;

  static CTakeoffApp& Instance();

  // The command table (TakeoffCommandTable): what the application registers at load, in table
  // order under the group "OV", and removes at unload.
  static const CCommandTable& Commands();

  // The module's document reactor; null while the application is not loaded.
  static CQuantityDocManagerReactor* DocReactor();

 private:
  void RegisterCommands();
  void RemoveCommands();
};

// Handed every message of the host by the application module's acrxEntryPoint.
extern "C" AFX_EXT_CLASS AcRx::AppRetCode TakeoffEntryPoint(AcRx::AppMsgCode msg, void* pkt);

// The library as an extension module of the framework, initialised when the loader attaches it.
extern AFX_EXT_CLASS AFX_EXTENSION_MODULE TakeoffDLL;
