// Walks (reading) or appends (writing) the records of a list, each a child
// element of one name directly under the owning element.
//
//   CXTPPropExchangeEnumeratorPtr pEnum(px.GetEnumerator(L"Item"));
//   POSITION pos = pEnum->GetPosition();
//   while (pos) { CXTPPropExchangeSection sec(pEnum->GetNext(pos)); ... }
//
// When writing, GetPosition gives a position that never ends and every
// GetNext appends a new element; the writer stops by itself.
#pragma once
#include "XmlApi.h"

#include <memory>

#include <xml/XTPPropExchange.h>

class KTN_XML_API CXTPPropExchangeEnumerator {
 public:
  virtual ~CXTPPropExchangeEnumerator() = default;

  // Reading: the first record, or null when the list is empty. The count is
  // only a hint of the number of records to be written.
  virtual POSITION GetPosition(DWORD dwCount = 0) = 0;
  // The record at pos (the caller owns it and ends it through Release, as
  // CXTPPropExchangeSection does); pos moves to the next record.
  virtual CXTPPropExchange* GetNext(POSITION& pos) = 0;
};

using CXTPPropExchangeEnumeratorPtr = std::unique_ptr<CXTPPropExchangeEnumerator>;
