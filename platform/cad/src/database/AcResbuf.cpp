#include "cad/AcResbuf.h"

#include <malloc.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <new>

#include "view/CadTextBlocks.h"

namespace {
constexpr CadValueKind valueKindOf(int c) {
  switch (c) {
    case RTREAL:
    case RTANG:
      return CadValueKind::Real;
    case RTPOINT:
    case RT3DPOINT:
      return CadValueKind::Point;
    case RTSHORT:
      return CadValueKind::Short;
    case RTLONG:
      return CadValueKind::Long;
    case RTSTR:
      return CadValueKind::String;
    case RTENAME:
    case RTPICKS:
      return CadValueKind::Name;
    case RTDXF0:
      return CadValueKind::String;
    default:
      break;
  }
  if (c >= 5000) return CadValueKind::None;
  if (c == -1 || c == -2) return CadValueKind::Name;
  if (c == -4 || c == -3) return CadValueKind::String;
  if (c < 0) return CadValueKind::None;
  if (c <= 9) return CadValueKind::String;
  if (c <= 18) return CadValueKind::Point;
  if (c <= 39) return CadValueKind::Real;
  if (c <= 59) return CadValueKind::Real;
  if (c <= 79) return CadValueKind::Short;
  if (c >= 90 && c <= 99) return CadValueKind::Long;
  if (c >= 100 && c <= 105) return CadValueKind::String;
  if (c >= 110 && c <= 112) return CadValueKind::Point;
  if (c >= 113 && c <= 139) return CadValueKind::Real;
  if (c >= 140 && c <= 149) return CadValueKind::Real;
  if (c >= 160 && c <= 169) return CadValueKind::Int64;
  if (c >= 170 && c <= 179) return CadValueKind::Short;
  if (c == 210) return CadValueKind::Point;
  if (c >= 211 && c <= 239) return CadValueKind::Real;
  if (c >= 270 && c <= 299) return CadValueKind::Short;
  if (c >= 300 && c <= 309) return CadValueKind::String;
  if (c >= 310 && c <= 319) return CadValueKind::Binary;
  if (c >= 320 && c <= 329) return CadValueKind::String;
  if (c >= 330 && c <= 369) return CadValueKind::Name;
  if (c >= 370 && c <= 389) return CadValueKind::Short;
  if (c >= 390 && c <= 399) return CadValueKind::Name;
  if (c >= 400 && c <= 409) return CadValueKind::Short;
  if (c >= 410 && c <= 419) return CadValueKind::String;
  if (c >= 420 && c <= 429) return CadValueKind::Long;
  if (c >= 430 && c <= 439) return CadValueKind::String;
  if (c >= 440 && c <= 459) return CadValueKind::Long;
  if (c >= 460 && c <= 469) return CadValueKind::Real;
  if (c >= 470 && c <= 481) return CadValueKind::String;
  if (c == 999) return CadValueKind::String;
  if (c == 1004) return CadValueKind::Binary;
  if (c >= 1000 && c <= 1009) return CadValueKind::String;
  if (c >= 1010 && c <= 1013) return CadValueKind::Point;
  if (c >= 1014 && c <= 1039) return CadValueKind::Real;
  if (c >= 1040 && c <= 1059) return CadValueKind::Real;
  if (c >= 1060 && c <= 1070) return CadValueKind::Short;
  if (c == 1071) return CadValueKind::Long;
  return CadValueKind::None;
}

// The group codes of drawings and extended data, looked up (a drawing asks millions of times).
constexpr int kFirstGroupCode = -5, kLastGroupCode = 1071;
struct ValueKindTable {
  CadValueKind kind[kLastGroupCode - kFirstGroupCode + 1]{};
  constexpr ValueKindTable() {
    for (int c = kFirstGroupCode; c <= kLastGroupCode; ++c) kind[c - kFirstGroupCode] = valueKindOf(c);
  }
};
// Built by the compiler: the table is whole before any code runs.
constexpr ValueKindTable kValueKinds;

// The kind of a code, the table read in place (a chain released asks for every item).
inline CadValueKind kindOf(int c) {
  if (c >= kFirstGroupCode && c <= kLastGroupCode) return kValueKinds.kind[c - kFirstGroupCode];
  return valueKindOf(c);
}
}  // namespace

CadValueKind cadValueKind(int c) { return kindOf(c); }

