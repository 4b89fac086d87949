// The HTML view on the real browser engine: a page of the module's resources
// shown in a dialog's place, read and written through the view, a page
// function called, the host reached through the external object, an alert
// titled by the view, and the page's picture in a snapshot of the window.
// Skipped when chromium is not there (or KTN_SKIP_CHROMIUM is set).
#include <gtest/gtest.h>

#include "MoxHtmlView.h"

#include <MessageBoxExpectations.h>
#include <ui/Afxwin.h>
#include <ui/Snapshot.h>
#include <ui/Static.h>
#include <ui/WinUser.h>
#include <web/ChromiumBrowser.h>
#include <web/ResourcePages.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

namespace {

bool Skipped() {
  const char* skip = std::getenv("KTN_SKIP_CHROMIUM");
  return (skip && *skip && std::string(skip) != "0") || !ktn::web::ChromiumAvailable();
}

const char* kLayerPage = R"HTML(<html><head><meta charset="utf-8"><title>一键分层</title></head>
<body style="margin:0;background:#ffffff">
<p style="margin:0;height:40px;background:#ff0000;color:#ffffff;font-size:24px">图层</p>
<input id="TextLayer" value="文字">
<input id="TextColor" style="width:16px;background:#00FF00">
<input type="checkbox" id="Lock" checked>
<select id="Kind"><option>a</option><option>b</option><option>c</option></select>
<script>
function ChangeTextColor(c) { document.getElementById('TextColor').value = c; return 'ok:' + c; }
function PickLayer() { try { return String(window.external.OnBnClickedSelectTextLayer()); } catch (e) { return 'refused'; } }
function Warn() { alert('图层已锁定'); return 1; }
</script>
</body></html>)HTML";

void Probe() {}

struct App : CWinApp {
  App() : CWinApp(L"CtlkitHtmlViewEngineTests") {}
};

// The layer view as the suite derives it: a page from the resources, one external method.
class LayerView : public CMoxHtmlView {
 public:
  const AFX_DISPMAP* GetDispatchMap() const override {
    static const AFX_DISPMAP map{CMoxHtmlView::GetDispatchMap(),
                                 {DispMethod(L"OnBnClickedSelectTextLayer", &LayerView::OnBnClickedSelectTextLayer)}};
    return &map;
  }
  void OnInitialUpdate() override {
    CMoxHtmlView::OnInitialUpdate();
    SetContextMenuMode(MenuNone);
    LoadFromResource(109);
  }
  void OnDocumentComplete(LPCWSTR url) override {
    CMoxHtmlView::OnDocumentComplete(url);
    ++completed;
  }
  long OnBnClickedSelectTextLayer() {
    PutElementValue(L"TextLayer", L"选中层");
    return 42;
  }
  int completed = 0;
};

