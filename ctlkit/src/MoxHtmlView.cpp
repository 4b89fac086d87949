/*
 * Provides an HTML view that embeds the browser control and bridges it to native code. It installs
 * the custom control site, supplies host info, context-menu policy, message boxes, the external
 * object and a wrapped drop target. After each completed document it caches the HTML document,
 * which the script calls and form-field helpers use. Those helpers find elements by id or name and
 * read or write values of text, hidden, checkbox and radio inputs, selects and text areas.
 * Creation, sizing and destruction differ between a view inside a frame (frameView nonzero), which
 * deletes itself, and a child window in a dialog, whose owner deletes it.
 */
#include "MoxHtmlView.h"

#include "DocHostSite.h"

#include <win/FormatMessage.h>
#include <win/Module.h>

#include <cwchar>
#include <new>
#include <vector>

namespace {

// The browser's library of texts and its default caption of script message boxes.
constexpr const wchar_t* kBrowserTexts = L"SHDOCLC.DLL";
// Resource id of that caption string in the browser's text library, loaded in OnShowMessage.
constexpr UINT kBrowserAlertCaption = 2213;
// Passed as the locale when resolving script function names.
constexpr LCID kSystemDefaultLocale = 0x800;
// Space, newline, carriage return and tab separate the tokens ScanJScript examines.
constexpr const wchar_t* kScriptDelimiters = L" \n\r\t";

// An automation string of the text; running out of memory is the framework's memory exception.
BSTR MakeBstr(const CString& text) {
  // The length is passed explicitly, so the string keeps any embedded null characters.
  BSTR b = SysAllocStringLen(text.GetString(), static_cast<UINT>(text.GetLength()));
  if (!b) throw std::bad_alloc();
  return b;
}

// A null BSTR, which automation uses for an empty string, becomes an empty CString.
CString TextOf(BSTR b) { return b ? CString(b) : CString(); }

CString Upper(BSTR b) {
  CString t = TextOf(b);
  t.MakeUpper();
  return t;
}

// The element's tag in upper case and, for an input, the input and its type in upper case.
bool TagAndType(IHTMLElement* element, CString& tag, CComPtr<IHTMLInputElement>& input, CString& type) {
  BSTR b = nullptr;
  if (FAILED(element->get_tagName(&b))) return false;
  tag = Upper(b);
  SysFreeString(b);
  if (tag != L"INPUT") return true;
  if (FAILED(element->QueryInterface(IID_IHTMLInputElement, reinterpret_cast<void**>(&input)))) return false;
  b = nullptr;
  if (FAILED(input->get_type(&b))) return false;
  type = Upper(b);
  SysFreeString(b);
  return true;
}
}  // namespace

// Automation must be enabled here so that OnGetExternal can hand out this object's IDispatch.
CMoxHtmlView::CMoxHtmlView(int mode) : frameView(mode) { EnableAutomation(); }

CMoxHtmlView::~CMoxHtmlView() {
  // Drops the reference held on the browser's own drop target and the cached document, in case
  // OnDestroy did not already.
  dropTarget.Release();
  scriptDocument.Release();
}

// Objects made this way have mode 0, so they start as child views rather than frame views.
CMoxHtmlView* CMoxHtmlView::CreateObject() { return new CMoxHtmlView(0); }

BOOL CMoxHtmlView::Create(const CRect& rect, CWnd* parent, UINT id) {
  // A plain visible child window; frameView is cleared after creation so later handling treats it
  // as a child view.
  if (!CWnd::Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, rect, parent, id)) return FALSE;
  frameView = 0;
  return TRUE;
}

// Replaces a placeholder control on a dialog with the view. The placeholder's rectangle is
// converted to dialog client coordinates and the placeholder is destroyed before the view is
// created with the same id, so the id is not taken twice. The view then runs its initial update
// itself.
BOOL CMoxHtmlView::CreateFromStatic(UINT id, CWnd* dialog) {
  if (!dialog) return FALSE;
  CWnd* placeholder = dialog->GetDlgItem(static_cast<int>(id));
  if (!placeholder) return FALSE;
  CRect rect;
  placeholder->GetWindowRect(&rect);
  dialog->ScreenToClient(&rect);
  placeholder->DestroyWindow();
  if (!Create(rect, dialog, id)) return FALSE;
  frameView = 0;
  OnInitialUpdate();
  return TRUE;
}

