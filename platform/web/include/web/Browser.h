// A browser for one HTML view: navigation with a history, the document's
// elements, the page's functions, the page's picture and the user's input.
// The engine behind it is a real one (ChromiumBrowser) or, for tests, the
// fake one (FakeBrowser). A browser belongs to the thread that created it;
// every call returns within the engine's time-out whatever the engine does.
#pragma once
#include "BrowserEvents.h"
#include "TrustSettings.h"
#include "WebApi.h"
#include "WebTypes.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ktn::web {

class KTN_WEB_API Browser {
 public:
  virtual ~Browser();
  Browser(const Browser&) = delete;
  Browser& operator=(const Browser&) = delete;

  // The view's hooks (not owned; null: the defaults).
  void SetEvents(BrowserEvents* events) { m_events = events; }
  BrowserEvents* Events() const;
  // Which pages count as the suite's own for this browser: only they reach
  // the external object and the host's permissive URL actions. By default the
  // process's settings at the time the browser was made; a view whose pages
  // come from fewer places narrows them before its first navigation.
  void SetTrust(const TrustSettings& trust) { m_trust = trust; }
  const TrustSettings& Trust() const { return m_trust; }
  // Called from any thread when events wait for PumpEvents (the view posts
  // itself a message and pumps from its handler). Null: nobody is woken.
  virtual void SetWakeUp(std::function<void()> wakeUp) = 0;
  // Delivers the events that arrived since the last call to the hooks; never waits.
  virtual void PumpEvents() = 0;

  // Navigation. Navigate consults OnBeforeNavigate first and starts loading;
  // completion comes as OnDocumentComplete. Addresses: web addresses, file
  // paths, and the suite's own pages "res://<module>/<id>".
  virtual WebStatus Navigate(const std::wstring& url) = 0;
  virtual WebStatus GoBack() = 0;
  virtual WebStatus GoForward() = 0;
  virtual WebStatus Reload() = 0;
  virtual WebStatus Stop() = 0;
  virtual bool CanGoBack() const = 0;
  virtual bool CanGoForward() const = 0;
  // The address of the document shown (as it was asked for; "" before any).
  virtual std::wstring LocationUrl() const = 0;
  virtual std::wstring Title() const = 0;
  // A top-level document has completed and is still there.
  virtual bool HasDocument() const = 0;
  virtual bool Busy() const = 0;

  // The document's elements. By id or name: every element whose id or name
  // equals the text, in document order (empty when none).
  virtual WebStatus ElementsByIdOrName(const std::wstring& idOrName, std::vector<ElementRef>* found) = 0;
  // By tag name (any case), in document order.
  virtual WebStatus ElementsByTag(const std::wstring& tag, std::vector<ElementRef>* found) = 0;
  // The innermost element at a point of the view (client coordinates); an
  // empty reference when none.
  virtual WebStatus ElementAt(POINT point, ElementRef* element) = 0;
  virtual WebStatus ParentOf(const ElementRef& element, ElementRef* parent) = 0;

  // Properties of an element as the page's script names them: "tagName"
  // (upper case), "type" (lower case, as the page reports it), "id", "name",
  // "value", "checked", "selectedIndex", "innerHTML", "innerText"...
  // NotSupported: the element has no such property.
  virtual WebStatus GetProperty(const ElementRef& element, const std::wstring& name, PageValue* value) = 0;
  virtual WebStatus SetProperty(const ElementRef& element, const std::wstring& name, const PageValue& value) = 0;
  // The element's attribute (the page's getAttribute); a Null value when absent.
  virtual WebStatus GetAttribute(const ElementRef& element, const std::wstring& name, PageValue* value) = 0;
  // One property of the element's inline style, by its style-sheet name
  // ("background-color") or its script name ("backgroundColor").
  virtual WebStatus GetStyle(const ElementRef& element, const std::wstring& property, std::wstring* value) = 0;
  virtual WebStatus SetStyle(const ElementRef& element, const std::wstring& property, const std::wstring& value) = 0;
  virtual WebStatus Focus(const ElementRef& element) = 0;

  // Calls the page's global function name with the arguments in this order.
  // NotFound: the page has no function of that name; ScriptError: it threw.
  virtual WebStatus CallFunction(const std::wstring& name, const std::vector<PageValue>& args, PageValue* result) = 0;
  // The names of the page's own global functions (what its scripts declare).
  virtual WebStatus FunctionNames(std::vector<std::wstring>* names) = 0;

  // The view's size in pixels; the page is laid out to it.
  virtual void Resize(int width, int height) = 0;
  // The page's picture as last drawn (empty before a document).
  virtual const PagePicture& Picture() const = 0;
  // Draws the page now and waits for the picture. While the page waits for the host to answer it
  // (a call to window.external, a message box), it cannot draw: TimedOut at once, the last
  // picture kept.
  virtual WebStatus UpdatePicture() = 0;

  // Input of the user to the page. A right button release raises the context
  // menu through OnContextMenu.
  virtual WebStatus SendMouse(const MouseInput& input) = 0;
  virtual WebStatus SendKey(const KeyInput& input) = 0;

  // The browser's own drop target: what is dragged over the view, in client
  // coordinates. *effect comes in as the effects the source allows and goes
  // out as the one the page would take.
  virtual WebStatus DragEnter(const DragData& data, POINT point, DWORD keyState, DWORD* effect) = 0;
  virtual WebStatus DragOver(POINT point, DWORD keyState, DWORD* effect) = 0;
  virtual WebStatus DragLeave() = 0;
  virtual WebStatus Drop(const DragData& data, POINT point, DWORD keyState, DWORD* effect) = 0;

 protected:
  Browser();

 private:
  BrowserEvents* m_events = nullptr;
  TrustSettings m_trust;
};

// The caption the engine gives its script message boxes; a view replaces it
// by its own title.
KTN_WEB_API const std::wstring& DefaultMessageCaption();

// Makes the browsers of the process. The default makes a ChromiumBrowser with
// the default options; tests install a maker of fake browsers. Installing
// null restores the default.
using BrowserMaker = std::function<std::unique_ptr<Browser>()>;
KTN_WEB_API void SetBrowserMaker(BrowserMaker maker);
KTN_WEB_API std::unique_ptr<Browser> MakeBrowser();

}  // namespace ktn::web
