// The HTML view: form element values, page script calls, the context-menu
// modes, the alert title, script text scanning and its place in a dialog.
#include "HtmlViewFixture.h"

#include <MessageBoxExpectations.h>
#include <ui/Input.h>
#include <ui/Static.h>

#include <string>
#include <vector>

namespace {

using namespace htmlviewtest;
using ktn::web::MenuKind;
using ktn::web::MessageKind;

// Every page in these tests is shown at this one address, so a reload of the same page appears in
// Navigations() as a second copy of it.
constexpr const wchar_t* kForm = L"http://suite.test/form.html";

// Every kind of element the view reads and writes, each with an id.
void BuildForm(FakeDocument& d) {
  // Each element gets its own id so the read and write tables can address it. Note the hidden
  // input's type is upper case and one input has no type at all, yet both read like text.
  auto& body = d.Body();
  body.Add(L"input").Id(L"text").Type(L"text").Value(L"甲乙");
  body.Add(L"input").Id(L"hidden").Type(L"HIDDEN").Value(L"h");
  body.Add(L"input").Id(L"untyped").Value(L"plain");
  body.Add(L"input").Id(L"on").Type(L"checkbox").Checked(true);
  body.Add(L"input").Id(L"off").Type(L"checkbox").Checked(false);
  body.Add(L"input").Id(L"radio").Type(L"radio").Checked(true);
  body.Add(L"select").Id(L"list").Options(4, 1);
  body.Add(L"select").Id(L"none").Options(3, -1);
  body.Add(L"textarea").Id(L"area").Value(L"多行\n文字");
  body.Add(L"input").Id(L"button").Type(L"button").Value(L"确定");
  body.Add(L"input").Id(L"password").Type(L"password").Value(L"secret");
  body.Add(L"div").Id(L"div").Html(L"<b>x</b>");
  // "twice" is the id of this input and the name of the next, so ElementsByIdOrName finds two
  // elements. Reads and writes must take this first one.
  body.Add(L"input").Id(L"twice").Type(L"text").Value(L"first");
  body.Add(L"input").Name(L"twice").Type(L"text").Value(L"second");
}

using HtmlViewElements = HtmlViewTest;

// Reads follow the element's kind: checkbox and radio give "1" or "0", a select gives its selected
// index as text (-1 when nothing is selected), and text-like inputs and textareas give their
// value. Buttons, passwords, divs and unknown ids are refused.
TEST_F(HtmlViewElements, ReadsEachKindOfElementAsItsValueText) {
  TestView* view = MakeView();
  Show(view, kForm, BuildForm);
  struct Case {
    const wchar_t* id;
    BOOL ok;
    const wchar_t* value;
  } cases[] = {
      {L"text", TRUE, L"甲乙"},       {L"hidden", TRUE, L"h"},    {L"untyped", TRUE, L"plain"}, {L"on", TRUE, L"1"},
      {L"off", TRUE, L"0"},           {L"radio", TRUE, L"1"},     {L"list", TRUE, L"1"},        {L"none", TRUE, L"-1"},
      {L"area", TRUE, L"多行\n文字"}, {L"button", FALSE, L""},    {L"password", FALSE, L""},    {L"div", FALSE, L""},
      {L"missing", FALSE, L""},       {L"twice", TRUE, L"first"},
  };
  for (const Case& c : cases) {
    // Starting from "stale" shows that a refused read clears the out-parameter to empty rather
    // than leaving it as it was.
    CString value = L"stale";
    EXPECT_EQ(c.ok, view->GetElementValue(c.id, value)) << c.id;
    EXPECT_STREQ(c.value, value) << c.id;
  }
}

// Each write is checked against the page property the view should have changed, read back from the
// fake browser's first match for the id. Refused writes must leave that property untouched.
TEST_F(HtmlViewElements, WritesEachKindOfElementFromItsValueText) {
  TestView* view = MakeView();
  Show(view, kForm, BuildForm);
  struct Case {
    const wchar_t* id;
    const wchar_t* put;
    BOOL ok;
    const wchar_t* property;
    PageValue after;
  } cases[] = {
      {L"text", L"新值", TRUE, L"value", PageValue::Text(L"新值")},
      {L"hidden", L"", TRUE, L"value", PageValue::Text(L"")},
      {L"off", L"1", TRUE, L"checked", PageValue::Boolean(true)},
      {L"on", L"true", TRUE, L"checked", PageValue::Boolean(false)},  // only "1" checks
      {L"radio", L"0", TRUE, L"checked", PageValue::Boolean(false)},
      {L"list", L"2", TRUE, L"selectedIndex", PageValue::Number(2)},
      {L"none", L"x", TRUE, L"selectedIndex", PageValue::Number(0)},  // no number: the first option
      {L"list", L"3abc", TRUE, L"selectedIndex", PageValue::Number(3)},
      {L"area", L"一\n二", TRUE, L"value", PageValue::Text(L"一\n二")},
      {L"button", L"改", FALSE, L"value", PageValue::Text(L"确定")},
      {L"div", L"改", FALSE, L"innerHTML", PageValue::Text(L"<b>x</b>")},
  };
  for (const Case& c : cases) {
    // Only "1" checks a box, so "true" unchecks it. A select takes the leading number of the text,
    // so "3abc" selects index 3, and text with no number selects index 0.
    EXPECT_EQ(c.ok, view->PutElementValue(c.id, c.put)) << c.id << " <- " << CString(c.put).ToUtf8();
    std::vector<ktn::web::ElementRef> found;
    ASSERT_EQ(ktn::web::WebStatus::Ok, m_browser->ElementsByIdOrName(c.id, &found));
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(c.after, *m_browser->ElementOf(found[0])->Get(c.property)) << c.id;
  }
  // Writing to an id that no element has is refused.
  EXPECT_FALSE(view->PutElementValue(L"missing", L"1"));
  // Of two elements with the same id or name, the first one is written.
  EXPECT_TRUE(view->PutElementValue(L"twice", L"changed"));
  CString value;
  EXPECT_TRUE(view->GetElementValue(L"twice", value));
  EXPECT_STREQ(L"changed", value);
}

// GetElement hands back the element itself when only one matches, or a collection when several
// share the id or name, and sets the flag to say which.
TEST_F(HtmlViewElements, GivesOneElementOrTheCollectionOfAllThatShareTheName) {
  TestView* view = MakeView();
  Show(view, kForm, BuildForm);

  CComPtr<IDispatch> one;
  BOOL several = TRUE;
  EXPECT_EQ(S_OK, view->GetElement(L"text", &one, &several));
  EXPECT_FALSE(several);
  CComPtr<IHTMLElement> element;
  EXPECT_EQ(S_OK, one->QueryInterface(IID_IHTMLElement, reinterpret_cast<void**>(&element)));

  CComPtr<IDispatch> both;
  EXPECT_EQ(S_OK, view->GetElement(L"twice", &both, &several));
  EXPECT_TRUE(several);
  CComPtr<IHTMLElementCollection> collection;
  ASSERT_EQ(S_OK, both->QueryInterface(IID_IHTMLElementCollection, reinterpret_cast<void**>(&collection)));
  LONG count = 0;
  collection->get_length(&count);
  EXPECT_EQ(2, count);

  // The element interface of a shared name fails; a missing name has no interface.
  CComPtr<IHTMLElement> shared;
  // Asking for IHTMLElement directly cannot succeed for a shared name, because the match is a
  // collection. The pointer stays null.
  EXPECT_EQ(E_NOINTERFACE, view->GetElement(L"twice", &shared));
  EXPECT_EQ(nullptr, shared.p);
  CComPtr<IDispatch> missing;
  // Once a document is shown, a missing name fails with E_NOINTERFACE and clears the several flag.
  // Before any document (see FailQuietlyBeforeAnyDocument) the same call returns S_OK with a null
  // element.
  EXPECT_EQ(E_NOINTERFACE, view->GetElement(L"missing", &missing, &several));
  EXPECT_EQ(nullptr, missing.p);
  EXPECT_FALSE(several);
  CComPtr<IHTMLInputElement> input;
  // GetElementInterface queries the single found element for the asked interface, so a text input
  // yields IHTMLInputElement but not IHTMLSelectElement.
  EXPECT_EQ(S_OK, view->GetElementInterface(L"text", IID_IHTMLInputElement, reinterpret_cast<void**>(&input)));
  CComPtr<IHTMLSelectElement> notSelect;
  EXPECT_EQ(E_NOINTERFACE,
            view->GetElementInterface(L"text", IID_IHTMLSelectElement, reinterpret_cast<void**>(&notSelect)));
}

TEST_F(HtmlViewElements, SetsInnerHtmlStyleAndFocus) {
  TestView* view = MakeView();
  Show(view, kForm, BuildForm);
  // Looks the element up through the fake browser, independently of the view, so each check sees
  // the page state itself. at(0) throws if the id is gone.
  auto element = [&](const wchar_t* id) {
    std::vector<ktn::web::ElementRef> found;
    m_browser->ElementsByIdOrName(id, &found);
    return m_browser->ElementOf(found.at(0));
  };

  // PutElementHtml writes innerHTML, fails for an unknown id, and works on elements such as a div
  // that value writes refuse.
  EXPECT_TRUE(view->PutElementHtml(L"div", L"<i>新</i>"));
  EXPECT_EQ(L"<i>新</i>", element(L"div")->Get(L"innerHTML")->text);
  EXPECT_FALSE(view->PutElementHtml(L"missing", L"x"));

  view->ElementSetFocus(L"div");  // not a form control
  EXPECT_FALSE(element(L"div")->Focused());
  view->ElementSetFocus(L"area");
  EXPECT_TRUE(element(L"area")->Focused());

  // The style comes back with a reference that the caller must Release. A write through it lands
  // on the element's style map.
  IHTMLStyle* style = view->GetElementStyle(L"div");
  ASSERT_NE(nullptr, style);
  BSTR none = SysAllocString(L"none");
  EXPECT_EQ(S_OK, style->put_display(none));
  SysFreeString(none);
  style->Release();
  EXPECT_EQ(L"none", element(L"div")->Style()[L"display"]);
  EXPECT_EQ(nullptr, view->GetElementStyle(L"missing"));
}

// With no page loaded, every accessor fails or returns null without a message box. That is what
// the empty ShownMessageBoxes check at the end proves.
TEST_F(HtmlViewElements, FailQuietlyBeforeAnyDocument) {
  TestView* view = MakeView();
  CString value = L"stale";
  EXPECT_FALSE(view->GetElementValue(L"text", value));
  EXPECT_TRUE(value.IsEmpty());
  EXPECT_FALSE(view->PutElementValue(L"text", L"1"));
  EXPECT_FALSE(view->PutElementHtml(L"div", L"x"));
  EXPECT_EQ(nullptr, view->GetElementStyle(L"div"));
  view->ElementSetFocus(L"text");
  CComPtr<IDispatch> element;
  BOOL several = TRUE;
  EXPECT_EQ(S_OK, view->GetElement(L"text", &element, &several));
  EXPECT_EQ(nullptr, element.p);
  EXPECT_FALSE(several);
  EXPECT_FALSE(view->JScriptOK());
  EXPECT_TRUE(ktntest::ShownMessageBoxes().empty());
}

// Page functions that record how they were called.
class HtmlViewScripts : public HtmlViewTest {
 protected:
  // Shows a page with three functions. f joins the text of its arguments with '|', count returns
  // how many arguments it got, and fails throws.
  TestView* ShowScripts() {
    TestView* view = MakeView();
    Show(view, kForm, [](FakeDocument& d) {
      d.Function(L"f", [](const std::vector<PageValue>& args) {
        std::wstring joined;
        for (const PageValue& a : args) joined += (joined.empty() ? L"" : L"|") + a.text;
        return PageValue::Text(joined);
      });
      d.Function(L"count", [](const std::vector<PageValue>& args) { return PageValue::Number(args.size()); });
      d.Function(L"fails", [](const std::vector<PageValue>&) -> PageValue { throw PageValue::Text(L"boom"); });
    });
    return view;
  }
  // Returns the arguments of the most recent page call recorded by the fake browser, so at least
  // one call must have been made first.
  std::vector<PageValue> LastArgs() const { return m_browser->Calls().back().args; }
};

// Whatever the overload (strings, ints, a CStringArray), each argument reaches the page as text in
// the given order. For example, 1 and -2 give "1|-2".
TEST_F(HtmlViewScripts, PassEveryArgumentAsTextInTheOrderGiven) {
  TestView* view = ShowScripts();
  ASSERT_TRUE(view->JScriptOK());
  _variant_t result;
  EXPECT_TRUE(view->CallJScript(L"f", L"a", L"b", &result));
  EXPECT_EQ((std::vector<PageValue>{PageValue::Text(L"a"), PageValue::Text(L"b")}), LastArgs());
  EXPECT_EQ(VT_BSTR, result.vt);
  EXPECT_STREQ(L"a|b", static_cast<CString>(result));

  EXPECT_TRUE(view->CallJScript(L"f", L"一", L"二", L"三", &result));
  EXPECT_STREQ(L"一|二|三", static_cast<CString>(result));
  EXPECT_TRUE(view->CallJScript(L"f", 7, &result));
  EXPECT_EQ((std::vector<PageValue>{PageValue::Text(L"7")}), LastArgs());
  EXPECT_TRUE(view->CallJScript(L"f", 1, -2, &result));
  EXPECT_STREQ(L"1|-2", static_cast<CString>(result));
  // A null result pointer is accepted, and the call still goes through.
  EXPECT_TRUE(view->CallJScript(L"f", 10, 20, 30, nullptr));
  EXPECT_EQ((std::vector<PageValue>{PageValue::Text(L"10"), PageValue::Text(L"20"), PageValue::Text(L"30")}),
            LastArgs());
  CStringArray four;
  for (const wchar_t* a : {L"w", L"x", L"y", L"z"}) four.Add(a);
  EXPECT_TRUE(view->CallJScript(L"f", four, &result));
  EXPECT_STREQ(L"w|x|y|z", static_cast<CString>(result));
  // A numeric page result comes back as VT_I4; count with no arguments gives 0.
  EXPECT_TRUE(view->CallJScript(L"count", &result));
  EXPECT_EQ(VT_I4, result.vt);
  EXPECT_EQ(0, static_cast<long>(result));
  EXPECT_TRUE(view->CallJScript(L"count", L"only"));
  EXPECT_EQ(1u, LastArgs().size());
  EXPECT_TRUE(ktntest::ShownMessageBoxes().empty());
}

// Each failure shows one box on the view. The call fails before any document loads, an unknown
// function gives the system's text for that error and leaves the result variant untouched, and a
// throwing function gives the system's text as well.
TEST_F(HtmlViewScripts, ReportEachFailureInAMessageBox) {
  TestView* view = MakeView();
  {
    ktntest::ScopedMessageBoxExpectation noScript(L"函数GetJScrip调用失败！");
    EXPECT_FALSE(view->CallJScript(L"f", L"a"));
    EXPECT_EQ(1, noScript.Count());
  }
  Show(view, kForm, [](FakeDocument& d) {
    d.Function(L"fails", [](const std::vector<PageValue>&) -> PageValue { throw PageValue::Text(L"boom"); });
  });
  {
    ktntest::ScopedMessageBoxExpectation unknown(L"未知名称。");
    _variant_t result(L"untouched");
    EXPECT_FALSE(view->CallJScript(L"nothere", L"a", &result));
    EXPECT_EQ(1, unknown.Count());
    EXPECT_STREQ(L"untouched", static_cast<CString>(result));
  }
  {
    ktntest::ScopedMessageBoxExpectation thrown(L"发生意外。");
    EXPECT_FALSE(view->CallJScript(L"fails"));
    EXPECT_EQ(1, thrown.Count());
  }
  // The boxes belong to the view.
  for (const ktn::MessageBoxRequest& box : ktntest::ShownMessageBoxes()) EXPECT_EQ(view->GetSafeHwnd(), box.owner);
  // A dead engine: the call fails with the system's text and the view can load a page again.
  m_browser->BreakEngine();
  view->PumpBrowserEvents();
  {
    ktntest::ScopedMessageBoxExpectation gone(L"断开连接");
    EXPECT_FALSE(view->CallJScript(L"fails"));
    EXPECT_EQ(1, gone.Count());
  }
  // A fresh Show after the engine broke is enough to make calls work again.
  Show(view, kForm, [](FakeDocument& d) { d.Function(L"again"); });
  EXPECT_TRUE(view->CallJScript(L"again"));
}

// An engine that fails under a shown page (dies, or is shut for not answering in time): the view
// loads its page again by itself, once a minute at most; the failure shows until the page is back.
TEST_F(HtmlViewScripts, LoadTheirPageAgainWhenTheEngineFailsButNotOverAndOver) {
  // The first break reports a timeout. The view records the failure text at once, and the two
  // pumps let it run its own reload of kForm, after which the failure text is cleared.
  TestView* view = ShowScripts();
  ASSERT_TRUE(view->CallJScript(L"count"));
  ASSERT_EQ(1u, m_browser->Navigations().size());
  m_browser->BreakEngine(ktn::web::WebStatus::TimedOut);
  view->PumpBrowserEvents();
  EXPECT_FALSE(view->GetEngineFailure().IsEmpty());
  ktn::ui::PumpMessages();
  ktn::ui::PumpMessages();
  EXPECT_EQ((std::vector<std::wstring>{kForm, kForm}), m_browser->Navigations());
  EXPECT_TRUE(view->GetEngineFailure().IsEmpty());
  EXPECT_TRUE(view->CallJScript(L"count", L"again"));
  EXPECT_EQ(1u, LastArgs().size());

  // Failing again soon after: the failure stays in view and the program decides.
  m_browser->BreakEngine();
  view->PumpBrowserEvents();
  ktn::ui::PumpMessages();
  EXPECT_EQ(2u, m_browser->Navigations().size());
  EXPECT_FALSE(view->GetEngineFailure().IsEmpty());
  {
    ktntest::ScopedMessageBoxExpectation gone(L"断开连接");
    EXPECT_FALSE(view->CallJScript(L"count"));
    EXPECT_EQ(1, gone.Count());
  }
  // The program's own navigation brings a page back as before.
  Show(view, kForm, [](FakeDocument& d) { d.Function(L"again"); });
  EXPECT_TRUE(view->CallJScript(L"again"));
  EXPECT_EQ(3u, m_browser->Navigations().size());
}

// The engine cannot start again at once (the failure came while a call still waited on it): the
// view tries the reload again shortly until the page is back.
TEST_F(HtmlViewScripts, TryTheReloadAgainWhileTheBrowserRefusesIt) {
  // The browser refuses the first two reload attempts, so the view must keep retrying. The loop
  // pumps for up to ten seconds until a second navigation is accepted.
  TestView* view = ShowScripts();
  m_browser->BreakEngine();
  m_browser->RefuseNavigations(2);
  view->PumpBrowserEvents();
  const ULONGLONG deadline = GetTickCount64() + 10000;
  while (m_browser->Navigations().size() < 2 && GetTickCount64() < deadline) {
    ktn::ui::PumpMessages();
    Sleep(10);
  }
  ktn::ui::PumpMessages();
  // Only accepted navigations are recorded, so the refused attempts leave exactly the first load
  // and one reload.
  EXPECT_EQ((std::vector<std::wstring>{kForm, kForm}), m_browser->Navigations());
  EXPECT_TRUE(view->GetEngineFailure().IsEmpty());
  EXPECT_TRUE(view->CallJScript(L"count"));
}

// Known codes get the system's text with its trailing CRLF. A code the system has no text for gets
// the fixed fallback string.
TEST_F(HtmlViewScripts, SystemErrorTextsComeFromTheSystem) {
  TestView* view = MakeView();
  EXPECT_STREQ(L"未知名称。\r\n", view->GetSystemErrorMessage(0x80020006));
  EXPECT_STREQ(L"拒绝访问。\r\n", view->GetSystemErrorMessage(0x80070005));
  EXPECT_STREQ(L"FormatMessage Netive Error", view->GetSystemErrorMessage(0x8badf00d));
}

// A frame finishing must not replace the document that scripts run against; otherwise calls to the
// top page's functions would go to the frame.
TEST_F(HtmlViewScripts, KeepTheTopLevelDocumentWhenAFrameCompletes) {
  TestView* view = ShowScripts();
  IHTMLDocument2* top = view->ScriptDocument();
  ASSERT_NE(nullptr, top);
  m_browser->CompleteFrame(L"http://suite.test/ad.html");
  EXPECT_EQ(top, view->ScriptDocument());
  EXPECT_TRUE(view->CallJScript(L"count"));
  // A frame completing while the next page loads keeps the document too.
  m_browser->ServePage(L"http://suite.test/next.html", [](FakeDocument& d) { d.Function(L"next"); });
  // With auto-complete off the navigation stays pending, so the frame completes while the next
  // page is still loading. CompleteLoading then finishes it.
  m_browser->SetAutoComplete(false);
  view->Navigate2(L"http://suite.test/next.html");
  m_browser->CompleteFrame(L"http://suite.test/frame.html");
  EXPECT_EQ(top, view->ScriptDocument());
  // The next top-level document replaces it.
  m_browser->CompleteLoading();
  EXPECT_NE(nullptr, view->ScriptDocument());
  EXPECT_TRUE(view->CallJScript(L"next"));
}

// The view's answer for each mode and kind of menu: S_OK shows none (or the
// view's own), S_FALSE the browser's.
class MenuView : public TestView {
 public:
  // Records each call to the custom hook: the point, or (-1,-1) when none is given, and whether an
  // element came along. It then returns whatever customResult is set to.
  HRESULT OnShowCustomContextMenu(LPPOINT point, LPUNKNOWN, LPDISPATCH object) override {
    ++customCalls;
    lastPoint = point ? *point : POINT{-1, -1};
    lastObject = object != nullptr;
    return customResult;
  }
  int customCalls = 0;
  POINT lastPoint{};
  bool lastObject = false;
  HRESULT customResult = S_OK;
};

using HtmlViewMenus = HtmlViewTest;

// customResult is set to a value that is neither S_OK nor S_FALSE, so the table can tell when the
// view passes the hook's answer through.
TEST_F(HtmlViewMenus, DecideByModeAndKind) {
  MenuView* view = MakeView<MenuView>();
  EXPECT_EQ(MenuDefault, view->GetContextMenuMode());
  view->customResult = static_cast<HRESULT>(0x12345);
  // Kinds: 0 default, 1 image, 2 control, 3 table, 4 text selection, 5 anchor, 6 other.
  const HRESULT X = 0x12345;  // the custom hook's answer
  struct Row {
    int mode;
    HRESULT byKind[7];
  } rows[] = {
      {MenuNone, {S_OK, S_OK, S_OK, S_OK, S_OK, S_OK, S_OK}},
      {MenuDefault, {S_FALSE, S_FALSE, S_FALSE, S_FALSE, S_FALSE, S_FALSE, S_FALSE}},
      {MenuTextAndControls, {S_OK, S_OK, S_FALSE, S_OK, S_FALSE, S_OK, S_OK}},
      {MenuCustom, {X, X, X, X, S_FALSE, X, X}},
      {7, {S_FALSE, S_FALSE, S_FALSE, S_FALSE, S_FALSE, S_FALSE, S_FALSE}},
  };
  // customCalls is reset for each mode, so the count checks just that row. In MenuCustom the hook
  // is asked for six kinds, every one except text selection, which keeps the browser's menu.
  for (const Row& row : rows) {
    view->SetContextMenuMode(static_cast<CONTEXT_MENU_MODE>(row.mode));
    view->customCalls = 0;
    for (DWORD kind = 0; kind < 7; ++kind) {
      POINT p{3, 4};
      EXPECT_EQ(row.byKind[kind], view->OnShowContextMenu(kind, &p, nullptr, nullptr))
          << "mode " << row.mode << " kind " << kind;
    }
    EXPECT_EQ(row.mode == MenuCustom ? 6 : 0, view->customCalls) << "mode " << row.mode;
  }
}

TEST_F(HtmlViewMenus, ARightClickOnThePageAsksTheViewWithTheElement) {
  MenuView* view = MakeView<MenuView>();
  Show(view, kForm, [](FakeDocument& d) {
    d.Body().Add(L"p").Id(L"para").At(RECT{0, 0, 200, 20});
    d.Body().Add(L"span").Attr(L"data-selected", L"1").At(RECT{0, 30, 200, 50});
  });
  view->SetContextMenuMode(MenuCustom);
  // The click at (20,10) falls on the paragraph placed at the top, so the hook receives an
  // element. The later click at (20,40) is over the span marked as selected.
  view->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(20, 10));
  view->SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(20, 10));
  EXPECT_EQ(1, view->customCalls);
  EXPECT_TRUE(view->lastObject);
  // The point the view hears is on the screen, where the click was.
  POINT expected{20, 10};
  view->ClientToScreen(&expected);
  EXPECT_EQ(expected.x, view->lastPoint.x);
  EXPECT_EQ(expected.y, view->lastPoint.y);
  // Over a text selection the browser keeps its menu.
  view->SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(20, 40));
  EXPECT_EQ(1, view->customCalls);
}

