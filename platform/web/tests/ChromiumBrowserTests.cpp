// The browser on the real engine: a few tests over a page of the local web
// service and a module page. They are skipped when chromium is not installed
// or KTN_SKIP_CHROMIUM is set (ctest -E Chromium leaves them out too).
#include <web/ChromiumBrowser.h>
#include <web/ResourcePages.h>

#include <win/Module.h>
#include <win/String.h>

#include <ui/Snapshot.h>
#include <ui/WinGdi.h>
#include <ui/WinUser.h>

#include "FixmeExpectations.h"
#include "TestFiles.h"
#include "WebService.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

using namespace ktn::web;
namespace fs = std::filesystem;

namespace {

// Returns true when KTN_SKIP_CHROMIUM holds a non-empty value other than "0", or when
// ChromiumAvailable reports no engine; for example "1" or "yes" skips, while "0" or an empty value
// does not. The fixture and every standalone test except MissingProgramIsReported check it before
// touching the engine.
bool Skipped() {
  const char* skip = std::getenv("KTN_SKIP_CHROMIUM");
  return (skip && *skip && std::string(skip) != "0") || !ChromiumAvailable();
}

// The layer page as a module carries it: inputs, swatches, a page function.
const char* kLayerPage = R"HTML(<html><head><meta charset="utf-8"><title>定制浏览器演示</title></head>
<body style="margin:0;background:#EEEBDC">
<input id="TextLayer" readonly value="txt">
<input id="TextColor" readonly style="width:16px;background:#00FF00">
<input type="checkbox" id="Lock" checked>
<select id="Kind"><option>a</option><option>b</option><option>c</option></select>
<script>
function ChangeTextColor(c) { document.getElementById('TextColor').style.background = '#' + c; }
</script>
</body></html>)HTML";

// Both the trusted and the foreign service serve this page. The red banner at 0..200 by 0..60 and
// the text line starting at top 80 are the regions the snapshot test samples. callHost catches a
// refused window.external call and returns a string starting "refused: ", so the test reads the
// refusal as a value.
const char* kServicePage = R"HTML(<html><head><meta charset="utf-8"><title>问吧</title></head>
<body style="margin:0;background:#ffffff">
<div id="banner" style="position:absolute;left:0;top:0;width:200px;height:60px;background:#ff0000"></div>
<p style="position:absolute;left:10px;top:80px;font-size:40px;margin:0;color:#000">问吧 Kestran</p>
<input id="field" style="position:absolute;left:10px;top:150px;width:200px;height:30px" value="">
<script>
function callHost(a) {
  try { return window.external.Echo(a, 2); } catch (e) { return 'refused: ' + e.message; }
}
function fillThroughHost() { window.external.FillField('从宿主写入'); return document.getElementById('field').value; }
function callMissing() { try { window.external.NoSuchMethod(); return 'called'; } catch (e) { return 'threw'; } }
function warn() { alert('注意：图层已锁定'); return confirm('继续吗？'); }
function go(where) { location.href = where; }
function join(a, b) { return a + '|' + b; }
function sum(a, b) { return Number(a) + Number(b); }
</script>
</body></html>)HTML";

// What a page may try on the browser's own channels: the context-menu
// binding, a made-up context-menu event, and a pause in a function named like
// the bridge with a call of the wrong shape.
const char* kProbePage = R"HTML(<html><body style="margin:0;height:300px">
<p id=p>probe</p>
<script>
function bindingType() { return typeof window.__ktnContextMenu; }
function callBinding() {
  try { window.__ktnContextMenu('{"x":"a","y":1,"kind":0}'); return 'called'; } catch (e) { return 'threw'; }
}
function forgeMenu() {
  document.body.dispatchEvent(new MouseEvent('contextmenu', {clientX: 5, clientY: 5, bubbles: true}));
  return 'sent';
}
function forgePause() {
  const call = {method: 5, args: 'x'};
  (function __ktnExternalCall(call) { debugger; })(call);
  return 'went on';
}
</script>
</body></html>)HTML";

// Scans the diagnostics collected by ktntest::StandInReports for a Warn-level report whose text
// contains the fragment. It tells whether an exception from a hook was turned into a warning.
bool HasWarning(const wchar_t* fragment) {
  for (const ktn::diag::Report& r : ktntest::StandInReports())
    if (r.level == ktn::diag::Level::Warn && r.text.find(fragment) != std::wstring::npos) return true;
  return false;
}

// An event sink that records each hook call into public fields, which the tests read after
// pumping. browser must be set before a page calls the host, because the Picture and FillField
// branches call back into it while the page's call is still pending. throwFromHooks makes the
// message and external hooks throw.
class Recorder : public BrowserEvents {
 public:
  Browser* browser = nullptr;
  std::vector<std::pair<std::wstring, bool>> completed;
  std::vector<std::wstring> cancelled;
  // When non-empty, any navigation whose URL contains this text is cancelled and recorded; when
  // empty, nothing is cancelled.
  std::wstring cancelWhenContains;
  std::vector<std::tuple<MessageKind, std::wstring, std::wstring>> messages;
  // Only Confirm messages get this answer. The confirmation test shows 2 reaching the page as
  // false and 1 as true.
  int confirmAnswer = 2;  // IDCANCEL
  std::vector<std::pair<std::wstring, std::vector<PageValue>>> externalCalls;
  std::vector<std::pair<MenuKind, ElementRef>> menus;
  std::vector<WebStatus> failures;
  // Statuses of the UpdatePicture calls made from inside the Picture external call, while the page
  // waits for its answer.
  std::vector<WebStatus> picturesWhileWaited;
  bool throwFromHooks = false;

