#pragma once
// Texts of a drawing in its own code page: UTF-8 from R2007 (AC1021) on, else the code page the
// header's $DWGCODEPAGE names (GBK when it names none or one unknown here), converted through
// iconv. The escapes other writers leave in texts are resolved: \U+XXXX (a pair of them for a
// character beyond the BMP, and the 8-digit \U+XXXXXXXX form) and \M+nXXXX (a double-byte
// character of one of the East Asian code pages, n naming which).
#include <string>
#include <string_view>

class DxfTags;

class DxfTextDecoder {
 public:
  DxfTextDecoder() = default;
  ~DxfTextDecoder();
  DxfTextDecoder(const DxfTextDecoder&) = delete;
  DxfTextDecoder& operator=(const DxfTextDecoder&) = delete;

  // Takes the version and code page from the header, before any text is decoded.
  void detect(const DxfTags& tags);
  std::wstring decode(std::string_view s) const;

  // The iconv name of a code page as $DWGCODEPAGE names it ("ANSI_1251", "DOS850", "UTF-8");
  // empty when it names none known.
  static std::string charsetOf(std::string_view codePage);
  // The escapes of a decoded text resolved.
  static std::wstring resolveEscapes(const std::wstring& w);

 private:
  enum class Mode { Gbk, Utf8, Charset };
  std::wstring convert(std::string_view s) const;

  Mode m_mode = Mode::Gbk;
  void* m_cd = nullptr;  // the iconv converter of the drawing's code page (Mode::Charset)
};