using HtmlViewAlerts = HtmlViewTest;

// The first alert comes before any title is set and carries the browser's default caption. Once
// SetDefaultMsgBoxTitle is called, alerts and confirms both carry the view's title.
TEST_F(HtmlViewAlerts, TheBrowsersDefaultCaptionGivesWayToTheViewsTitle) {
  TestView* view = MakeView();
  Show(view, kForm, [](FakeDocument&) {});
  ktntest::ScopedMessageBoxExpectation alert(L"页面提示", IDOK);
  m_browser->PageShowsMessage(MessageKind::Alert, L"页面提示");
  view->SetDefaultMsgBoxTitle(L"默认标题要改！");
  m_browser->PageShowsMessage(MessageKind::Alert, L"页面提示");
  ktntest::ScopedMessageBoxExpectation confirm(L"确定删除？", IDCANCEL);
  // A confirm is shown as OK/Cancel, and the button chosen in the expectation, IDCANCEL, is what
  // the page gets back.
  EXPECT_EQ(IDCANCEL, m_browser->PageShowsMessage(MessageKind::Confirm, L"确定删除？"));

  std::vector<ktn::MessageBoxRequest> boxes = ktntest::ShownMessageBoxes();
  ASSERT_EQ(3u, boxes.size());
  EXPECT_STREQ(L"MOX HTMLVIEW", boxes[0].caption);
  EXPECT_STREQ(L"默认标题要改！", boxes[1].caption);
  EXPECT_STREQ(L"默认标题要改！", boxes[2].caption);
  EXPECT_EQ(static_cast<UINT>(MB_OKCANCEL), boxes[2].style & MB_TYPEMASK);
  for (const ktn::MessageBoxRequest& box : boxes) EXPECT_EQ(view->GetSafeHwnd(), box.owner);

  // A caption of the page's own stays.
  ktntest::ScopedMessageBoxExpectation own(L"自己的标题", IDOK);
  LRESULT answer = 0;
  // OnShowMessage returns S_OK and puts the button pressed into the out-parameter. A caption other
  // than the browser's default is left as it is.
  EXPECT_EQ(S_OK, view->OnShowMessage(view->GetSafeHwnd(), L"正文", L"自己的标题", MB_OK, L"", 0, &answer));
  EXPECT_EQ(IDOK, answer);
  EXPECT_STREQ(L"自己的标题", ktntest::ShownMessageBoxes().back().caption);
}

