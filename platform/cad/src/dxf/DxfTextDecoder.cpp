#include "DxfTextDecoder.h"

#include <cwctype>
#include <win/CodePage.h>

#include "DxfCode.h"
#include "DxfTags.h"
#include "DxfValue.h"

void DxfTextDecoder::detect(const DxfTags& tags) {
  std::string ver, cp;
  for (size_t i = 0; i + 1 < tags.size() && i < 4000; ++i) {
    if (tags.isStart(i, "ENDSEC")) break;
    if (tags.code(i) != DxfCode::kVariable) continue;
    if (tags.value(i) == "$ACADVER") ver = std::string(DxfValue::trim(tags.value(i + 1)));
    if (tags.value(i) == "$DWGCODEPAGE") cp = std::string(DxfValue::trim(tags.value(i + 1)));
  }
  for (auto& ch : cp) ch = (char)std::toupper((unsigned char)ch);
  m_utf8 = ver >= "AC1021";
  m_latin1 = !m_utf8 && (cp == "ANSI_1252" || cp == "ISO8859-1");
}

std::wstring DxfTextDecoder::decode(std::string_view s) const {
  std::wstring w;
  bool ascii = true;
  for (char c : s)
    if ((unsigned char)c >= 0x80) {
      ascii = false;
      break;
    }
  if (ascii) {
    w.assign(s.begin(), s.end());
  } else if (m_utf8) {
    w = CodePage::FromUtf8(s);
  } else if (m_latin1) {
    for (char c : s) w += (wchar_t)(unsigned char)c;
  } else if (!CodePage::Decode(CP_GBK, s, w)) {
    w = CodePage::FromUtf8(s);
  }
  if (w.find(L"\\U+") == std::wstring::npos) return w;
  std::wstring out;
  for (size_t i = 0; i < w.size(); ++i) {
    if (w[i] == L'\\' && i + 6 < w.size() && w[i + 1] == L'U' && w[i + 2] == L'+') {
      std::wstring hex = w.substr(i + 3, 4);
      bool ok = hex.size() == 4;
      for (wchar_t h : hex) ok = ok && std::iswxdigit(h);
      if (ok) {
        out += (wchar_t)std::wcstoul(hex.c_str(), nullptr, 16);
        i += 6;
        continue;
      }
    }
    out += w[i];
  }
  return out;
}
