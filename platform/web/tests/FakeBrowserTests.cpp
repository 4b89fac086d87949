// The fake engine answers as the real one does for what the views rely on.
#include "FakeBrowser.h"

#include <gtest/gtest.h>

using namespace ktn::web;
using namespace ktn::web::testing;

namespace {

// Records every callback the fake raises; it cancels a navigation only to the URL held in cancel,
// and answers every external call with true while succeeding only for the method Known.
class Events : public BrowserEvents {
 public:
  std::vector<std::pair<std::wstring, bool>> completed;
  std::vector<std::wstring> errors;
  std::vector<WebStatus> failures;
  std::wstring cancel;
  std::vector<std::pair<std::wstring, std::vector<PageValue>>> external;
  std::vector<std::pair<MenuKind, ElementRef>> menus;
  bool OnBeforeNavigate(const std::wstring& url, bool) override { return url == cancel; }
  void OnDocumentComplete(const std::wstring& url, bool top) override { completed.emplace_back(url, top); }
  void OnNavigateError(const std::wstring& url, int, const std::wstring&) override { errors.push_back(url); }
  void OnEngineFailure(WebStatus s, const std::wstring&) override { failures.push_back(s); }
  // Returns true for every menu after recording its kind and the element under the point.
  bool OnContextMenu(MenuKind kind, POINT, const ElementRef& e) override {
    menus.emplace_back(kind, e);
    return true;
  }
  // Every call is recorded, known or not; any name but Known gets DISP_E_UNKNOWNNAME, which the
  // fake reports as NotFound.
  HRESULT OnExternalCall(const std::wstring& m, const std::vector<PageValue>& a, PageValue* r) override {
    external.emplace_back(m, a);
    *r = PageValue::Boolean(true);
    return m == L"Known" ? S_OK : DISP_E_UNKNOWNNAME;
  }
};

// Builds the form page: a text input at (0,0)-(100,20), a checkbox whose type is given in
// capitals, a select with three options, and two elements sharing twin, the div by id and the span
// by name, with a b element inside the span at (0,40)-(50,60).
void FormPage(FakeDocument& d) {
  FakeElement& body = d.Body();
  body.Add(L"input").Id(L"text").Value(L"txt").At(RECT{0, 0, 100, 20});
  body.Add(L"input").Id(L"check").Type(L"CHECKBOX").Checked(true);
  body.Add(L"select").Id(L"list").Options(3, 0);
  body.Add(L"div").Id(L"twin");
  body.Add(L"span").Name(L"twin").Add(L"b").Id(L"inner").At(RECT{0, 40, 50, 60});
  // f returns its first argument, or empty text when there is none; boom throws, which the fake
  // turns into ScriptError.
  d.Function(L"f", [](const std::vector<PageValue>& a) { return PageValue::Text(a.empty() ? L"" : a[0].text); });
  d.Function(L"boom", [](const std::vector<PageValue>&) -> PageValue { throw PageValue::Text(L"error"); });
}

class FakeBrowserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    browser.SetEvents(&events);
    // Two URLs serve the form page, one of them outside the trusted set; the third URL is served
    // with no builder, and any unserved URL fails to load.
    browser.ServePage(L"res://Strata.arx/109", FormPage);
    browser.ServePage(L"http://evil.com/", FormPage);
    browser.ServePage(L"res://Strata.arx/110", {});
  }
  // The first element found by id or name, with success expected; an empty reference when nothing
  // matches.
  ElementRef One(const std::wstring& id) {
    std::vector<ElementRef> found;
    EXPECT_EQ(WebStatus::Ok, browser.ElementsByIdOrName(id, &found));
    return found.empty() ? ElementRef{} : found[0];
  }
  // Navigate only starts the load; the document completes and its events fire when pending events
  // are pumped.
  void Load(const std::wstring& url) {
    ASSERT_EQ(WebStatus::Ok, browser.Navigate(url));
    browser.PumpEvents();
  }
  FakeBrowser browser;
  Events events;
};