  // Returning true cancels the navigation. The match is a plain substring test on the full URL, so
  // "other.html" matches the absolute service URL.
  bool OnBeforeNavigate(const std::wstring& url, bool topLevel) override {
    if (!cancelWhenContains.empty() && url.find(cancelWhenContains) != std::wstring::npos) {
      cancelled.push_back(url);
      return true;
    }
    return false;
  }
  // Keeps the top-level flag: Load waits only for entries where it is true, and the frame test
  // counts the entries where it is false.
  void OnDocumentComplete(const std::wstring& url, bool topLevel) override { completed.emplace_back(url, topLevel); }
  void OnEngineFailure(WebStatus status, const std::wstring&) override { failures.push_back(status); }
  // The throw comes before the record, so a throwing hook leaves messages untouched. Confirm gets
  // confirmAnswer and every other kind gets 1.
  int OnShowMessage(MessageKind kind, const std::wstring& text, const std::wstring& caption) override {
    if (throwFromHooks) throw std::runtime_error("the message hook failed");
    messages.emplace_back(kind, text, caption);
    return kind == MessageKind::Confirm ? confirmAnswer : 1;
  }
  // Records the menu kind and element and returns true for every request; the point is not kept.
  bool OnContextMenu(MenuKind kind, POINT, const ElementRef& element) override {
    menus.emplace_back(kind, element);
    return true;
  }
  // The call is recorded before the method is dispatched. Echo answers "host:" followed by each
  // argument's text and a comma, so ("问", 2) gives "host:问,2,". Any other name returns
  // DISP_E_UNKNOWNNAME, and the page's callMissing then reads "threw".
  HRESULT OnExternalCall(const std::wstring& method, const std::vector<PageValue>& args, PageValue* result) override {
    if (throwFromHooks) throw std::runtime_error("the external hook failed");
    externalCalls.emplace_back(method, args);
    if (method == L"Echo") {
      std::wstring text = L"host:";
      for (const PageValue& a : args) text += a.ToText() + L",";
      *result = PageValue::Text(text);
      return S_OK;
    }
    if (method == L"Picture") {
      // The host asks for the page's picture while the page waits for the answer.
      picturesWhileWaited.push_back(browser->UpdatePicture());
      *result = PageValue::Boolean(true);
      return S_OK;
    }
    if (method == L"FillField") {
      // The host writes into the page while the page waits for the answer.
      std::vector<ElementRef> found;
      // Returns E_FAIL when the lookup fails or finds no element. args.at(0) throws
      // std::out_of_range if the page passed no argument.
      if (browser->ElementsByIdOrName(L"field", &found) != WebStatus::Ok || found.empty()) return E_FAIL;
      if (browser->SetProperty(found[0], L"value", args.at(0)) != WebStatus::Ok) return E_FAIL;
      *result = PageValue::Boolean(true);
      return S_OK;
    }
    return DISP_E_UNKNOWNNAME;
  }
};

