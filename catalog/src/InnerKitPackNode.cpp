/*
 * Holds the fields of one kit-pack record and exchanges them with XML. Short values go through
 * PX_String, longer text goes through child elements, and numbers go through KitPackXml, so
 * numbers left out of the file keep their defaults. Paths are derived only from names that pass
 * CatalogUtils::IsSafeRelativeName; other names give empty paths.
 */
#include "InnerKitPackNode.h"

#include <xml/XTPPropExchangeSection.h>

#include "CatalogUtils.h"
#include "CatalogXmlUtils.h"
#include "KitPackUtils.h"
#include "KitPackXml.h"
#include "StringUtils.h"

// A record counts as valid only with an id of zero or more, known free and install kinds, a name,
// a version and at least one tag.
bool CInnerKitPackNode::IsValid() const {
  return m_nId >= 0 && m_freeFlag != OV::FreeFlag_Unknown && m_installType != OV::InstallType_Unknown &&
         !m_strName.IsEmpty() && !m_strVersion.IsEmpty() && !m_tagItems.empty();
}

void CInnerKitPackNode::ExchangeMembers(CXTPPropExchangeSection& sec, int bLoading) {
  PX_String(sec, L"Name", m_strName);
  PX_String(sec, L"Icon", m_strIconId);
  PX_String(sec, L"Version", m_strVersion);
  CatalogXmlUtils::ExchangeElementText(sec, L"Brief", m_strBrief);
  CatalogXmlUtils::ExchangeElementText(sec, L"DownloadUrls", m_strDownloadUrls);
  CatalogXmlUtils::ExchangeElementText(sec, L"DownloadName", m_strDownloadName);
  CatalogXmlUtils::ExchangeElementText(sec, L"MD5", m_strMD5);
  CatalogXmlUtils::ExchangeElementText(sec, L"RegKeyName", m_strKeyName);
  CatalogXmlUtils::ExchangeElementText(sec, L"Size", m_strSize);
  CatalogXmlUtils::ExchangeElementText(sec, L"PublicTime", m_strPublicTime);
  // The enums go through int copies because the numeric exchange takes int&. On loading, absent
  // elements leave the copies, and so the enums, unchanged.
  int nInstallType = m_installType, nFree = m_freeFlag;
  KitPackXml::ExchangeElementInt(sec, L"InstallType", nInstallType);
  KitPackXml::ExchangeElementInt(sec, L"Id", m_nId);
  KitPackXml::ExchangeElementInt(sec, L"Free", nFree);
  m_installType = static_cast<OV::InstallType>(nInstallType);
  m_freeFlag = static_cast<OV::FreeFlag>(nFree);

  CatalogXmlUtils::ExchangeChildPart(sec, L"RuntimeRequirements", m_runtimeRequirements, bLoading);
  // Loading a record that has no Tags section keeps the current tags instead of clearing them;
  // storing always writes the section.
  if (!bLoading || sec->IsSectionExists(L"Tags")) {
    CXTPPropExchangeSection secTags(sec->GetSection(L"Tags"));
    CatalogXmlUtils::ExchangeItems(secTags, L"Tag", m_tagItems, bLoading);
  }
}

// Refuses an item equal by operator== to one already held, so the list never gets duplicates.
bool CInnerKitPackNode::AddTagItem(const CTagItem& item) {
  for (const CTagItem& tag : m_tagItems)
    if (tag == item) return false;
  m_tagItems.push_back(item);
  return true;
}

int CInnerKitPackNode::FindTagItem(LPCTSTR lpszName, CTagItem& item) const {
  for (size_t i = 0; i < m_tagItems.size(); ++i) {
    if (m_tagItems[i].m_strName.CompareNoCase(lpszName) == 0) {
      item = m_tagItems[i];
      return static_cast<int>(i);
    }
  }
  return -1;
}

// For "a;b" this returns "a"; an empty URL list gives an empty string.
CString CInnerKitPackNode::GetFirstDownloadUrl() const {
  CStringArray arrUrls;
  if (StringUtils::ParseStringToArray(m_strDownloadUrls, arrUrls, L';') > 0) return arrUrls[0];
  return CString();
}

CString CInnerKitPackNode::GetLocalDownloadFileName() const {
  if (!CatalogUtils::IsSafeRelativeName(m_strDownloadName)) return CString();
  return KitPackUtils::GetDownloadDir(m_installType) + m_strDownloadName;
}

CString CInnerKitPackNode::GetIconLocalFile(LPCTSTR lpszFolder) const {
  if (!CatalogUtils::IsSafeRelativeName(m_strIconId)) return CString();
  return CString(lpszFolder) + m_strIconId;
}

void CInnerKitPackNode::SetKeyName(LPCTSTR lpszKeyName) {
  m_strKeyName = lpszKeyName;
  CatalogUtils::ProcessNullString(m_strKeyName);
}
