#pragma once
// An owned result-buffer chain with value semantics: copies are deep, destruction releases.
// A copy is laid out in one block (nodes and texts together): objects keep many small chains
// of extended data, and one block each keeps them small.
#include "CadApi.h"
#include "AcResbuf.h"

class KTN_CAD_API CadRbChain {
 public:
  CadRbChain() = default;
  explicit CadRbChain(resbuf* adopt) : m_head(adopt) {}
  CadRbChain(const CadRbChain& o) : m_head(pack(o.m_head)), m_packed(m_head != nullptr) {}
  CadRbChain(CadRbChain&& o) noexcept : m_head(o.m_head), m_packed(o.m_packed) {
    o.m_head = nullptr;
    o.m_packed = false;
  }
  CadRbChain& operator=(const CadRbChain& o);
  CadRbChain& operator=(CadRbChain&& o) noexcept;
  ~CadRbChain() { free(); }
  const resbuf* head() const { return m_head; }
  // A chain the caller owns (release with acutRelRb).
  resbuf* copy() const { return cadCopyRbChain(m_head); }
  resbuf* release();
  void reset(resbuf* adopt = nullptr);
  bool empty() const { return m_head == nullptr; }
  // Appends an adopted chain at the end.
  void append(resbuf* adopt);
  // A chain holding a copy of the one given, laid out in one block; the one given stays the caller's.
  static CadRbChain packedCopy(const resbuf* chain) {
    CadRbChain c;
    c.m_head = pack(chain);
    c.m_packed = c.m_head != nullptr;
    return c;
  }

 private:
  static resbuf* pack(const resbuf* chain);
  void free();
  void unpack();
  resbuf* m_head = nullptr;
  bool m_packed = false;
};
