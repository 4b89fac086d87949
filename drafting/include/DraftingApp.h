#pragma once
#include <win/Platform.h>

// The drafting application: its banner command Drafting and TestXL, in the group "OV".
#include "DraftingApi.h"
#include "cad/AcRxArxApp.h"

class DRAFTING_API CDraftingApp : public AcRxArxApp {
 public:
  CDraftingApp();
  static CDraftingApp& Instance();
  AcRx::AppRetCode On_kInitAppMsg(void* pkt) override;
  AcRx::AppRetCode On_kUnloadAppMsg(void* pkt) override;

  static void Drafting();
  static void TestXL();
};

DRAFTING_API AcRx::AppRetCode DraftingEntryPoint(AcRx::AppMsgCode msg, void* pkt);
