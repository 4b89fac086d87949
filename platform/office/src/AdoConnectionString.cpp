#include "AdoConnectionString.h"

#include <win/String.h>

namespace ADODB::AdoConnectionString {
namespace {

std::wstring Trim(const std::wstring& text) {
  size_t b = text.find_first_not_of(L" \t");
  if (b == std::wstring::npos) return std::wstring();
  size_t e = text.find_last_not_of(L" \t");
  return text.substr(b, e - b + 1);
}

}  // namespace

// Walks the text one pair at a time. The key runs to the next '=' and the value to the next ';'. A
// value that opens with a quote runs to the matching quote instead, and anything after that quote
// before the next ';' is skipped. For example, Provider=SQLite; Data Source="a;b.db" gives
// provider SQLite and data source a;b.db.
std::map<std::wstring, std::wstring> Parse(const std::wstring& text) {
  std::map<std::wstring, std::wstring> pairs;
  size_t i = 0;
  while (i < text.size()) {
    size_t eq = text.find(L'=', i);
    if (eq == std::wstring::npos) break;
    std::wstring key = Trim(text.substr(i, eq - i));
    for (wchar_t& c : key) c = KtnFoldLower(c);
    size_t v = eq + 1;
    while (v < text.size() && text[v] == L' ') ++v;
    std::wstring value;
    if (v < text.size() && (text[v] == L'"' || text[v] == L'\'')) {
      wchar_t quote = text[v];
      size_t close = text.find(quote, v + 1);
      value = text.substr(v + 1, close == std::wstring::npos ? std::wstring::npos : close - v - 1);
      i = close == std::wstring::npos ? text.size() : text.find(L';', close);
    } else {
      size_t semi = text.find(L';', v);
      value = Trim(text.substr(v, semi == std::wstring::npos ? std::wstring::npos : semi - v));
      i = semi;
    }
    if (!key.empty()) pairs[key] = value;
    // The last pair had no ';' after it, so nothing is left to read.
    if (i == std::wstring::npos) break;
    ++i;
  }
  return pairs;
}

}  // namespace ADODB::AdoConnectionString
