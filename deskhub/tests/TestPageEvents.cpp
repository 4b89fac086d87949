/*
 * Keeps three process-wide tables in function-local statics, which are created on first use: the
 * events that the test page libraries report, each page's behaviour flags and each page's other
 * name. The exported C functions let those libraries append events and look up flags and names,
 * answering 0 or null for keys never set. Reset empties all three between tests.
 */
#include "TestPageEvents.h"

#include <win/Types.h>

namespace testpages {

std::vector<std::wstring>& Events() {
  static std::vector<std::wstring> events;
  return events;
}

std::map<std::wstring, int>& Behaviours() {
  static std::map<std::wstring, int> behaviours;
  return behaviours;
}

std::map<std::wstring, std::wstring>& Names() {
  static std::map<std::wstring, std::wstring> names;
  return names;
}

void Reset() {
  Events().clear();
  Behaviours().clear();
  Names().clear();
}

std::vector<std::wstring> EventsWith(const std::wstring& fragment) {
  std::vector<std::wstring> out;
  for (const std::wstring& e : Events())
    if (e.find(fragment) != std::wstring::npos) out.push_back(e);
  return out;
}

}  // namespace testpages

extern "C" {
KTN_API void DeskhubTestPageEvent(const wchar_t* event) { testpages::Events().push_back(event); }
KTN_API int DeskhubTestPageBehaviour(const wchar_t* page) {
  auto it = testpages::Behaviours().find(page);
  return it == testpages::Behaviours().end() ? 0 : it->second;
}
KTN_API const wchar_t* DeskhubTestPageName(const wchar_t* page) {
  auto it = testpages::Names().find(page);
  // The pointer stays valid only until that map entry is replaced or Reset clears the map.
  return it == testpages::Names().end() ? nullptr : it->second.c_str();
}
}
