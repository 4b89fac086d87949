// The side tool bar of a top-bar button: the ToolbarInfo element of the menu
// file the button names. The top tool bar (loaded once) has one button whose
// menu file is the input; the side tool bar is loaded for it and walked.
#include "FuzzSupport.h"

#include <SideToolbarData.h>
#include <SideToolbarNode.h>
#include <TopToolbarData.h>

#include <vector>

namespace {
bool LoadTopToolbar() {
  // The top bar keeps only buttons whose menu file is there when it loads.
  fuzz::ScratchFile("S.xml", "<SettingInfo/>");
  const std::wstring top = fuzz::ScratchFile("TopToolbar.xml",
                                             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                             "<SettingInfo CompactMode=\"1\" ToolbarName=\"T\" ImagePath=\"Images\">\n"
                                             "  <MenuClass Name=\"B\" XmlFile=\"S.xml\" Icon=\"b.png\" ToolTips=\"b\" "
                                             "EnableClose=\"1\" ShowSideToolbar=\"1\"/>\n"
                                             "</SettingInfo>\n");
  wchar_t error[1024] = L"";
  if (!CTopToolbarData::GetSingleton().LoadFromFile(top.c_str(), error)) std::abort();
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool loaded = LoadTopToolbar();
  (void)loaded;
  fuzz::ScratchFile("S.xml", fuzz::Bytes(data, size));
  CSideToolbarData bar;
  wchar_t error[1024] = L"";
  if (!bar.Load(L"B", error)) return 0;
  bar.GetToolbarName();
  std::vector<CSideToolbarNode> nodes;
  if (bar.GetNodes(nodes) != bar.GetNodeCount()) std::abort();
  return 0;
}
