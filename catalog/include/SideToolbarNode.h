// One button of a side tool bar.
#pragma once
#include "CatalogApi.h"

#include <win/Platform.h>

class CATALOG_API CSideToolbarNode {
 public:
  CSideToolbarNode() = default;

  // The top tool bar's icon folder followed by Icon; empty when Icon is not
  // a plain file name.
  CString GetIconFile() const;

  CString m_strText;
  CString m_strCommand;
  CString m_strIcon;
  CString m_strToolTips;
};
