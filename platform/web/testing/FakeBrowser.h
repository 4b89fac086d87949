// A browser without an engine, for the tests of the views: the test builds
// the documents it navigates to (elements with their properties, the page's
// functions), and the fake answers the views' calls from them, records the
// calls of the page's functions and raises the events a browser raises
// (completion on PumpEvents, alerts, context menus, external calls, drags)
// when the test asks it to.
#pragma once
#include <web/Browser.h>
#include <web/TrustSettings.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ktn::web::testing {

class FakeElement {
 public:
  FakeElement(std::wstring tag) : m_tag(std::move(tag)) {}

  // Builders; each gives the element back (or the child) to chain on.
  FakeElement& Id(const std::wstring& id) { return Attr(L"id", id); }
  FakeElement& Name(const std::wstring& name) { return Attr(L"name", name); }
  FakeElement& Type(const std::wstring& type) { return Attr(L"type", type); }
  FakeElement& Attr(const std::wstring& name, const std::wstring& value);
  FakeElement& Value(const std::wstring& value);
  FakeElement& Checked(bool checked);
  FakeElement& Options(int count, int selected);  // a SELECT's options and selected index
  FakeElement& Html(const std::wstring& innerHtml);
  FakeElement& At(RECT rect);                 // where it is drawn, in client coordinates
  FakeElement& Add(const std::wstring& tag);  // a new last child

  const std::wstring& Tag() const { return m_tag; }  // as written
  std::wstring TagName() const;                      // upper case
  std::optional<std::wstring> Attribute(const std::wstring& name) const;
  // The properties a browser gives this element, by its script name.
  std::optional<PageValue> Get(const std::wstring& property) const;
  // False: the element has no such property (or it is read-only here).
  bool Set(const std::wstring& property, const PageValue& value);
  std::map<std::wstring, std::wstring>& Style() { return m_style; }
  bool Focused() const { return m_focused; }
  void SetFocused(bool f) { m_focused = f; }
  FakeElement* Parent() const { return m_parent; }
  const std::vector<std::unique_ptr<FakeElement>>& Children() const { return m_children; }
  const RECT& Rect() const { return m_rect; }
  bool HasRect() const { return m_hasRect; }
  bool IsFormControl() const;

 private:
  std::wstring m_tag;
  std::vector<std::pair<std::wstring, std::wstring>> m_attributes;
  std::wstring m_value;
  bool m_checked = false;
  int m_optionCount = 0;
  int m_selected = -1;
  std::wstring m_html;
  std::map<std::wstring, std::wstring> m_style;
  bool m_focused = false;
  FakeElement* m_parent = nullptr;
  std::vector<std::unique_ptr<FakeElement>> m_children;
  RECT m_rect{};
  bool m_hasRect = false;
};

// A page function: takes the arguments, gives the result; throwing a
// PageValue makes the call a script error.
using FakeFunction = std::function<PageValue(const std::vector<PageValue>&)>;

class FakeDocument {
 public:
  FakeDocument() : m_body(L"body") {}
  FakeElement& Body() { return m_body; }
  FakeDocument& Function(const std::wstring& name, FakeFunction f = {});
  FakeDocument& Title(const std::wstring& title) {
    m_title = title;
    return *this;
  }
  const std::wstring& TitleText() const { return m_title; }
  const std::map<std::wstring, FakeFunction>& Functions() const { return m_functions; }

 private:
  FakeElement m_body;
  std::wstring m_title;
  std::map<std::wstring, FakeFunction> m_functions;
};

struct FakeCall {
  std::wstring function;
  std::vector<PageValue> args;
};

struct FakeDrag {
  std::wstring event;  // "enter", "over", "leave", "drop"
  POINT point;
  DWORD effectIn;
  DragData data;
};

class FakeBrowser : public Browser {
 public:
  FakeBrowser();
  ~FakeBrowser() override;

  // The documents the fake serves by address; a builder runs at each load, so
  // every load starts from the page as written.
  void ServePage(const std::wstring& url, std::function<void(FakeDocument&)> build);
  // Pages arrive on the next PumpEvents (true, the default) or when the test
  // calls CompleteLoading.
  void SetAutoComplete(bool autoComplete) { m_autoComplete = autoComplete; }
  // Completes the navigation in flight: OnDocumentComplete(url, true), or
  // OnNavigateError(url, 404) for an address the fake does not serve.
  void CompleteLoading();
  // A frame of the page completes (OnDocumentComplete(url, false)).
  void CompleteFrame(const std::wstring& url);
  // The document shown (null before one completed).
  FakeDocument* Document() { return m_document.get(); }
  // The page's element behind a reference (null when stale).
  FakeElement* ElementOf(const ElementRef& ref) const;

  // What the page does on its own.
  void PageNavigates(const std::wstring& url);  // a link or a script: OnBeforeNavigate first
  int PageShowsMessage(MessageKind kind, const std::wstring& text);
  // The page calls window.external.method(args...): what the page's call gives.
  // Refused when the page is not trusted.
  WebStatus PageCallsExternal(const std::wstring& method, const std::vector<PageValue>& args, PageValue* result);

