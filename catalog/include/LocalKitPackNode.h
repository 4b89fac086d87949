// The record of an installed kit pack: the kit-pack field block, whether the
// host loads it, and what it adds when loaded and removes when unloaded.
#pragma once

#include <win/Platform.h>

#include <vector>

#include "InitAppInfo.h"
#include "InnerKitPackNode.h"
#include "UnloadAppInfo.h"

class CSpecKitPackNode;
class CXTPPropExchangeSection;

class AFX_EXT_CLASS CLocalKitPackNode {
 public:
  CLocalKitPackNode();
  CLocalKitPackNode(const CLocalKitPackNode& other);
  CLocalKitPackNode& operator=(const CLocalKitPackNode& other);
  virtual ~CLocalKitPackNode();

  const CString& GetName() const { return m_pInner->m_strName; }
  void SetName(LPCTSTR lpszName) { m_pInner->m_strName = lpszName; }
  const CString& GetIconId() const { return m_pInner->m_strIconId; }
  void SetIconId(LPCTSTR lpszIconId) { m_pInner->m_strIconId = lpszIconId; }
  const CString& GetVersion() const { return m_pInner->m_strVersion; }
  void SetVersion(LPCTSTR lpszVersion) { m_pInner->m_strVersion = lpszVersion; }
  const CRuntimeRequirementsInfo& GetRuntimeRequirementsInfo() const { return m_pInner->m_runtimeRequirements; }
  void SetRuntimeRequirementsInfo(const CRuntimeRequirementsInfo& info) { m_pInner->m_runtimeRequirements = info; }
  OV::InstallType GetInstallType() const { return m_pInner->m_installType; }
  void SetInstallType(OV::InstallType type) { m_pInner->m_installType = type; }
  int GetId() const { return m_pInner->m_nId; }
  void SetId(int nId) { m_pInner->m_nId = nId; }
  const CString& GetBrief() const { return m_pInner->m_strBrief; }
  void SetBrief(LPCTSTR lpszBrief) { m_pInner->m_strBrief = lpszBrief; }
  const CString& GetDownloadUrls() const { return m_pInner->m_strDownloadUrls; }
  void SetDownloadUrls(LPCTSTR lpszUrls) { m_pInner->m_strDownloadUrls = lpszUrls; }
  const CString& GetDownloadName() const { return m_pInner->m_strDownloadName; }
  void SetDownloadName(LPCTSTR lpszName) { m_pInner->m_strDownloadName = lpszName; }
  const CString& GetMD5() const { return m_pInner->m_strMD5; }
  void SetMD5(LPCTSTR lpszMD5) { m_pInner->m_strMD5 = lpszMD5; }
  const CString& GetKeyName() const { return m_pInner->m_strKeyName; }
  void SetKeyName(LPCTSTR lpszKeyName) { m_pInner->SetKeyName(lpszKeyName); }
  const CString& GetSize() const { return m_pInner->m_strSize; }
  void SetSize(LPCTSTR lpszSize) { m_pInner->m_strSize = lpszSize; }
  OV::FreeFlag GetFreeFlag() const { return m_pInner->m_freeFlag; }
  void SetFreeFlag(OV::FreeFlag flag) { m_pInner->m_freeFlag = flag; }
  const CString& GetPublicTime() const { return m_pInner->m_strPublicTime; }
  void SetPublicTime(LPCTSTR lpszTime) { m_pInner->m_strPublicTime = lpszTime; }
  const std::vector<CTagItem>& GetTagItems() const { return m_pInner->m_tagItems; }
  void SetTagItems(const std::vector<CTagItem>& items) { m_pInner->m_tagItems = items; }
  CString GetFirstDownloadUrl() const { return m_pInner->GetFirstDownloadUrl(); }
  CString GetLocalDownloadFileName() const { return m_pInner->GetLocalDownloadFileName(); }
  CString GetIconLocalFile(LPCTSTR lpszFolder) const { return m_pInner->GetIconLocalFile(lpszFolder); }

  bool IsValid() const { return m_pInner->IsValid(); }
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
  CInnerKitPackNode* m_pInner;
};
