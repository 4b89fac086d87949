// The profile (ini) reader and the detection of a text file's code page: the
// input is an ini file; the sections and keys it lists (the first four of
// each: every call reads the file again) are read as text, as a number and
// as a whole section.
#include "FuzzSupport.h"

#include <win/Profile.h>

#include <vector>

namespace {

// The NUL-separated names of a list the profile functions return.
std::vector<std::wstring> Names(const std::vector<wchar_t>& buffer) {
  std::vector<std::wstring> names;
  for (const wchar_t* p = buffer.data(); *p; p += wcslen(p) + 1) names.emplace_back(p);
  return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes = fuzz::Bytes(data, size);
  CodePage::TextEncoding found;
  CodePage::DecodeText(bytes, &found);

  const std::wstring file = fuzz::ScratchFile("fuzz.ini", bytes);
  // The callers' buffers, made once; each starts as an empty list.
  static std::vector<wchar_t> buffer(4096), keys(4096), lines(512);
  buffer[0] = buffer[1] = 0;
  GetPrivateProfileStringW(nullptr, nullptr, L"", buffer.data(), DWORD(buffer.size()), file.c_str());
  std::vector<std::wstring> sections = Names(buffer);
  if (sections.size() > 4) sections.resize(4);
  for (const std::wstring& section : sections) {
    keys[0] = keys[1] = 0;
    GetPrivateProfileStringW(section.c_str(), nullptr, L"", keys.data(), DWORD(keys.size()), file.c_str());
    std::vector<std::wstring> names = Names(keys);
    if (names.size() > 4) names.resize(4);
    for (const std::wstring& key : names) {
      wchar_t value[64];
      GetPrivateProfileStringW(section.c_str(), key.c_str(), L"-", value, 64, file.c_str());
      GetPrivateProfileIntW(section.c_str(), key.c_str(), -7, file.c_str());
    }
    GetPrivateProfileSectionW(section.c_str(), lines.data(), DWORD(lines.size()), file.c_str());
  }
  return 0;
}
