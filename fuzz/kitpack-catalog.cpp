// The kit-pack catalogues: a specialty's catalogue of packs as the product's
// web service hands it out, and the list of installed packs; the input is
// read as each, and what loads is looked up by index, name and tag.
#include "FuzzSupport.h"

#include <KitPackCfgData.h>
#include <SpecKitPackData.h>
#include <SpecKitPackNode.h>
#include <TagItem.h>

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes = fuzz::Bytes(data, size);
  wchar_t error[1024] = L"";

  CSpecKitPackData spec;
  if (spec.LoadFromFile(fuzz::ScratchFile("SpecPacks.xml", bytes).c_str(), error)) {
    spec.GetImagePath();
    for (int i = 0; i < spec.GetKitPackNodeCount() && i < 64; ++i) {
      CString name, url, file;
      spec.GetKitPackName(i, name);
      spec.GetKitPackIconURL(i, url);
      spec.GetKitPackIconFile(i, file);
      int index = -1;
      spec.GetKitPackIndex(name, index);
      CSpecKitPackNode* node = nullptr;
      if (spec.GetKitPackNodePtr(i, node) && node) {
        std::vector<CTagItem> tags;
        node->GetTagItems(tags);
        for (const CTagItem& tag : tags) {
          std::vector<CSpecKitPackNode*> tagged;
          spec.GetKitPackNodesByTagName(tag.m_strName, tagged);
          CString tagUrl;
          spec.GetUrlByTagName(tag.m_strName, tagUrl);
        }
      }
    }
    std::vector<CTagItem> sorted;
    spec.GetSortedTagItems(sorted);
  }

  CKitPackCfgData installed;
  if (installed.LoadFromFile(fuzz::ScratchFile("KitPackCfg.xml", bytes).c_str(), error)) {
    installed.GetImagePath();
    for (int id = 0; id < 16; ++id) {
      CLocalKitPackNode node;
      installed.GetKitPackNode(id, node);
    }
  }
  return 0;
}
