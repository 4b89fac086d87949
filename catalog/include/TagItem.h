// A tag under which the panel and the specialty catalogue group kit packs.
#pragma once

#include <win/Platform.h>

class CXTPPropExchangeSection;

class AFX_EXT_CLASS CTagItem {
 public:
  CTagItem() = default;
  CTagItem(LPCTSTR lpszName, int nSortOrder) : m_strName(lpszName), m_nSortOrder(nSortOrder) {}
  CTagItem(const CTagItem&) = default;
  CTagItem& operator=(const CTagItem&) = default;
  virtual ~CTagItem() = default;

  // Equal orders and names equal without regard to case.
  bool operator==(const CTagItem& other) const;

  int GetSortOrder() const { return m_nSortOrder; }

  // The element Tag: child elements Name and SortOrder (a missing or empty
  // SortOrder leaves the order as it was).
  void ExchangeMembers(CXTPPropExchangeSection& sec, int bLoading);

  CString m_strName;
  int m_nSortOrder = -1;  // smaller first
};