using HtmlViewScanning = HtmlViewTest;

// GetNextToken returns the text before the cut and leaves the rest in the source. trim strips
// spaces from the token; with oneOf set, any single delimiter character cuts. Otherwise the whole
// delimiter text must occur, yet only one character is skipped: "x--y--z" leaves "-y--z". With no
// cut the whole source is the token and the rest is empty.
TEST_F(HtmlViewScanning, GetNextTokenCutsAtADelimiterOrAnyOfItsCharacters) {
  TestView* view = MakeView();
  struct Case {
    const wchar_t* source;
    const wchar_t* delimiter;
    int trim;
    int oneOf;
    const wchar_t* token;
    const wchar_t* rest;
  } cases[] = {
      {L"ab, cd", L",", 0, 0, L"ab", L" cd"},       {L"  ab  (x)", L"(", 1, 0, L"ab", L"x)"},
      {L"  ab  (x)", L"(", 0, 0, L"  ab  ", L"x)"}, {L"a\tb c", L" \t", 0, 1, L"a", L"b c"},
      {L"a\tb c", L" \t", 0, 0, L"a\tb c", L""},  // the whole delimiter text does not occur
      {L"x--y--z", L"--", 0, 0, L"x", L"-y--z"},  // one character is skipped
      {L"  whole  ", L";", 1, 1, L"whole", L""},    {L"", L",", 0, 1, L"", L""},
  };
  for (const Case& c : cases) {
    CString source = c.source;
    EXPECT_STREQ(c.token, view->GetNextToken(source, c.delimiter, c.trim, c.oneOf)) << CString(c.source).ToUtf8();
    EXPECT_STREQ(c.rest, source) << CString(c.source).ToUtf8();
  }
}

