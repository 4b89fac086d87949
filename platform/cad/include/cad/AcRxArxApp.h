/*
 * Base classes for a host application object. A subclass overrides the handlers for the messages
 * it cares about, and acrxEntryPoint hands each message from the host to its handler. A handler
 * left alone returns kRetOK, so a message the application ignores still counts as success.
 * AcRxArxApp adds nothing but a default constructor.
 */
#pragma once
// The base of a host application object: one handler per message of the host, called by the
// application's acrxEntryPoint.
#include "CadApi.h"
#include "AcRxDynamicLinker.h"

class KTN_CAD_API AcRxDbxApp {
 public:
  AcRxDbxApp() = default;
  virtual ~AcRxDbxApp() = default;
  // Each handler gets the message's packet as passed to acrxEntryPoint. Unless overridden, it
  // ignores the packet.
  virtual AcRx::AppRetCode On_kInitAppMsg(void* pkt) { return AcRx::kRetOK; }
  virtual AcRx::AppRetCode On_kUnloadAppMsg(void* pkt) { return AcRx::kRetOK; }
  virtual AcRx::AppRetCode On_kLoadDwgMsg(void* pkt) { return AcRx::kRetOK; }
  virtual AcRx::AppRetCode On_kUnloadDwgMsg(void* pkt) { return AcRx::kRetOK; }
  virtual AcRx::AppRetCode On_kInvkSubrMsg(void* pkt) { return AcRx::kRetOK; }
  virtual AcRx::AppRetCode On_kCfgMsg(void* pkt) { return AcRx::kRetOK; }
  virtual AcRx::AppRetCode On_kEndMsg(void* pkt) { return AcRx::kRetOK; }
  virtual AcRx::AppRetCode On_kQuitMsg(void* pkt) { return AcRx::kRetOK; }
  virtual AcRx::AppRetCode On_kSaveMsg(void* pkt) { return AcRx::kRetOK; }
  virtual AcRx::AppRetCode On_kDependencyMsg(void* pkt) { return AcRx::kRetOK; }
  virtual AcRx::AppRetCode On_kNoDependencyMsg(void* pkt) { return AcRx::kRetOK; }
  virtual AcRx::AppRetCode On_kOleUnloadAppMsg(void* pkt) { return AcRx::kRetOK; }
  virtual AcRx::AppRetCode On_kPreQuitMsg(void* pkt) { return AcRx::kRetOK; }
  virtual AcRx::AppRetCode On_kInitDialogMsg(void* pkt) { return AcRx::kRetOK; }
  virtual AcRx::AppRetCode On_kEndDialogMsg(void* pkt) { return AcRx::kRetOK; }
  virtual AcRx::AppRetCode On_kSuspendMsg(void* pkt) { return AcRx::kRetOK; }
  // Hands a message to its handler.
  AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode msg, void* pkt);

  // Starts null.
  void* m_hdllInstance = nullptr;
  // Both flags start true, so a new application counts as unlocked and MDI-aware until something
  // changes them.
  bool m_bUnlocked = true;
  bool m_bMDIAware = true;
};

class KTN_CAD_API AcRxArxApp : public AcRxDbxApp {
 public:
  AcRxArxApp() = default;
};
