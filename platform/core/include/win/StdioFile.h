// CStdioFile: a text file of lines. In text mode lines end with CR LF on disk
// and '\n' in memory; text is written in the ANSI code page (GBK) and read as
// UTF-16 or UTF-8 when the file says so (a BOM, or well-formed UTF-8 with
// non-ASCII bytes in its first 64 KiB), otherwise in the ANSI code page.
#pragma once
#include "CoreApi.h"

#include <win/File.h>

#include <string>

class KTN_CORE_API CStdioFile : public CFile {
 public:
  CStdioFile() = default;
  CStdioFile(LPCWSTR fileName, UINT openFlags);

  BOOL Open(LPCWSTR fileName, UINT openFlags, CFileException* error = nullptr) override;
  // The next line without its line break; false at the end of the file.
  virtual BOOL ReadString(CString& line);
  // At most maxChars - 1 characters of the next line, its '\n' kept when it
  // fits; null at the end of the file.
  virtual LPWSTR ReadString(LPWSTR buffer, UINT maxChars);
  virtual void WriteString(LPCWSTR text);
  UINT Read(void* buffer, UINT count) override;
  ULONGLONG Seek(LONGLONG offset, UINT from) override;
  void Close() override;
  void Abort() override;

 private:
  bool FillLine(std::wstring& line, bool& hadBreak);
  void DetectEncoding();
  // Appends the next bytes of the file to m_pending, or sets m_eof at the end
  // of the file or on an error.
  void ReadMore();

  std::string m_pending;  // bytes read and not yet handed out
  bool m_eof = false;
  int m_encoding = 0;  // 0 ANSI, 1 UTF-8, 2 UTF-16LE, 3 UTF-16BE
  bool m_detected = false;
};
