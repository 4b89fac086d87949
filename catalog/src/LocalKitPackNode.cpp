/*
 * Adds to the inner record the local load flag and the start-up and unload info. These are filled
 * from a spec node or exchanged with the installed list.
 */
#include "LocalKitPackNode.h"

#include <xml/XTPPropExchangeSection.h>

#include <cwchar>

#include "CatalogXmlUtils.h"
#include "SpecKitPackNode.h"

// Divides by 1024 per unit, truncating: 1536 gives "1K" and 5000000 gives "4M". Negative or
// non-numeric text gives "0B".
CString CLocalKitPackNode::GetDisplaySize() const {
  long long n = wcstoll(m_pInner->m_strSize, nullptr, 10);
  if (n < 0) n = 0;
  CString strSize;
  const wchar_t* units[] = {L"%lldB", L"%lldK", L"%lldM"};
  for (const wchar_t* unit : units) {
    if (n < 1024) {
      strSize.Format(unit, n);
      return strSize;
    }
    n /= 1024;
  }
  strSize.Format(L"%lldG", n);
  return strSize;
}

void CLocalKitPackNode::InitDatas(const CSpecKitPackNode* pNode) {
  if (!pNode) return;
  *m_pInner = pNode->GetInnerNode();
  m_pInner->SetKeyName(pNode->GetKeyName());
  m_initApp = pNode->GetInitAppInfo();
  m_unloadApp = pNode->GetUnloadAppInfo();
}

void CLocalKitPackNode::ExchangeMembers(CXTPPropExchangeSection& sec, int bLoading) {
  m_pInner->ExchangeMembers(sec, bLoading);
  CString strLoad = m_bLoad ? L"1" : L"0";
  // On loading, any non-empty Load value other than "0" means true; a missing one leaves the flag
  // as it was.
  if (PX_String(sec, L"Load", strLoad) && bLoading && !strLoad.IsEmpty()) m_bLoad = strLoad != L"0";
  CatalogXmlUtils::ExchangeChildPart(sec, L"InitApp", m_initApp, bLoading);
  CatalogXmlUtils::ExchangeChildPart(sec, L"UnloadApp", m_unloadApp, bLoading);
}