TEST_F(FakeBrowserTest, DocumentsCompleteOnPumpAndKeepAHistory) {
  std::vector<ElementRef> found;
  // Before any navigation there is no document to search.
  EXPECT_EQ(WebStatus::NoDocument, browser.ElementsByIdOrName(L"text", &found));
  ASSERT_EQ(WebStatus::Ok, browser.Navigate(L"res://Strata.arx/109"));
  EXPECT_TRUE(browser.Busy());
  EXPECT_FALSE(browser.HasDocument());
  browser.PumpEvents();
  ASSERT_EQ(1u, events.completed.size());
  EXPECT_EQ(std::make_pair(std::wstring(L"res://Strata.arx/109"), true), events.completed[0]);
  Load(L"res://Strata.arx/110");
  EXPECT_TRUE(browser.CanGoBack());
  // Going back also completes only on the pump.
  ASSERT_EQ(WebStatus::Ok, browser.GoBack());
  browser.PumpEvents();
  EXPECT_EQ(L"res://Strata.arx/109", browser.LocationUrl());
  EXPECT_TRUE(browser.CanGoForward());

  // A frame completing reports its own URL with top set to false.
  browser.CompleteFrame(L"res://Strata.arx/111");
  EXPECT_EQ(std::make_pair(std::wstring(L"res://Strata.arx/111"), false), events.completed.back());

  // The handler now cancels this URL, so the location stays on the previous page.
  events.cancel = L"res://Strata.arx/110";
  Load(L"res://Strata.arx/110");
  EXPECT_EQ(L"res://Strata.arx/109", browser.LocationUrl());
  // An unserved URL raises a navigation error and also leaves the location as it was.
  Load(L"res://Strata.arx/404");
  EXPECT_EQ(std::vector<std::wstring>{L"res://Strata.arx/404"}, events.errors);
  EXPECT_EQ(L"res://Strata.arx/109", browser.LocationUrl());
}

TEST_F(FakeBrowserTest, ElementsAnswerAsABrowsersDo) {
  Load(L"res://Strata.arx/109");
  std::vector<ElementRef> twins;
  // The id match and the name match both come back, the div first.
  ASSERT_EQ(WebStatus::Ok, browser.ElementsByIdOrName(L"twin", &twins));
  ASSERT_EQ(2u, twins.size());
  PageValue v;
  ASSERT_EQ(WebStatus::Ok, browser.GetProperty(twins[0], L"tagName", &v));
  EXPECT_EQ(L"DIV", v.text);
  // A div has no value property.
  EXPECT_EQ(WebStatus::NotSupported, browser.GetProperty(twins[0], L"value", &v));

  ElementRef check = One(L"check");
  ASSERT_EQ(WebStatus::Ok, browser.GetProperty(check, L"type", &v));
  // The type given as CHECKBOX reads back in lower case.
  EXPECT_EQ(L"checkbox", v.text);
  ASSERT_EQ(WebStatus::Ok, browser.SetProperty(check, L"checked", PageValue::Boolean(false)));
  ASSERT_EQ(WebStatus::Ok, browser.GetProperty(check, L"checked", &v));
  EXPECT_EQ(PageValue::Boolean(false), v);

  ElementRef list = One(L"list");
  // Indexes 0 through 2 are the three options; 3 or any negative value reads back as -1, no
  // selection.
  for (auto [set, expected] : {std::pair{2, 2}, {3, -1}, {-5, -1}, {0, 0}}) {
    ASSERT_EQ(WebStatus::Ok, browser.SetProperty(list, L"selectedIndex", PageValue::Number(set)));
    ASSERT_EQ(WebStatus::Ok, browser.GetProperty(list, L"selectedIndex", &v));
    EXPECT_EQ(PageValue::Number(expected), v) << set;
  }

  ElementRef inner;
  // (10,50) lies inside the b element's rectangle and below the text input's, so the b element is
  // the one returned.
  ASSERT_EQ(WebStatus::Ok, browser.ElementAt(POINT{10, 50}, &inner));
  EXPECT_EQ(One(L"inner"), inner);
  ElementRef parent;
  ASSERT_EQ(WebStatus::Ok, browser.ParentOf(inner, &parent));
  // The b element was added under the span, the second twin.
  EXPECT_EQ(twins[1], parent);

  // The style is set by its script name and read back by its CSS name; both reach the same
  // property.
  ASSERT_EQ(WebStatus::Ok, browser.SetStyle(One(L"text"), L"backgroundColor", L"#FF0000"));
  std::wstring style;
  ASSERT_EQ(WebStatus::Ok, browser.GetStyle(One(L"text"), L"background-color", &style));
  EXPECT_EQ(L"#FF0000", style);

  // A new document makes the old references stale.
  Load(L"res://Strata.arx/109");
  // The reload built new elements, so a reference from the previous document is not found even
  // though the page is the same.
  EXPECT_EQ(WebStatus::NotFound, browser.GetProperty(check, L"checked", &v));
}

