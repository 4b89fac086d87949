#pragma once
// Texts of a drawing in its own code page: UTF-8 from R2007 (AC1021) on, else the code page the
// header names (Latin-1 or GBK, GBK also when none is named); \U+XXXX escapes are resolved.
#include <string>
#include <string_view>

class DxfTags;

class DxfTextDecoder {
 public:
  // Takes the version and code page from the header, before any text is decoded.
  void detect(const DxfTags& tags);
  std::wstring decode(std::string_view s) const;

 private:
  bool m_utf8 = false, m_latin1 = false;
};
