#pragma once
// An owned result-buffer chain with value semantics: copies are deep, destruction releases.
// A copy is held in a compact encoding (types and values, texts of one-byte characters a byte
// each): objects keep many small chains of extended data, and a drawing holds millions of them.
// Copies of a compact chain share its block, which is never changed once made.
// head() lays a compact chain out as buffers once and keeps that view while the chain is not
// changed; forEach() reads it without doing so.
#include <atomic>

#include "cad/CadApi.h"
#include "cad/AcResbuf.h"

class KTN_CAD_API CadRbChain {
 public:
  CadRbChain() = default;
  explicit CadRbChain(resbuf* adopt) : m_head(adopt) {}
  CadRbChain(const CadRbChain& o) : m_compact(o.compactCopy()) {}
  CadRbChain(CadRbChain&& o) noexcept
      : m_head(o.m_head.exchange(nullptr, std::memory_order_relaxed)), m_compact(o.m_compact) {
    o.m_compact = nullptr;
  }
  CadRbChain& operator=(const CadRbChain& o);
  CadRbChain& operator=(CadRbChain&& o) noexcept;
  ~CadRbChain() { free(); }
  // The chain as buffers (valid while the chain is not changed or destroyed).
  const resbuf* head() const;
  // Calls f(const resbuf*) for each item in order; the item (its text too) is valid during the call only.
  template <class F>
  void forEach(F&& f) const {
    if (!m_compact) {
      for (const resbuf* r = m_head.load(std::memory_order_relaxed); r; r = r->rbnext) f(r);
      return;
    }
    Reader in(m_compact);
    while (const resbuf* r = in.next()) f(r);
  }
  // As forEach while f(const resbuf*) answers true; false when f stopped it.
  template <class F>
  bool forEachWhile(F&& f) const {
    if (!m_compact) {
      for (const resbuf* r = m_head.load(std::memory_order_relaxed); r; r = r->rbnext)
        if (!f(r)) return false;
      return true;
    }
    Reader in(m_compact);
    while (const resbuf* r = in.next())
      if (!f(r)) return false;
    return true;
  }
  // A chain the caller owns (release with acutRelRb).
  resbuf* copy() const;
  // Tells whether the text of a marking item opens a run to copy (context: the caller's).
  using RunTest = bool (*)(const ACHAR* text, const void* context);
  // A chain the caller owns of one run of items: from the first item of type `marker` whose text
  // `opens` accepts (a marker without text reads as the empty text) up to the next marker it does
  // not accept; null when no marker opens one. The items outside the run are passed over without
  // being read, and each item of the run is copied once, straight into its own buffer.
  resbuf* copyRun(int marker, RunTest opens, const void* context) const;
  resbuf* release();
  void reset(resbuf* adopt = nullptr);
  bool empty() const { return !m_compact && !m_head.load(std::memory_order_relaxed); }
  // Appends an adopted chain at the end.
  void append(resbuf* adopt);
  // A chain holding a copy of the one given; the one given stays the caller's.
  static CadRbChain packedCopy(const resbuf* chain) {
    CadRbChain c;
    c.m_compact = encode(chain);
    return c;
  }

  // As packedCopy; a chain of the same items as the one this thread packed this way last shares
  // that one's block (the same record written on many objects is kept once), found without
  // packing the chain given.
  static CadRbChain packedShared(const resbuf* chain);
  // Whether this chain is packed and holds the same items as the chain of buffers given (types
  // and values, what packing that chain would give).
  bool holdsItemsOf(const resbuf* chain) const { return m_compact && holdsItemsOf(m_compact, chain); }
  // Whether the two hold one compact block.
  bool sharesWith(const CadRbChain& o) const;
  // Whether the two hold the same items (types and values), both packed or both empty.
  bool sameItems(const CadRbChain& o) const;

  // Reads a compact chain item by item.
  class KTN_CAD_API Reader {
   public:
    explicit Reader(const unsigned char* data);
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;
    ~Reader();
    // The next item, or null at the end; valid until the next call.
    const resbuf* next();

   private:
    const unsigned char* m_p;
    unsigned m_left;
    resbuf m_item{};
    ACHAR m_small[64];
    ACHAR* m_text = nullptr;  // a longer text (malloc)
    size_t m_textRoom = 0;
  };

 private:
  static unsigned char* encode(const resbuf* chain);
  // Whether the compact chain holds the same items as the chain of buffers (what encoding the
  // buffers would give, byte for byte).
  static bool holdsItemsOf(const unsigned char* compact, const resbuf* chain);
  unsigned char* compactCopy() const;
  // The items of a compact chain as one block of buffers and texts.
  static resbuf* layOut(const unsigned char* compact);
  // The compact chain becomes loose buffers the chain owns.
  void loosen();
  void free();

  // Loose buffers the chain owns (m_compact null), or the laid-out view of m_compact (null until asked).
  mutable std::atomic<resbuf*> m_head{nullptr};
  unsigned char* m_compact = nullptr;
};
