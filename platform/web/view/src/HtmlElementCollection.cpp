/*
 * Serves an IHTMLElementCollection over one of two sources. It is either the whole document, asked
 * afresh from the browser on every call, or a fixed list of references taken when the collection
 * was made. Elements gives the current members and Matches filters them by id or name. item and
 * tags build on these two; item hands back a single HtmlElement when exactly one element is found,
 * and a new fixed collection otherwise.
 */
#include "HtmlElementCollection.h"

#include "HtmlElement.h"

#include <algorithm>

namespace ktn::webview {

using ktn::web::ElementRef;
using ktn::web::PageValue;

HRESULT HtmlElementCollection::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!(iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IHTMLElementCollection)) return E_NOINTERFACE;
  *out = static_cast<IHTMLElementCollection*>(this);
  AddRef();
  return S_OK;
}

HRESULT HtmlElementCollection::Elements(std::vector<ElementRef>* out) const {
  if (m_elements) {
    *out = *m_elements;
    return S_OK;
  }
  if (!m_link->browser) return E_FAIL;
  // "*" asks the browser for every element, so a whole-document collection reflects the page as it
  // stands at each call.
  return HResultOf(m_link->browser->ElementsByTag(L"*", out));
}

HRESULT HtmlElementCollection::Matches(const std::wstring& name, std::vector<ElementRef>* out) const {
  out->clear();
  if (!m_link->browser) return E_FAIL;
  if (!m_elements) return HResultOf(m_link->browser->ElementsByIdOrName(name, out));
  std::vector<ElementRef> named;
  HRESULT hr = HResultOf(m_link->browser->ElementsByIdOrName(name, &named));
  if (FAILED(hr)) return hr;
  // The collection's own order is kept: each member is kept if it is among the id/name matches.
  // For example, a list [a, b, c] with matches [c, a] gives [a, c].
  for (const ElementRef& e : *m_elements)
    if (std::find(named.begin(), named.end(), e) != named.end()) out->push_back(e);
  return S_OK;
}

HRESULT HtmlElementCollection::get_length(LONG* count) {
  if (!count) return E_POINTER;
  std::vector<ElementRef> all;
  HRESULT hr = Elements(&all);
  *count = SUCCEEDED(hr) ? static_cast<LONG>(all.size()) : 0;
  return hr;
}

HRESULT HtmlElementCollection::item(VARIANT name, VARIANT index, IDispatch** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  std::vector<ElementRef> found;
  if (name.vt == VT_BSTR) {
    HRESULT hr = Matches(TextOf(name.bstrVal), &found);
    if (FAILED(hr)) return hr;
    // With both a name and an index, the index picks among the matches. An index out of range
    // gives S_OK with null, as any item not found does.
    if (index.vt != VT_EMPTY) {
      long at = static_cast<long>(_variant_t(index));
      if (at < 0 || static_cast<size_t>(at) >= found.size()) return S_OK;
      found = {found[static_cast<size_t>(at)]};
    }
  } else {
    // A name that is not text is taken as a position, converted through _variant_t, and checked
    // against the current members.
    long at = static_cast<long>(_variant_t(name));
    std::vector<ElementRef> all;
    HRESULT hr = Elements(&all);
    if (FAILED(hr)) return hr;
    if (at < 0 || static_cast<size_t>(at) >= all.size()) return S_OK;
    found = {all[static_cast<size_t>(at)]};
  }
  if (found.empty()) return S_OK;
  // A single match gives the element itself. If Make fails for it, the result is null with S_OK
  // rather than an empty collection.
  if (found.size() == 1) {
    HtmlElement* element = HtmlElement::Make(m_link, found[0]);
    if (element) *out = static_cast<IHTMLElement*>(element);
    return S_OK;
  }
  *out = Of(m_link, std::move(found));
  return S_OK;
}

HRESULT HtmlElementCollection::tags(VARIANT tag, IDispatch** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (tag.vt != VT_BSTR) return E_INVALIDARG;
  if (!m_link->browser) return E_FAIL;
  std::vector<ElementRef> found;
  HRESULT hr = HResultOf(m_link->browser->ElementsByTag(TextOf(tag.bstrVal), &found));
  if (FAILED(hr)) return hr;
  // For a fixed list, elements of the tag that are outside the list are dropped, so tags on a
  // sub-collection stays within it, in the browser's order.
  if (m_elements)
    std::erase_if(found, [&](const ElementRef& e) {
      return std::find(m_elements->begin(), m_elements->end(), e) == m_elements->end();
    });
  *out = Of(m_link, std::move(found));
  return S_OK;
}

}  // namespace ktn::webview