// Pumps the browser's events, then tests the condition, repeating every 10 ms until it holds or ms
// milliseconds (15 s by default) pass. Hooks run inside PumpEvents, so a condition over Recorder
// fields sees what the last pump delivered. On timeout it returns false without failing the test
// itself.
bool WaitFor(Browser& browser, const std::function<bool()>& done, int ms = 15000) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < deadline) {
    browser.PumpEvents();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// Navigates and waits for the top-level document.
::testing::AssertionResult Load(Browser& browser, Recorder& events, const std::wstring& url) {
  // Only completions recorded after this point count, so a document finished by an earlier load
  // cannot satisfy the wait. Frame completions, whose flag is false, are ignored.
  size_t before = events.completed.size();
  WebStatus s = browser.Navigate(url);
  // The failing status is printed as its integer value.
  if (s != WebStatus::Ok) return ::testing::AssertionFailure() << "Navigate: " << static_cast<int>(s);
  bool done = WaitFor(browser, [&] {
    for (size_t i = before; i < events.completed.size(); ++i)
      if (events.completed[i].second) return true;
    return false;
  });
  if (!done) return ::testing::AssertionFailure() << "no document completed";
  return ::testing::AssertionSuccess();
}

// Returns the first match, or a default ElementRef when there is none. The lookup status is
// checked with EXPECT, so a failure is recorded but the test carries on.
ElementRef Element(Browser& browser, const std::wstring& id) {
  std::vector<ElementRef> found;
  EXPECT_EQ(WebStatus::Ok, browser.ElementsByIdOrName(id, &found));
  return found.empty() ? ElementRef{} : found[0];
}

// Reads the property and renders it through ToText. For example, a checked box gives "true" and a
// selectedIndex of 2 gives "2".
std::wstring Text(Browser& browser, const ElementRef& e, const std::wstring& property) {
  PageValue v;
  EXPECT_EQ(WebStatus::Ok, browser.GetProperty(e, property, &v));
  return v.ToText();
}

// An empty function used only for its address. ModuleOfAddress finds the module that contains this
// test code, and the HTML resource is registered against that module.
void Probe() {}
// Maps resource id 109 to the layer page. It is registered with a count of 1 in SetUpTestSuite and
// reached through ResourceUrl(s_module, 109).
const HtmlResource kPages[] = {{109, kLayerPage}};

// All tests in the suite share one ChromiumBrowser and two local web services. Each test owns a
// fresh Recorder that SetUp attaches and TearDown detaches, so the shared browser never calls into
// a recorder that has been destroyed.
class ChromiumBrowserTest : public ::testing::Test {
 protected:
  // Builds a temp directory named after the process id, with trusted and foreign subtrees serving
  // the same pages, and starts one service on each. When skipped, it returns before creating
  // anything, leaving every static null.
  static void SetUpTestSuite() {
    if (Skipped()) return;
    s_dir = new fs::path(fs::temp_directory_path() / ("ktn-web-" + std::to_string(getpid())));
    fs::create_directories(*s_dir / "trusted");
    fs::create_directories(*s_dir / "foreign");
    std::ofstream(*s_dir / "trusted" / "ask.html") << kServicePage;
    std::ofstream(*s_dir / "trusted" / "other.html") << "<html><body><p id=o>other</p></body></html>";
    std::ofstream(*s_dir / "foreign" / "ask.html") << kServicePage;
    std::ofstream(*s_dir / "trusted" / "probe.html") << kProbePage;
    std::ofstream(*s_dir / "foreign" / "probe.html") << kProbePage;
    // A frame that calls the host as it loads, served by both hosts.
    const char* frameCall =
        "<html><body><script>try { window.external.Echo(location.port); } catch (e) {}</script></body></html>";
    std::ofstream(*s_dir / "trusted" / "frame-call.html") << frameCall;
    std::ofstream(*s_dir / "foreign" / "frame-call.html") << frameCall;
    s_trusted = new ktn::WebService((*s_dir / "trusted").string());
    s_foreign = new ktn::WebService((*s_dir / "foreign").string());
    s_trusted->Start();
    s_foreign->Start();
    // Finds the module that holds this test binary's code by looking up Probe's address.
    s_module = ktn::ModuleOfAddress(reinterpret_cast<const void*>(&Probe));
    RegisterHtmlResources(s_module, kPages, 1);
    ChromiumOptions options = DefaultChromiumOptions();
    std::wstring host = s_trusted->Url(L"/");
    host = host.substr(7, host.size() - 8);  // "127.0.0.1:port"
    // Only the trusted service's host:port is listed. The foreign service runs on the same address
    // with a different port, and the tests show its pages treated as untrusted.
    options.trust = TrustSettings{L"", {host}};
    s_browser = new ChromiumBrowser(options);
    // Written last because it embeds the foreign service's absolute URL, which exists only once
    // that service has started. The first iframe's relative src is served by the trusted host
    // itself.
    std::ofstream(*s_dir / "trusted" / "framed.html")
        << "<html><body><iframe src=\"frame-call.html\"></iframe><iframe src=\""
        << CString(s_foreign->Url(L"/frame-call.html").c_str()).ToUtf8() << "\"></iframe></body></html>";
  }
  // Deletes the browser before stopping the services. The null checks let teardown run after a
  // skipped setup that created nothing.
  static void TearDownTestSuite() {
    delete s_browser;
    s_browser = nullptr;
    if (s_trusted) s_trusted->Stop();
    if (s_foreign) s_foreign->Stop();
    delete s_trusted;
    delete s_foreign;
    s_trusted = s_foreign = nullptr;
    if (s_dir) fs::remove_all(*s_dir);
    delete s_dir;
    s_dir = nullptr;
    UnregisterHtmlResources(s_module);
  }
  // Resizes to 400x300 on every test; the snapshot and picture tests assert those exact
  // dimensions.
  void SetUp() override {
    if (Skipped()) GTEST_SKIP() << "chromium is not available";
    events.browser = s_browser;
    s_browser->SetEvents(&events);
    s_browser->Resize(400, 300);
  }
  void TearDown() override {
    // Detaches this test's recorder before the member is destroyed, since the browser outlives the
    // test.
    if (s_browser) s_browser->SetEvents(nullptr);
  }

  Recorder events;
  static ChromiumBrowser* s_browser;
  static ktn::WebService* s_trusted;
  static ktn::WebService* s_foreign;
  static fs::path* s_dir;
  static HINSTANCE s_module;
};
ChromiumBrowser* ChromiumBrowserTest::s_browser = nullptr;
ktn::WebService* ChromiumBrowserTest::s_trusted = nullptr;
ktn::WebService* ChromiumBrowserTest::s_foreign = nullptr;
fs::path* ChromiumBrowserTest::s_dir = nullptr;
HINSTANCE ChromiumBrowserTest::s_module = nullptr;

TEST_F(ChromiumBrowserTest, ModulePageIsShownReadAndWritten) {
  Browser& b = *s_browser;
  std::wstring url = ResourceUrl(s_module, 109);
  ASSERT_TRUE(Load(b, events, url));
  // The location must equal the resource URL exactly, not just point to the same page.
  EXPECT_EQ(url, b.LocationUrl());
  EXPECT_EQ(L"定制浏览器演示", b.Title());

  ElementRef layer = Element(b, L"TextLayer");
  EXPECT_EQ(L"INPUT", Text(b, layer, L"tagName"));
  EXPECT_EQ(L"text", Text(b, layer, L"type"));
  EXPECT_EQ(L"txt", Text(b, layer, L"value"));
  // The element is looked up again after the write, so the check reads the page's own value rather
  // than an earlier handle.
  ASSERT_EQ(WebStatus::Ok, b.SetProperty(layer, L"value", PageValue::Text(L"文字层")));
  EXPECT_EQ(L"文字层", Text(b, Element(b, L"TextLayer"), L"value"));

  ElementRef lock = Element(b, L"Lock");
  EXPECT_EQ(L"true", Text(b, lock, L"checked"));
  ASSERT_EQ(WebStatus::Ok, b.SetProperty(lock, L"checked", PageValue::Boolean(false)));
  EXPECT_EQ(L"false", Text(b, lock, L"checked"));
  ElementRef kind = Element(b, L"Kind");
  // Index 2 selects the third option, "c".
  ASSERT_EQ(WebStatus::Ok, b.SetProperty(kind, L"selectedIndex", PageValue::Number(2)));
  EXPECT_EQ(L"2", Text(b, kind, L"selectedIndex"));

  // A div-like property a text input lacks, and a name nobody has.
  PageValue v;
  // A property the element lacks yields NotSupported rather than an empty value. An unknown id, by
  // contrast, yields Ok with an empty list.
  EXPECT_EQ(WebStatus::NotSupported, b.GetProperty(layer, L"selectedIndex", &v));
  std::vector<ElementRef> none;
  EXPECT_EQ(WebStatus::Ok, b.ElementsByIdOrName(L"NoSuchElement", &none));
  EXPECT_TRUE(none.empty());

  // ChangeTextColor prefixes "#", so "FF0000" becomes "#FF0000", and the computed style reports it
  // as "rgb(255, 0, 0)".
  ASSERT_EQ(WebStatus::Ok, b.CallFunction(L"ChangeTextColor", {PageValue::Text(L"FF0000")}, &v));
  std::wstring background;
  ASSERT_EQ(WebStatus::Ok, b.GetStyle(Element(b, L"TextColor"), L"backgroundColor", &background));
  EXPECT_NE(std::wstring::npos, background.find(L"rgb(255, 0, 0)")) << background.c_str();
  // A name that is not a page function gives NotFound.
  EXPECT_EQ(WebStatus::NotFound, b.CallFunction(L"NoSuchFunction", {}, &v));

  std::vector<std::wstring> names;
  // Lists the page's function names; the page-defined ChangeTextColor must appear among them.
  ASSERT_EQ(WebStatus::Ok, b.FunctionNames(&names));
  EXPECT_NE(names.end(), std::find(names.begin(), names.end(), L"ChangeTextColor"));
}

TEST_F(ChromiumBrowserTest, TrustedPageCallsTheHostThroughTheExternalObject) {
  Browser& b = *s_browser;
  ASSERT_TRUE(Load(b, events, s_trusted->Url(L"/ask.html")));
  PageValue v;
  ASSERT_EQ(WebStatus::Ok, b.CallFunction(L"callHost", {PageValue::Text(L"问")}, &v));
  // Echo receives the page's text and the literal 2, and ToText renders 2 as "2", giving
  // "host:问,2,".
  EXPECT_EQ(L"host:问,2,", v.text);
  ASSERT_EQ(1u, events.externalCalls.size());
  EXPECT_EQ(L"Echo", events.externalCalls[0].first);
  // The page's 2 arrives as a number, not as text.
  EXPECT_EQ(PageValue::Number(2), events.externalCalls[0].second.at(1));

  // The host reads and writes the page while the page's call waits.
  ASSERT_EQ(WebStatus::Ok, b.CallFunction(L"fillThroughHost", {}, &v));
  // The FillField hook writes the field through SetProperty while the page's call is pending.
  // fillThroughHost then reads the field back, so the written text proves the re-entrant write
  // landed.
  EXPECT_EQ(L"从宿主写入", v.text);
  ASSERT_EQ(WebStatus::Ok, b.CallFunction(L"callMissing", {}, &v));
  EXPECT_EQ(L"threw", v.text);
  // sum converts both arguments with Number, so the text "2" plus the number 5 gives the number 7,
  // not "25".
  ASSERT_EQ(WebStatus::Ok, b.CallFunction(L"sum", {PageValue::Text(L"2"), PageValue::Number(5)}, &v));
  EXPECT_EQ(PageValue::Number(7), v);
  ASSERT_EQ(WebStatus::Ok, b.CallFunction(L"join", {PageValue::Text(L"前"), PageValue::Text(L"后")}, &v));
  EXPECT_EQ(L"前|后", v.text);
}

TEST_F(ChromiumBrowserTest, ForeignPageCannotReachTheExternalObject) {
  Browser& b = *s_browser;
  ASSERT_TRUE(Load(b, events, s_foreign->Url(L"/ask.html")));
  PageValue v;
  ASSERT_EQ(WebStatus::Ok, b.CallFunction(L"callHost", {PageValue::Text(L"x")}, &v));
  // rfind(prefix, 0) == 0 is a prefix test: the page's catch turned the refusal into "refused: …".
  EXPECT_EQ(0u, v.text.rfind(L"refused: ", 0)) << v.ToText().c_str();
  // The refusal happens before the host, so the hook never runs.
  EXPECT_TRUE(events.externalCalls.empty());
}

TEST_F(ChromiumBrowserTest, AForeignFrameInATrustedPageCannotReachTheExternalObject) {
  Browser& b = *s_browser;
  ASSERT_TRUE(Load(b, events, s_trusted->Url(L"/framed.html")));
  // Counts completions whose top-level flag is false, which means frame documents; framed.html has
  // two iframes.
  auto frames = [&] {
    return std::count_if(events.completed.begin(), events.completed.end(), [](const auto& c) { return !c.second; });
  };
  // Waits for both frames and at least one host call, so a second call that came through would
  // also be seen by the size check below.
  ASSERT_TRUE(WaitFor(b, [&] { return frames() >= 2 && !events.externalCalls.empty(); }));
  // The trusted frame got through, the foreign one did not.
  std::wstring trustedPort = s_trusted->Url(L"/");
  trustedPort = trustedPort.substr(trustedPort.rfind(L':') + 1);
  trustedPort.pop_back();
  ASSERT_EQ(1u, events.externalCalls.size());
  EXPECT_EQ(PageValue::Text(trustedPort), events.externalCalls[0].second.at(0));
}

TEST_F(ChromiumBrowserTest, NoPageReachesTheMenuBindingOrFeedsTheBridgeABadCall) {
  Browser& b = *s_browser;
  // Runs the foreign page first, then the trusted one. Recorder fields accumulate across both
  // passes, so the emptiness checks in the second pass cover both pages.
  for (ktn::WebService* server : {s_foreign, s_trusted}) {
    SCOPED_TRACE(server == s_foreign ? "foreign page" : "trusted page");
    ASSERT_TRUE(Load(b, events, server->Url(L"/probe.html")));
    PageValue v;
    ASSERT_EQ(WebStatus::Ok, b.CallFunction(L"bindingType", {}, &v));
    // The context-menu binding is not visible to page script on either host.
    EXPECT_EQ(L"undefined", v.text);
    ASSERT_EQ(WebStatus::Ok, b.CallFunction(L"callBinding", {}, &v));
    EXPECT_EQ(L"threw", v.text);
    // A context-menu event the page makes up is no request of the user's.
    ASSERT_EQ(WebStatus::Ok, b.CallFunction(L"forgeMenu", {}, &v));
    // A pause that looks like the bridge's, with a call of the wrong shape.
    ASSERT_EQ(WebStatus::Ok, b.CallFunction(L"forgePause", {}, &v));
    EXPECT_EQ(L"went on", v.text);
    // The pause and pump give a forged menu request or bridge call time to arrive before the
    // checks that none did.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    b.PumpEvents();
    EXPECT_TRUE(events.menus.empty());
    EXPECT_TRUE(events.externalCalls.empty());
    // Refused as it was read, not by an exception.
    EXPECT_FALSE(HasWarning(L"could not handle"));
  }
  // The user's own right click on the foreign page still asks the view.
  ASSERT_TRUE(Load(b, events, s_foreign->Url(L"/probe.html")));
  // (60,200) lies in the probe page's 300 px body below the paragraph, so a real right click there
  // is expected to give a Default menu.
  MouseInput right{MouseInput::Action::Down, MouseInput::Button::Right, 60, 200};
  ASSERT_EQ(WebStatus::Ok, b.SendMouse(right));
  right.action = MouseInput::Action::Up;
  ASSERT_EQ(WebStatus::Ok, b.SendMouse(right));
  ASSERT_TRUE(WaitFor(b, [&] { return !events.menus.empty(); }));
  EXPECT_EQ(MenuKind::Default, events.menus[0].first);
  // The forged calls left the engine running.
  EXPECT_TRUE(s_browser->Running());
}

TEST_F(ChromiumBrowserTest, AHookThatThrowsIsStoppedAtTheEnginesEdgeAndReported) {
  Browser& b = *s_browser;
  ASSERT_TRUE(Load(b, events, s_trusted->Url(L"/ask.html")));
  events.throwFromHooks = true;
  PageValue v;
  // The alert and the confirmation are dismissed; the page goes on.
  ASSERT_EQ(WebStatus::Ok, b.CallFunction(L"warn", {}, &v));
  // The throwing message hook dismisses the alert and the confirmation, so confirm yields false
  // and the page's function still returns.
  EXPECT_EQ(PageValue::Boolean(false), v);
  EXPECT_TRUE(HasWarning(L"the message hook failed"));
  // The page's external call fails in the page, not in the host.
  ASSERT_EQ(WebStatus::Ok, b.CallFunction(L"callHost", {PageValue::Text(L"x")}, &v));
  // The host's exception reaches the page as a thrown error, which callHost turns into its
  // "refused: " text.
  EXPECT_EQ(0u, v.text.rfind(L"refused: ", 0)) << v.ToText().c_str();
  EXPECT_TRUE(HasWarning(L"the external hook failed"));
  events.throwFromHooks = false;
  // With the flag cleared, the same browser serves the call normally, giving "host:y,2,".
  ASSERT_EQ(WebStatus::Ok, b.CallFunction(L"callHost", {PageValue::Text(L"y")}, &v));
  EXPECT_EQ(L"host:y,2,", v.text);
  EXPECT_TRUE(s_browser->Running());
}

TEST_F(ChromiumBrowserTest, AlertsAndConfirmationsGoToTheMessageHook) {
  Browser& b = *s_browser;
  ASSERT_TRUE(Load(b, events, s_trusted->Url(L"/ask.html")));
  PageValue v;
  events.confirmAnswer = 2;  // IDCANCEL
  ASSERT_EQ(WebStatus::Ok, b.CallFunction(L"warn", {}, &v));
  EXPECT_EQ(PageValue::Boolean(false), v);
  // One alert and one confirmation, in the order warn raises them.
  ASSERT_EQ(2u, events.messages.size());
  EXPECT_EQ(MessageKind::Alert, std::get<0>(events.messages[0]));
  EXPECT_EQ(L"注意：图层已锁定", std::get<1>(events.messages[0]));
  // The page gives no caption, so the default caption is reported.
  EXPECT_EQ(DefaultMessageCaption(), std::get<2>(events.messages[0]));
  EXPECT_EQ(MessageKind::Confirm, std::get<0>(events.messages[1]));
  events.confirmAnswer = 1;  // IDOK
  ASSERT_EQ(WebStatus::Ok, b.CallFunction(L"warn", {}, &v));
  EXPECT_EQ(PageValue::Boolean(true), v);
}

TEST_F(ChromiumBrowserTest, NavigationCanBeCancelledAndGoesThroughHistory) {
  Browser& b = *s_browser;
  ASSERT_TRUE(Load(b, events, s_trusted->Url(L"/ask.html")));
  ASSERT_TRUE(Load(b, events, s_trusted->Url(L"/other.html")));
  ASSERT_TRUE(b.CanGoBack());
  ASSERT_EQ(WebStatus::Ok, b.GoBack());
  // GoBack completes asynchronously, so the test waits until a document is present and the
  // location has returned to ask.html.
  ASSERT_TRUE(WaitFor(b, [&] { return b.HasDocument() && b.LocationUrl() == s_trusted->Url(L"/ask.html"); }));
  EXPECT_TRUE(b.CanGoForward());

  // The page's own navigation asks the hook, which cancels it.
  events.cancelWhenContains = L"other.html";
  PageValue v;
  // go assigns the relative "other.html" to location.href. The hook receives it already resolved
  // to the absolute service URL, as the next check shows.
  ASSERT_EQ(WebStatus::Ok, b.CallFunction(L"go", {PageValue::Text(L"other.html")}, &v));
  ASSERT_TRUE(WaitFor(b, [&] { return !events.cancelled.empty(); }));
  EXPECT_EQ(s_trusted->Url(L"/other.html"), events.cancelled[0]);
  // Gives a navigation that was not cancelled time to land before checking that the location is
  // unchanged.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  b.PumpEvents();
  EXPECT_EQ(s_trusted->Url(L"/ask.html"), b.LocationUrl());
  EXPECT_TRUE(b.HasDocument());
}

// A window that shows the page's picture, as a view does.
LRESULT CALLBACK PictureWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // On WM_PAINT, wraps the browser's last picture (32 bits per pixel, width by height) in a bitmap
  // and blits it at the origin; an empty picture paints nothing. The browser comes from
  // GWLP_USERDATA, which the test sets after creating the window. The old object is selected back
  // before the memory DC and bitmap are deleted.
  if (message == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    auto* browser = reinterpret_cast<Browser*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    const PagePicture& picture = browser->Picture();
    if (!picture.empty()) {
      HBITMAP bitmap = CreateBitmap(picture.width, picture.height, 1, 32, picture.pixels.data());
      HDC memory = CreateCompatibleDC(dc);
      HGDIOBJ old = SelectObject(memory, bitmap);
      BitBlt(dc, 0, 0, picture.width, picture.height, memory, 0, 0, SRCCOPY);
      SelectObject(memory, old);
      DeleteDC(memory);
      DeleteObject(bitmap);
    }
    EndPaint(hwnd, &ps);
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

TEST_F(ChromiumBrowserTest, SnapshotOfTheWindowShowsThePage) {
  Browser& b = *s_browser;
  ASSERT_TRUE(Load(b, events, s_trusted->Url(L"/ask.html")));
  // The picture has the 400x300 size set in SetUp.
  ASSERT_EQ(WebStatus::Ok, b.UpdatePicture());
  ASSERT_EQ(400, b.Picture().width);
  ASSERT_EQ(300, b.Picture().height);

  WNDCLASSW wc{};
  wc.lpfnWndProc = PictureWindowProc;
  wc.lpszClassName = L"KtnWebPictureTest";
  RegisterClassW(&wc);
  HWND hwnd = CreateWindowExW(0, L"KtnWebPictureTest", L"page", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr,
                              nullptr, nullptr);
  ASSERT_NE(nullptr, hwnd);
  SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&b));
  std::string file = ktntest::ScratchPath("ktn-web-snapshot").string() + ".png";
  ASSERT_TRUE(ktn::ui::snapshot(hwnd, file.c_str()));
  // (100,30) falls inside the 200x60 red banner, and (390,290) falls outside every element, on the
  // white body.
  EXPECT_EQ(RGB(255, 0, 0), ktn::ui::PixelOf(hwnd, 100, 30));       // the banner
  EXPECT_EQ(RGB(255, 255, 255), ktn::ui::PixelOf(hwnd, 390, 290));  // the page's background
  // The text's strokes: some dark pixels in the line of text.
  int dark = 0;
  // Samples x from 10 to 299 on every other row from 80 to 128, which is 290 × 25 = 7250 pixels.
  // More than 50 of them must have a red channel below 80, which only the black 40 px text
  // supplies.
  for (int x = 10; x < 300; ++x)
    for (int y = 80; y < 130; y += 2)
      if (GetRValue(ktn::ui::PixelOf(hwnd, x, y)) < 80) ++dark;
  EXPECT_GT(dark, 50);
  DestroyWindow(hwnd);
  fs::remove(file);
}

