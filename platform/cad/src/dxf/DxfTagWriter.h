#pragma once
// Writes DXF groups as text: codes right-aligned in three columns, numbers locale-free, texts
// in GBK with \U+XXXX for what GBK cannot hold. Writing to a file hands the text over in
// pieces, so a large drawing is never held whole.
#include <cstdio>
#include <string>
#include <string_view>

#include "DxfCode.h"
#include "cad/AcDbObjectId.h"
#include "cad/AcGeVector3d.h"

class DxfTagWriter {
 public:
  // What is written is handed to the file once it holds this much (a buffer reserved for it
  // and a record more never grows): enough that a write costs little per byte, small beside
  // what a small drawing's objects take.
  static constexpr size_t kFlushBytes = 64u << 10;

  explicit DxfTagWriter(std::string& s, FILE* f = nullptr) : m_s(s), m_f(f) {}
  // Hands what is written so far to the file when it has grown large (or when forced).
  bool maybeFlush(bool force = false);
  size_t position() const { return m_flushed + m_s.size(); }
  void raw(const char* text) { m_s += text; }
  void raw(std::string_view text) { m_s.append(text); }
  // Room for that many bytes more, taken at once: a large record written into a buffer that
  // doubles would hold its text once and a half again while it moves.
  void reserve(size_t more) { m_s.reserve(m_s.size() + more); }
  // Takes back what was written from position at on (not yet handed to the file). A tail that
  // is most of what is held (a large record) takes the buffer with it rather than a copy.
  std::string takeFrom(size_t at) {
    const size_t head = at - m_flushed;
    std::string tail;
    if (m_s.size() - head > head) {
      tail.swap(m_s);
      m_s.assign(tail, 0, head);
      tail.erase(0, head);
    } else {
      tail = m_s.substr(head);
      m_s.resize(head);
    }
    return tail;
  }
  // Overwrites bytes written earlier (same length).
  void patch(size_t at, const std::string& bytes);
  bool ok() const { return m_ok; }
  // The system's error number of the first write the file refused (0: none known).
  int writeError() const { return m_errno; }

  void code(int c);
  void str(int c, const std::wstring& v);
  void str(int c, const char* v);
  void str(int c, std::string_view v);
  void integer(int c, long long v);
  void real(int c, double v);
  void point(int c, const AcGePoint3d& p, bool z = true);
  void vec(int c, const AcGeVector3d& v) { point(c, AcGePoint3d(v.x, v.y, v.z)); }
  // An extrusion direction, when it is not the z axis (the default).
  void normal(const AcGeVector3d& n) {
    if (!n.isEqualTo(AcGeVector3d::kZAxis)) vec(DxfCode::kNormal, n);
  }
  void handle(int c, AcDbHandle h);
  void handle(int c, AcDbObjectId id) { handle(c, id.handle()); }
  void hex(int c, const char* buf, int len);
  void text(const std::wstring& v);

 private:
  std::string& m_s;
  FILE* m_f;
  size_t m_flushed = 0;
  bool m_ok = true;
  int m_errno = 0;
};