BOOL CMoxHtmlView::CreateControlSite(COleControlContainer* container, COleControlSite** site, UINT, REFCLSID) {
  if (!site) return FALSE;
  *site = new (std::nothrow) CDocHostSite(container, this);
  return *site != nullptr;
}

HRESULT CMoxHtmlView::OnGetHostInfo(DOCHOSTUIINFO* info) {
  if (!info) return E_POINTER;
  // Only the size, flags and double-click fields are filled; the flags come from the view's
  // hostInfoFlags.
  info->cbSize = 20;
  info->dwFlags = hostInfoFlags;
  info->dwDoubleClick = DOCHOSTUIDBLCLK_DEFAULT;
  return S_OK;
}

// S_OK: no menu (or the view's own); S_FALSE: the browser's menu.
HRESULT CMoxHtmlView::OnShowContextMenu(DWORD id, LPPOINT point, LPUNKNOWN commandTarget, LPDISPATCH object) {
  // Menu kinds named after the browser's context-menu ids.
  constexpr DWORD kControl = 2, kTextSelection = 4;
  switch (contextMenuMode) {
    case MenuNone:
      return S_OK;
    case MenuTextAndControls:
      // Only control and text-selection menus come from the browser; every other kind is
      // suppressed.
      return (id == kControl || id == kTextSelection) ? S_FALSE : S_OK;
    case MenuCustom:
      // Text selections keep the browser's menu; every other kind goes to OnShowCustomContextMenu.
      return id == kTextSelection ? S_FALSE : OnShowCustomContextMenu(point, commandTarget, object);
    case MenuDefault:
    default:
      return S_FALSE;
  }
}

// The base version shows nothing and reports the menu as handled.
HRESULT CMoxHtmlView::OnShowCustomContextMenu(LPPOINT, LPUNKNOWN, LPDISPATCH) { return S_OK; }

HRESULT CMoxHtmlView::OnGetExternal(LPDISPATCH* out) {
  if (!out) return E_POINTER;
  *out = GetIDispatch(TRUE);
  return S_OK;
}

HRESULT CMoxHtmlView::OnGetDropTarget(LPDROPTARGET browserTarget, LPDROPTARGET* out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  // Keeps a reference to the browser's own target inside the wrapper, which receives events before
  // the framework's handling.
  dropTarget.Wrap(browserTarget);
  void* wrapper = nullptr;
  // If the wrapper cannot supply IDropTarget, S_FALSE leaves the browser on its own target.
  if (FAILED(dropTarget.ExternalQueryInterface(IID_IDropTarget, &wrapper)) || !wrapper) return S_FALSE;
  *out = static_cast<IDropTarget*>(wrapper);
  return S_OK;
}

HRESULT CMoxHtmlView::OnShowMessage(HWND, const CString& text, const CString& caption, DWORD type, const CString&,
                                    DWORD, LRESULT* result) {
  HMODULE texts = LoadLibraryW(kBrowserTexts);
  // Without the browser's text library the caption cannot be compared, so S_FALSE returns the
  // message to the browser.
  if (!texts) return S_FALSE;
  CString shown = caption;
  wchar_t browserCaption[256] = {};
  // A script box carrying the browser's default caption is shown under the view's
  // defaultMsgBoxTitle instead; any other caption is kept.
  if (LoadStringW(texts, kBrowserAlertCaption, browserCaption, 256) > 0 && caption == browserCaption)
    shown = defaultMsgBoxTitle;
  int answer = MessageBox(text, shown, type);
  // The button the user pressed goes back to the browser as the result of the script box.
  if (result) *result = answer;
  FreeLibrary(texts);
  return S_OK;
}

void CMoxHtmlView::OnDocumentComplete(LPCWSTR url) {
  CHtmlView::OnDocumentComplete(url);
  // The cached document is taken again after every completed document, replacing the previous one.
  SetScriptDocument();
}

