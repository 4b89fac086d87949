// The record of an installed kit pack: the kit-pack field block, whether the
// host loads it, and what it adds when loaded and removes when unloaded.
#pragma once

#include <win/Platform.h>

#include <vector>

#include "InitAppInfo.h"
#include "KitPackRecord.h"
#include "UnloadAppInfo.h"

class CSpecKitPackNode;
class CXTPPropExchangeSection;

class AFX_EXT_CLASS CLocalKitPackNode : public CKitPackRecord {
 public:
  CLocalKitPackNode() = default;
  CLocalKitPackNode(const CLocalKitPackNode& other) = default;
  CLocalKitPackNode& operator=(const CLocalKitPackNode& other) = default;
  virtual ~CLocalKitPackNode() = default;

  bool GetLoadFlag() const { return m_bLoad; }
  void SetLoadFlag(bool bLoad) { m_bLoad = bLoad; }
  const CInitAppInfo& GetInitAppInfo() const { return m_initApp; }
  void SetInitAppInfo(const CInitAppInfo& info) { m_initApp = info; }
  const CUnloadAppInfo& GetUnloadAppInfo() const { return m_unloadApp; }
  void SetUnloadAppInfo(const CUnloadAppInfo& info) { m_unloadApp = info; }

  int FindTagItem(LPCTSTR lpszName, CTagItem& item) const { return m_pInner->FindTagItem(lpszName, item); }
  // The package size for people: "%dB", "%dK", "%dM" or "%dG", each step a
  // division by 1024; sizes above 2 GiB included.
  CString GetDisplaySize() const;
  // Takes every record field of a catalogue pack and its load and unload
  // descriptions; the Load flag stays.
  void InitDatas(const CSpecKitPackNode* pNode);

  // The record fields, the attribute Load, then InitApp and UnloadApp.
  void ExchangeMembers(CXTPPropExchangeSection& sec, int bLoading);

 private:
  bool m_bLoad = false;
  CInitAppInfo m_initApp;
  CUnloadAppInfo m_unloadApp;
};