// Runs the thread's messages (the browser's events come as one) until done.
bool PumpUntil(const std::function<bool()>& done, int ms = 20000) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < deadline) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST(MoxHtmlViewEngine, ShowsReadsWritesAndCallsAResourcePage) {
  if (Skipped()) GTEST_SKIP() << "chromium is not available";
  static App app;
  HMODULE module = ktn::ModuleOfAddress(reinterpret_cast<const void*>(&Probe));
  const ktn::web::HtmlResource pages[] = {{109, kLayerPage}};
  ktn::web::RegisterHtmlResources(module, pages, 1);
  HINSTANCE previous = AfxGetResourceHandle();
  AfxSetResourceHandle(module);

  CWnd dialog;
  ASSERT_TRUE(dialog.CreateEx(0, nullptr, L"一键分层", WS_POPUP | WS_VISIBLE, CRect(0, 0, 420, 320), nullptr, 0));
  CStatic placeholder;
  ASSERT_TRUE(placeholder.Create(L"", WS_CHILD | WS_VISIBLE, CRect(10, 10, 410, 310), &dialog, 1000));
  LayerView view;
  ASSERT_TRUE(view.CreateFromStatic(1000, &dialog));
  ASSERT_TRUE(PumpUntil([&] { return view.completed > 0; })) << view.GetEngineFailure().ToUtf8();
  ASSERT_TRUE(view.JScriptOK());

  CString value;
  EXPECT_TRUE(view.GetElementValue(L"TextLayer", value));
  EXPECT_STREQ(L"文字", value);
  EXPECT_TRUE(view.GetElementValue(L"Lock", value));
  EXPECT_STREQ(L"1", value);
  EXPECT_TRUE(view.PutElementValue(L"Lock", L"true"));
  EXPECT_TRUE(view.GetElementValue(L"Lock", value));
  EXPECT_STREQ(L"0", value);
  EXPECT_TRUE(view.PutElementValue(L"Kind", L"2"));
  EXPECT_TRUE(view.GetElementValue(L"Kind", value));
  EXPECT_STREQ(L"2", value);

  _variant_t result;
  EXPECT_TRUE(view.CallJScript(L"ChangeTextColor", L"FF0000", &result));
  EXPECT_STREQ(L"ok:FF0000", static_cast<CString>(result));
  EXPECT_TRUE(view.GetElementValue(L"TextColor", value));
  EXPECT_STREQ(L"FF0000", value);

  // The page calls the host, which writes into the page.
  EXPECT_TRUE(view.CallJScript(L"PickLayer", &result));
  EXPECT_STREQ(L"42", static_cast<CString>(result));
  EXPECT_TRUE(view.GetElementValue(L"TextLayer", value));
  EXPECT_STREQ(L"选中层", value);

  // The page's alert carries the view's title.
  view.SetDefaultMsgBoxTitle(L"默认标题要改！");
  {
    ktntest::ScopedMessageBoxExpectation alert(L"图层已锁定", IDOK);
    EXPECT_TRUE(view.CallJScript(L"Warn"));
    EXPECT_EQ(1, alert.Count());
    EXPECT_STREQ(L"默认标题要改！", ktntest::ShownMessageBoxes().back().caption);
  }

  // The window shows the page's picture.
  ASSERT_TRUE(PumpUntil([&] {
    view.GetBrowser()->UpdatePicture();
    return !view.GetBrowser()->Picture().empty();
  }));
  view.Invalidate(FALSE);
  view.UpdateWindow();
  CDC* dc = view.GetDC();
  EXPECT_EQ(RGB(255, 0, 0), dc->GetPixel(300, 20));  // the page's red band
  EXPECT_EQ(RGB(255, 255, 255), dc->GetPixel(300, 200));
  view.ReleaseDC(dc);
  std::filesystem::path png = std::filesystem::temp_directory_path() / "ktn-htmlview-snapshot.png";
  EXPECT_TRUE(ktn::ui::snapshot(dialog.GetSafeHwnd(), png.string().c_str()));
  EXPECT_GT(std::filesystem::file_size(png), 1000u);
  std::filesystem::remove(png);

  // The same page from a file outside the install folder cannot reach the host.
  std::filesystem::path foreign = std::filesystem::temp_directory_path() / "ktn-htmlview-foreign.html";
  {
    std::FILE* f = std::fopen(foreign.string().c_str(), "wb");
    ASSERT_NE(nullptr, f);
    std::fputs(kLayerPage, f);
    std::fclose(f);
  }
  int before = view.completed;
  view.Navigate2(CString(("file://" + foreign.string()).c_str()));
  ASSERT_TRUE(PumpUntil([&] { return view.completed > before; }));
  EXPECT_TRUE(view.CallJScript(L"PickLayer", &result));
  EXPECT_STREQ(L"refused", static_cast<CString>(result));
  EXPECT_TRUE(view.GetElementValue(L"TextLayer", value));
  EXPECT_STREQ(L"文字", value);
  std::filesystem::remove(foreign);

  view.DestroyWindow();
  dialog.DestroyWindow();
  AfxSetResourceHandle(previous);
  ktn::web::UnregisterHtmlResources(module);
}

}  // namespace