// The document the browser shows is always its top-level one, so a frame
// that completes later finds the same document and the scripts stay those
// of the page.
BOOL CMoxHtmlView::SetScriptDocument() {
  CComPtr<IDispatch> document;
  document.Attach(GetHtmlDocument());
  if (!document) return FALSE;
  // The old document is released only once a new one is in hand; if the HTML interface query then
  // fails, no document stays cached.
  scriptDocument.Release();
  IHTMLDocument2* html = nullptr;
  if (FAILED(document->QueryInterface(IID_IHTMLDocument2, reinterpret_cast<void**>(&html))) || !html) {
    MessageBox(L"Failed to get HTML document COM object");
    return FALSE;
  }
  scriptDocument.Attach(html);
  return TRUE;
}

BOOL CMoxHtmlView::GetJScript(CComPtr<IDispatch>& script) {
  // Cleared first, so on any failure the caller holds no stale script object.
  script.Release();
  if (!scriptDocument) return FALSE;
  // Both a success code and a non-null object are needed.
  return SUCCEEDED(scriptDocument->get_Script(&script)) && script;
}

BOOL CMoxHtmlView::GetJScripts(CComPtr<IHTMLElementCollection>& scripts) {
  scripts.Release();
  if (!scriptDocument) return FALSE;
  return SUCCEEDED(scriptDocument->get_scripts(&scripts)) && scripts;
}

// Calls a named page script function with string arguments. The name is resolved to a dispatch id,
// then invoked as a method; either failure shows the system text for the HRESULT in a message box
// and returns FALSE. The result is written only on success.
BOOL CMoxHtmlView::CallJScript(const CString& function, const CStringArray& args, _variant_t* result) {
  CComPtr<IDispatch> script;
  if (!GetJScript(script)) {
    MessageBox(L"函数GetJScrip调用失败！");
    return FALSE;
  }
  BSTR name = MakeBstr(function);
  DISPID id = DISPID_UNKNOWN;
  HRESULT hr = script->GetIDsOfNames(IID_NULL, &name, 1, kSystemDefaultLocale, &id);
  SysFreeString(name);
  if (FAILED(hr)) {
    MessageBox(GetSystemErrorMessage(static_cast<DWORD>(hr)));
    return FALSE;
  }
  // Automation takes the arguments last first: the function sees them in the array's order.
  const INT_PTR count = args.GetSize();
  std::vector<VARIANT> list(static_cast<size_t>(count));
  for (INT_PTR i = 0; i < count; ++i) {
    // Example with args {"a","b","c"}: i=0 fills list[2], i=2 fills list[0], so list is
    // {"c","b","a"} and the function receives a, b, c.
    VARIANT& v = list[static_cast<size_t>(count - 1 - i)];
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = MakeBstr(args.GetAt(i));
  }
  // No named arguments; only positional ones.
  DISPPARAMS params{list.data(), nullptr, static_cast<UINT>(count), 0};
  EXCEPINFO exception{};
  UINT argError = 0;
  _variant_t value;
  hr = script->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, &value, &exception, &argError);
  // Clearing frees every argument BSTR whether Invoke succeeded or failed.
  for (VARIANT& v : list) VariantClear(&v);
  if (FAILED(hr)) {
    MessageBox(GetSystemErrorMessage(static_cast<DWORD>(hr)));
    return FALSE;
  }
  if (result) *result = value;
  return TRUE;
}

BOOL CMoxHtmlView::CallJScript(const CString& function, _variant_t* result) {
  CStringArray args;
  return CallJScript(function, args, result);
}

BOOL CMoxHtmlView::CallJScript(const CString& function, const CString& arg1, _variant_t* result) {
  CStringArray args;
  args.Add(arg1);
  return CallJScript(function, args, result);
}

BOOL CMoxHtmlView::CallJScript(const CString& function, const CString& arg1, const CString& arg2, _variant_t* result) {
  CStringArray args;
  args.Add(arg1);
  args.Add(arg2);
  return CallJScript(function, args, result);
}

BOOL CMoxHtmlView::CallJScript(const CString& function, const CString& arg1, const CString& arg2, const CString& arg3,
                               _variant_t* result) {
  CStringArray args;
  args.Add(arg1);
  args.Add(arg2);
  args.Add(arg3);
  return CallJScript(function, args, result);
}

// Integer arguments are passed as decimal strings, so -5 reaches the script as "-5"; the same
// holds for the two- and three-argument forms.
BOOL CMoxHtmlView::CallJScript(const CString& function, int arg1, _variant_t* result) {
  CString a1;
  a1.Format(L"%d", arg1);
  return CallJScript(function, a1, result);
}

