/*
 * Adds line reading and writing to CFile through a byte buffer, m_pending, filled from the
 * descriptor. The first line read detects the encoding from a byte-order mark or, failing that,
 * from whether the look-ahead is valid UTF-8, else ANSI. FillLine splits m_pending at a newline in
 * that encoding and converts the line to wide text, and both ReadString forms build on it.
 * WriteString always writes ANSI. Read, Seek, Close and Abort keep the buffer in step with the
 * file position, so raw and line reads can be mixed.
 */
#include <win/StdioFile.h>

#include <win/CodePage.h>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {
// Values of m_encoding; kAnsi holds until DetectEncoding decides otherwise.
enum { kAnsi = 0, kUtf8 = 1, kUtf16Le = 2, kUtf16Be = 3 };
}

CStdioFile::CStdioFile(LPCWSTR fileName, UINT openFlags) {
  CFileException error;
  // An open failure is thrown as a heap-allocated CFileException carrying the cause, OS error and
  // file name.
  if (!Open(fileName, openFlags, &error)) throw new CFileException(error.m_cause, error.m_lOsError, fileName);
}

BOOL CStdioFile::Open(LPCWSTR fileName, UINT openFlags, CFileException* error) {
  // Resets the buffer and detection so a reused object detects the new file afresh.
  m_pending.clear();
  m_eof = false;
  m_detected = false;
  m_encoding = kAnsi;
  return CFile::Open(fileName, openFlags, error);
}

void CStdioFile::ReadMore() {
  char buf[8192];
  ssize_t n;
  do {
    n = read(m_fd, buf, sizeof buf);
  } while (n < 0 && errno == EINTR);
  // A read error ends input just as end of file does.
  if (n <= 0)
    m_eof = true;
  else
    m_pending.append(buf, static_cast<size_t>(n));
}

void CStdioFile::DetectEncoding() {
  if (m_detected) return;
  m_detected = true;
  // Look at up to 64 KiB ahead without losing it.
  while (m_pending.size() < 65536 && !m_eof) ReadMore();
  const std::string& p = m_pending;
  if (p.size() >= 3 && p.compare(0, 3, "\xEF\xBB\xBF") == 0) {
    m_encoding = kUtf8;
    m_pending.erase(0, 3);
  } else if (p.size() >= 2 && p[0] == '\xFF' && p[1] == '\xFE') {
    m_encoding = kUtf16Le;
    m_pending.erase(0, 2);
  } else if (p.size() >= 2 && p[0] == '\xFE' && p[1] == '\xFF') {
    m_encoding = kUtf16Be;
    m_pending.erase(0, 2);
  } else {
    bool nonAscii = false;
    for (char c : p)
      if (static_cast<unsigned char>(c) >= 0x80) nonAscii = true;
    // A cut-off sequence at the end of the look-ahead is not held against UTF-8.
    std::string_view view(p);
    if (!m_eof) {
      size_t cut = view.size();
      while (cut > 0 && view.size() - cut < 4 && (static_cast<unsigned char>(view[cut - 1]) & 0xC0) == 0x80) --cut;
      if (cut > 0 && static_cast<unsigned char>(view[cut - 1]) >= 0xC0) view = view.substr(0, cut - 1);
    }
    // Pure ASCII stays kAnsi.
    if (nonAscii && CodePage::IsValidUtf8(view)) m_encoding = kUtf8;
  }
}

bool CStdioFile::FillLine(std::wstring& line, bool& hadBreak) {
  DetectEncoding();
  bool wide = m_encoding == kUtf16Le || m_encoding == kUtf16Be;
  size_t found = std::string::npos;
  size_t scanFrom = 0;
  for (;;) {
    if (wide) {
      // Scans even offsets only, since the buffer starts on a code unit boundary; a newline is 0A
      // 00 in UTF-16LE and 00 0A in UTF-16BE.
      for (size_t i = scanFrom & ~size_t(1); i + 1 < m_pending.size(); i += 2) {
        bool nl = m_encoding == kUtf16Le ? (m_pending[i] == '\n' && m_pending[i + 1] == 0)
                                         : (m_pending[i] == 0 && m_pending[i + 1] == '\n');
        if (nl) {
          found = i;
          break;
        }
      }
    } else {
      found = m_pending.find('\n', scanFrom);
    }
    if (found != std::string::npos || m_eof) break;
    // Bytes already scanned are not searched again after more are read.
    scanFrom = m_pending.size();
    ReadMore();
  }
  // False only at end of file with nothing buffered; a last line without a newline is still
  // returned, with hadBreak false.
  if (found == std::string::npos && m_pending.empty()) return false;
  size_t unit = wide ? 2 : 1;
  size_t take = found == std::string::npos ? m_pending.size() : found;
  std::string bytes = m_pending.substr(0, take);
  // The newline unit, one or two bytes, is consumed but not put in the line.
  m_pending.erase(0, found == std::string::npos ? take : take + unit);
  hadBreak = found != std::string::npos;
  bool text = !(m_openFlags & typeBinary);
  if (wide) {
    std::u16string units;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
      unsigned char a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
      units += static_cast<char16_t>(m_encoding == kUtf16Le ? a | (b << 8) : (a << 8) | b);
    }
    line = CodePage::FromUtf16(units);
  } else {
    line = m_encoding == kUtf8 ? CodePage::FromUtf8(bytes) : CodePage::FromAnsi(bytes);
  }
  // In text mode a CR before the newline is removed, so CRLF and LF lines read alike.
  if (text && hadBreak && !line.empty() && line.back() == L'\r') line.pop_back();
  return true;
}