namespace {
// Buffers released on a thread, kept for its next chains: a chain built and released again and
// again (the extended data of one entity after another) then takes no trip through the
// allocator. Each buffer stays a block of its own from malloc, so one freed with free() is
// fine. A sanitized build frees each buffer at once, for the sanitizer to see it used after.
#if defined(__SANITIZE_ADDRESS__)
#define KTN_KEEP_SPARE_BUFFERS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KTN_KEEP_SPARE_BUFFERS 0
#endif
#endif
#ifndef KTN_KEEP_SPARE_BUFFERS
#define KTN_KEEP_SPARE_BUFFERS 1
#endif

class SpareBuffers {
 public:
  ~SpareBuffers() {
    // Gone with its thread: what is released after is freed at once.
    resbuf* rb = m_first;
    m_first = nullptr;
    m_count = kMost;
    while (rb) {
      resbuf* next = rb->rbnext;
      std::free(rb);
      rb = next;
    }
  }
  resbuf* take() {
    resbuf* rb = m_first;
    if (rb) {
      m_first = rb->rbnext;
      --m_count;
    }
    return rb;
  }
  bool keep(resbuf* rb) {
    if (m_count >= kMost) return false;
    rb->rbnext = m_first;
    m_first = rb;
    ++m_count;
    return true;
  }

 private:
  static constexpr unsigned kMost = 1024;
  resbuf* m_first = nullptr;
  unsigned m_count = 0;
};

// Text blocks released on a thread, kept by the room they have (as malloc tells it): a block
// kept in a class has at least the class's bytes, and a text is given a block of the smallest
// class that holds it (made with the class's bytes when none is kept, to be of use again).
class SpareTexts {
 public:
  ~SpareTexts() {
    for (size_t c = 0; c < kClasses; ++c) {
      void* block = m_first[c];
      m_first[c] = nullptr;
      m_count[c] = kMost;  // gone with its thread: what is released after is freed at once
      while (block) {
        void* next = *static_cast<void**>(block);
        std::free(block);
        block = next;
      }
    }
  }
  void* take(size_t bytes) {
    for (size_t c = 0; c < kClasses; ++c) {
      if (bytes > kClassBytes[c]) continue;
      if (void* block = m_first[c]) {
        m_first[c] = *static_cast<void**>(block);
        --m_count[c];
        return block;
      }
      return std::malloc(kClassBytes[c]);
    }
    return std::malloc(bytes);
  }
  bool keep(void* block) {
    const size_t room = malloc_usable_size(block);
    for (size_t c = kClasses; c-- > 0;) {
      if (room < kClassBytes[c]) continue;
      if (m_count[c] >= kMost) return false;
      *static_cast<void**>(block) = m_first[c];
      m_first[c] = block;
      ++m_count[c];
      return true;
    }
    return false;
  }

 private:
  static constexpr size_t kClasses = 4;
  static constexpr size_t kClassBytes[kClasses] = {32, 64, 128, 256};
  static constexpr unsigned kMost = 512;
  void* m_first[kClasses] = {};
  unsigned m_count[kClasses] = {};
};

#if KTN_KEEP_SPARE_BUFFERS
thread_local SpareBuffers t_spares;
thread_local SpareTexts t_spareTexts;
#endif

resbuf* newBuffer() {
#if KTN_KEEP_SPARE_BUFFERS
  if (resbuf* rb = t_spares.take()) return rb;
#endif
  return static_cast<resbuf*>(std::malloc(sizeof(resbuf)));
}

}  // namespace

namespace {
// Null when there is no memory.
ACHAR* takeTextBlock(size_t chars) {
  const size_t bytes = (chars + 1) * sizeof(ACHAR);
#if KTN_KEEP_SPARE_BUFFERS
  return static_cast<ACHAR*>(t_spareTexts.take(bytes));
#else
  return static_cast<ACHAR*>(std::malloc(bytes));
#endif
}
}  // namespace

ACHAR* cadNewTextBlock(size_t chars) {
  ACHAR* block = takeTextBlock(chars);
  if (!block) throw std::bad_alloc();
  return block;
}

void cadFreeTextBlock(ACHAR* text) {
  if (!text) return;
#if KTN_KEEP_SPARE_BUFFERS
  if (t_spareTexts.keep(text)) return;
#endif
  std::free(text);
}

resbuf* acutNewRb(int type) {
  resbuf* rb = newBuffer();
  if (rb) {
    std::memset(rb, 0, sizeof *rb);
    rb->restype = (short)type;
  }
  return rb;
}

static void freeValue(resbuf* rb) {
  CadValueKind k = kindOf(rb->restype);
  if (k == CadValueKind::String) cadFreeTextBlock(rb->resval.rstring);
  if (k == CadValueKind::Binary) std::free(rb->resval.rbinary.buf);
}