BOOL CMoxHtmlView::CallJScript(const CString& function, int arg1, int arg2, _variant_t* result) {
  CString a1, a2;
  a1.Format(L"%d", arg1);
  a2.Format(L"%d", arg2);
  return CallJScript(function, a1, a2, result);
}

BOOL CMoxHtmlView::CallJScript(const CString& function, int arg1, int arg2, int arg3, _variant_t* result) {
  CString a1, a2, a3;
  a1.Format(L"%d", arg1);
  a2.Format(L"%d", arg2);
  a3.Format(L"%d", arg3);
  return CallJScript(function, a1, a2, a3, result);
}

// Returns the first element whose id or name matches, or an empty pointer when no document is
// cached, nothing matches or the match is not an element.
CComPtr<IHTMLElement> CMoxHtmlView::FirstElement(const CString& idOrName) {
  CComPtr<IHTMLElement> element;
  if (!scriptDocument) return element;
  CComPtr<IHTMLElementCollection> all;
  if (FAILED(scriptDocument->get_all(&all)) || !all) return element;
  _variant_t name(idOrName);
  // Index 0 picks the first of several elements sharing the id or name instead of a collection.
  _variant_t first(0L);
  CComPtr<IDispatch> found;
  if (FAILED(all->item(name, first, &found)) || !found) return element;
  found->QueryInterface(IID_IHTMLElement, reinterpret_cast<void**>(&element));
  return element;
}

BOOL CMoxHtmlView::GetElementValue(const CString& idOrName, CString& value) {
  // Emptied first, so a failure or unsupported element leaves value empty.
  value.Empty();
  CComPtr<IHTMLElement> element = FirstElement(idOrName);
  CString tag, type;
  CComPtr<IHTMLInputElement> input;
  if (!element || !TagAndType(element, tag, input, type)) return FALSE;
  BSTR b = nullptr;
  // Starts as a failure code, so an unsupported input type or tag returns FALSE.
  HRESULT hr = E_FAIL;
  if (input) {
    if (type == L"TEXT" || type == L"HIDDEN") {
      b = nullptr;
      hr = input->get_value(&b);
      if (SUCCEEDED(hr)) value = TextOf(b);
      SysFreeString(b);
    } else if (type == L"CHECKBOX" || type == L"RADIO") {
      VARIANT_BOOL checked = VARIANT_FALSE;
      hr = input->get_checked(&checked);
      // Checked state is reported as "1" or "0".
      if (SUCCEEDED(hr)) value = checked != VARIANT_FALSE ? L"1" : L"0";
    }
  } else if (tag == L"SELECT") {
    CComPtr<IHTMLSelectElement> select;
    if (FAILED(element->QueryInterface(IID_IHTMLSelectElement, reinterpret_cast<void**>(&select)))) return FALSE;
    LONG index = -1;
    hr = select->get_selectedIndex(&index);
    // The selected option's index in decimal; "-1" when the browser reports no selection.
    if (SUCCEEDED(hr)) value.Format(L"%d", static_cast<int>(index));
  } else if (tag == L"TEXTAREA") {
    CComPtr<IHTMLTextAreaElement> area;
    if (FAILED(element->QueryInterface(IID_IHTMLTextAreaElement, reinterpret_cast<void**>(&area)))) return FALSE;
    b = nullptr;
    hr = area->get_value(&b);
    if (SUCCEEDED(hr)) value = TextOf(b);
    SysFreeString(b);
  }
  return SUCCEEDED(hr);
}