BOOL CStdioFile::ReadString(CString& line) {
  // Reading a closed file throws rather than returning FALSE.
  if (m_fd < 0) CFileException::ThrowOsError(ERROR_INVALID_HANDLE, m_strFileName);
  std::wstring text;
  bool hadBreak = false;
  if (!FillLine(text, hadBreak)) {
    line.Empty();
    return FALSE;
  }
  line = CString(std::move(text));
  return TRUE;
}

LPWSTR CStdioFile::ReadString(LPWSTR buffer, UINT maxChars) {
  if (m_fd < 0) CFileException::ThrowOsError(ERROR_INVALID_HANDLE, m_strFileName);
  if (!buffer || maxChars == 0) return nullptr;
  std::wstring text;
  bool hadBreak = false;
  if (!FillLine(text, hadBreak)) return nullptr;
  // This form keeps the newline, while the CString form drops it.
  if (hadBreak) text += L'\n';
  // With maxChars 4 and "abcdef\n", "abc" is returned and "def" plus the newline go back into the
  // buffer in the file's encoding, so the next call returns "def\n".
  if (text.size() > maxChars - 1) {
    // Hand back what fits; the rest stays for the next call.
    std::wstring rest = text.substr(maxChars - 1);
    if (!rest.empty() && rest.back() == L'\n') rest.pop_back();
    text.resize(maxChars - 1);
    std::string restBytes;
    if (m_encoding == kUtf16Le || m_encoding == kUtf16Be) {
      for (char16_t u : CodePage::ToUtf16(rest)) {
        char a = static_cast<char>(u & 0xFF), b = static_cast<char>(u >> 8);
        restBytes += m_encoding == kUtf16Le ? std::string{a, b} : std::string{b, a};
      }
      if (hadBreak) restBytes += m_encoding == kUtf16Le ? std::string("\n\0", 2) : std::string("\0\n", 2);
    } else {
      restBytes = m_encoding == kUtf8 ? CodePage::ToUtf8(rest) : CodePage::ToAnsi(rest);
      if (hadBreak) restBytes += '\n';
    }
    m_pending.insert(0, restBytes);
  }
  wmemcpy(buffer, text.data(), text.size());
  buffer[text.size()] = 0;
  return buffer;
}

// Each newline is written as CRLF in text mode; the text is converted to ANSI whatever encoding
// reading detected.
void CStdioFile::WriteString(LPCWSTR text) {
  if (!text) return;
  std::wstring s(text);
  if (!(m_openFlags & typeBinary)) {
    std::wstring crlf;
    crlf.reserve(s.size() + 8);
    for (wchar_t c : s) {
      if (c == L'\n') crlf += L'\r';
      crlf += c;
    }
    s.swap(crlf);
  }
  std::string bytes = CodePage::ToAnsi(s);
  Write(bytes.data(), static_cast<UINT>(bytes.size()));
}

// Buffered bytes come first, so raw reads go on where line reads stopped; the file is read only
// for the rest. A byte-order mark taken by detection is not returned.
UINT CStdioFile::Read(void* buffer, UINT count) {
  UINT done = 0;
  if (!m_pending.empty()) {
    done = static_cast<UINT>(std::min<size_t>(count, m_pending.size()));
    std::memcpy(buffer, m_pending.data(), done);
    m_pending.erase(0, done);
  }
  if (done < count && !m_eof) done += CFile::Read(static_cast<char*>(buffer) + done, count - done);
  return done;
}

ULONGLONG CStdioFile::Seek(LONGLONG offset, UINT from) {
  // The file offset is ahead of the caller's position by the buffered bytes, so a relative seek is
  // corrected by that amount: with 100 bytes buffered, offset 0 moves back 100.
  if (from == current) offset -= static_cast<LONGLONG>(m_pending.size());
  m_pending.clear();
  m_eof = false;
  return CFile::Seek(offset, from);
}

void CStdioFile::Close() {
  m_pending.clear();
  CFile::Close();
}

void CStdioFile::Abort() {
  m_pending.clear();
  CFile::Abort();
}
