/*
 * Serves the page's document through IHTMLDocument2 by passing each property on to the browser
 * held in the shared page link. Each getter first checks that the link still has a browser and
 * fails with E_FAIL when it does not. This means a document kept after the view lets go of its
 * browser answers with failures. The collections and script object it hands out are built on the
 * same link.
 */
#include "HtmlDocument.h"

#include "HtmlElementCollection.h"
#include "PageScript.h"

namespace ktn::webview {

HRESULT HtmlDocument::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  // Only these three interfaces are answered, all through the IHTMLDocument2 base, so every
  // successful query gives the same pointer and adds to the one reference count.
  if (!(iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IHTMLDocument2)) return E_NOINTERFACE;
  *out = static_cast<IHTMLDocument2*>(this);
  AddRef();
  return S_OK;
}

HRESULT HtmlDocument::get_all(IHTMLElementCollection** all) {
  if (!all) return E_POINTER;
  *all = m_link->browser ? HtmlElementCollection::AllOf(m_link) : nullptr;
  return *all ? S_OK : E_FAIL;
}

HRESULT HtmlDocument::get_Script(IDispatch** script) {
  if (!script) return E_POINTER;
  *script = m_link->browser ? PageScript::Make(m_link) : nullptr;
  return *script ? S_OK : E_FAIL;
}

HRESULT HtmlDocument::get_scripts(IHTMLElementCollection** scripts) {
  if (!scripts) return E_POINTER;
  *scripts = nullptr;
  if (!m_link->browser) return E_FAIL;
  std::vector<ktn::web::ElementRef> found;
  // The tag search is made once here and stored as a fixed list, so the collection keeps the
  // script elements found now and does not follow later changes to the page.
  HRESULT hr = HResultOf(m_link->browser->ElementsByTag(L"script", &found));
  if (FAILED(hr)) return hr;
  *scripts = HtmlElementCollection::Of(m_link, std::move(found));
  return S_OK;
}

HRESULT HtmlDocument::get_title(BSTR* title) {
  if (!title) return E_POINTER;
  *title = m_link->browser ? AllocText(m_link->browser->Title()) : nullptr;
  return m_link->browser ? S_OK : E_FAIL;
}

HRESULT HtmlDocument::get_URL(BSTR* url) {
  if (!url) return E_POINTER;
  *url = m_link->browser ? AllocText(m_link->browser->LocationUrl()) : nullptr;
  return m_link->browser ? S_OK : E_FAIL;
}

}  // namespace ktn::webview
