#pragma once
// An owned result-buffer chain with value semantics: copies are deep, destruction releases.
#include "AcResbuf.h"

class CadRbChain {
 public:
  CadRbChain() = default;
  explicit CadRbChain(resbuf* adopt) : m_head(adopt) {}
  CadRbChain(const CadRbChain& o) : m_head(cadCopyRbChain(o.m_head)) {}
  CadRbChain(CadRbChain&& o) noexcept : m_head(o.m_head) { o.m_head = nullptr; }
  CadRbChain& operator=(const CadRbChain& o) {
    if (this != &o) reset(cadCopyRbChain(o.m_head));
    return *this;
  }
  CadRbChain& operator=(CadRbChain&& o) noexcept {
    if (this != &o) {
      reset(o.m_head);
      o.m_head = nullptr;
    }
    return *this;
  }
  ~CadRbChain() { acutRelRb(m_head); }
  const resbuf* head() const { return m_head; }
  resbuf* head() { return m_head; }
  resbuf* copy() const { return cadCopyRbChain(m_head); }
  resbuf* release() {
    resbuf* h = m_head;
    m_head = nullptr;
    return h;
  }
  void reset(resbuf* adopt = nullptr) {
    if (adopt != m_head) acutRelRb(m_head);
    m_head = adopt;
  }
  bool empty() const { return m_head == nullptr; }
  // Appends an adopted chain at the end.
  void append(resbuf* adopt);

 private:
  resbuf* m_head = nullptr;
};
