#pragma once
#include <win/Platform.h>

// The sitework application: its banner command Sitework, in the group "OV".
#include "SiteworkApi.h"
#include "cad/AcRxArxApp.h"

class SITEWORK_API CSiteworkApp : public AcRxArxApp {
 public:
  CSiteworkApp();
  static CSiteworkApp& Instance();
  AcRx::AppRetCode On_kInitAppMsg(void* pkt) override;
  AcRx::AppRetCode On_kUnloadAppMsg(void* pkt) override;

  static void Sitework();
};

SITEWORK_API AcRx::AppRetCode SiteworkEntryPoint(AcRx::AppMsgCode msg, void* pkt);