TEST_F(HtmlViewScanning, ScanJScriptFindsTheFirstDeclaredFunctionOutsideComments) {
  TestView* view = MakeView();
  struct Case {
    const wchar_t* script;
    const wchar_t* name;
    std::vector<std::wstring> params;
    const wchar_t* rest;
  } cases[] = {
      {L"function add(a,b) { return a+b; }", L"add", {L"a", L"b"}, L" { return a+b; }"},
      {L"var x;\nfunction  show ( text, title )\n{}", L"show", {L"text", L" title"}, L"\n{}"},
      {L"/* function hidden(p) */ function seen(q) {}", L"seen", {L"q"}, L" {}"},
      {L"function none() {}", L"none", {}, L" {}"},
      {L"function gap(a,,b) {}", L"gap", {L"a"}, L" {}"},
      {L"var functional = 1;", L"", {}, L"var functional = 1;"},
      {L"/* function only(p) */", L"", {}, L"/* function only(p) */"},
  };
  for (const Case& c : cases) {
    CString script = c.script;
    CStringArray params;
    // The stale entry shows that params is emptied before it is filled, including when no function
    // is found.
    params.Add(L"stale");
    EXPECT_STREQ(c.name, view->ScanJScript(script, params)) << CString(c.script).ToUtf8();
    std::vector<std::wstring> got;
    for (INT_PTR i = 0; i < params.GetSize(); ++i) got.push_back(params.GetAt(i).str());
    EXPECT_EQ(c.params, got) << CString(c.script).ToUtf8();
    EXPECT_STREQ(c.rest, script) << CString(c.script).ToUtf8();
  }
}

