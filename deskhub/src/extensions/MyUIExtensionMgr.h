#pragma once

#include "DeskhubApi.h"

#include "extensions/UIExtensionMgr.h"

// The process's extension manager, made on first use (user-interface thread).
class DESKHUB_API CMyUIExtensionMgr : public CUIExtensionMgr {
 public:
  ~CMyUIExtensionMgr() override;
  static CMyUIExtensionMgr* GetInstance();
};
