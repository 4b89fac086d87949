/*
 * Implements a browser for tests: documents come from builders the test registers by address, and
 * element queries, properties, styles and page functions are answered from those element trees. A
 * navigation first asks OnBeforeNavigate, then StartLoad marks the address pending, and
 * CompleteLoading (called directly or from PumpEvents) builds the document, updates history and
 * raises the completion events. Element references are "fake-N" keys mapped to raw element
 * pointers. They are dropped whenever the document is replaced or the engine breaks. Check gates
 * nearly every call: a broken engine fails with its status, and calls that need a document fail
 * without one.
 */
#include "FakeBrowser.h"

#include <web/UrlPolicy.h>

#include <algorithm>
#include <cwctype>

namespace ktn::web::testing {
namespace {

std::wstring Upper(std::wstring s) {
  for (wchar_t& c : s)
    if (c < 128) c = static_cast<wchar_t>(std::towupper(c));
  return s;
}
std::wstring Lower(std::wstring s) {
  for (wchar_t& c : s)
    if (c < 128) c = static_cast<wchar_t>(std::towlower(c));
  return s;
}

// A NaN number is false because NaN is not equal to itself. Null and any other type are false as
// well.
bool Truthy(const PageValue& v) {
  switch (v.type) {
    case PageValue::Type::Boolean:
      return v.boolean;
    case PageValue::Type::Number:
      return v.number != 0 && v.number == v.number;
    case PageValue::Type::Text:
      return !v.text.empty();
    default:
      return false;
  }
}

// The walk is pre-order, so a parent is visited before its children and earlier siblings before
// later ones. ElementAt relies on that order.
void Walk(FakeElement& e, const std::function<void(FakeElement&)>& visit) {
  visit(e);
  for (const auto& child : e.Children()) Walk(*child, visit);
}

}  // namespace

// A name that is already present keeps its place and takes the new value. The match here is
// case-sensitive, while Attribute's lookup ignores ASCII case.
FakeElement& FakeElement::Attr(const std::wstring& name, const std::wstring& value) {
  for (auto& [n, v] : m_attributes)
    if (n == name) {
      v = value;
      return *this;
    }
  m_attributes.emplace_back(name, value);
  if (name == L"value") m_value = value;
  return *this;
}

FakeElement& FakeElement::Value(const std::wstring& value) {
  m_value = value;
  return *this;
}
FakeElement& FakeElement::Checked(bool checked) {
  m_checked = checked;
  return *this;
}
FakeElement& FakeElement::Options(int count, int selected) {
  m_optionCount = count;
  m_selected = selected;
  return *this;
}
FakeElement& FakeElement::Html(const std::wstring& innerHtml) {
  m_html = innerHtml;
  return *this;
}
FakeElement& FakeElement::At(RECT rect) {
  m_rect = rect;
  m_hasRect = true;
  return *this;
}
// Children are held by unique_ptr, so an element's address, which the parent pointer and the
// reference map keep, stays valid when the vector grows.
FakeElement& FakeElement::Add(const std::wstring& tag) {
  m_children.push_back(std::make_unique<FakeElement>(tag));
  m_children.back()->m_parent = this;
  return *m_children.back();
}

std::wstring FakeElement::TagName() const { return Upper(m_tag); }

// The first attribute whose name matches, ignoring ASCII case, is returned.
std::optional<std::wstring> FakeElement::Attribute(const std::wstring& name) const {
  for (const auto& [n, v] : m_attributes)
    if (Lower(n) == Lower(name)) return v;
  return std::nullopt;
}

bool FakeElement::IsFormControl() const {
  std::wstring tag = TagName();
  return tag == L"INPUT" || tag == L"SELECT" || tag == L"TEXTAREA" || tag == L"BUTTON";
}

// Properties are answered by tag as a browser would. An INPUT with no type or an empty type
// reports "text", a BUTTON defaults to "submit", and other tags have no "type". "value" exists
// only on form controls.
std::optional<PageValue> FakeElement::Get(const std::wstring& property) const {
  std::wstring tag = TagName();
  if (property == L"tagName") return PageValue::Text(tag);
  if (property == L"id" || property == L"name") return PageValue::Text(Attribute(property).value_or(L""));
  if (property == L"innerHTML" || property == L"innerText") return PageValue::Text(m_html);
  if (property == L"text" && tag == L"SCRIPT") return PageValue::Text(m_html);  // a script's source
  if (property == L"type") {
    if (tag == L"INPUT") {
      std::wstring type = Lower(Attribute(L"type").value_or(L"text"));
      return PageValue::Text(type.empty() ? L"text" : type);
    }
    if (tag == L"SELECT") return PageValue::Text(L"select-one");
    if (tag == L"TEXTAREA") return PageValue::Text(L"textarea");
    if (tag == L"BUTTON") return PageValue::Text(Lower(Attribute(L"type").value_or(L"submit")));
    return std::nullopt;
  }
  if (property == L"value" && IsFormControl()) return PageValue::Text(m_value);
  if (property == L"checked" && tag == L"INPUT") return PageValue::Boolean(m_checked);
  if (property == L"selectedIndex" && tag == L"SELECT") return PageValue::Number(m_selected);
  return std::nullopt;
}

bool FakeElement::Set(const std::wstring& property, const PageValue& value) {
  std::wstring tag = TagName();
  if (property == L"innerHTML" || property == L"innerText") {
    m_html = value.ToText();
    return true;
  }
  if (property == L"value" && IsFormControl()) {
    m_value = value.ToText();
    return true;
  }
  if (property == L"checked" && tag == L"INPUT") {
    m_checked = Truthy(value);
    return true;
  }
  if (property == L"selectedIndex" && tag == L"SELECT") {
    // A Text value is parsed as a number, and any other non-Number type counts as 0. The result is
    // cut to an int, so with Options(3, 0) the text "2" selects 2, while 5 selects -1.
    double n = value.type == PageValue::Type::Number ? value.number : 0;
    if (value.type == PageValue::Type::Text) n = std::wcstod(value.text.c_str(), nullptr);
    int index = static_cast<int>(n);
    // As a browser does: an index outside the options selects nothing.
    m_selected = index >= 0 && index < m_optionCount ? index : -1;
    return true;
  }
  // "id" and "name" are stored as attributes, so Attribute and the id/name searches see the new
  // value.
  if (property == L"id" || property == L"name") {
    Attr(property, value.ToText());
    return true;
  }
  return false;
}

FakeDocument& FakeDocument::Function(const std::wstring& name, FakeFunction f) {
  // An empty function is replaced with one that returns an empty PageValue, so the call still
  // succeeds. A second registration under the same name replaces the first.
  if (!f) f = [](const std::vector<PageValue>&) { return PageValue{}; };
  m_functions[name] = std::move(f);
  return *this;
}

FakeBrowser::FakeBrowser() = default;
FakeBrowser::~FakeBrowser() = default;

void FakeBrowser::ServePage(const std::wstring& url, std::function<void(FakeDocument&)> build) {
  m_pages[url] = std::move(build);
}

WebStatus FakeBrowser::Check(bool needsDocument) const {
  // A broken engine takes precedence over a missing document.
  if (m_broken) return *m_broken;
  if (needsDocument && !m_document) return WebStatus::NoDocument;
  return WebStatus::Ok;
}

ElementRef FakeBrowser::RefOf(FakeElement* element) {
  if (!element) return {};
  // A linear search hands back the existing key, so the same element always gets the same
  // reference. m_nextRef is never reset, so a key from an earlier document never names an element
  // of a later one, and ElementOf returns null for it.
  for (const auto& [key, e] : m_refs)
    if (e == element) return ElementRef{key};
  std::string key = "fake-" + std::to_string(m_nextRef++);
  m_refs[key] = element;
  return ElementRef{key};
}

FakeElement* FakeBrowser::ElementOf(const ElementRef& ref) const {
  auto it = m_refs.find(ref.key);
  return it == m_refs.end() ? nullptr : it->second;
}

// Each start is logged, and it replaces any load still pending. The wake-up lets the host pump
// events to complete it.
void FakeBrowser::StartLoad(const std::wstring& url, bool fromHistory) {
  m_navigations.push_back(url);
  m_pending = url;
  m_pendingFromHistory = fromHistory;
  if (m_wakeUp) m_wakeUp();
}

WebStatus FakeBrowser::Navigate(const std::wstring& url) {
  // Refusals are counted off first, even while the engine is broken, and leave it broken.
  if (m_refusedNavigations > 0) {
    --m_refusedNavigations;
    return WebStatus::EngineFailed;
  }
  if (m_broken) {
    // A new navigation starts the engine again.
    m_broken.reset();
    // Marking the failure as reported keeps the next PumpEvents from raising an engine failure for
    // the break this navigation has just cleared.
    m_failureReported = true;
  }
  // A true answer from OnBeforeNavigate stops the load, yet the call still returns Ok.
  if (Events()->OnBeforeNavigate(url, true)) return WebStatus::Ok;
  m_pendingHistoryIndex = -1;
  StartLoad(url, false);
  return WebStatus::Ok;
}

void FakeBrowser::PageNavigates(const std::wstring& url) {
  // While the engine is broken, navigations the page starts are dropped without any event.
  if (m_broken) return;
  if (Events()->OnBeforeNavigate(url, true)) return;
  m_pendingHistoryIndex = -1;
  StartLoad(url, false);
}

WebStatus FakeBrowser::GoBack() {
  if (auto s = Check(false); s != WebStatus::Ok) return s;
  if (!CanGoBack()) return WebStatus::NotFound;
  // History and m_historyIndex change only when the load completes. Until then, only the pending
  // index records the target.
  m_pendingHistoryIndex = m_historyIndex - 1;
  if (Events()->OnBeforeNavigate(m_history[m_pendingHistoryIndex], true)) return WebStatus::Ok;
  StartLoad(m_history[m_pendingHistoryIndex], true);
  return WebStatus::Ok;
}

WebStatus FakeBrowser::GoForward() {
  if (auto s = Check(false); s != WebStatus::Ok) return s;
  if (!CanGoForward()) return WebStatus::NotFound;
  m_pendingHistoryIndex = m_historyIndex + 1;
  if (Events()->OnBeforeNavigate(m_history[m_pendingHistoryIndex], true)) return WebStatus::Ok;
  StartLoad(m_history[m_pendingHistoryIndex], true);
  return WebStatus::Ok;
}

WebStatus FakeBrowser::Reload() {
  if (auto s = Check(true); s != WebStatus::Ok) return s;
  // The reload is loaded as a history load at the current index, so the history list stays as it
  // is.
  m_pendingHistoryIndex = m_historyIndex;
  StartLoad(m_url, true);
  return WebStatus::Ok;
}

WebStatus FakeBrowser::Stop() {
  if (auto s = Check(false); s != WebStatus::Ok) return s;
  // Only the pending load is dropped, and the shown document remains.
  m_pending.reset();
  return WebStatus::Ok;
}

bool FakeBrowser::CanGoBack() const { return m_historyIndex > 0; }
bool FakeBrowser::CanGoForward() const { return m_historyIndex + 1 < static_cast<int>(m_history.size()); }
std::wstring FakeBrowser::LocationUrl() const { return m_document ? m_url : L""; }
std::wstring FakeBrowser::Title() const { return m_document ? m_document->TitleText() : L""; }

void FakeBrowser::CompleteLoading() {
  if (!m_pending || m_broken) return;
  std::wstring url = *m_pending;
  m_pending.reset();
  auto page = m_pages.find(url);
  // An address that is not served raises a 404 error and leaves the document, address and history
  // unchanged. The pending load has already been cleared.
  if (page == m_pages.end()) {
    Events()->OnNavigateError(url, 404, L"Not Found");
    return;
  }
  auto document = std::make_unique<FakeDocument>();
  if (page->second) page->second(*document);
  // The old document's references are dropped before the document is freed, because each one
  // points into its elements.
  m_refs.clear();
  m_document = std::move(document);
  m_url = url;
  if (m_pendingFromHistory) {
    m_historyIndex = m_pendingHistoryIndex;
  } else {
    // A new load drops every forward entry. With history [A, B, C] at index 1, loading D gives [A,
    // B, D] at index 2. The first load resizes from index -1 to an empty list.
    m_history.resize(static_cast<size_t>(m_historyIndex + 1));
    m_history.push_back(url);
    m_historyIndex = static_cast<int>(m_history.size()) - 1;
  }
  // A hook may close the view and with it this browser.
  std::weak_ptr<bool> alive = m_alive;
  Events()->OnDocumentComplete(url, true);
  if (!alive.expired()) Events()->OnPictureChanged();
}

void FakeBrowser::CompleteFrame(const std::wstring& url) {
  if (!m_broken) Events()->OnDocumentComplete(url, false);
}

void FakeBrowser::PumpEvents() {
  // A break is reported once, and that pump completes no load. With auto-complete off, only
  // CompleteLoading finishes a load.
  if (m_broken && !m_failureReported) {
    m_failureReported = true;
    Events()->OnEngineFailure(*m_broken, L"the fake engine was broken by the test");
    return;
  }
  if (m_autoComplete) CompleteLoading();
}

void FakeBrowser::BreakEngine(WebStatus status) {
  m_broken = status;
  // The failure becomes due for the next PumpEvents. The document, references and pending load all
  // go, so calls fail from now on until the next Navigate.
  m_failureReported = false;
  m_document.reset();
  m_refs.clear();
  m_pending.reset();
  if (m_wakeUp) m_wakeUp();
}

WebStatus FakeBrowser::ElementsByIdOrName(const std::wstring& idOrName, std::vector<ElementRef>* found) {
  found->clear();
  if (auto s = Check(true); s != WebStatus::Ok) return s;
  Walk(m_document->Body(), [&](FakeElement& e) {
    // Ids and names must match exactly, in case too. The body itself is included, and results come
    // in document order.
    if (e.Attribute(L"id") == idOrName || e.Attribute(L"name") == idOrName) found->push_back(RefOf(&e));
  });
  return WebStatus::Ok;
}

WebStatus FakeBrowser::ElementsByTag(const std::wstring& tag, std::vector<ElementRef>* found) {
  found->clear();
  if (auto s = Check(true); s != WebStatus::Ok) return s;
  // Tags are compared in upper case, so "div" and "DIV" find the same elements, and "body" finds
  // the body.
  std::wstring upper = Upper(tag);
  Walk(m_document->Body(), [&](FakeElement& e) {
    if (e.TagName() == upper) found->push_back(RefOf(&e));
  });
  return WebStatus::Ok;
}

WebStatus FakeBrowser::ElementAt(POINT point, ElementRef* element) {
  *element = {};
  if (auto s = Check(true); s != WebStatus::Ok) return s;
  FakeElement* hit = &m_document->Body();
  // The last element in walk order whose rectangle holds the point wins, so children beat their
  // parents and later siblings beat earlier ones. Right and bottom edges are exclusive. Example:
  // with a div at {0,0,100,100} holding an input at {10,10,50,30}, point (20,20) hits the input,
  // (60,60) hits the div, and (100,100) falls back to the body.
  Walk(m_document->Body(), [&](FakeElement& e) {
    const RECT& r = e.Rect();
    if (e.HasRect() && point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom) hit = &e;
  });
  *element = RefOf(hit);
  return WebStatus::Ok;
}

WebStatus FakeBrowser::ParentOf(const ElementRef& element, ElementRef* parent) {
  *parent = {};
  if (auto s = Check(true); s != WebStatus::Ok) return s;
  FakeElement* e = ElementOf(element);
  if (!e) return WebStatus::NotFound;
  *parent = RefOf(e->Parent());
  return WebStatus::Ok;
}

WebStatus FakeBrowser::GetProperty(const ElementRef& element, const std::wstring& name, PageValue* value) {
  *value = {};
  if (auto s = Check(true); s != WebStatus::Ok) return s;
  FakeElement* e = ElementOf(element);
  if (!e) return WebStatus::NotFound;
  auto v = e->Get(name);
  // A reference that is not known gives NotFound. A known element without the property gives
  // NotSupported.
  if (!v) return WebStatus::NotSupported;
  *value = *v;
  return WebStatus::Ok;
}

WebStatus FakeBrowser::SetProperty(const ElementRef& element, const std::wstring& name, const PageValue& value) {
  if (auto s = Check(true); s != WebStatus::Ok) return s;
  FakeElement* e = ElementOf(element);
  if (!e) return WebStatus::NotFound;
  if (!e->Set(name, value)) return WebStatus::NotSupported;
  // The picture is reported as changed only after a successful set.
  Events()->OnPictureChanged();
  return WebStatus::Ok;
}

WebStatus FakeBrowser::GetAttribute(const ElementRef& element, const std::wstring& name, PageValue* value) {
  *value = {};
  if (auto s = Check(true); s != WebStatus::Ok) return s;
  FakeElement* e = ElementOf(element);
  if (!e) return WebStatus::NotFound;
  auto a = e->Attribute(name);
  *value = a ? PageValue::Text(*a) : PageValue::Null();
  return WebStatus::Ok;
}

namespace {
// "backgroundColor" -> "background-color".
std::wstring StyleSheetName(const std::wstring& name) {
  std::wstring out;
  for (wchar_t c : name) {
    if (c >= L'A' && c <= L'Z') {
      out += L'-';
      out += static_cast<wchar_t>(c - L'A' + L'a');
    } else {
      out += c;
    }
  }
  return out;
}
}  // namespace

WebStatus FakeBrowser::GetStyle(const ElementRef& element, const std::wstring& property, std::wstring* value) {
  value->clear();
  if (auto s = Check(true); s != WebStatus::Ok) return s;
  FakeElement* e = ElementOf(element);
  if (!e) return WebStatus::NotFound;
  auto it = e->Style().find(StyleSheetName(property));
  // A style that was never set reads as an empty string, and the call returns Ok.
  if (it != e->Style().end()) *value = it->second;
  return WebStatus::Ok;
}

WebStatus FakeBrowser::SetStyle(const ElementRef& element, const std::wstring& property, const std::wstring& value) {
  if (auto s = Check(true); s != WebStatus::Ok) return s;
  FakeElement* e = ElementOf(element);
  if (!e) return WebStatus::NotFound;
  e->Style()[StyleSheetName(property)] = value;
  Events()->OnPictureChanged();
  return WebStatus::Ok;
}

WebStatus FakeBrowser::Focus(const ElementRef& element) {
  if (auto s = Check(true); s != WebStatus::Ok) return s;
  FakeElement* e = ElementOf(element);
  if (!e) return WebStatus::NotFound;
  // Focus is cleared everywhere first, so at most one element holds it. SendKey relies on this.
  Walk(m_document->Body(), [](FakeElement& x) { x.SetFocused(false); });
  e->SetFocused(true);
  return WebStatus::Ok;
}

WebStatus FakeBrowser::CallFunction(const std::wstring& name, const std::vector<PageValue>& args, PageValue* result) {
  if (result) *result = {};
  if (auto s = Check(true); s != WebStatus::Ok) return s;
  auto it = m_document->Functions().find(name);
  if (it == m_document->Functions().end()) return WebStatus::NotFound;
  // The call is logged before it runs, so a throwing function is still recorded. Only a thrown
  // PageValue becomes ScriptError; any other exception passes to the caller.
  m_calls.push_back(FakeCall{name, args});
  try {
    PageValue value = it->second(args);
    if (result) *result = value;
  } catch (const PageValue&) {
    return WebStatus::ScriptError;
  }
  return WebStatus::Ok;
}

WebStatus FakeBrowser::FunctionNames(std::vector<std::wstring>* names) {
  names->clear();
  if (auto s = Check(true); s != WebStatus::Ok) return s;
  // Names come back in the map's sorted order.
  for (const auto& [name, f] : m_document->Functions()) names->push_back(name);
  return WebStatus::Ok;
}

WebStatus FakeBrowser::UpdatePicture() {
  if (auto s = Check(true); s != WebStatus::Ok) return s;
  m_picture.width = m_size.cx;
  m_picture.height = m_size.cy;
  // A negative width-by-height product yields an empty pixel buffer.
  m_picture.pixels.assign(static_cast<size_t>(std::max(0L, static_cast<long>(m_size.cx) * m_size.cy)), 0xFFFFFFFFu);
  return WebStatus::Ok;
}

WebStatus FakeBrowser::SendMouse(const MouseInput& input) {
  // Input is recorded even without a document. Only a right-button release over a document raises
  // a context menu.
  if (auto s = Check(false); s != WebStatus::Ok) return s;
  m_mouse.push_back(input);
  if (m_document && input.action == MouseInput::Action::Up && input.button == MouseInput::Button::Right) {
    POINT point{input.x, input.y};
    ElementRef ref;
    ElementAt(point, &ref);
    FakeElement* e = ElementOf(ref);
    MenuKind kind = MenuKind::Default;
    if (e) {
      std::wstring tag = e->TagName();
      // Form controls are checked first, so an INPUT carrying data-selected still gets the Control
      // menu. A data-selected attribute of any value, even an empty one, selects the text menu.
      if (e->IsFormControl())
        kind = MenuKind::Control;
      else if (tag == L"IMG")
        kind = MenuKind::Image;
      else if (tag == L"TABLE" || tag == L"TD" || tag == L"TH" || tag == L"TR")
        kind = MenuKind::Table;
      else if (tag == L"A")
        kind = MenuKind::Anchor;
      else if (e->Attribute(L"data-selected"))
        kind = MenuKind::TextSelection;
    }
    Events()->OnContextMenu(kind, point, ref);
  }
  return WebStatus::Ok;
}

WebStatus FakeBrowser::SendKey(const KeyInput& input) {
  if (auto s = Check(false); s != WebStatus::Ok) return s;
  m_keys.push_back(input);
  // Typed text is appended to the value of the focused element, but only when that element is a
  // form control.
  if (m_document && input.action == KeyInput::Action::Char) {
    Walk(m_document->Body(), [&](FakeElement& e) {
      if (e.Focused() && e.IsFormControl()) {
        auto v = e.Get(L"value");
        e.Set(L"value", PageValue::Text((v ? v->text : L"") + input.text));
      }
    });
  }
  return WebStatus::Ok;
}

DWORD FakeBrowser::PageEffect(const DragData& data, DWORD allowed) const {
  DWORD wanted =
      m_pageDropEffect != ~0u ? m_pageDropEffect : (data.files.empty() && data.text.empty() ? kDropNone : kDropCopy);
  return wanted & allowed;
}

WebStatus FakeBrowser::DragEnter(const DragData& data, POINT point, DWORD keyState, DWORD* effect) {
  if (auto s = Check(false); s != WebStatus::Ok) return s;
  // The data is kept so that DragOver, which receives none, can decide its effect. The log records
  // the effect offered, before it is changed.
  m_dragging = data;
  m_drags.push_back(FakeDrag{L"enter", point, effect ? *effect : 0, data});
  if (effect) *effect = PageEffect(data, *effect);
  return WebStatus::Ok;
}

WebStatus FakeBrowser::DragOver(POINT point, DWORD keyState, DWORD* effect) {
  if (auto s = Check(false); s != WebStatus::Ok) return s;
  m_drags.push_back(FakeDrag{L"over", point, effect ? *effect : 0, {}});
  if (effect) *effect = PageEffect(m_dragging, *effect);
  return WebStatus::Ok;
}

WebStatus FakeBrowser::DragLeave() {
  if (auto s = Check(false); s != WebStatus::Ok) return s;
  m_drags.push_back(FakeDrag{L"leave", POINT{0, 0}, 0, {}});
  m_dragging = {};
  return WebStatus::Ok;
}

WebStatus FakeBrowser::Drop(const DragData& data, POINT point, DWORD keyState, DWORD* effect) {
  if (auto s = Check(false); s != WebStatus::Ok) return s;
  m_drags.push_back(FakeDrag{L"drop", point, effect ? *effect : 0, data});
  if (effect) *effect = PageEffect(data, *effect);
  // Text dropped on a field lands in it, as in a browser.
  if (m_document && !data.text.empty()) {
    ElementRef ref;
    ElementAt(point, &ref);
    FakeElement* e = ElementOf(ref);
    if (e && (e->TagName() == L"INPUT" || e->TagName() == L"TEXTAREA")) {
      auto v = e->Get(L"value");
      e->Set(L"value", PageValue::Text((v ? v->text : L"") + data.text));
    }
  }
  m_dragging = {};
  return WebStatus::Ok;
}

int FakeBrowser::PageShowsMessage(MessageKind kind, const std::wstring& text) {
  // The event handler's answer is passed straight back to the page.
  return Events()->OnShowMessage(kind, text, DefaultMessageCaption());
}

WebStatus FakeBrowser::PageCallsExternal(const std::wstring& method, const std::vector<PageValue>& args,
                                         PageValue* result) {
  *result = {};
  if (auto s = Check(true); s != WebStatus::Ok) return s;
  // Trust is judged by the address of the shown document.
  if (!MayUseExternal(m_url, Trust())) return WebStatus::Refused;
  HRESULT hr = Events()->OnExternalCall(method, args, result);
  if (hr == DISP_E_UNKNOWNNAME) return WebStatus::NotFound;
  // DISP_E_UNKNOWNNAME means no such method. Any other result that is not S_OK, S_FALSE included,
  // becomes ScriptError.
  return hr == S_OK ? WebStatus::Ok : WebStatus::ScriptError;
}

}  // namespace ktn::web::testing
