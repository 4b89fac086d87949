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

void Reset() {
  Events().clear();
  Behaviours().clear();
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
}
