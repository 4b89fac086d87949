/*
 * Owns a resbuf chain in one of two forms: loose linked nodes, released with acutRelRb, or packed,
 * one malloc block holding all nodes followed by their string and binary payloads. Copy assignment
 * makes a packed copy. unpack turns a packed chain back into loose nodes before release or append
 * hands out or relinks single nodes. m_packed records which form m_head is in, and free releases
 * it accordingly.
 */
#include "cad/CadRbChain.h"

#include <cstdlib>
#include <cstring>
#include <cwchar>

resbuf* CadRbChain::pack(const resbuf* chain) {
  if (!chain) return nullptr;
  // The first pass only sizes the block. For example, two nodes, one holding the string "AB", give
  // nodes = 2 and extra = 3 × sizeof(ACHAR).
  size_t nodes = 0, extra = 0;
  for (const resbuf* r = chain; r; r = r->rbnext) {
    ++nodes;
    CadValueKind k = cadValueKind(r->restype);
    if (k == CadValueKind::String && r->resval.rstring) extra += (std::wcslen(r->resval.rstring) + 1) * sizeof(ACHAR);
    if (k == CadValueKind::Binary && r->resval.rbinary.clen > 0) extra += r->resval.rbinary.clen;
  }
  // The node array comes first, then payload bytes in chain order.
  char* block = static_cast<char*>(std::malloc(nodes * sizeof(resbuf) + extra));
  if (!block) return nullptr;
  auto* out = reinterpret_cast<resbuf*>(block);
  char* data = block + nodes * sizeof(resbuf);
  size_t i = 0;
  for (const resbuf* r = chain; r; r = r->rbnext, ++i) {
    resbuf& n = out[i];
    // The whole node is copied, then rbnext is pointed at the next array slot and payload pointers
    // are moved into the block.
    n = *r;
    n.rbnext = r->rbnext ? &out[i + 1] : nullptr;
    CadValueKind k = cadValueKind(r->restype);
    if (k == CadValueKind::String && r->resval.rstring) {
      size_t bytes = (std::wcslen(r->resval.rstring) + 1) * sizeof(ACHAR);
      std::memcpy(data, r->resval.rstring, bytes);
      n.resval.rstring = reinterpret_cast<ACHAR*>(data);
      data += bytes;
    }
    if (k == CadValueKind::Binary) {
      if (r->resval.rbinary.clen > 0) {
        std::memcpy(data, r->resval.rbinary.buf, r->resval.rbinary.clen);
        n.resval.rbinary.buf = data;
        data += r->resval.rbinary.clen;
      } else {
        // A zero-length binary gets no bytes and a null buffer.
        n.resval.rbinary.buf = nullptr;
      }
    }
  }
  return out;
}

void CadRbChain::free() {
  if (m_packed)
    std::free(m_head);
  else
    acutRelRb(m_head);
  m_head = nullptr;
  m_packed = false;
}

void CadRbChain::unpack() {
  if (!m_packed) return;
  // The block cannot be released node by node, so it is copied to loose nodes and then freed
  // whole.
  resbuf* loose = cadCopyRbChain(m_head);
  std::free(m_head);
  m_head = loose;
  m_packed = false;
}

CadRbChain& CadRbChain::operator=(const CadRbChain& o) {
  if (this != &o) {
    // The copy is made before the old chain is released. An empty source, or a failed allocation,
    // leaves this chain empty.
    resbuf* p = pack(o.m_head);
    free();
    m_head = p;
    m_packed = p != nullptr;
  }
  return *this;
}

CadRbChain& CadRbChain::operator=(CadRbChain&& o) noexcept {
  if (this != &o) {
    free();
    m_head = o.m_head;
    m_packed = o.m_packed;
    o.m_head = nullptr;
    o.m_packed = false;
  }
  return *this;
}

resbuf* CadRbChain::release() {
  // The caller receives loose nodes, which acutRelRb can release.
  unpack();
  resbuf* h = m_head;
  m_head = nullptr;
  return h;
}

void CadRbChain::reset(resbuf* adopt) {
  // Adopting the current head would otherwise free it.
  if (adopt == m_head) return;
  free();
  // free() already cleared m_packed, so an adopted chain is treated as loose.
  m_head = adopt;
}

void CadRbChain::append(resbuf* adopt) {
  if (!adopt) return;
  // Packed nodes share one block, so they are made loose before a foreign chain is linked on.
  unpack();
  if (!m_head) {
    m_head = adopt;
    return;
  }
  resbuf* t = m_head;
  while (t->rbnext) t = t->rbnext;
  t->rbnext = adopt;
}