// A view that loads its page in its first update, as the suite's dialogs do.
class LoadingView : public TestView {
 public:
  using TestView::TestView;
  // Counting updates lets the placement test check that CreateFromStatic runs the initial update
  // exactly once, and that the navigation made there reaches the browser.
  void OnInitialUpdate() override {
    CMoxHtmlView::OnInitialUpdate();
    ++updates;
    SetContextMenuMode(MenuNone);
    Navigate2(L"http://suite.test/layers.html");
  }
  int updates = 0;
};

using HtmlViewPlacement = HtmlViewTest;

// CreateFromStatic refuses an id that has no control. Given the static's id, it destroys the
// static, takes its id and rectangle, and leaves frame mode.
TEST_F(HtmlViewPlacement, TakesTheStaticControlsPlaceAndIdInADialog) {
  CStatic placeholder;
  ASSERT_TRUE(placeholder.Create(L"", WS_CHILD | WS_VISIBLE, CRect(12, 20, 312, 220), &m_parent, 1000));
  auto view = std::make_unique<LoadingView>(1);
  EXPECT_EQ(1, view->frameMode());
  EXPECT_FALSE(view->CreateFromStatic(1001, &m_parent));
  ASSERT_TRUE(view->CreateFromStatic(1000, &m_parent));
  EXPECT_EQ(0, view->frameMode());
  EXPECT_EQ(nullptr, placeholder.GetSafeHwnd());
  EXPECT_EQ(static_cast<CWnd*>(view.get()), m_parent.GetDlgItem(1000));
  CRect rect;
  view->GetWindowRect(&rect);
  m_parent.ScreenToClient(&rect);
  EXPECT_EQ(CRect(12, 20, 312, 220), rect);
  DWORD style = view->GetStyle();
  EXPECT_EQ(static_cast<DWORD>(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS),
            style & (WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS));
  EXPECT_EQ(1, view->updates);
  EXPECT_EQ(std::vector<std::wstring>{L"http://suite.test/layers.html"}, m_browser->Navigations());
  // The browser's picture is as large as the view plus the client edge around it, out of sight.
  CRect client;
  view->GetClientRect(&client);
  CRect browser = view->GetBrowserRect();
  EXPECT_LT(browser.left, 0);
  EXPECT_GT(browser.Width(), client.Width());
  EXPECT_EQ(browser.Width(), m_browser->ViewSize().cx);
  // Ownership passes to the fixture's m_view, so the view outlives this test body.
  m_view = std::move(view);
}

