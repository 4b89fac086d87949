// The browser host site (what the browser hears when it asks its host: the UI
// handler, the security manager, the service provider, the external object)
// and the drop-target wrapper.
#include "HtmlViewFixture.h"

#include "DocHostSite.h"

#include <MessageBoxExpectations.h>
#include <web/ResourcePages.h>
#include <webview/DragDrop.h>

#include <string>
#include <vector>

namespace {

using namespace htmlviewtest;

// Queries through the site's outer unknown and adopts the returned reference without adding
// another, leaving the pointer empty when the query fails.
template <class I>
CComPtr<I> Ask(COleControlSite* site, REFIID iid) {
  CComPtr<I> out;
  void* p = nullptr;
  if (SUCCEEDED(site->ExternalQueryInterface(iid, &p))) out.Attach(static_cast<I*>(p));
  return out;
}

using DocHostSiteTest = HtmlViewTest;

TEST_F(DocHostSiteTest, AnswersTheBrowsersHostInterfaces) {
  TestView* view = MakeView();
  COleControlSite* site = view->Site();
  // The view's control site must be the CDocHostSite, and it must point back to this view.
  ASSERT_NE(nullptr, dynamic_cast<CDocHostSite*>(site));
  EXPECT_EQ(view, static_cast<CDocHostSite*>(site)->GetView());

  CComPtr<IDocHostUIHandler> handler = Ask<IDocHostUIHandler>(site, IID_IDocHostUIHandler);
  ASSERT_TRUE(handler);
  // Every part shares the site's count and finds the others.
  LONG before = site->RefCount();
  CComPtr<IServiceProvider> provider;
  EXPECT_EQ(S_OK, handler->QueryInterface(IID_IServiceProvider, reinterpret_cast<void**>(&provider)));
  // The reference held by provider lands on the site's own count, not on a separate count kept by
  // the handler.
  EXPECT_EQ(before + 1, site->RefCount());
  EXPECT_TRUE(Ask<IDocHostShowUI>(site, IID_IDocHostShowUI));

  // The UI handler asks the view.
  DOCHOSTUIINFO info{};
  EXPECT_EQ(S_OK, handler->GetHostInfo(&info));
  // The whole flag word is compared, so any flag added to or dropped from GetHostInfo breaks this.
  EXPECT_EQ(0x4000Cu, info.dwFlags);
  view->SetContextMenuMode(MenuNone);
  POINT p{1, 1};
  // S_OK tells the browser the host dealt with the menu, so MenuNone shows nothing. MenuDefault's
  // S_FALSE lets the browser show its own menu.
  EXPECT_EQ(S_OK, handler->ShowContextMenu(5, &p, nullptr, nullptr));
  view->SetContextMenuMode(MenuDefault);
  EXPECT_EQ(S_FALSE, handler->ShowContextMenu(5, &p, nullptr, nullptr));
  CComPtr<IDispatch> external;
  EXPECT_EQ(S_OK, handler->GetExternal(&external));
  // The external object is the view's own dispatch interface.
  EXPECT_EQ(view->GetIDispatch(FALSE), external.p);
  // What the view leaves alone keeps the framework's answer.
  EXPECT_EQ(S_FALSE, handler->TranslateAccelerator(nullptr, nullptr, 0));
  EXPECT_EQ(E_NOTIMPL, Ask<IDocHostShowUI>(site, IID_IDocHostShowUI)->ShowHelp(nullptr, nullptr, 0, 0, p, nullptr));

  // The second UI handler leaves everything to the browser.
  CComPtr<IDocHostUIHandler2> second = Ask<IDocHostUIHandler2>(site, IID_IDocHostUIHandler2);
  ASSERT_TRUE(second);
  EXPECT_EQ(S_FALSE, second->GetHostInfo(&info));
  EXPECT_EQ(S_FALSE, second->ShowContextMenu(0, &p, nullptr, nullptr));
  EXPECT_EQ(S_FALSE, second->GetExternal(&external));
  EXPECT_EQ(S_FALSE, second->GetOverrideKeyPath(nullptr, 0));
}

TEST_F(DocHostSiteTest, QueryServiceGivesOnlyTheSecurityManager) {
  TestView* view = MakeView();
  CComPtr<IServiceProvider> provider = Ask<IServiceProvider>(view->Site(), IID_IServiceProvider);
  ASSERT_TRUE(provider);
  // A non-null sentinel, so a result left unwritten would show.
  void* out = reinterpret_cast<void*>(0x1);
  ASSERT_EQ(S_OK, provider->QueryService(IID_IInternetSecurityManager, IID_IInternetSecurityManager, &out));
  CComPtr<IInternetSecurityManager> manager;
  manager.Attach(static_cast<IInternetSecurityManager*>(out));
  // The service gives the same interface pointer that the site answers to a direct query.
  EXPECT_EQ(Ask<IInternetSecurityManager>(view->Site(), IID_IInternetSecurityManager).p, manager.p);

  struct Case {
    const IID* service;
    const IID* iid;
  } refused[] = {
      {&IID_IInternetSecurityManager, &IID_IUnknown},
      {&IID_IInternetSecurityManager, &IID_IDocHostUIHandler},
      {&IID_IDocHostUIHandler, &IID_IInternetSecurityManager},
      {&IID_IServiceProvider, &IID_IServiceProvider},
  };
  // Each refused pair must return E_NOINTERFACE and null the result, even the right service asked
  // for the wrong interface.
  for (const Case& c : refused) {
    out = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(E_NOINTERFACE, provider->QueryService(*c.service, *c.iid, &out));
    EXPECT_EQ(nullptr, out);
  }
}

TEST_F(DocHostSiteTest, UrlActionsArePermissiveOnlyForTheSuitesOwnPages) {
  TestView* view = MakeView();
  CComPtr<IInternetSecurityManager> manager = Ask<IInternetSecurityManager>(view->Site(), IID_IInternetSecurityManager);
  ASSERT_TRUE(manager);
  // A page from the resource module, which the cases below treat more widely than remote pages.
  const std::wstring resource = ktn::web::ResourceUrl(AfxGetResourceHandle(), 109);
  const wchar_t* allowed = L"http://suite.test/ask.html";
  const wchar_t* foreign = L"http://elsewhere.test/ask.html";
  constexpr DWORD kAllowed = URLPOLICY_ALLOW;
  constexpr HRESULT kDefault = INET_E_DEFAULT_ACTION;
  struct Case {
    std::wstring url;
    DWORD action;
    DWORD size;
    HRESULT result;
    bool written;
  } cases[] = {
      {resource, 0x1200, 4, S_OK, true},       // ActiveX controls
      {resource, 0x1201, 4, S_OK, true},       // unsafe ActiveX controls, from this machine
      {resource, 0x13FF, 8, S_OK, true},       //
      {resource, 0x1400, 4, S_OK, true},       // scripts
      {resource, 0x15FF, 4, S_OK, true},       //
      {resource, 0x1400, 3, S_FALSE, false},   // too small a buffer
      {resource, 0x1605, 4, kDefault, false},  // applets
      {resource, 0x1C00, 4, kDefault, false},  //
      {resource, 0x1A00, 4, kDefault, false},  // anything else
      {allowed, 0x1400, 4, S_OK, true},       {allowed, 0x1200, 4, S_OK, true},
      {allowed, 0x1201, 4, kDefault, false},  // never for a remote page
      {foreign, 0x1400, 4, kDefault, false},  {foreign, 0x1200, 4, kDefault, false},
      {foreign, 0x1201, 4, kDefault, false},
  };
  for (const Case& c : cases) {
    BYTE policy[8];
    // Filling with 0xAB makes any write visible: an untouched first DWORD reads 0xABABABAB.
    std::memset(policy, 0xAB, sizeof policy);
    EXPECT_EQ(c.result, manager->ProcessUrlAction(c.url.c_str(), c.action, policy, c.size, nullptr, 0, 0, 0))
        << CString(c.url.c_str()).ToUtf8() << " " << std::hex << c.action;
    DWORD written;
    std::memcpy(&written, policy, 4);
    EXPECT_EQ(c.written ? kAllowed : 0xABABABABu, written) << CString(c.url.c_str()).ToUtf8() << " " << c.action;
  }
  // A null policy buffer is refused in the same way as one that is too small.
  EXPECT_EQ(S_FALSE, manager->ProcessUrlAction(resource.c_str(), 0x1400, nullptr, 4, nullptr, 0, 0, 0));

  DWORD zone = 0;
  // All of the other security manager methods defer with INET_E_DEFAULT_ACTION, whatever their
  // arguments.
  EXPECT_EQ(kDefault, manager->MapUrlToZone(allowed, &zone, 0));
  EXPECT_EQ(kDefault, manager->SetSecuritySite(nullptr));
  EXPECT_EQ(kDefault, manager->GetSecuritySite(nullptr));
  EXPECT_EQ(kDefault, manager->GetSecurityId(allowed, nullptr, nullptr, 0));
  EXPECT_EQ(kDefault, manager->QueryCustomPolicy(allowed, IID_NULL, nullptr, nullptr, nullptr, 0, 0));
  EXPECT_EQ(kDefault, manager->SetZoneMapping(0, allowed, 0));
  EXPECT_EQ(kDefault, manager->GetZoneMappings(0, nullptr, 0));
}

TEST_F(DocHostSiteTest, UrlActionsFollowTheTrustOfTheViewsBrowser) {
  TestView* view = MakeView();
  CComPtr<IInternetSecurityManager> manager = Ask<IInternetSecurityManager>(view->Site(), IID_IInternetSecurityManager);
  ASSERT_TRUE(manager);
  const wchar_t* url = L"http://suite.test/ask.html";
  BYTE policy[4] = {};
  // Under the fixture's process-wide trust, suite.test is an allowed host, so scripts get S_OK.
  EXPECT_EQ(S_OK, manager->ProcessUrlAction(url, 0x1400, policy, 4, nullptr, 0, 0, 0));
  // A view that trusts fewer pages than the process does.
  view->GetBrowser()->SetTrust(ktn::web::TrustSettings{});
  // Empty trust on the view's browser now wins over the process settings, for URL actions and for
  // external calls alike.
  EXPECT_EQ(INET_E_DEFAULT_ACTION, manager->ProcessUrlAction(url, 0x1400, policy, 4, nullptr, 0, 0, 0));
  PageValue result;
  Show(view, url, [](FakeDocument&) {});
  EXPECT_EQ(ktn::web::WebStatus::Refused, m_browser->PageCallsExternal(L"Anything", {}, &result));
}

// A view with methods for the page's external object, as the suite's windows derive it.
class ExternalView : public TestView {
 public:
  const AFX_DISPMAP* GetDispatchMap() const override {
    // Chains to the base map, so inherited dispatch entries stay reachable next to the two methods
    // added here.
    static const AFX_DISPMAP map{CMoxHtmlView::GetDispatchMap(),
                                 {DispMethod(L"SaveAnswer", &ExternalView::SaveAnswer),
                                  DispMethod(L"OnBnClickedTextColour", &ExternalView::OnBnClickedTextColour)}};
    return &map;
  }
  bool SaveAnswer(const CString& question, const CString& answer) {
    calls.push_back(question + L"=" + answer);
    // False only for the refusing answer, which lets the page receive a real Boolean.
    return answer != L"拒绝";
  }
  void OnBnClickedTextColour() { calls.push_back(L"colour"); }
  std::vector<CString> calls;
};

TEST_F(DocHostSiteTest, TheSuitesPagesReachTheViewsExternalMethods) {
  ExternalView* view = MakeView<ExternalView>();
  Show(view, L"http://suite.test/ask.html", [](FakeDocument&) {});
  PageValue result;
  EXPECT_EQ(ktn::web::WebStatus::Ok,
            m_browser->PageCallsExternal(L"SaveAnswer", {PageValue::Text(L"问"), PageValue::Text(L"答")}, &result));
  EXPECT_EQ(PageValue::Boolean(true), result);
  // Name lookup ignores case: the lower-case spelling still reaches OnBnClickedTextColour.
  EXPECT_EQ(ktn::web::WebStatus::Ok, m_browser->PageCallsExternal(L"onbnclickedtextcolour", {}, &result));
  EXPECT_EQ(ktn::web::WebStatus::NotFound, m_browser->PageCallsExternal(L"Missing", {}, &result));
  // A wrong argument count is a script error and the method never runs, as calls shows below.
  EXPECT_EQ(ktn::web::WebStatus::ScriptError,
            m_browser->PageCallsExternal(L"SaveAnswer", {PageValue::Text(L"only one")}, &result));
  EXPECT_EQ((std::vector<CString>{L"问=答", L"colour"}), view->calls);

  // A page of a host the settings do not allow never gets there.
  Show(view, L"http://elsewhere.test/ask.html", [](FakeDocument&) {});
  EXPECT_EQ(ktn::web::WebStatus::Refused,
            m_browser->PageCallsExternal(L"SaveAnswer", {PageValue::Text(L"a"), PageValue::Text(L"b")}, &result));
  // Still two, because the refused call never reached SaveAnswer.
  EXPECT_EQ(2u, view->calls.size());
}

// A view that notes its drag handlers, with what the browser had seen by then.
class DropView : public TestView {
 public:
  DROPEFFECT OnDragEnter(COleDataObject* data, DWORD, CPoint point) override {
    Note(L"enter", point);
    // Keeps the offered files so the test can check them after a refusal. Empty when there is no
    // data.
    files = data && data->GetData() ? data->GetData()->files : std::vector<std::wstring>{};
    return effect;
  }
  DROPEFFECT OnDragOver(COleDataObject*, DWORD, CPoint point) override {
    Note(L"over", point);
    return effect;
  }
  void OnDragLeave() override { Note(L"leave", CPoint(0, 0)); }
  BOOL OnDrop(COleDataObject*, DROPEFFECT taken, CPoint point) override {
    Note(L"drop", point);
    dropped = taken;
    return TRUE;
  }
  void Note(const wchar_t* what, CPoint point) {
    events.push_back(what);
    // How many events the page had already heard, which proves the order of delivery.
    browserEventsBefore.push_back(browser ? browser->Drags().size() : 0);
    points.push_back(point);
  }
  FakeBrowser* browser = nullptr;
  DROPEFFECT effect = DROPEFFECT_MOVE;
  DROPEFFECT dropped = DROPEFFECT_NONE;
  std::vector<std::wstring> events;
  std::vector<size_t> browserEventsBefore;
  std::vector<CPoint> points;
  std::vector<std::wstring> files;
};

TEST_F(DocHostSiteTest, ADropReachesThePageFirstAndThenTheViewWhoseEffectCounts) {
  DropView* view = MakeView<DropView>();
  view->browser = m_browser;
  Show(view, L"http://suite.test/drop.html", [](FakeDocument& d) {
    d.Body().Add(L"input").Id(L"field").Type(L"text").Value(L"前").At(RECT{0, 0, 200, 30});
  });
  // The page would accept either copy or move.
  m_browser->SetPageDropEffect(DROPEFFECT_COPY | DROPEFFECT_MOVE);
  ASSERT_NE(nullptr, view->DropTarget().GetBrowserTarget());

  POINT at{15, 12};
  view->ClientToScreen(&at);
  ktn::web::DragData data;
  data.text = L"后";
  DWORD effect =
      ktn::webview::DropOnWindow(view->GetSafeHwnd(), data, at, 0, DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK);
  // The result is the view's MOVE, not the wider set the page offered.
  EXPECT_EQ(static_cast<DWORD>(DROPEFFECT_MOVE), effect);
  // The page took the text into the field...
  std::vector<ktn::web::ElementRef> found;
  m_browser->ElementsByIdOrName(L"field", &found);
  EXPECT_EQ(L"前后", m_browser->ElementOf(found.at(0))->Get(L"value")->text);
  // ...and heard every event before the view did.
  std::vector<std::wstring> pageEvents;
  for (const auto& drag : m_browser->Drags()) pageEvents.push_back(drag.event);
  EXPECT_EQ((std::vector<std::wstring>{L"enter", L"over", L"drop"}), pageEvents);
  EXPECT_EQ((std::vector<std::wstring>{L"enter", L"over", L"over", L"drop"}), view->events);
  // The view's second over comes inside the drop, after the page has heard its drop, so both it
  // and the view's drop see 3.
  EXPECT_EQ((std::vector<size_t>{1, 2, 3, 3}), view->browserEventsBefore);
  EXPECT_EQ(static_cast<DWORD>(DROPEFFECT_MOVE), view->dropped);
  // The view hears the point in its client area, the page in its own (the browser lies under the view's edge).
  EXPECT_EQ(CPoint(15, 12), view->points[0]);
  // The page gets the point relative to the browser rectangle: 15 minus its left edge.
  EXPECT_EQ(15 - view->GetBrowserRect().left, m_browser->Drags()[0].point.x);
  EXPECT_EQ(12 - view->GetBrowserRect().top, m_browser->Drags()[0].point.y);

  // A view that refuses makes the drop refused, whatever the page would take.
  view->effect = DROPEFFECT_NONE;
  data.files = {L"/tmp/a.dxf"};
  EXPECT_EQ(static_cast<DWORD>(DROPEFFECT_NONE),
            ktn::webview::DropOnWindow(view->GetSafeHwnd(), data, at, 0, DROPEFFECT_COPY));
  // The view still saw the files, though it refused them.
  EXPECT_EQ(std::vector<std::wstring>{L"/tmp/a.dxf"}, view->files);
  // Refusing ends the drag with leave for both the view and the page, in place of drop.
  EXPECT_EQ(L"leave", view->events.back());
  EXPECT_EQ(L"leave", m_browser->Drags().back().event);
}

// A drop target that counts its references and the events it hears.
struct CountingTarget : IDropTarget {
  // Refuses every query and counts references by hand from 1, which is the test's own reference.
  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override { return --refs; }
  HRESULT DragEnter(IDataObject*, DWORD, POINTL, DWORD* effect) override {
    ++events;
    *effect = DROPEFFECT_LINK;
    return S_OK;
  }
  HRESULT DragOver(DWORD, POINTL, DWORD* effect) override {
    ++events;
    *effect = DROPEFFECT_LINK;
    return S_OK;
  }
  HRESULT DragLeave() override {
    ++events;
    return S_OK;
  }
  HRESULT Drop(IDataObject*, DWORD, POINTL, DWORD* effect) override {
    ++events;
    *effect = DROPEFFECT_LINK;
    return S_OK;
  }
  ULONG refs = 1;
  int events = 0;
};

TEST_F(DocHostSiteTest, TheWrapperHoldsOneBrowserTargetAtATime) {
  CountingTarget first, second;
  {
    CMoxOleDropTarget wrapper;
    wrapper.Wrap(&first);
    // Wrap takes one reference, raising the count from 1 to 2.
    EXPECT_EQ(2u, first.refs);
    wrapper.Wrap(&second);
    // Wrapping another target releases the one held before.
    EXPECT_EQ(1u, first.refs);
    EXPECT_EQ(2u, second.refs);
    wrapper.Release();
    EXPECT_EQ(1u, second.refs);
    // Release drops the held target and leaves the wrapper empty.
    EXPECT_EQ(nullptr, wrapper.GetBrowserTarget());
    wrapper.Wrap(&second);
  }
  // The wrapper's destructor released the target it still held.
  EXPECT_EQ(1u, second.refs);

  // Asked for a drop target, the wrapper gives its own, which forwards to the browser's.
  DropView* view = MakeView<DropView>();
  view->effect = DROPEFFECT_COPY;
  CComPtr<IDropTarget> given;
  // OnGetDropTarget takes a reference on the browser's target and hands out the wrapper in its
  // place.
  ASSERT_EQ(S_OK, view->OnGetDropTarget(&first, &given));
  EXPECT_EQ(2u, first.refs);
  ASSERT_EQ(S_OK, RegisterDragDrop(view->GetSafeHwnd(), given));
  POINT at{5, 5};
  view->ClientToScreen(&at);
  EXPECT_EQ(static_cast<DWORD>(DROPEFFECT_COPY),
            ktn::webview::DropOnWindow(view->GetSafeHwnd(), {}, at, 0, DROPEFFECT_COPY | DROPEFFECT_LINK));
  // The forwarded target heard three events, yet the drop returned the view's COPY rather than the
  // LINK set by the browser target.
  EXPECT_EQ(3, first.events);  // enter, over, drop
  view->DestroyWindow();
  given.Release();
  m_view.reset();
  // Once the window is gone and both pointers are dropped, only the test's own reference remains.
  EXPECT_EQ(1u, first.refs);
}

}  // namespace
