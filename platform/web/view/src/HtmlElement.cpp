/*
 * Wraps one element of the page, named by an ElementRef, as the MSHTML element interfaces. Make
 * reads the element's tag once and stores it upper-cased, and QueryInterface then offers only the
 * form-control interfaces that tag allows. Every property call goes through Get, Put or GetText to
 * the browser in the shared link, so a released browser turns each of them into E_FAIL. The parent
 * element and style object it hands out are built on the same link.
 */
#include "HtmlElement.h"

#include "HtmlStyle.h"

#include <cwctype>

namespace ktn::webview {

using ktn::web::PageValue;
using ktn::web::WebStatus;

HtmlElement* HtmlElement::Make(const SharedPageLink& link, const ktn::web::ElementRef& ref) {
  // An empty reference, or a link without a browser, gives null rather than an object whose every
  // call could only fail.
  if (!link || !link->browser || ref.empty()) return nullptr;
  PageValue tag;
  // A tagName that cannot be read gives null, which is how Make reports that the page does not
  // have the element.
  if (link->browser->GetProperty(ref, L"tagName", &tag) != WebStatus::Ok) return nullptr;
  std::wstring upper = tag.ToText();
  // Upper-cased once here so the comparisons in QueryInterface match whatever case the page
  // reports; for example, "input" is stored as "INPUT".
  for (wchar_t& c : upper) c = static_cast<wchar_t>(std::towupper(c));
  return new HtmlElement(link, ref, upper);
}

HRESULT HtmlElement::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  // Buttons get only the control interface, since no button-specific interface is answered below.
  bool control = m_tag == L"INPUT" || m_tag == L"SELECT" || m_tag == L"TEXTAREA" || m_tag == L"BUTTON";
  // Every interface is cast from this one object, so each successful query adds to the same count.
  // A query for an interface the tag lacks, such as IHTMLSelectElement on a DIV, leaves null and
  // gives E_NOINTERFACE.
  if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IHTMLElement)
    *out = static_cast<IHTMLElement*>(this);
  else if (iid == IID_IHTMLInputElement && m_tag == L"INPUT")
    *out = static_cast<IHTMLInputElement*>(this);
  else if (iid == IID_IHTMLSelectElement && m_tag == L"SELECT")
    *out = static_cast<IHTMLSelectElement*>(this);
  else if (iid == IID_IHTMLTextAreaElement && m_tag == L"TEXTAREA")
    *out = static_cast<IHTMLTextAreaElement*>(this);
  else if (iid == IID_IHTMLControlElement && control)
    *out = static_cast<IHTMLControlElement*>(this);
  if (!*out) return E_NOINTERFACE;
  AddRef();
  return S_OK;
}

HRESULT HtmlElement::Get(const wchar_t* property, PageValue* value) {
  if (!m_link->browser) return E_FAIL;
  return HResultOf(m_link->browser->GetProperty(m_ref, property, value));
}

HRESULT HtmlElement::Put(const wchar_t* property, const PageValue& value) {
  if (!m_link->browser) return E_FAIL;
  return HResultOf(m_link->browser->SetProperty(m_ref, property, value));
}

HRESULT HtmlElement::GetText(const wchar_t* property, BSTR* out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  PageValue v;
  HRESULT hr = Get(property, &v);
  if (FAILED(hr)) return hr;
  // Null and undefined properties come back as a null BSTR with S_OK, which callers read as empty
  // text; any other value is turned into text.
  if (v.type == PageValue::Type::Null || v.type == PageValue::Type::Undefined) return S_OK;
  *out = AllocText(v.ToText());
  return S_OK;
}

// Gives the stored tag without asking the browser, so it answers even after the browser is gone.
HRESULT HtmlElement::get_tagName(BSTR* tag) {
  if (!tag) return E_POINTER;
  *tag = AllocText(m_tag);
  return S_OK;
}

HRESULT HtmlElement::get_id(BSTR* id) { return GetText(L"id", id); }

// The flags are ignored. The value is read as a page attribute, not a property, and ToVariant runs
// only on success, so a failure leaves the caller's VARIANT as it was.
HRESULT HtmlElement::getAttribute(BSTR name, LONG, VARIANT* value) {
  if (!value) return E_POINTER;
  if (!m_link->browser) return E_FAIL;
  PageValue v;
  HRESULT hr = HResultOf(m_link->browser->GetAttribute(m_ref, TextOf(name), &v));
  if (SUCCEEDED(hr)) ktn::webview::ToVariant(v, value);
  return hr;
}

HRESULT HtmlElement::get_innerHTML(BSTR* html) { return GetText(L"innerHTML", html); }
HRESULT HtmlElement::put_innerHTML(BSTR html) { return Put(L"innerHTML", PageValue::Text(TextOf(html))); }
HRESULT HtmlElement::get_innerText(BSTR* text) { return GetText(L"innerText", text); }

HRESULT HtmlElement::get_style(IHTMLStyle** style) {
  if (!style) return E_POINTER;
  *style = m_link->browser ? HtmlStyle::Make(m_link, m_ref) : nullptr;
  return *style ? S_OK : E_FAIL;
}

HRESULT HtmlElement::get_parentElement(IHTMLElement** parent) {
  if (!parent) return E_POINTER;
  *parent = nullptr;
  if (!m_link->browser) return E_FAIL;
  ktn::web::ElementRef up;
  HRESULT hr = HResultOf(m_link->browser->ParentOf(m_ref, &up));
  if (FAILED(hr)) return hr;
  *parent = Make(m_link, up);
  return S_OK;
}

HRESULT HtmlElement::get_type(BSTR* type) { return GetText(L"type", type); }
HRESULT HtmlElement::get_value(BSTR* value) { return GetText(L"value", value); }
HRESULT HtmlElement::put_value(BSTR value) { return Put(L"value", PageValue::Text(TextOf(value))); }

HRESULT HtmlElement::get_checked(VARIANT_BOOL* checked) {
  if (!checked) return E_POINTER;
  PageValue v;
  HRESULT hr = Get(L"checked", &v);
  if (FAILED(hr)) return hr;
  *checked = (v.type == PageValue::Type::Boolean && v.boolean) ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT HtmlElement::put_checked(VARIANT_BOOL checked) {
  // Any nonzero VARIANT_BOOL counts as checked, not only VARIANT_TRUE.
  return Put(L"checked", PageValue::Boolean(checked != VARIANT_FALSE));
}

HRESULT HtmlElement::get_selectedIndex(LONG* index) {
  if (!index) return E_POINTER;
  PageValue v;
  HRESULT hr = Get(L"selectedIndex", &v);
  if (FAILED(hr)) return hr;
  *index = v.type == PageValue::Type::Number ? static_cast<LONG>(v.number) : -1;
  return S_OK;
}

HRESULT HtmlElement::put_selectedIndex(LONG index) {
  return Put(L"selectedIndex", PageValue::Number(static_cast<double>(index)));
}

HRESULT HtmlElement::get_length(LONG* count) {
  if (!count) return E_POINTER;
  PageValue v;
  HRESULT hr = Get(L"length", &v);
  if (FAILED(hr)) return hr;
  *count = v.type == PageValue::Type::Number ? static_cast<LONG>(v.number) : 0;
  return S_OK;
}

// Goes straight to the browser. QueryInterface offers this only on form controls, but the method
// itself does not check the tag.
HRESULT HtmlElement::focus() {
  if (!m_link->browser) return E_FAIL;
  return HResultOf(m_link->browser->Focus(m_ref));
}

}  // namespace ktn::webview
