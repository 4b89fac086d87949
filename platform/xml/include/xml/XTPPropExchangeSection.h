// Owner of a section or list item handed out by an exchange; the section ends
// when this object goes out of scope.
#pragma once
#include "XmlApi.h"

#include <memory>

#include <xml/XTPPropExchange.h>
#include <xml/XTPPropExchangeEnumerator.h>

class KTN_XML_API CXTPPropExchangeSection {
 public:
  explicit CXTPPropExchangeSection(CXTPPropExchange* pPX) : m_pPX(pPX) {}
  CXTPPropExchangeSection(const CXTPPropExchangeSection&) = delete;
  CXTPPropExchangeSection& operator=(const CXTPPropExchangeSection&) = delete;

  CXTPPropExchange* operator->() const { return m_pPX.get(); }
  operator CXTPPropExchange*() const { return m_pPX.get(); }
  CXTPPropExchange& operator*() const { return *m_pPX; }

 private:
  struct Ender {
    void operator()(CXTPPropExchange* p) const { p->Release(); }
  };
  std::unique_ptr<CXTPPropExchange, Ender> m_pPX;
};
