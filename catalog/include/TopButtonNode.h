// One button of the top tool bar, as a MenuClass element describes it.
#pragma once
#include "CatalogApi.h"

#include <win/Platform.h>
#include <xml/XTPPropExchangeSection.h>

class CATALOG_API CTopButtonNode {
 public:
  CTopButtonNode() = default;

  // Reads (nLoading 1) or writes (0) Name, XmlFile, IconURL, Icon, ToolTips,
  // EnableClose and ShowSideToolbar, in this order.
  void ExchangeMembers(CXTPPropExchangeSection& sec, int nLoading);
  void ExchangeMembers(CXTPPropExchange* pPX, int nLoading);

  // The icon folder of the top tool bar followed by Icon; empty when Icon
  // is not a plain file name.
  CString GetIconFile() const;

  CString m_strName;
  CString m_strXmlFile;
  CString m_strIconURL;
  CString m_strIcon;
  CString m_strToolTips;
  bool m_bEnableClose = true;
  bool m_bShowSideToolbar = false;
};
