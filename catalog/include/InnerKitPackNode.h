// The field block of a kit pack, shared by the downloadable pack of a
// specialty catalogue and the record of an installed pack.
#pragma once

#include <win/Platform.h>

#include <vector>

#include "KitPackDefine.h"
#include "RuntimeRequirementsInfo.h"
#include "TagItem.h"

class CXTPPropExchangeSection;

class AFX_EXT_CLASS CInnerKitPackNode {
 public:
  CInnerKitPackNode() = default;
  CInnerKitPackNode(const CInnerKitPackNode&) = default;
  CInnerKitPackNode& operator=(const CInnerKitPackNode&) = default;
  virtual ~CInnerKitPackNode() = default;

  // Id >= 0, install type and price flag set, a name, a version and a tag.
  bool IsValid() const;

  // The attributes Name, Icon, Version; the child elements Brief,
  // DownloadUrls, DownloadName, MD5, RegKeyName, Size, PublicTime,
  // InstallType, Id, Free, RuntimeRequirements and Tags.
  void ExchangeMembers(CXTPPropExchangeSection& sec, int bLoading);

  // An equal tag (CTagItem::operator==) is refused.
  bool AddTagItem(const CTagItem& item);
  // The index of the first tag of that name (without regard to case), copied
  // out; -1 when none.
  int FindTagItem(LPCTSTR lpszName, CTagItem& item) const;
  // The first URL of DownloadUrls (separated by ";"), or empty.
  CString GetFirstDownloadUrl() const;
  // The package's path in the download folder of the install type; empty when
  // DownloadName is not a bare file name.
  CString GetLocalDownloadFileName() const;
  // The folder followed by the icon's file name; empty when the icon's name
  // is not a bare file name.
  CString GetIconLocalFile(LPCTSTR lpszFolder) const;
  // The "NULL" word of the web service stands for an empty key.
  void SetKeyName(LPCTSTR lpszKeyName);

  CString m_strName;
  CString m_strIconId;
  CRuntimeRequirementsInfo m_runtimeRequirements;
  CString m_strVersion;
  OV::InstallType m_installType = OV::InstallType_Unknown;
  int m_nId = -1;
  CString m_strBrief;
  CString m_strDownloadUrls;
  CString m_strDownloadName;
  CString m_strMD5;
  CString m_strKeyName;
  CString m_strSize;
  OV::FreeFlag m_freeFlag = OV::FreeFlag_Unknown;
  CString m_strPublicTime;
  std::vector<CTagItem> m_tagItems;
};