// A view of a frame has a client edge and goes with its window.
class FrameView : public TestView {
 public:
  // A view built with mode 1 counts as a frame view. The destructor sets the caller's flag, so the
  // test can see the object deleted.
  explicit FrameView(bool* gone) : TestView(1), m_gone(gone) {}
  ~FrameView() override { *m_gone = true; }

 private:
  bool* m_gone;
};

TEST_F(HtmlViewPlacement, AFrameViewHasAnEdgeAndIsDeletedWithItsWindow) {
  bool gone = false;
  // Deliberately never deleted here: DestroyWindow must delete a frame view itself, which the gone
  // flag then confirms.
  auto* view = new FrameView(&gone);
  ASSERT_TRUE(view->CWnd::Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 100), &m_parent, 7));
  EXPECT_TRUE(view->IsFrameView());
  EXPECT_NE(0u, view->GetExStyle() & WS_EX_CLIENTEDGE);
  EXPECT_NE(0u, view->GetStyle() & WS_CLIPSIBLINGS);
  // A mouse activation on the client area gives the view the keyboard focus.
  view->SendMessage(WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(m_parent.GetSafeHwnd()), MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
  EXPECT_EQ(static_cast<CWnd*>(view), CWnd::GetFocus());
  view->DestroyWindow();
  EXPECT_TRUE(gone);
}

