/*
 * Holds the single manager in a function-local static that is built on the first call and deleted
 * when the process exits.
 */
#include "extensions/MyUIExtensionMgr.h"

#include <memory>

CMyUIExtensionMgr::~CMyUIExtensionMgr() = default;

CMyUIExtensionMgr* CMyUIExtensionMgr::GetInstance() {
  static std::unique_ptr<CMyUIExtensionMgr> instance(new CMyUIExtensionMgr);
  return instance.get();
}