  // The engine breaks: every call fails with status until the next Navigate
  // (which starts it again); OnEngineFailure is raised on the next PumpEvents.
  void BreakEngine(WebStatus status = WebStatus::EngineFailed);
  // The next n navigations fail with EngineFailed and load nothing (as a real engine's do when it
  // cannot start again yet).
  void RefuseNavigations(int n) { m_refusedNavigations = n; }
  // The effect the page takes for dragged data (default kDropCopy when files
  // or text come, else kDropNone).
  void SetPageDropEffect(DWORD effect) { m_pageDropEffect = effect; }

  // What happened.
  const std::vector<FakeCall>& Calls() const { return m_calls; }
  const std::vector<std::wstring>& Navigations() const { return m_navigations; }
  const std::vector<FakeDrag>& Drags() const { return m_drags; }
  const std::vector<MouseInput>& MouseInputs() const { return m_mouse; }
  const std::vector<KeyInput>& KeyInputs() const { return m_keys; }
  SIZE ViewSize() const { return m_size; }

  // Browser
  void SetWakeUp(std::function<void()> wakeUp) override { m_wakeUp = std::move(wakeUp); }
  void PumpEvents() override;
  WebStatus Navigate(const std::wstring& url) override;
  WebStatus GoBack() override;
  WebStatus GoForward() override;
  WebStatus Reload() override;
  WebStatus Stop() override;
  bool CanGoBack() const override;
  bool CanGoForward() const override;
  std::wstring LocationUrl() const override;
  std::wstring Title() const override;
  bool HasDocument() const override { return m_document != nullptr; }
  bool Busy() const override { return m_pending.has_value(); }
  WebStatus ElementsByIdOrName(const std::wstring& idOrName, std::vector<ElementRef>* found) override;
  WebStatus ElementsByTag(const std::wstring& tag, std::vector<ElementRef>* found) override;
  WebStatus ElementAt(POINT point, ElementRef* element) override;
  WebStatus ParentOf(const ElementRef& element, ElementRef* parent) override;
  WebStatus GetProperty(const ElementRef& element, const std::wstring& name, PageValue* value) override;
  WebStatus SetProperty(const ElementRef& element, const std::wstring& name, const PageValue& value) override;
  WebStatus GetAttribute(const ElementRef& element, const std::wstring& name, PageValue* value) override;
  WebStatus GetStyle(const ElementRef& element, const std::wstring& property, std::wstring* value) override;
  WebStatus SetStyle(const ElementRef& element, const std::wstring& property, const std::wstring& value) override;
  WebStatus Focus(const ElementRef& element) override;
  WebStatus CallFunction(const std::wstring& name, const std::vector<PageValue>& args, PageValue* result) override;
  WebStatus FunctionNames(std::vector<std::wstring>* names) override;
  void Resize(int width, int height) override { m_size = SIZE{width, height}; }
  const PagePicture& Picture() const override { return m_picture; }
  WebStatus UpdatePicture() override;
  WebStatus SendMouse(const MouseInput& input) override;
  WebStatus SendKey(const KeyInput& input) override;
  WebStatus DragEnter(const DragData& data, POINT point, DWORD keyState, DWORD* effect) override;
  WebStatus DragOver(POINT point, DWORD keyState, DWORD* effect) override;
  WebStatus DragLeave() override;
  WebStatus Drop(const DragData& data, POINT point, DWORD keyState, DWORD* effect) override;

 private:
  WebStatus Check(bool needsDocument) const;
  ElementRef RefOf(FakeElement* element);
  void StartLoad(const std::wstring& url, bool fromHistory);
  DWORD PageEffect(const DragData& data, DWORD allowed) const;

  std::map<std::wstring, std::function<void(FakeDocument&)>> m_pages;
  std::unique_ptr<FakeDocument> m_document;
  std::wstring m_url;
  std::optional<std::wstring> m_pending;
  bool m_autoComplete = true;
  std::vector<std::wstring> m_history;
  int m_historyIndex = -1;
  bool m_pendingFromHistory = false;
  int m_pendingHistoryIndex = -1;
  std::map<std::string, FakeElement*> m_refs;
  int m_nextRef = 1;
  std::optional<WebStatus> m_broken;
  bool m_failureReported = true;
  int m_refusedNavigations = 0;
  DWORD m_pageDropEffect = ~0u;
  DragData m_dragging;
  std::vector<FakeCall> m_calls;
  std::vector<std::wstring> m_navigations;
  std::vector<FakeDrag> m_drags;
  std::vector<MouseInput> m_mouse;
  std::vector<KeyInput> m_keys;
  SIZE m_size{0, 0};
  PagePicture m_picture;
  std::function<void()> m_wakeUp;
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace ktn::web::testing
