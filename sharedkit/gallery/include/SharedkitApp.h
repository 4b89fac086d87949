// The shared application as a host application: its entry point, its load and unload work and
// its command table (SharedkitCommandTable).
#pragma once

#include <ui/ExtensionModule.h>

#include <win/Platform.h>

#include "cad/AcRxArxApp.h"

class CCommandTable;

class AFX_EXT_CLASS CSharedkitApp : public AcRxArxApp {
 public:
  CSharedkitApp();
  // Registers the commands and starts the update thread.
  AcRx::AppRetCode On_kInitAppMsg(void* pkt) override;
  // Stops the update thread and the gallery's download threads, destroys the
  // question-and-answer window when it was made, and removes the commands.
  AcRx::AppRetCode On_kUnloadAppMsg(void* pkt) override;

  static CSharedkitApp& Instance();
  static const CCommandTable& Commands();
};

// The gallery library as an extension module of the framework: set up when the loader attaches
// it, ended when it detaches it; its resources are found through the framework's resource chain.
extern AFX_EXT_CLASS AFX_EXTENSION_MODULE SharedkitGalleryDLL;

// Handed every message of the host by Sharedkit.arx's acrxEntryPoint.
extern "C" AFX_EXT_CLASS AcRx::AppRetCode SharedkitEntryPoint(AcRx::AppMsgCode msg, void* pkt);
