/*
 * Holds a chain of resbuf items in one of two forms: a loose linked list it owns in m_head, or a
 * compact block, laid out as described below, that copies of the chain share through a count of
 * holders. A compact chain is read either item by item through Reader or through head(), which
 * lays out a full resbuf view once and keeps it in m_head. Changing calls such as append and
 * release first turn a compact chain back into a loose one. copyRun copies out a run of items that
 * begins at a marker item whose text passes a caller's test.
 */
#include "cad/CadRbChain.h"

#include "view/CadTextBlocks.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <iterator>
#include <new>
#include <utility>

// The compact form: a uint32 of its size in bytes and a uint32 of its items; each item its
// type (int16) and value: a real 8 bytes, a point 24, a short 2, a long 4, an int64 8, an
// entity name 16, binary data its int16 length and bytes, a text a uint32 of (characters << 1
// | wide) (0xFFFFFFFF for none) and the characters, one byte each or, wide, as ACHARs.

namespace {

// This header value marks a null text and is never a real header, since a real one holds a
// character count shifted left by one.
constexpr uint32_t kNoText = 0xFFFFFFFFu;

template <class T>
void put(unsigned char*& p, T v) {
  std::memcpy(p, &v, sizeof v);
  p += sizeof v;
}
template <class T>
T get(const unsigned char*& p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  p += sizeof v;
  return v;
}

// A text counts as narrow when each character fits one byte, and only then is it kept one byte per
// character.
bool narrow(const ACHAR* s, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if ((uint32_t)s[i] > 0xFF) return false;
  return true;
}

// The bytes one item takes in the compact form, matching what encode writes. A narrow "ABC" takes
// 2 + 4 + 3 = 9 bytes; with any character above 0xFF it takes 2 + 4 + 3 * sizeof(ACHAR).
size_t encodedSize(const resbuf* r) {
  size_t n = sizeof(int16_t);
  switch (cadValueKind(r->restype)) {
    case CadValueKind::None:
      break;
    case CadValueKind::Real:
    case CadValueKind::Int64:
      n += 8;
      break;
    case CadValueKind::Point:
      n += 24;
      break;
    case CadValueKind::Short:
      n += 2;
      break;
    case CadValueKind::Long:
      n += 4;
      break;
    case CadValueKind::Name:
      n += sizeof r->resval.rlname;
      break;
    case CadValueKind::Binary:
      // A zero or negative binary length adds no bytes, the same as encode, which writes no bytes
      // for it.
      n += sizeof(int16_t) + (r->resval.rbinary.clen > 0 ? r->resval.rbinary.clen : 0);
      break;
    case CadValueKind::String: {
      n += sizeof(uint32_t);
      if (const ACHAR* s = r->resval.rstring) {
        size_t len = std::wcslen(s);
        n += narrow(s, len) ? len : len * sizeof(ACHAR);
      }
      break;
    }
  }
  return n;
}

// A compact block is preceded by the count of the chains that hold it: a copy of a chain shares
// its block, which nothing changes once it is made; the last holder to go frees it.
constexpr size_t kCountBytes = 8;

// The holder count sits in the kCountBytes just before the pointer handed out, so a block pointer
// is always the malloc base plus kCountBytes.
std::atomic<uint32_t>* holdersOf(unsigned char* block) {
  return reinterpret_cast<std::atomic<uint32_t>*>(block - kCountBytes);
}

unsigned char* newBlock(size_t bytes) {
  auto* base = static_cast<unsigned char*>(std::malloc(kCountBytes + bytes));
  if (!base) throw std::bad_alloc();
  new (base) std::atomic<uint32_t>(1);
  return base + kCountBytes;
}

unsigned char* hold(unsigned char* block) {
  // A relaxed add is enough here, since the caller already holds the block and it cannot be freed
  // meanwhile.
  holdersOf(block)->fetch_add(1, std::memory_order_relaxed);
  return block;
}

void letGo(unsigned char* block) {
  // A null block is ignored. The acq_rel subtraction makes the last holder see the other holders'
  // reads before it frees the block.
  if (!block || holdersOf(block)->fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  holdersOf(block)->~atomic();
  std::free(block - kCountBytes);
}

// The first uint32 of a block is its total size in bytes, header included.
uint32_t blockBytes(const unsigned char* block) {
  uint32_t bytes;
  std::memcpy(&bytes, block, sizeof bytes);
  return bytes;
}

// Past the value of an item of the kind, without reading it.
void skipValue(const unsigned char*& p, CadValueKind kind) {
  switch (kind) {
    case CadValueKind::None:
      break;
    case CadValueKind::Real:
    case CadValueKind::Int64:
      p += 8;
      break;
    case CadValueKind::Point:
      p += 24;
      break;
    case CadValueKind::Short:
      p += 2;
      break;
    case CadValueKind::Long:
      p += 4;
      break;
    case CadValueKind::Name:
      p += sizeof(resbuf{}.resval.rlname);
      break;
    case CadValueKind::Binary: {
      const int16_t n = get<int16_t>(p);
      if (n > 0) p += n;
      break;
    }
    case CadValueKind::String: {
      const uint32_t h = get<uint32_t>(p);
      // The header's low bit gives the width: 7 (3 << 1 | 1) skips 3 * sizeof(ACHAR) bytes, 6
      // skips 3.
      if (h != kNoText) p += (h >> 1) * ((h & 1) ? sizeof(ACHAR) : 1);
      break;
    }
  }
}

// The characters of a kept text (its header read: len characters, wide or a byte each) into out,
// closed with a zero.
void readText(const unsigned char*& p, size_t len, bool wide, ACHAR* out) {
  // out must have room for len + 1 characters, for the closing zero.
  if (wide) {
    std::memcpy(out, p, len * sizeof(ACHAR));
    p += len * sizeof(ACHAR);
  } else {
    for (size_t i = 0; i < len; ++i) out[i] = (ACHAR)p[i];
    p += len;
  }
  out[len] = 0;
}

ACHAR* newText(size_t len) { return cadNewTextBlock(len); }

// The value of an item of the kind into a buffer of its own: texts and bytes in blocks of their
// own (malloc), as a buffer the caller owns holds them.
void readValueInto(const unsigned char*& p, CadValueKind kind, resbuf* into) {
  // The value's text and bytes are copied into blocks of their own, so into no longer points into
  // the compact block.
  auto& v = into->resval;
  switch (kind) {
    case CadValueKind::None:
      break;
    case CadValueKind::Real:
      v.rreal = get<double>(p);
      break;
    case CadValueKind::Int64:
      v.mnInt64 = get<int64_t>(p);
      break;
    case CadValueKind::Point:
      std::memcpy(v.rpoint, p, 3 * sizeof(double));
      p += 3 * sizeof(double);
      break;
    case CadValueKind::Short:
      v.rint = get<int16_t>(p);
      break;
    case CadValueKind::Long:
      v.rlong = get<int32_t>(p);
      break;
    case CadValueKind::Name:
      std::memcpy(v.rlname, p, sizeof v.rlname);
      p += sizeof v.rlname;
      break;
    case CadValueKind::Binary: {
      const int16_t n = get<int16_t>(p);
      v.rbinary.clen = n;
      v.rbinary.buf = nullptr;
      if (n > 0) {
        v.rbinary.buf = static_cast<char*>(std::malloc(n));
        if (!v.rbinary.buf) throw std::bad_alloc();
        std::memcpy(v.rbinary.buf, p, n);
        p += n;
      }
      break;
    }
    case CadValueKind::String: {
      const uint32_t h = get<uint32_t>(p);
      v.rstring = nullptr;
      if (h == kNoText) break;
      v.rstring = newText(h >> 1);
      readText(p, h >> 1, h & 1, v.rstring);
      break;
    }
  }
}

// A copy of one loose item, its text or bytes in a block of its own.
resbuf* copyItem(const resbuf* r) {
  // The whole value is copied first, then any text or bytes are given copies of their own, so the
  // copy shares no buffer with r.
  resbuf* c = acutNewRb(r->restype);
  if (!c) throw std::bad_alloc();
  c->resval = r->resval;
  switch (cadValueKind(r->restype)) {
    case CadValueKind::String:
      if (r->resval.rstring) {
        const size_t len = std::wcslen(r->resval.rstring);
        c->resval.rstring = newText(len);
        std::wmemcpy(c->resval.rstring, r->resval.rstring, len + 1);
      }
      break;
    case CadValueKind::Binary: {
      const short n = r->resval.rbinary.clen;
      c->resval.rbinary.buf = nullptr;
      if (n > 0) {
        c->resval.rbinary.buf = static_cast<char*>(std::malloc(n));
        if (!c->resval.rbinary.buf) throw std::bad_alloc();
        std::memcpy(c->resval.rbinary.buf, r->resval.rbinary.buf, n);
      }
      break;
    }
    default:
      break;
  }
  return c;
}

// Releases the chain being built when a copy fails half way.
struct ChainBuilt {
  resbuf* head = nullptr;
  // link always points at the rbnext slot that the next item fills, starting at head, so add
  // appends in constant time.
  resbuf** link = &head;
  // Whatever was not taken is released, so an exception during a copy leaves no items behind.
  ~ChainBuilt() { acutRelRb(head); }
  void add(resbuf* r) {
    *link = r;
    link = &r->rbnext;
  }
  resbuf* take() { return std::exchange(head, nullptr); }
};

}  // namespace

// Copies the items from the first marker whose text passes opens to the next marker that fails it.
// A marker that passes again keeps the run going, and the markers are copied too. A null marker
// text is tested as "". An empty result is nullptr.
resbuf* CadRbChain::copyRun(int marker, RunTest opens, const void* context) const {
  ChainBuilt out;
  bool in = false;
  if (!m_compact) {
    for (const resbuf* r = m_head.load(std::memory_order_relaxed); r; r = r->rbnext) {
      if (r->restype == marker) {
        in = opens(r->resval.rstring ? r->resval.rstring : L"", context);
        // Only a failing marker after something was copied ends the search. A failing marker
        // before any run is passed by.
        if (!in && out.head) break;
      }
      if (in) out.add(copyItem(r));
    }
    return out.take();
  }
  const unsigned char* p = m_compact + sizeof(uint32_t);
  for (uint32_t left = get<uint32_t>(p); left > 0; --left) {
    const int16_t type = get<int16_t>(p);
    const CadValueKind kind = cadValueKind(type);
    // In the compact form only a text marker is tested. A marker of another kind is handled as an
    // ordinary item.
    if (type == marker && kind == CadValueKind::String) {
      // The marker's text read where it lies to be tested; copied only when it opens the run.
      const uint32_t h = get<uint32_t>(p);
      const size_t len = h == kNoText ? 0 : h >> 1;
      ACHAR small[64];
      // A text under 64 characters is read onto the stack, so testing a marker that does not open
      // needs no allocation.
      ACHAR* text = len < std::size(small) ? small : newText(len);
      const unsigned char* at = p;
      readText(at, len, h != kNoText && (h & 1), text);
      in = opens(text, context);
      resbuf* c = in ? acutNewRb(type) : nullptr;
      if (c) {
        out.add(c);
        // A stack text is copied into its own block, and a heap text is handed to the item. The
        // exchange points text back at small, so the block is not freed below.
        if (h != kNoText && text == small) {
          c->resval.rstring = newText(len);
          std::wmemcpy(c->resval.rstring, small, len + 1);
        } else if (h != kNoText) {
          c->resval.rstring = std::exchange(text, small);
        }
      }
      if (text != small) cadFreeTextBlock(text);
      // When acutNewRb fails, the text is freed first, then the failure is thrown.
      if (in && !c) throw std::bad_alloc();
      // at has already read past the marker's characters, so p continues from there.
      p = at;
      if (!in && out.head) break;
      continue;
    }
    if (!in) {
      skipValue(p, kind);
      continue;
    }
    resbuf* c = acutNewRb(type);
    if (!c) throw std::bad_alloc();
    out.add(c);
    readValueInto(p, kind, c);
  }
  return out.take();
}

// The returned chain shares one block with the chain packed last on this thread when the items are
// the same, so packing one chain many times keeps one copy.
CadRbChain CadRbChain::packedShared(const resbuf* chain) {
  if (!chain) return CadRbChain();
  // The chain packed last on this thread: the same items again share its block.
  thread_local CadRbChain last;
  if (last.m_compact && holdsItemsOf(last.m_compact, chain)) return last;
  CadRbChain made = packedCopy(chain);
  last = made;
  return made;
}

bool CadRbChain::holdsItemsOf(const unsigned char* compact, const resbuf* chain) {
  // left counts the block's items still unmatched. The walk fails when the chain has more items
  // than the block, and succeeds only when both end together.
  const unsigned char* p = compact + sizeof(uint32_t);
  uint32_t left = get<uint32_t>(p);
  auto same = [&p](const void* value, size_t n) {
    if (std::memcmp(p, value, n) != 0) return false;
    p += n;
    return true;
  };
  for (const resbuf* r = chain; r; r = r->rbnext, --left) {
    if (left == 0 || get<int16_t>(p) != (int16_t)r->restype) return false;
    const auto& v = r->resval;
    switch (cadValueKind(r->restype)) {
      case CadValueKind::None:
        break;
      case CadValueKind::Real:
        if (!same(&v.rreal, sizeof(double))) return false;
        break;
      case CadValueKind::Int64:
        if (!same(&v.mnInt64, sizeof(int64_t))) return false;
        break;
      case CadValueKind::Point:
        if (!same(v.rpoint, 3 * sizeof(double))) return false;
        break;
      case CadValueKind::Short:
        if (get<int16_t>(p) != (int16_t)v.rint) return false;
        break;
      case CadValueKind::Long:
        if (get<int32_t>(p) != (int32_t)v.rlong) return false;
        break;
      case CadValueKind::Name:
        if (!same(v.rlname, sizeof v.rlname)) return false;
        break;
      case CadValueKind::Binary: {
        const short n = v.rbinary.clen;
        if (get<int16_t>(p) != (int16_t)n || (n > 0 && !same(v.rbinary.buf, n))) return false;
        break;
      }
      case CadValueKind::String: {
        const uint32_t h = get<uint32_t>(p);
        const ACHAR* s = v.rstring;
        // Equal here only when both texts are null; one null and one not means no match.
        if (!s || h == kNoText) {
          if (s || h != kNoText) return false;
          break;
        }
        // Character by character: a kept text holds no zero, so a shorter text stops at its end.
        // The same characters are kept in the same width.
        const size_t len = h >> 1;
        if (h & 1) {
          for (size_t i = 0; i < len; ++i) {
            ACHAR c;
            std::memcpy(&c, p + i * sizeof(ACHAR), sizeof c);
            if (c != s[i]) return false;
          }
          p += len * sizeof(ACHAR);
        } else {
          for (size_t i = 0; i < len; ++i)
            if ((uint32_t)s[i] != p[i]) return false;
          p += len;
        }
        // The kept characters matched, so a longer chain text still has a character at len and
        // differs.
        if (s[len] != 0) return false;
        break;
      }
    }
  }
  return left == 0;
}

// True only when both use the same non-null block, a cheaper test than sameItems.
bool CadRbChain::sharesWith(const CadRbChain& o) const { return m_compact && m_compact == o.m_compact; }

bool CadRbChain::sameItems(const CadRbChain& o) const {
  // Two empty chains are equal. A loose chain never counts as equal to another, even with the same
  // items.
  if (empty() || o.empty()) return empty() && o.empty();
  if (!m_compact || !o.m_compact) return false;
  const uint32_t bytes = blockBytes(m_compact);
  // The first uint32 is the size, so equal sizes let one memcmp compare the whole block, header
  // included.
  return bytes == blockBytes(o.m_compact) && std::memcmp(m_compact, o.m_compact, bytes) == 0;
}

unsigned char* CadRbChain::encode(const resbuf* chain) {
  if (!chain) return nullptr;
  // The 8 bytes cover the size and the item count. For one real item the block takes 8 + 2 + 8 =
  // 18 bytes.
  size_t bytes = 2 * sizeof(uint32_t);
  uint32_t items = 0;
  for (const resbuf* r = chain; r; r = r->rbnext, ++items) bytes += encodedSize(r);
  unsigned char* block = newBlock(bytes);
  unsigned char* p = block;
  put<uint32_t>(p, (uint32_t)bytes);
  put<uint32_t>(p, items);
  for (const resbuf* r = chain; r; r = r->rbnext) {
    put<int16_t>(p, (int16_t)r->restype);
    const auto& v = r->resval;
    switch (cadValueKind(r->restype)) {
      case CadValueKind::None:
        break;
      case CadValueKind::Real:
        put<double>(p, v.rreal);
        break;
      case CadValueKind::Int64:
        put<int64_t>(p, v.mnInt64);
        break;
      case CadValueKind::Point:
        for (double d : v.rpoint) put<double>(p, d);
        break;
      case CadValueKind::Short:
        put<int16_t>(p, v.rint);
        break;
      case CadValueKind::Long:
        put<int32_t>(p, v.rlong);
        break;
      case CadValueKind::Name:
        std::memcpy(p, v.rlname, sizeof v.rlname);
        p += sizeof v.rlname;
        break;
      case CadValueKind::Binary: {
        short n = v.rbinary.clen;
        put<int16_t>(p, n);
        if (n > 0) {
          std::memcpy(p, v.rbinary.buf, n);
          p += n;
        }
        break;
      }
      case CadValueKind::String: {
        const ACHAR* s = v.rstring;
        if (!s) {
          put<uint32_t>(p, kNoText);
          break;
        }
        size_t len = std::wcslen(s);
        bool wide = !narrow(s, len);
        // "ABC" gets header 6 narrow, or 7 with any character above 0xFF.
        put<uint32_t>(p, (uint32_t)(len << 1 | (wide ? 1 : 0)));
        if (wide) {
          std::memcpy(p, s, len * sizeof(ACHAR));
          p += len * sizeof(ACHAR);
        } else {
          for (size_t i = 0; i < len; ++i) *p++ = (unsigned char)s[i];
        }
        break;
      }
    }
  }
  return block;
}

// A null block reads as no items.
CadRbChain::Reader::Reader(const unsigned char* data) : m_p(data) {
  if (!m_p) {
    m_left = 0;
    return;
  }
  m_p += sizeof(uint32_t);
  m_left = get<uint32_t>(m_p);
}

CadRbChain::Reader::~Reader() { std::free(m_text); }

const resbuf* CadRbChain::Reader::next() {
  if (m_left == 0) return nullptr;
  --m_left;
  // m_item and the text buffers are reused, so the item returned stays valid only until the next
  // call to next.
  m_item = resbuf{};
  m_item.restype = get<int16_t>(m_p);
  auto& v = m_item.resval;
  switch (cadValueKind(m_item.restype)) {
    case CadValueKind::None:
      break;
    case CadValueKind::Real:
      v.rreal = get<double>(m_p);
      break;
    case CadValueKind::Int64:
      v.mnInt64 = get<int64_t>(m_p);
      break;
    case CadValueKind::Point:
      for (double& d : v.rpoint) d = get<double>(m_p);
      break;
    case CadValueKind::Short:
      v.rint = get<int16_t>(m_p);
      break;
    case CadValueKind::Long:
      v.rlong = get<int32_t>(m_p);
      break;
    case CadValueKind::Name:
      std::memcpy(v.rlname, m_p, sizeof v.rlname);
      m_p += sizeof v.rlname;
      break;
    case CadValueKind::Binary: {
      short n = get<int16_t>(m_p);
      v.rbinary.clen = n;
      // The buffer's user reads only: the bytes stay in the compact block.
      v.rbinary.buf = n > 0 ? reinterpret_cast<char*>(const_cast<unsigned char*>(m_p)) : nullptr;
      if (n > 0) m_p += n;
      break;
    }
    case CadValueKind::String: {
      uint32_t h = get<uint32_t>(m_p);
      if (h == kNoText) {
        v.rstring = nullptr;
        break;
      }
      size_t len = h >> 1;
      ACHAR* out = m_small;
      // A text that fits m_small is read there. A longer one goes to m_text, which grows only when
      // needed and is kept for later items.
      if (len + 1 > sizeof m_small / sizeof(ACHAR)) {
        if (len + 1 > m_textRoom) {
          auto* t = static_cast<ACHAR*>(std::realloc(m_text, (len + 1) * sizeof(ACHAR)));
          if (!t) throw std::bad_alloc();
          m_text = t;
          m_textRoom = len + 1;
        }
        out = m_text;
      }
      if (h & 1) {
        std::memcpy(out, m_p, len * sizeof(ACHAR));
        m_p += len * sizeof(ACHAR);
      } else {
        for (size_t i = 0; i < len; ++i) out[i] = (ACHAR)*m_p++;
      }
      out[len] = 0;
      v.rstring = out;
      break;
    }
  }
  return &m_item;
}

// Builds the whole chain as one malloc block, a node array followed by the texts and bytes, so
// free() can release it with one std::free. Two items, one of them the text "AB", take 2 *
// sizeof(resbuf) + 3 * sizeof(ACHAR) bytes.
resbuf* CadRbChain::layOut(const unsigned char* compact) {
  // Sizes first, then the nodes and their texts and bytes in one block.
  size_t nodes = 0, extra = 0;
  {
    Reader in(compact);
    while (const resbuf* r = in.next()) {
      ++nodes;
      CadValueKind k = cadValueKind(r->restype);
      if (k == CadValueKind::String && r->resval.rstring) extra += (std::wcslen(r->resval.rstring) + 1) * sizeof(ACHAR);
      if (k == CadValueKind::Binary && r->resval.rbinary.clen > 0) extra += r->resval.rbinary.clen;
    }
  }
  // A block with no items gives nullptr, as no view is needed.
  if (nodes == 0) return nullptr;
  char* block = static_cast<char*>(std::malloc(nodes * sizeof(resbuf) + extra));
  if (!block) throw std::bad_alloc();
  auto* out = reinterpret_cast<resbuf*>(block);
  char* data = block + nodes * sizeof(resbuf);
  Reader in(compact);
  size_t i = 0;
  while (const resbuf* r = in.next()) {
    resbuf& n = out[i];
    n = *r;
    // The nodes link in array order, and only the last one ends the chain.
    n.rbnext = i + 1 < nodes ? &out[i + 1] : nullptr;
    CadValueKind k = cadValueKind(r->restype);
    if (k == CadValueKind::String && r->resval.rstring) {
      size_t bytes = (std::wcslen(r->resval.rstring) + 1) * sizeof(ACHAR);
      std::memcpy(data, r->resval.rstring, bytes);
      n.resval.rstring = reinterpret_cast<ACHAR*>(data);
      data += bytes;
    }
    if (k == CadValueKind::Binary && r->resval.rbinary.clen > 0) {
      std::memcpy(data, r->resval.rbinary.buf, r->resval.rbinary.clen);
      n.resval.rbinary.buf = data;
      data += r->resval.rbinary.clen;
    }
    ++i;
  }
  return out;
}

const resbuf* CadRbChain::head() const {
  resbuf* h = m_head.load(std::memory_order_acquire);
  if (h || !m_compact) return h;
  // Laid out once; of two readers laying it out at the same time, one keeps its block.
  resbuf* view = layOut(m_compact);
  if (m_head.compare_exchange_strong(h, view, std::memory_order_acq_rel)) return view;
  std::free(view);
  return h;
}

unsigned char* CadRbChain::compactCopy() const {
  // A compact chain is shared by counting one more holder. A loose one is packed into a new block,
  // which is nullptr when the chain is empty.
  if (m_compact) return hold(m_compact);
  return encode(m_head.load(std::memory_order_relaxed));
}

resbuf* CadRbChain::copy() const {
  if (!m_compact) return cadCopyRbChain(m_head.load(std::memory_order_relaxed));
  resbuf *first = nullptr, *tail = nullptr;
  forEach([&](const resbuf* r) {
    // A lone node copy with rbnext cleared makes cadCopyRbChain copy this item alone, into buffers
    // its copy owns rather than the Reader's.
    resbuf one = *r;
    one.rbnext = nullptr;
    resbuf* c = cadCopyRbChain(&one);
    (tail ? tail->rbnext : first) = c;
    tail = c;
  });
  return first;
}

void CadRbChain::loosen() {
  if (!m_compact) return;
  // The copy is made before free drops this chain's hold on the block, since it reads from that
  // block.
  resbuf* loose = copy();
  free();
  m_head.store(loose, std::memory_order_relaxed);
}

void CadRbChain::free() {
  resbuf* h = m_head.exchange(nullptr, std::memory_order_acq_rel);
  if (m_compact) {
    // In compact form, m_head can only be the view laid out by layOut, or null.
    std::free(h);  // the laid-out view: one block
    letGo(m_compact);
    m_compact = nullptr;
  } else {
    acutRelRb(h);
  }
}

CadRbChain& CadRbChain::operator=(const CadRbChain& o) {
  if (this != &o) {
    // The block is taken from o before this chain's own is let go, so a block both chains share
    // keeps a holder. The result is always compact or empty, and its view is laid out again on
    // demand.
    unsigned char* c = o.compactCopy();
    free();
    m_compact = c;
  }
  return *this;
}

CadRbChain& CadRbChain::operator=(CadRbChain&& o) noexcept {
  if (this != &o) {
    free();
    // o is left empty in both fields, so its later free releases nothing.
    m_head.store(o.m_head.exchange(nullptr, std::memory_order_relaxed), std::memory_order_relaxed);
    m_compact = o.m_compact;
    o.m_compact = nullptr;
  }
  return *this;
}

resbuf* CadRbChain::release() {
  // The caller gets a loose chain to own, and this chain is left empty.
  loosen();
  return m_head.exchange(nullptr, std::memory_order_relaxed);
}

void CadRbChain::reset(resbuf* adopt) {
  // Adopting the loose chain already held does nothing; otherwise free would release it before it
  // is stored.
  if (!m_compact && adopt == m_head.load(std::memory_order_relaxed)) return;
  free();
  m_head.store(adopt, std::memory_order_relaxed);
}

void CadRbChain::append(resbuf* adopt) {
  if (!adopt) return;
  // Adopted items are linked to the end of a loose chain, so a compact chain is loosened first.
  // This chain owns adopt afterwards.
  loosen();
  resbuf* h = m_head.load(std::memory_order_relaxed);
  if (!h) {
    m_head.store(adopt, std::memory_order_relaxed);
    return;
  }
  while (h->rbnext) h = h->rbnext;
  h->rbnext = adopt;
}
