#include "DxfTagWriter.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <string_view>
#include <win/CodePage.h>

#include "DxfCode.h"

namespace {

// Bytes every GBK reader takes: ASCII, and pairs of a lead byte 0x81-0xFE with a trail byte
// 0x40-0xFE but 0x7F. The system's conversion gives some characters GBK lacks a byte of the
// Windows code page instead (the euro sign as 0x80), which a strict reader refuses.
bool strictGbk(std::string_view bytes) {
  for (size_t i = 0; i < bytes.size(); ++i) {
    const unsigned char b = (unsigned char)bytes[i];
    if (b < 0x80) continue;
    if (b == 0x80 || b == 0xFF || i + 1 == bytes.size()) return false;
    const unsigned char t = (unsigned char)bytes[++i];
    if (t < 0x40 || t == 0x7F || t == 0xFF) return false;
  }
  return true;
}

}  // namespace

bool DxfTagWriter::maybeFlush(bool force) {
  if (!m_f || (!force && m_s.size() < kFlushBytes)) return true;
  bool ok = std::fwrite(m_s.data(), 1, m_s.size(), m_f) == m_s.size();
  if (!ok && m_ok) m_errno = errno;
  m_flushed += m_s.size();
  m_s.clear();
  m_ok = m_ok && ok;
  return ok;
}

void DxfTagWriter::patch(size_t at, const std::string& bytes) {
  if (at >= m_flushed) {
    m_s.replace(at - m_flushed, bytes.size(), bytes);
    return;
  }
  long end = std::ftell(m_f);
  std::fseek(m_f, (long)at, SEEK_SET);
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), m_f) == bytes.size();
  if (!ok && m_ok) m_errno = errno;
  m_ok = m_ok && ok;
  std::fseek(m_f, end, SEEK_SET);
}

void DxfTagWriter::code(int c) {
  char buf[16];
  auto r = std::to_chars(buf, buf + sizeof buf, c);
  // Group codes are right-aligned in three columns, as the host writes them.
  int n = (int)(r.ptr - buf);
  for (int i = n; i < 3; ++i) m_s += ' ';
  m_s.append(buf, r.ptr);
  m_s += '\n';
}

void DxfTagWriter::str(int c, const std::wstring& v) {
  code(c);
  text(v);
  m_s += '\n';
}

void DxfTagWriter::str(int c, const char* v) {
  code(c);
  m_s += v;
  m_s += '\n';
}

void DxfTagWriter::str(int c, std::string_view v) {
  code(c);
  m_s.append(v);
  m_s += '\n';
}

void DxfTagWriter::integer(int c, long long v) {
  code(c);
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  m_s.append(buf, r.ptr);
  m_s += '\n';
}

void DxfTagWriter::real(int c, double v) {
  code(c);
  if (v == 0 || std::fabs(v) < 1e-300) v = 0;  // no "-0"
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  std::string_view sv(buf, r.ptr - buf);
  m_s.append(sv);
  if (sv.find_first_of(".eE") == std::string_view::npos && sv.find("inf") == std::string_view::npos) m_s += ".0";
  m_s += '\n';
}

void DxfTagWriter::point(int c, const AcGePoint3d& p, bool z) {
  real(c, p.x);
  real(c + DxfCode::kY, p.y);
  if (z) real(c + DxfCode::kZ, p.z);
}

void DxfTagWriter::handle(int c, AcDbHandle h) {
  code(c);
  char buf[20];
  auto r = std::to_chars(buf, buf + sizeof buf, (unsigned long long)h.value(), 16);
  for (char* p = buf; p < r.ptr; ++p)
    if (*p >= 'a') *p -= 32;
  m_s.append(buf, r.ptr);
  m_s += '\n';
}

void DxfTagWriter::hex(int c, const char* buf, int len) {
  code(c);
  const char* digits = "0123456789ABCDEF";
  for (int i = 0; i < len; ++i) {
    unsigned char b = (unsigned char)buf[i];
    m_s += digits[b >> 4];
    m_s += digits[b & 15];
  }
  m_s += '\n';
}

void DxfTagWriter::text(const std::wstring& v) {
  bool ascii = true;
  for (wchar_t ch : v)
    if (ch >= 0x80 || ch == L'\n' || ch == L'\r') {
      ascii = false;
      break;
    }
  if (ascii) {
    for (wchar_t ch : v) m_s += (char)ch;
    return;
  }
  std::string enc;
  // Most texts GBK holds whole: one conversion (a character it lacks comes out as '?').
  bool lineBreaks = v.find_first_of(L"\r\n") != std::wstring::npos;
  if (!lineBreaks && CodePage::Encode(CP_GBK, v, enc) &&
      std::count(enc.begin(), enc.end(), '?') == std::count(v.begin(), v.end(), L'?') && strictGbk(enc)) {
    m_s += enc;
    return;
  }
  for (size_t i = 0; i < v.size(); ++i) {
    wchar_t ch = v[i];
    if (ch == L'\n' || ch == L'\r') {
      m_s += "^J";
      continue;
    }
    if (ch < 0x80) {
      m_s += (char)ch;
      continue;
    }
    // A run of characters beyond ASCII is encoded at once when GBK holds all of them.
    size_t run = i + 1;
    while (run < v.size() && v[run] >= 0x80) ++run;
    if (run - i > 1 && CodePage::Encode(CP_GBK, std::wstring_view(v).substr(i, run - i), enc) &&
        enc.find('?') == std::string::npos && strictGbk(enc)) {
      m_s += enc;
      i = run - 1;
      continue;
    }
    if (CodePage::Encode(CP_GBK, std::wstring_view(&ch, 1), enc) && !enc.empty() && enc != "?" && strictGbk(enc)) {
      m_s += enc;
    } else if ((unsigned)ch > 0xFFFF) {
      // Beyond the BMP: the two halves of its UTF-16 surrogate pair, each escaped.
      unsigned v = (unsigned)ch - 0x10000;
      char buf[24];
      std::snprintf(buf, sizeof buf, "\\U+%04X\\U+%04X", 0xD800 + (v >> 10), 0xDC00 + (v & 0x3FF));
      m_s += buf;
    } else {
      char buf[12];
      std::snprintf(buf, sizeof buf, "\\U+%04X", (unsigned)ch);
      m_s += buf;
    }
  }
}
