// A collection of the page's elements: every element of the document (asked
// for by id or name as the page stands), or a fixed list (the matches of a
// name shared by several elements, the elements of a tag).
#pragma once
#include "PageLink.h"

#include <webview/MsHtml.h>

#include <optional>
#include <vector>

namespace ktn::webview {

class HtmlElementCollection : public IHTMLElementCollection, private RefCounted {
 public:
  // With one reference.
  static HtmlElementCollection* AllOf(const SharedPageLink& link) { return new HtmlElementCollection(link, {}); }
  static HtmlElementCollection* Of(const SharedPageLink& link, std::vector<ktn::web::ElementRef> elements) {
    return new HtmlElementCollection(link, std::move(elements));
  }

  HRESULT QueryInterface(REFIID iid, void** out) override;
  ULONG AddRef() override { return AddRefImpl(); }
  ULONG Release() override { return ReleaseImpl(); }
  KTN_NO_DISPATCH_NAMES

  HRESULT get_length(LONG* count) override;
  HRESULT item(VARIANT name, VARIANT index, IDispatch** out) override;
  HRESULT tags(VARIANT tag, IDispatch** out) override;

 private:
  HtmlElementCollection(SharedPageLink link, std::optional<std::vector<ktn::web::ElementRef>> elements)
      : m_link(std::move(link)), m_elements(std::move(elements)) {}
  HRESULT Elements(std::vector<ktn::web::ElementRef>* out) const;
  HRESULT Matches(const std::wstring& name, std::vector<ktn::web::ElementRef>* out) const;

  SharedPageLink m_link;
  // None: every element of the document.
  std::optional<std::vector<ktn::web::ElementRef>> m_elements;
};

}  // namespace ktn::webview
