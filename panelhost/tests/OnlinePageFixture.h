// An online resources page of one tag over a page the fake browser serves:
// the page lists packs by the panel's script contract and records what the
// panel tells it.
#pragma once

#include <PageMessages.h>

#include "DlgHtmlView.h"
#include "PanelWebView.h"
#include "PanelTestSupport.h"

namespace paneltest {

// What the page says of a pack (by default what the catalogue says).
struct PagePack {
  PackSpec spec;
  std::wstring type;      // the install type the page gives; empty: the spec's
  std::wstring fileName;  // the file name the page gives; empty: the spec's
  std::wstring version;   // empty: the spec's
  bool failGetter = false;
};

class OnlinePageTest : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    pageUrl = web->Url(std::wstring(L"/pages/tag.html"));
  }

  // The specialty whose catalogue lists the packs, with the tag's page.
  void Publish(std::vector<PackSpec> packs) {
    for (PackSpec& p : packs) {
      if (p.tags.empty()) p.tags = {{"常用", 1}};
      if (p.pageUrl.empty()) p.pageUrl = Utf8(CString(pageUrl.c_str()));
    }
    std::string xml = Catalogue("建筑", packs);
    spec = AddSpecialty("建筑", xml);
    WriteBytes(dir / "catalogue.xml", xml);
    auto data = std::make_shared<CSpecKitPackData>();
    TCHAR error[260] = {0};
    ASSERT_TRUE(data->LoadFromFile(WinPath(dir / "catalogue.xml"), error)) << Utf8(error);
    catalogue = data;
  }

  // The page of the tag listing these packs, ids in the order given.
  void ServeTagPage(const std::wstring& url, std::vector<PagePack> packs, std::wstring ids = L"") {
    if (ids.empty()) {
      for (auto& p : packs) ids += std::to_wstring(p.spec.id) + L"|";
    }
    pagePacks = packs;
    ServePage(url, [this, ids](FakeDocument& doc) {
      doc.Function(L"getDownloadIds", [this, ids](auto&) { return PageValue::Text(currentIds.empty() ? ids : currentIds); });
      auto field = [this](const wchar_t* name, std::function<std::wstring(const PagePack&)> get) {
        return [this, name, get](const std::vector<PageValue>& args) {
          int id = args.empty() ? -1 : _wtoi(args[0].text.c_str());
          for (const PagePack& p : pagePacks)
            if (p.spec.id == id) {
              if (p.failGetter && std::wstring(name) == L"brief") throw PageValue::Text(L"broken");
              return PageValue::Text(get(p));
            }
          return PageValue::Text(L"");
        };
      };
      auto w = [](const std::string& s) { return CodePage::FromUtf8(s); };
      doc.Function(L"getDownloadInstallType", field(L"type", [](const PagePack& p) {
                     return p.type.empty() ? std::to_wstring(p.spec.installType) : p.type;
                   }));
      doc.Function(L"getDownloadName", field(L"name", [w](const PagePack& p) { return w(p.spec.name); }));
      doc.Function(L"getDownloadIconUrl", field(L"icon", [](const PagePack&) { return std::wstring(L""); }));
      doc.Function(L"getDownloadIconName",
                   field(L"iconName", [](const PagePack& p) { return L"kp" + std::to_wstring(p.spec.id) + L".png"; }));
      doc.Function(L"getDownloadVersion", field(L"version", [w](const PagePack& p) {
                     return p.version.empty() ? w(p.spec.version) : p.version;
                   }));
      doc.Function(L"getDownloadBrief", field(L"brief", [](const PagePack&) { return std::wstring(L"简介"); }));
      doc.Function(L"getDownloadUrl", field(L"url", [this, w](const PagePack& p) {
                     return web->Url(L"/packs/" + w(p.spec.file));
                   }));
      doc.Function(L"getDownloadFileName", field(L"file", [w](const PagePack& p) {
                     return p.fileName.empty() ? w(p.spec.file) : p.fileName;
                   }));
      doc.Function(L"getDownloadMD5", field(L"md5", [](const PagePack&) { return std::wstring(L"0"); }));
      doc.Function(L"getDownloadRegKeyName", field(L"key", [](const PagePack&) { return std::wstring(L"NULL"); }));
      doc.Function(L"getDownloadSize", field(L"size", [](const PagePack&) { return std::wstring(L"1"); }));
      doc.Function(L"getDownloadFree", field(L"free", [](const PagePack&) { return std::wstring(L"1"); }));
      doc.Function(L"getDownloadPublicTime", field(L"time", [](const PagePack&) { return std::wstring(L"2026"); }));
      doc.Function(L"getDownloadOS", field(L"os", [](const PagePack&) { return std::wstring(L"NULL"); }));
      doc.Function(L"getDownloadPlatform", field(L"platform", [](const PagePack&) { return std::wstring(L"NULL"); }));
      doc.Function(L"setDownloadStatus", [](auto&) { return PageValue::Text(L""); });
      doc.Function(L"setDownloadPos", [](auto&) { return PageValue::Text(L""); });
    });
  }

  // The view of the tag, shown on the given address.
  std::unique_ptr<CDlgHtmlView> MakeView(const std::wstring& url, const wchar_t* tag = L"常用") {
    auto view = std::make_unique<CDlgHtmlView>(spec, url.c_str(), nullptr, FALSE, FALSE);
    view->m_tagItem = CTagItem(tag, 1);
    view->SetCatalogue(catalogue);
    EXPECT_TRUE(view->Create(133, &parent));
    view->MoveWindow(0, 0, 600, 400);
    Pump(*view);
    return view;
  }

  void Pump(CDlgHtmlView& view) {
    if (view.GetWebView()) view.GetWebView()->PumpBrowserEvents();
    ktn::ui::PumpMessages();
  }

  FakeBrowser* BrowserOf(CDlgHtmlView& view) {
    return static_cast<FakeBrowser*>(view.GetWebView()->GetBrowser());
  }

  // The calls of a page function, as "id,value" texts.
  std::vector<std::wstring> CallsOf(CDlgHtmlView& view, const std::wstring& function) {
    std::vector<std::wstring> calls;
    for (const auto& c : BrowserOf(view)->Calls())
      if (c.function == function) {
        std::wstring text;
        for (const auto& a : c.args) text += (text.empty() ? L"" : L",") + a.text;
        calls.push_back(text);
      }
    return calls;
  }

  // window.external.<method>(id) as the page calls it.
  ktn::web::WebStatus External(CDlgHtmlView& view, const wchar_t* method, int id, PageValue* result = nullptr) {
    PageValue value;
    auto status = BrowserOf(view)->PageCallsExternal(method, {PageValue::Number(id)}, &value);
    if (result) *result = value;
    return status;
  }

  std::wstring pageUrl;
  CString spec;
  std::shared_ptr<CSpecKitPackData> catalogue;
  std::vector<PagePack> pagePacks;
  std::wstring currentIds;
};

}  // namespace paneltest