// Mirrors GetElementValue: the same element kinds, with the same FALSE result for any other kind.
BOOL CMoxHtmlView::PutElementValue(const CString& idOrName, const CString& value) {
  CComPtr<IHTMLElement> element = FirstElement(idOrName);
  CString tag, type;
  CComPtr<IHTMLInputElement> input;
  if (!element || !TagAndType(element, tag, input, type)) return FALSE;
  BSTR b = nullptr;
  HRESULT hr = E_FAIL;
  if (input) {
    if (type == L"TEXT" || type == L"HIDDEN") {
      b = MakeBstr(value);
      hr = input->put_value(b);
      SysFreeString(b);
    } else if (type == L"CHECKBOX" || type == L"RADIO") {
      // Only the exact text "1" checks the box; anything else, including "true", clears it.
      hr = input->put_checked(value == L"1" ? VARIANT_TRUE : VARIANT_FALSE);
    }
  } else if (tag == L"SELECT") {
    CComPtr<IHTMLSelectElement> select;
    if (FAILED(element->QueryInterface(IID_IHTMLSelectElement, reinterpret_cast<void**>(&select)))) return FALSE;
    // The value's leading decimal integer; 0 when it has none.
    hr = select->put_selectedIndex(std::wcstol(value.GetString(), nullptr, 10));
  } else if (tag == L"TEXTAREA") {
    CComPtr<IHTMLTextAreaElement> area;
    if (FAILED(element->QueryInterface(IID_IHTMLTextAreaElement, reinterpret_cast<void**>(&area)))) return FALSE;
    b = MakeBstr(value);
    hr = area->put_value(b);
    SysFreeString(b);
  }
  return SUCCEEDED(hr);
}

BOOL CMoxHtmlView::PutElementHtml(const CString& idOrName, const CString& html) {
  CComPtr<IHTMLElement> element = FirstElement(idOrName);
  if (!element) return FALSE;
  // The element's inner markup is replaced; TRUE is returned once the element is found, whatever
  // setting the markup reports.
  BSTR b = MakeBstr(html);
  element->put_innerHTML(b);
  SysFreeString(b);
  return TRUE;
}

void CMoxHtmlView::ElementSetFocus(const CString& idOrName) {
  CComPtr<IHTMLElement> element = FirstElement(idOrName);
  if (!element) return;
  CComPtr<IHTMLControlElement> control;
  // Elements that do not accept focus are skipped silently.
  if (SUCCEEDED(element->QueryInterface(IID_IHTMLControlElement, reinterpret_cast<void**>(&control))) && control)
    control->focus();
}

// The caller owns the returned style reference and must release it; null means no element or no
// style.
IHTMLStyle* CMoxHtmlView::GetElementStyle(const CString& idOrName) {
  CComPtr<IHTMLElement> element = FirstElement(idOrName);
  if (!element) return nullptr;
  IHTMLStyle* style = nullptr;
  if (FAILED(element->get_style(&style))) return nullptr;
  return style;
}

// Looks up an id or name without an index, so several matches come back as a collection, signalled
// through *collection. With no cached document the result is S_OK and a null object, and the
// caller owns the returned object.
HRESULT CMoxHtmlView::GetElement(LPCWSTR idOrName, IDispatch** out, BOOL* collection) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (collection) *collection = FALSE;
  if (!scriptDocument) return S_OK;
  CComPtr<IHTMLElementCollection> all;
  HRESULT hr = scriptDocument->get_all(&all);
  if (FAILED(hr) || !all) return FAILED(hr) ? hr : E_FAIL;
  VARIANT name;
  VariantInit(&name);
  name.vt = VT_BSTR;
  name.bstrVal = SysAllocString(idOrName ? idOrName : L"");
  if (!name.bstrVal) return E_OUTOFMEMORY;
  VARIANT noIndex;
  // An empty variant as the index asks for every match, not only the first.
  VariantInit(&noIndex);
  IDispatch* found = nullptr;
  hr = all->item(name, noIndex, &found);
  VariantClear(&name);
  if (FAILED(hr)) return hr;
  if (!found) return E_NOINTERFACE;
  IHTMLElementCollection* several = nullptr;
  if (SUCCEEDED(found->QueryInterface(IID_IHTMLElementCollection, reinterpret_cast<void**>(&several))) && several) {
    // Queried only to tell a collection from an element; the extra reference is dropped at once.
    several->Release();
    if (collection) *collection = TRUE;
  }
  *out = found;
  return S_OK;
}

HRESULT CMoxHtmlView::GetElement(LPCWSTR idOrName, IHTMLElement** out) {
  return GetElementInterface(idOrName, IID_IHTMLElement, reinterpret_cast<void**>(out));
}

// Queries the looked-up object for the requested interface. When nothing is found the lookup's own
// code is returned, which is S_OK with *out null when no document is cached.
HRESULT CMoxHtmlView::GetElementInterface(LPCWSTR idOrName, REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  CComPtr<IDispatch> found;
  HRESULT hr = GetElement(idOrName, &found, nullptr);
  if (found) hr = found->QueryInterface(iid, out);
  return hr;
}