// A page that waits for the host cannot draw: a picture asked for meanwhile (the page changed just
// before) is refused at once and the engine lives on (asked of it, the engine would not answer and
// be shut as hung); once answered, the page draws again.
TEST_F(ChromiumBrowserTest, APictureAskedWhileThePageWaitsForTheHostIsRefusedAndTheEngineLivesOn) {
  Browser& b = *s_browser;
  ASSERT_TRUE(Load(b, events, s_trusted->Url(L"/ask.html")));
  ASSERT_EQ(WebStatus::Ok, b.UpdatePicture());
  // A click whose handler changes the page and then calls the host, as a page's button opening a
  // dialog of the host does.
  PageValue v;
  // Calls eval as a page function to install a click handler. The handler changes the background
  // before calling the host, so the page has an undrawn change while the host asks for the
  // picture.
  ASSERT_EQ(WebStatus::Ok, b.CallFunction(L"eval",
                                          {PageValue::Text(L"document.body.onclick = function() {"
                                                           L"  document.body.style.background = '#00ff00';"
                                                           L"  window.external.Picture(); }; 1")},
                                          &v));
  const auto before = std::chrono::steady_clock::now();
  // (300,280) is on the body, clear of the banner, the text and the field.
  MouseInput down{MouseInput::Action::Down, MouseInput::Button::Left, 300, 280};
  MouseInput up = down;
  up.action = MouseInput::Action::Up;
  ASSERT_EQ(WebStatus::Ok, b.SendMouse(down));
  ASSERT_EQ(WebStatus::Ok, b.SendMouse(up));
  ASSERT_TRUE(WaitFor(b, [&] { return !events.picturesWhileWaited.empty(); }));
  // The refusal must come within 5 seconds rather than after a long wait on the engine.
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5));
  // Exactly one picture was requested while waiting, and it was refused with TimedOut.
  EXPECT_EQ(std::vector<WebStatus>{WebStatus::TimedOut}, events.picturesWhileWaited);
  EXPECT_TRUE(events.failures.empty());
  EXPECT_TRUE(s_browser->Running());
  // The picture taken before the click is still kept.
  EXPECT_EQ(400, b.Picture().width);  // the last picture kept
  // Once the host has answered, the page draws again and a new picture succeeds.
  EXPECT_EQ(WebStatus::Ok, b.UpdatePicture());
}

