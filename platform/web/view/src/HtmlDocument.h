// The page's top-level document.
#pragma once
#include "PageLink.h"

#include <webview/MsHtml.h>

namespace ktn::webview {

// Objects are made only through Make, since the constructor is private. The link is shared with
// every collection and script object the document hands out, so all of them stop working together
// once the link's browser is cleared.
class HtmlDocument : public IHTMLDocument2, private RefCounted {
 public:
  // With one reference.
  static HtmlDocument* Make(const SharedPageLink& link) { return new HtmlDocument(link); }

  HRESULT QueryInterface(REFIID iid, void** out) override;
  ULONG AddRef() override { return AddRefImpl(); }
  ULONG Release() override { return ReleaseImpl(); }
  KTN_NO_DISPATCH_NAMES

  HRESULT get_all(IHTMLElementCollection** all) override;
  HRESULT get_Script(IDispatch** script) override;
  HRESULT get_scripts(IHTMLElementCollection** scripts) override;
  HRESULT get_title(BSTR* title) override;
  HRESULT get_URL(BSTR* url) override;

 private:
  explicit HtmlDocument(SharedPageLink link) : m_link(std::move(link)) {}

  // Shared with the view's host. Its browser pointer is set to null when the view releases its
  // browser.
  SharedPageLink m_link;
};

}  // namespace ktn::webview