// Splits off the text before the first delimiter and leaves the rest in source. Example: source
// "add(a,b)" and delimiter "(" give token "add" and source "a,b)". With no delimiter present the
// whole source becomes the token and source is emptied. Only one character after the match is
// removed.
CString CMoxHtmlView::GetNextToken(CString& source, const CString& delimiter, int trim, int findOneOf) {
  int at = findOneOf ? source.FindOneOf(delimiter) : source.Find(delimiter.GetString());
  CString token;
  if (at < 0) {
    token = source;
    source.Empty();
  } else {
    token = source.Left(at);
    source = source.Mid(at + 1);
  }
  if (trim) token.Trim();
  return token;
}

CString CMoxHtmlView::ScanJScript(CString& script, CStringArray& params) {
  params.RemoveAll();
  CString work = script;
  bool found = false;
  while (!work.IsEmpty()) {
    CString token = GetNextToken(work, kScriptDelimiters, 0, 1);
    if (token == L"/*") {
      while (!work.IsEmpty() && GetNextToken(work, kScriptDelimiters, 0, 1) != L"*/") {
      }
      continue;
    }
    if (token == L"function") {
      found = true;
      break;
    }
  }
  // Without a declaration the result is empty and script is left unchanged.
  if (!found) return CString();
  CString name = GetNextToken(work, L"(", 1, 0);
  CString list = GetNextToken(work, L")", 1, 0);
  while (true) {
    CString piece = GetNextToken(list, L",", 0, 1);
    // An empty piece ends the list, so "a,,b" yields only "a"; pieces are not trimmed, so "a, b"
    // yields "a" and " b".
    if (piece.IsEmpty()) break;
    params.Add(piece);
  }
  script = work;
  return name;
}

CString CMoxHtmlView::GetSystemErrorMessage(DWORD code) {
  wchar_t text[1024] = {};
  DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                                MAKELANGID(LANG_NEUTRAL, SUBLANG_SYS_DEFAULT), text, 1024, nullptr);
  // This fixed text is returned when the system has no message for the code.
  if (length == 0) return CString(L"FormatMessage Netive Error");
  return CString(text);
}

BOOL CMoxHtmlView::PreCreateWindow(CREATESTRUCT& cs) {
  cs.style |= WS_CLIPSIBLINGS;
  // Only a view inside a frame gets the client edge.
  if (frameView) cs.dwExStyle |= WS_EX_CLIENTEDGE;
  return CWnd::PreCreateWindow(cs);
}

int CMoxHtmlView::OnCreate(LPCREATESTRUCT cs) {
  if (CHtmlView::OnCreate(cs) == -1) return -1;
  // The wrapper drop target is registered on this window once the base view exists.
  dropTarget.Register(this);
  return 0;
}

// The browser control is made larger than the view by the edge a client
// edge would draw, so its own border lies outside what is seen.
void CMoxHtmlView::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  if (!GetBrowser()) return;
  CRect rect;
  GetClientRect(&rect);
  // Growing the client rectangle by a client edge gives negative left and top and a larger size
  // for the browser.
  AdjustWindowRectEx(&rect, GetStyle(), FALSE, WS_EX_CLIENTEDGE);
  MoveBrowser(rect);
}

LRESULT CMoxHtmlView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_MOUSEACTIVATE && frameView) {
    // A view of a frame takes the focus when clicked.
    LRESULT result = CHtmlView::WindowProc(message, wParam, lParam);
    // Focus is set only when the view does not already have it.
    if (CWnd::GetFocus() != this) SetFocus();
    return result;
  }
  return CHtmlView::WindowProc(message, wParam, lParam);
}

void CMoxHtmlView::OnDestroy() {
  // Frame views keep the full base teardown and are deleted in PostNcDestroy.
  if (frameView) {
    CHtmlView::OnDestroy();
    return;
  }
  // A child lets its browser go now; its owner deletes the object later.
  dropTarget.Revoke();
  ReleaseBrowser();
  scriptDocument.Release();
  CWnd::OnDestroy();
}

void CMoxHtmlView::PostNcDestroy() {
  CHtmlView::PostNcDestroy();
  // Only frame views delete themselves; a child view is left to its owner.
  if (frameView) delete this;
}