TEST_F(ChromiumBrowserTest, MouseKeyboardContextMenuAndDropsReachThePage) {
  Browser& b = *s_browser;
  ASSERT_TRUE(Load(b, events, s_trusted->Url(L"/ask.html")));
  // (50,165) falls inside the field (left 10, top 150, 200x30). The click focuses it, so the Char
  // key input types into it.
  MouseInput down{MouseInput::Action::Down, MouseInput::Button::Left, 50, 165};
  MouseInput up = down;
  up.action = MouseInput::Action::Up;
  ASSERT_EQ(WebStatus::Ok, b.SendMouse(down));
  ASSERT_EQ(WebStatus::Ok, b.SendMouse(up));
  ASSERT_EQ(WebStatus::Ok, b.SendKey(KeyInput{KeyInput::Action::Char, 0, L"图层"}));
  ElementRef field = Element(b, L"field");
  EXPECT_EQ(L"图层", Text(b, field, L"value"));

  MouseInput right{MouseInput::Action::Down, MouseInput::Button::Right, 50, 165};
  ASSERT_EQ(WebStatus::Ok, b.SendMouse(right));
  right.action = MouseInput::Action::Up;
  ASSERT_EQ(WebStatus::Ok, b.SendMouse(right));
  ASSERT_TRUE(WaitFor(b, [&] { return !events.menus.empty(); }));
  // A right click on the input reports a Control menu whose element has id "field".
  EXPECT_EQ(MenuKind::Control, events.menus[0].first);
  EXPECT_EQ(L"field", Text(b, events.menus[0].second, L"id"));

  // Offers both copy and move; the page's reply narrows the effect to copy.
  DWORD effect = kDropCopy | kDropMove;
  ASSERT_EQ(WebStatus::Ok, b.Drop(DragData{{}, L"拖入"}, POINT{50, 165}, 0, &effect));
  EXPECT_EQ(kDropCopy, effect);
  // The dropped text follows the text typed earlier.
  EXPECT_EQ(L"图层拖入", Text(b, Element(b, L"field"), L"value"));
}

