/*
 * Reads and writes a toolbar button's texts and two flags through one property exchange that
 * serves both directions, and forms the full path of the button's icon file under the toolbar's
 * image folder.
 */
#include "TopButtonNode.h"

#include "CatalogUtils.h"
#include "CatalogXmlUtils.h"
#include "TopToolbarData.h"

using namespace CatalogXmlUtils;

void CTopButtonNode::ExchangeMembers(CXTPPropExchangeSection& sec, int nLoading) {
  // The section overload only forwards, so both entry points exchange the same fields.
  ExchangeMembers(static_cast<CXTPPropExchange*>(sec), nLoading);
}

void CTopButtonNode::ExchangeMembers(CXTPPropExchange* pPX, int nLoading) {
  (void)nLoading;  // the exchange knows its direction
  // Missing texts read as empty (a record may be read over another).
  ExchangeRecordText(pPX, L"Name", m_strName);
  ExchangeRecordText(pPX, L"XmlFile", m_strXmlFile);
  ExchangeRecordText(pPX, L"IconURL", m_strIconURL);
  ExchangeRecordText(pPX, L"Icon", m_strIcon);
  ExchangeRecordText(pPX, L"ToolTips", m_strToolTips);
  ExchangeFlag(pPX, L"EnableClose", m_bEnableClose);
  ExchangeFlag(pPX, L"ShowSideToolbar", m_bShowSideToolbar);
}

CString CTopButtonNode::GetIconFile() const {
  // A name failing the relative-name check yields an empty path, which icon downloads skip.
  if (!CatalogUtils::IsSafeRelativeName(m_strIcon)) return CString();
  return CTopToolbarData::GetSingleton().GetImagePath() + m_strIcon;
}
