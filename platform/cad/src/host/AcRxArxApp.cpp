/*
 * Passes each application message from the module's entry point to its matching handler, together
 * with the packet. Messages without a case are answered with kRetOK.
 */
#include "cad/AcRxArxApp.h"

// The handler's result goes back to the loader. AcRxDynamicLinker::loadModule unloads the module
// again when its kInitAppMsg answer is not kRetOK.
AcRx::AppRetCode AcRxDbxApp::acrxEntryPoint(AcRx::AppMsgCode msg, void* pkt) {
  switch (msg) {
    case AcRx::kInitAppMsg:
      return On_kInitAppMsg(pkt);
    case AcRx::kUnloadAppMsg:
      return On_kUnloadAppMsg(pkt);
    case AcRx::kLoadDwgMsg:
      return On_kLoadDwgMsg(pkt);
    case AcRx::kUnloadDwgMsg:
      return On_kUnloadDwgMsg(pkt);
    case AcRx::kInvkSubrMsg:
      return On_kInvkSubrMsg(pkt);
    case AcRx::kCfgMsg:
      return On_kCfgMsg(pkt);
    case AcRx::kEndMsg:
      return On_kEndMsg(pkt);
    case AcRx::kQuitMsg:
      return On_kQuitMsg(pkt);
    case AcRx::kSaveMsg:
      return On_kSaveMsg(pkt);
    case AcRx::kDependencyMsg:
      return On_kDependencyMsg(pkt);
    case AcRx::kNoDependencyMsg:
      return On_kNoDependencyMsg(pkt);
    case AcRx::kOleUnloadAppMsg:
      return On_kOleUnloadAppMsg(pkt);
    case AcRx::kPreQuitMsg:
      return On_kPreQuitMsg(pkt);
    case AcRx::kInitDialogMsg:
      return On_kInitDialogMsg(pkt);
    case AcRx::kEndDialogMsg:
      return On_kEndDialogMsg(pkt);
    case AcRx::kSuspendMsg:
      return On_kSuspendMsg(pkt);
    default:
      return AcRx::kRetOK;
  }
}