TEST_F(FakeBrowserTest, PageFunctionsAreRecordedWithTheirArguments) {
  Load(L"res://Strata.arx/109");
  PageValue v;
  ASSERT_EQ(WebStatus::Ok, browser.CallFunction(L"f", {PageValue::Text(L"a"), PageValue::Text(L"b")}, &v));
  EXPECT_EQ(L"a", v.text);
  EXPECT_EQ(WebStatus::NotFound, browser.CallFunction(L"g", {}, &v));
  EXPECT_EQ(WebStatus::ScriptError, browser.CallFunction(L"boom", {}, &v));
  // Three calls were made but only two are recorded; the first is f with both arguments as given.
  ASSERT_EQ(2u, browser.Calls().size());
  EXPECT_EQ(L"f", browser.Calls()[0].function);
  EXPECT_EQ((std::vector<PageValue>{PageValue::Text(L"a"), PageValue::Text(L"b")}), browser.Calls()[0].args);
}

TEST_F(FakeBrowserTest, TheExternalObjectIsOnlyForTrustedPages) {
  Load(L"res://Strata.arx/109");
  PageValue r;
  EXPECT_EQ(WebStatus::Ok, browser.PageCallsExternal(L"Known", {PageValue::Number(1)}, &r));
  // The handler's refusal of any name but Known comes back as NotFound.
  EXPECT_EQ(WebStatus::NotFound, browser.PageCallsExternal(L"Unknown", {}, &r));
  Load(L"http://evil.com/");
  // A page outside the trusted set is refused before the handler runs, so only the two earlier
  // calls were recorded.
  EXPECT_EQ(WebStatus::Refused, browser.PageCallsExternal(L"Known", {}, &r));
  EXPECT_EQ(2u, events.external.size());
}

TEST_F(FakeBrowserTest, RightClickAndDropsReachThePage) {
  Load(L"res://Strata.arx/109");
  // Right-button releases: (10,10) is on the text input and gives a control menu; (10,50) is on
  // the b element and gives the default menu with that element.
  browser.SendMouse(MouseInput{MouseInput::Action::Up, MouseInput::Button::Right, 10, 10});
  browser.SendMouse(MouseInput{MouseInput::Action::Up, MouseInput::Button::Right, 10, 50});
  ASSERT_EQ(2u, events.menus.size());
  EXPECT_EQ(MenuKind::Control, events.menus[0].first);
  EXPECT_EQ(MenuKind::Default, events.menus[1].first);
  EXPECT_EQ(One(L"inner"), events.menus[1].second);

  // Copy and move are both offered; dropping text on the input takes copy and appends the dropped
  // text to the input's value.
  DWORD effect = kDropCopy | kDropMove;
  ASSERT_EQ(WebStatus::Ok, browser.Drop(DragData{{}, L"+"}, POINT{5, 5}, 0, &effect));
  EXPECT_EQ(kDropCopy, effect);
  PageValue v;
  browser.GetProperty(One(L"text"), L"value", &v);
  EXPECT_EQ(L"txt+", v.text);
}

TEST_F(FakeBrowserTest, ABrokenEngineIsReportedAndStartsAgainOnNavigation) {
  Load(L"res://Strata.arx/109");
  // From here each call returns the breaking status until a navigation starts the engine again;
  // the failure event and the loss of the document come on the next pump.
  browser.BreakEngine(WebStatus::TimedOut);
  std::vector<ElementRef> found;
  EXPECT_EQ(WebStatus::TimedOut, browser.ElementsByIdOrName(L"text", &found));
  browser.PumpEvents();
  EXPECT_EQ(std::vector<WebStatus>{WebStatus::TimedOut}, events.failures);
  EXPECT_FALSE(browser.HasDocument());
  Load(L"res://Strata.arx/109");
  EXPECT_EQ(WebStatus::Ok, browser.ElementsByIdOrName(L"text", &found));
  EXPECT_EQ(1u, found.size());
}

}  // namespace
