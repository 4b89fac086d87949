// The database connection's connection string: the input is the string
// (UTF-8). What it gives must read back the same when written out again
// with every value quoted, wherever the quoting can hold the value.
#include "FuzzSupport.h"

#include "AdoConnectionString.h"

#include <map>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::wstring text = CodePage::FromUtf8(fuzz::Bytes(data, size));
  const std::map<std::wstring, std::wstring> pairs = ADODB::AdoConnectionString::Parse(text);
  std::wstring again;
  std::map<std::wstring, std::wstring> expected;
  for (const auto& [key, value] : pairs) {
    if (key.empty()) std::abort();
    // A key is cut at its "="; a value in double quotes ends at the next one.
    if (key.find(L'=') != std::wstring::npos) std::abort();
    if (value.find(L'"') != std::wstring::npos || key.find_first_of(L";\"'") != std::wstring::npos) continue;
    again += key + L"=\"" + value + L"\";";
    expected[key] = value;
  }
  if (ADODB::AdoConnectionString::Parse(again) != expected) std::abort();
  return 0;
}