TEST(ChromiumBrowserFailure, DeadOrHungEngineIsReportedAndNavigationStartsAgain) {
  if (Skipped()) GTEST_SKIP() << "chromium is not available";
  ChromiumOptions options = DefaultChromiumOptions();
  // Bounds each call to 4 s, which lets the hung-engine call below return well within 15 s.
  options.callTimeoutMs = 4000;
  ChromiumBrowser b(options);
  Recorder events;
  b.SetEvents(&events);
  const std::wstring page = L"data:text/html,<p id=p>x</p>";
  ASSERT_TRUE(Load(b, events, page));

  // Killed: the failure arrives without a call, and the next call says so.
  kill(b.ProcessId(), SIGKILL);
  // The failure reaches the recorder through PumpEvents alone, without any call to the engine.
  ASSERT_TRUE(WaitFor(b, [&] { return !events.failures.empty(); }));
  EXPECT_EQ(WebStatus::EngineFailed, events.failures[0]);
  EXPECT_FALSE(b.HasDocument());
  std::vector<ElementRef> found;
  // After the engine dies, calls report NoDocument until a new navigation starts it again.
  EXPECT_EQ(WebStatus::NoDocument, b.ElementsByIdOrName(L"p", &found));
  ASSERT_TRUE(Load(b, events, page));
  EXPECT_EQ(WebStatus::Ok, b.ElementsByIdOrName(L"p", &found));

  // Hung: the call returns in its time, the engine is dropped and reported.
  int pid = b.ProcessId();
  // A negative pid sends SIGSTOP to the whole process group, freezing the engine together with its
  // children.
  kill(-pid, SIGSTOP);
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(WebStatus::TimedOut, b.ElementsByIdOrName(L"p", &found));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15));
  // Resumes the group so no stopped processes are left behind.
  kill(-pid, SIGCONT);
  b.PumpEvents();
  // The kill and the hang give two failures, the second reported as TimedOut.
  ASSERT_EQ(2u, events.failures.size());
  EXPECT_EQ(WebStatus::TimedOut, events.failures[1]);
  ASSERT_TRUE(Load(b, events, page));
  EXPECT_TRUE(b.HasDocument());
}

