// The record fields of a kit pack, as accessors over its field block: what
// the downloadable pack of a specialty catalogue and the record of an
// installed pack both carry. A copy holds its own block.
#pragma once

#include <win/Platform.h>

#include <vector>

#include "InnerKitPackNode.h"

// Every accessor goes through m_pInner without a check, so m_pInner must point to a field block
// whenever any of them is called.
class AFX_EXT_CLASS CKitPackRecord {
 public:
  CKitPackRecord();
  CKitPackRecord(const CKitPackRecord& other);
  CKitPackRecord& operator=(const CKitPackRecord& other);

  // The getters return references into the block rather than copies, so a reference taken from a
  // record shows later setter calls on that same record.
  const CString& GetName() const { return m_pInner->m_strName; }
  void SetName(LPCTSTR lpszName) { m_pInner->m_strName = lpszName; }
  const CString& GetIconId() const { return m_pInner->m_strIconId; }
  void SetIconId(LPCTSTR lpszIconId) { m_pInner->m_strIconId = lpszIconId; }
  const CString& GetVersion() const { return m_pInner->m_strVersion; }
  void SetVersion(LPCTSTR lpszVersion) { m_pInner->m_strVersion = lpszVersion; }
  const CString& GetBrief() const { return m_pInner->m_strBrief; }
  void SetBrief(LPCTSTR lpszBrief) { m_pInner->m_strBrief = lpszBrief; }
  const CString& GetDownloadUrls() const { return m_pInner->m_strDownloadUrls; }
  void SetDownloadUrls(LPCTSTR lpszUrls) { m_pInner->m_strDownloadUrls = lpszUrls; }
  const CString& GetDownloadName() const { return m_pInner->m_strDownloadName; }
  void SetDownloadName(LPCTSTR lpszName) { m_pInner->m_strDownloadName = lpszName; }
  const CString& GetMD5() const { return m_pInner->m_strMD5; }
  void SetMD5(LPCTSTR lpszMD5) { m_pInner->m_strMD5 = lpszMD5; }
  const CString& GetKeyName() const { return m_pInner->m_strKeyName; }
  // Unlike the other setters, this one calls the block's own SetKeyName instead of assigning the
  // field, so whatever that method does besides storing the text also happens here.
  void SetKeyName(LPCTSTR lpszKeyName) { m_pInner->SetKeyName(lpszKeyName); }
  // Size and public time are kept as text, just as the block stores them; nothing here parses them
  // into a number or a date.
  const CString& GetSize() const { return m_pInner->m_strSize; }
  void SetSize(LPCTSTR lpszSize) { m_pInner->m_strSize = lpszSize; }
  const CString& GetPublicTime() const { return m_pInner->m_strPublicTime; }
  void SetPublicTime(LPCTSTR lpszTime) { m_pInner->m_strPublicTime = lpszTime; }
  OV::InstallType GetInstallType() const { return m_pInner->m_installType; }
  void SetInstallType(OV::InstallType type) { m_pInner->m_installType = type; }
  int GetId() const { return m_pInner->m_nId; }
  void SetId(int nId) { m_pInner->m_nId = nId; }
  OV::FreeFlag GetFreeFlag() const { return m_pInner->m_freeFlag; }
  void SetFreeFlag(OV::FreeFlag flag) { m_pInner->m_freeFlag = flag; }
  const CRuntimeRequirementsInfo& GetRuntimeRequirementsInfo() const { return m_pInner->m_runtimeRequirements; }
  // The whole requirements object is copied over the block's one, replacing every one of its four
  // texts.
  void SetRuntimeRequirementsInfo(const CRuntimeRequirementsInfo& info) { m_pInner->m_runtimeRequirements = info; }
  const std::vector<CTagItem>& GetTagItems() const { return m_pInner->m_tagItems; }
  // The tag list is replaced as a whole; subclasses add one tag at a time through the block
  // instead.
  void SetTagItems(const std::vector<CTagItem>& items) { m_pInner->m_tagItems = items; }
  // These four results are worked out by the block from its fields on each call and returned by
  // value.
  CString GetFirstDownloadUrl() const { return m_pInner->GetFirstDownloadUrl(); }
  CString GetLocalDownloadFileName() const { return m_pInner->GetLocalDownloadFileName(); }
  CString GetIconLocalFile(LPCTSTR lpszFolder) const { return m_pInner->GetIconLocalFile(lpszFolder); }
  bool IsValid() const { return m_pInner->IsValid(); }

 protected:
  // Not deleted through this class.
  ~CKitPackRecord();

  // Protected so that the subclasses can call block methods directly, such as FindTagItem and
  // AddTagItem.
  CInnerKitPackNode* m_pInner;
};
