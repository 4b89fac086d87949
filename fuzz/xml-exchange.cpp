// The XML property exchange of the catalogues: the input is read as a file
// and as text, then walked the way the catalogue classes walk it, by the
// element and attribute names that occur in the input itself; what was read
// is written out again.
#include "FuzzSupport.h"

#include <xml/XTPPropExchangeSection.h>
#include <xml/XTPPropExchangeXMLNode.h>

#include <cctype>
#include <vector>

namespace {

// Names that follow '<' or precede '=' in the input, the first element name
// first; at most 16.
std::vector<std::wstring> NamesIn(std::string_view bytes) {
  std::vector<std::wstring> names;
  auto isName = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'; };
  for (size_t i = 0; i < bytes.size() && names.size() < 16; ++i) {
    size_t begin = 0, end = 0;
    if (bytes[i] == '<') {
      begin = end = i + 1;
      while (end < bytes.size() && isName(bytes[end])) ++end;
    } else if (bytes[i] == '=') {
      end = begin = i;
      while (begin > 0 && isName(bytes[begin - 1])) --begin;
    }
    if (end > begin) {
      std::wstring name = CodePage::FromUtf8(bytes.substr(begin, end - begin));
      bool known = false;
      for (const std::wstring& n : names) known = known || n == name;
      if (!known) names.push_back(name);
    }
  }
  return names;
}

void Walk(CXTPPropExchange* px, const std::vector<std::wstring>& names, int depth, int& budget) {
  CString text;
  px->ExchangeProp(nullptr, text);
  for (const std::wstring& name : names) {
    if (--budget < 0) return;
    CString value;
    px->ExchangeProp(name.c_str(), value);
    std::string buffer;
    px->FindPropUtf8(name.c_str(), buffer);
    const char* stored = nullptr;
    if (px->FindStoredPropUtf8(name.c_str(), stored) && stored) {
      buffer = stored;
      CXTPPropExchange::UnescapeUtf8(buffer);
    }
    if (depth == 0 || !px->IsSectionExists(name.c_str())) continue;
    {
      CXTPPropExchangeSection section(px->GetSection(name.c_str()));
      if (section) Walk(section, names, depth - 1, budget);
    }
    CXTPPropExchangeEnumeratorPtr list(px->GetEnumerator(name.c_str()));
    for (POSITION pos = list->GetPosition(); pos && budget > 0;) {
      CXTPPropExchangeSection record(list->GetNext(pos));
      Walk(record, names, depth - 1, budget);
    }
  }
}

void Read(CXTPPropExchangeXMLNode& root, const std::vector<std::wstring>& names) {
  if (!root.OnBeforeExchange()) return;
  int budget = 2000;
  Walk(&root, names, 6, budget);
  root.GetXML();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes = fuzz::Bytes(data, size);
  const std::vector<std::wstring> names = NamesIn(bytes);
  const wchar_t* rootName = names.empty() ? L"SettingInfo" : names.front().c_str();

  CXTPPropExchangeXMLNode fromFile(TRUE, nullptr, rootName);
  if (fromFile.LoadFromFile(fuzz::ScratchFile("exchange.xml", bytes).c_str())) Read(fromFile, names);

  CXTPPropExchangeXMLNode fromText(TRUE, nullptr, rootName);
  if (fromText.LoadFromString(CodePage::FromUtf8(bytes).c_str())) Read(fromText, names);

  // Writing: the names and the input's text as values of a new document.
  CXTPPropExchangeXMLNode out(FALSE, nullptr, L"SettingInfo");
  if (out.OnBeforeExchange()) {
    CString value(CodePage::FromUtf8(bytes).c_str());
    for (const std::wstring& name : names) {
      CXTPPropExchangeSection section(out.GetSection(L"Item"));
      section->ExchangeProp(name.c_str(), value);
    }
    CString xml = out.GetXML();
    CXTPPropExchangeXMLNode back(TRUE, nullptr, L"SettingInfo");
    back.LoadFromString(xml);
  }
  return 0;
}