int acutRelRb(resbuf* rb) {
  if (!rb) return RTNORM;
#if KTN_KEEP_SPARE_BUFFERS
  SpareBuffers& spares = t_spares;  // looked up once for the chain
#endif
  while (rb) {
    resbuf* next = rb->rbnext;
    freeValue(rb);
#if KTN_KEEP_SPARE_BUFFERS
    if (!spares.keep(rb))
#endif
      std::free(rb);
    rb = next;
  }
  return RTNORM;
}

ACHAR* acad_strdup(const ACHAR* s) {
  if (!s) return nullptr;
  size_t n = std::wcslen(s) + 1;
  ACHAR* p = takeTextBlock(n - 1);
  if (p) std::wmemcpy(p, s, n);
  return p;
}
void acad_free(void* p) { std::free(p); }

void cadSetRbString(resbuf* rb, const ACHAR* text) {
  cadFreeTextBlock(rb->resval.rstring);
  rb->resval.rstring = acad_strdup(text ? text : L"");
}

resbuf* cadRbShort(int type, int value) {
  resbuf* r = acutNewRb(type);
  r->resval.rint = (short)value;
  return r;
}
resbuf* cadRbReal(int type, double value) {
  resbuf* r = acutNewRb(type);
  r->resval.rreal = value;
  return r;
}
resbuf* cadRbPoint(int type, double x, double y, double z) {
  resbuf* r = acutNewRb(type);
  r->resval.rpoint[0] = x;
  r->resval.rpoint[1] = y;
  r->resval.rpoint[2] = z;
  return r;
}
resbuf* cadRbText(int type, const ACHAR* text) {
  resbuf* r = acutNewRb(type);
  cadSetRbString(r, text);
  return r;
}

resbuf* cadBuildListV(int type, va_list ap) {
  resbuf *head = nullptr, *tail = nullptr;
  while (type != 0 && type != RTNONE) {
    int code = type == RTDXF0 ? 0 : type;
    resbuf* rb = acutNewRb(code);
    if (!rb) {
      acutRelRb(head);
      return nullptr;
    }
    switch (type == RTDXF0 ? CadValueKind::String : cadValueKind(type)) {
      case CadValueKind::Real:
        rb->resval.rreal = va_arg(ap, double);
        break;
      case CadValueKind::Point: {
        const double* p = va_arg(ap, const double*);
        for (int i = 0; i < 3; ++i) rb->resval.rpoint[i] = p[i];
        break;
      }
      case CadValueKind::Short:
        rb->resval.rint = (short)va_arg(ap, int);
        break;
      case CadValueKind::Long:
        rb->resval.rlong = va_arg(ap, Adesk::Int32);
        break;
      case CadValueKind::Int64:
        rb->resval.mnInt64 = va_arg(ap, Adesk::Int64);
        break;
      case CadValueKind::String:
        rb->resval.rstring = acad_strdup(va_arg(ap, const ACHAR*));
        break;
      case CadValueKind::Name: {
        const Adesk::LongPtr* n = va_arg(ap, const Adesk::LongPtr*);
        rb->resval.rlname[0] = n[0];
        rb->resval.rlname[1] = n[1];
        break;
      }
      case CadValueKind::Binary:
      case CadValueKind::None:
        break;
    }
    if (tail)
      tail->rbnext = rb;
    else
      head = rb;
    tail = rb;
    type = va_arg(ap, int);
  }
  return head;
}

resbuf* acutBuildList(int type, ...) {
  va_list ap;
  va_start(ap, type);
  resbuf* head = cadBuildListV(type, ap);
  va_end(ap);
  return head;
}

resbuf* cadCopyRbChain(const resbuf* rb) {
  resbuf *head = nullptr, *tail = nullptr;
  for (; rb; rb = rb->rbnext) {
    resbuf* c = acutNewRb(rb->restype);
    c->resval = rb->resval;
    CadValueKind k = cadValueKind(rb->restype);
    if (k == CadValueKind::String) c->resval.rstring = acad_strdup(rb->resval.rstring);
    if (k == CadValueKind::Binary) {
      short n = rb->resval.rbinary.clen;
      c->resval.rbinary.buf = n > 0 ? static_cast<char*>(std::malloc(n)) : nullptr;
      if (n > 0) std::memcpy(c->resval.rbinary.buf, rb->resval.rbinary.buf, n);
    }
    if (tail)
      tail->rbnext = c;
    else
      head = c;
    tail = c;
  }
  return head;
}

int cadRbLength(const resbuf* rb) {
  int n = 0;
  for (; rb; rb = rb->rbnext) ++n;
  return n;
}

void acutDelString(ACHAR*& s) {
  std::free(s);
  s = nullptr;
}