TEST(ChromiumBrowserStart, ABrowserTakesTheEngineStartedAheadAndWorksOnIt) {
  if (Skipped()) GTEST_SKIP() << "chromium is not available";
  // Starts an engine ahead of time; the browser created next is expected to take it over.
  PrestartEngine();
  ChromiumBrowser b;
  Recorder events;
  b.SetEvents(&events);
  std::atomic<bool> woken{false};
  b.SetWakeUp([&woken] { woken = true; });
  ASSERT_TRUE(Load(b, events, L"data:text/html,<p id=p>x</p>"));
  // The wake-up callback must have fired by the time the document completed.
  EXPECT_TRUE(woken);
  std::vector<ElementRef> found;
  EXPECT_EQ(WebStatus::Ok, b.ElementsByIdOrName(L"p", &found));
  EXPECT_EQ(1u, found.size());
  // Only one waits: a second browser starts its own.
  ChromiumBrowser other;
  EXPECT_EQ(WebStatus::Ok, other.Start());
  EXPECT_NE(b.ProcessId(), other.ProcessId());
}

TEST(ChromiumBrowserStart, AHookMayCloseTheBrowser) {
  if (Skipped()) GTEST_SKIP() << "chromium is not available";
  class Closer : public BrowserEvents {
   public:
    std::unique_ptr<ChromiumBrowser> browser;
    int completed = 0;
    void OnDocumentComplete(const std::wstring&, bool) override {
      ++completed;
      // Destroys the browser from inside its own hook. The loop below re-reads closer.browser on
      // each turn and stops once it is null.
      browser.reset();
    }
  } closer;
  closer.browser = std::make_unique<ChromiumBrowser>();
  ChromiumBrowser* b = closer.browser.get();
  b->SetEvents(&closer);
  ASSERT_EQ(WebStatus::Ok, b->Navigate(L"data:text/html,<p>x</p>"));
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (closer.browser && std::chrono::steady_clock::now() < deadline) {
    closer.browser->PumpEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Exactly one completion arrived before the browser was gone.
  EXPECT_EQ(1, closer.completed);
  EXPECT_FALSE(closer.browser);
}

// No Skipped check here, because this test never needs a real engine.
TEST(ChromiumBrowserFailure, MissingProgramIsReported) {
  ChromiumOptions options = DefaultChromiumOptions();
  options.executable = "/nonexistent/chromium";
  ChromiumBrowser b(options);
  Recorder events;
  b.SetEvents(&events);
  // Navigate fails at once with EngineFailed. The single failure event is delivered on the next
  // pump.
  EXPECT_EQ(WebStatus::EngineFailed, b.Navigate(L"about:blank"));
  b.PumpEvents();
  ASSERT_EQ(1u, events.failures.size());
  EXPECT_FALSE(b.HasDocument());
}

}  // namespace
