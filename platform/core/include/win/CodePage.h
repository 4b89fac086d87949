// Code pages at the boundaries of the suite: the ANSI code page (GBK, CP936,
// by default; a setting of the stand-in), UTF-8 and UTF-16.
#pragma once
#include "CoreApi.h"

#include <win/Types.h>

#include <string>
#include <string_view>

#define CP_ACP 0
#define CP_OEMCP 1
#define CP_THREAD_ACP 3
#define CP_UTF7 65000
#define CP_UTF8 65001
#define CP_GBK 936

namespace CodePage {

// The ANSI code page number in force: 936 unless the environment variable
// KTN_ANSI_CODEPAGE names another (65001 for UTF-8).
KTN_CORE_API UINT AnsiCodePage();
KTN_CORE_API void SetAnsiCodePage(UINT codePage);

KTN_CORE_API std::wstring FromUtf8(std::string_view text);
KTN_CORE_API std::string ToUtf8(std::wstring_view text);
KTN_CORE_API std::wstring FromUtf16(std::u16string_view text);
KTN_CORE_API std::u16string ToUtf16(std::wstring_view text);

// ANSI: bytes that cannot be converted become '?' (as Windows does).
KTN_CORE_API std::wstring FromAnsi(std::string_view text);
KTN_CORE_API std::string ToAnsi(std::wstring_view text);

// Any supported code page by number (CP_ACP, CP_THREAD_ACP, 936, 65001,
// 1200 UTF-16LE). False when the code page is unknown or the bytes are not
// valid in it.
KTN_CORE_API bool Decode(UINT codePage, std::string_view bytes, std::wstring& out);
KTN_CORE_API bool Encode(UINT codePage, std::wstring_view text, std::string& out);

// True when the bytes are well-formed UTF-8.
KTN_CORE_API bool IsValidUtf8(std::string_view bytes);

enum class TextEncoding { Ansi, Utf8, Utf8Bom, Utf16Le, Utf16Be };

// Decodes the content of a text file: UTF-8 with or without BOM, UTF-16 with
// BOM, otherwise the ANSI code page. Reports which encoding it found.
KTN_CORE_API std::wstring DecodeText(std::string_view bytes, TextEncoding* found = nullptr);
// Encodes text for a file in the given encoding (BOM included where it has one).
KTN_CORE_API std::string EncodeText(std::wstring_view text, TextEncoding encoding);

}  // namespace CodePage

#define MB_ERR_INVALID_CHARS 0x08
KTN_CORE_API int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR text, int bytes, LPWSTR out, int outChars);
KTN_CORE_API int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR text, int chars, LPSTR out, int outBytes,
                                     LPCSTR defaultChar, LPBOOL usedDefault);
KTN_CORE_API UINT GetACP();

// The ATL conversion classes the suite uses at boundaries.
class KTN_CORE_API CW2A {
 public:
  explicit CW2A(LPCWSTR text, UINT codePage = CP_ACP);
  operator LPSTR() { return m_text.data(); }
  operator LPCSTR() const { return m_text.c_str(); }
  const std::string& str() const { return m_text; }

 private:
  std::string m_text;
};

class KTN_CORE_API CA2W {
 public:
  explicit CA2W(LPCSTR text, UINT codePage = CP_ACP);
  operator LPWSTR() { return m_text.data(); }
  operator LPCWSTR() const { return m_text.c_str(); }

 private:
  std::wstring m_text;
};

typedef CW2A CT2A;
typedef CA2W CA2T;
typedef CW2A CW2AEX;
