// The top tool bar catalogue with its menu files: the input is TopToolbar.xml,
// a NUL byte, and the menu file every button naming "M.xml" reads; what loads
// is walked button by button, menu by menu. The load runs on a 1 MB stack.
#include "FuzzSupport.h"

#include <TopToolbarData.h>

#include <vector>

namespace {

void Load(const std::wstring& file) {
  CTopToolbarData catalogue;
  wchar_t error[1024] = L"";
  if (!catalogue.LoadFromFile(file.c_str(), error)) return;
  for (int i = 0; i < catalogue.GetButtonNodeCount() && i < 64; ++i) {
    CString name, icon, tips, spec;
    catalogue.GetButtonName(i, name);
    catalogue.GetButtonIconId(i, icon);
    catalogue.GetButtonToolTips(i, tips);
    catalogue.GetButtonSpecName(i, spec);
    int index = -1;
    catalogue.GetButtonIndex(name, index);
    std::vector<CTopMenuNode> menus;
    catalogue.GetButtonNode(i, menus);
    for (size_t m = 0; m < menus.size() && m < 64; ++m) {
      CTopMenuNode node;
      catalogue.GetMenuNode(name, menus[m].m_strText, node);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto [toolbar, menu] = fuzz::SplitAtNul(fuzz::Bytes(data, size));
  fuzz::ScratchFile("M.xml", menu);
  const std::wstring file = fuzz::ScratchFile("TopToolbar.xml", toolbar);
  fuzz::RunOnStack(fuzz::kThreadStack, [&] { Load(file); });
  return 0;
}
