// The kit-pack panel's judgement of what a page hands it: a page's address
// (is it a page of the product's service, the same page as another) and a file
// name (is it a bare one). The input is an address and a name separated by a
// NUL byte; the specialty list names one service, on loopback.
#include "FuzzSupport.h"

#include <PanelTrust.h>
#include <PanelUtils.h>
#include <SpecialtyInfoData.h>

#include <win/CodePage.h>

namespace {

void LoadServiceList() {
  static bool loaded = [] {
    const std::string list =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<SettingInfo Name=\"l\" ImagePath=\"Images\">"
        "<Specialty Name=\"a\" URL=\"http://127.0.0.1:18765/kitpack/a.xml\" LocalFile=\"a.xml\" Icon=\"a.png\"/>"
        "<Specialty Name=\"b\" URL=\"https://kit.example.com/b.xml\" LocalFile=\"b.xml\" Icon=\"b.png\"/>"
        "</SettingInfo>";
    wchar_t error[260] = L"";
    return CSpecialtyInfoData::GetSingletonPtr()->LoadFromFile(fuzz::ScratchFile("SpecialtyInfo.xml", list).c_str(),
                                                               error);
  }();
  (void)loaded;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  LoadServiceList();
  auto [address, name] = fuzz::SplitAtNul(fuzz::Bytes(data, size));
  const CString url(CodePage::FromUtf8(address).c_str());
  const CString file(CodePage::FromUtf8(name).c_str());
  PanelTrust::HostOf(url);
  PanelTrust::PortOf(url);
  PanelTrust::IsServicePage(url);
  PanelTrust::IsSamePage(url, file);
  PanelTrust::IsLoopbackHost(PanelTrust::HostOf(url));
  PanelUtils::IsBareFileName(file);
  return 0;
}