TEST_F(HtmlViewPlacement, HostInformationCarriesTheFlagsTheViewHoldsWhenAsked) {
  TestView* view = MakeView();
  DOCHOSTUIINFO info{};
  // The first answer to the browser carries the default flags, and the view records them as the
  // ones in use.
  EXPECT_EQ(S_OK, view->OnGetHostInfo(&info));
  EXPECT_EQ(20u, info.cbSize);
  EXPECT_EQ(0x4000Cu, info.dwFlags);
  EXPECT_EQ(0u, info.dwDoubleClick);
  EXPECT_EQ(0x4000Cu, view->GetHostInfoFlagsInUse());
  // SetHostInfoFlag changes only the flags the view holds. The browser picks them up the next time
  // it asks, during Show, and the held value then replaces the defaults rather than adding to
  // them.
  view->SetHostInfoFlag(DOCHOSTUIFLAG_DIALOG);
  EXPECT_EQ(0x4000Cu, view->GetHostInfoFlagsInUse());  // until the browser asks again
  Show(view, kForm, [](FakeDocument&) {});
  EXPECT_EQ(static_cast<DWORD>(DOCHOSTUIFLAG_DIALOG), view->GetHostInfoFlagsInUse());
}

// Destroying the window releases the browser and the script document, so element reads fail.
// Create on the same object then builds a new window and browser that show pages again.
TEST_F(HtmlViewPlacement, AChildViewLetsItsBrowserAndDocumentGoWithItsWindow) {
  TestView* view = MakeView();
  Show(view, kForm, BuildForm);
  ASSERT_TRUE(view->JScriptOK());
  view->DestroyWindow();
  EXPECT_EQ(nullptr, view->GetBrowser());
  EXPECT_FALSE(view->JScriptOK());
  CString value;
  EXPECT_FALSE(view->GetElementValue(L"text", value));
  // The same object makes a new window and browser for the next dialog.
  ASSERT_TRUE(view->Create(CRect(0, 0, 100, 100), &m_parent, 1000));
  Show(view, kForm, BuildForm);
  EXPECT_TRUE(view->GetElementValue(L"text", value));
  EXPECT_STREQ(L"甲乙", value);
}

}  // namespace
