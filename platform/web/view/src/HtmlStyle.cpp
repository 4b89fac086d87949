/*
 * Reads and writes one element's inline style through the browser in the shared link, by property
 * name. The named getters and setters and the generic getAttribute and setAttribute all go through
 * Get and Set. Every value crosses as text: a VARIANT is turned into text before a write, and text
 * is wrapped as a VARIANT after a read.
 */
#include "HtmlStyle.h"

namespace ktn::webview {

HRESULT HtmlStyle::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!(iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IHTMLStyle)) return E_NOINTERFACE;
  *out = static_cast<IHTMLStyle*>(this);
  AddRef();
  return S_OK;
}

HRESULT HtmlStyle::Get(const std::wstring& property, std::wstring* value) {
  if (!m_link->browser) return E_FAIL;
  return HResultOf(m_link->browser->GetStyle(m_ref, property, value));
}

HRESULT HtmlStyle::Set(const std::wstring& property, const std::wstring& value) {
  if (!m_link->browser) return E_FAIL;
  return HResultOf(m_link->browser->SetStyle(m_ref, property, value));
}

HRESULT HtmlStyle::getAttribute(BSTR name, LONG, VARIANT* value) {
  if (!value) return E_POINTER;
  std::wstring text;
  HRESULT hr = Get(TextOf(name), &text);
  // The flags are ignored, and on failure the caller's VARIANT is left untouched.
  if (SUCCEEDED(hr)) ktn::webview::ToVariant(ktn::web::PageValue::Text(text), value);
  return hr;
}

HRESULT HtmlStyle::setAttribute(BSTR name, VARIANT value, LONG) {
  // Any VARIANT, a number for instance, is turned into text by FromVariant and ToText first, so
  // the browser is always given a string.
  return Set(TextOf(name), FromVariant(value).ToText());
}

HRESULT HtmlStyle::get_display(BSTR* value) {
  if (!value) return E_POINTER;
  std::wstring text;
  HRESULT hr = Get(L"display", &text);
  *value = SUCCEEDED(hr) ? AllocText(text) : nullptr;
  return hr;
}

HRESULT HtmlStyle::put_display(BSTR value) { return Set(L"display", TextOf(value)); }

HRESULT HtmlStyle::get_backgroundColor(VARIANT* value) {
  if (!value) return E_POINTER;
  std::wstring text;
  HRESULT hr = Get(L"backgroundColor", &text);
  if (SUCCEEDED(hr)) ktn::webview::ToVariant(ktn::web::PageValue::Text(text), value);
  return hr;
}

HRESULT HtmlStyle::put_backgroundColor(VARIANT value) { return Set(L"backgroundColor", FromVariant(value).ToText()); }

}  // namespace ktn::webview
