// The inline style of an element of the page.
#pragma once
#include "PageLink.h"

#include <webview/MsHtml.h>

namespace ktn::webview {

// Made fresh by HtmlElement::get_style, holding the same link and element reference. It stores no
// style values itself, so every read goes to the page.
class HtmlStyle : public IHTMLStyle, private RefCounted {
 public:
  // With one reference.
  static HtmlStyle* Make(const SharedPageLink& link, const ktn::web::ElementRef& ref) {
    return new HtmlStyle(link, ref);
  }

  HRESULT QueryInterface(REFIID iid, void** out) override;
  ULONG AddRef() override { return AddRefImpl(); }
  ULONG Release() override { return ReleaseImpl(); }
  KTN_NO_DISPATCH_NAMES

  HRESULT getAttribute(BSTR name, LONG flags, VARIANT* value) override;
  HRESULT setAttribute(BSTR name, VARIANT value, LONG flags) override;
  HRESULT get_display(BSTR* value) override;
  HRESULT put_display(BSTR value) override;
  HRESULT get_backgroundColor(VARIANT* value) override;
  HRESULT put_backgroundColor(VARIANT value) override;

 private:
  // Private, so every object starts through Make with the one reference its caller holds.
  HtmlStyle(SharedPageLink link, ktn::web::ElementRef ref) : m_link(std::move(link)), m_ref(std::move(ref)) {}
  HRESULT Get(const std::wstring& property, std::wstring* value);
  HRESULT Set(const std::wstring& property, const std::wstring& value);

  // Shared with the element that made this object. A cleared browser in it makes Get and Set fail
  // with E_FAIL.
  SharedPageLink m_link;
  // The element whose inline style is read and written. It is not checked here, so a removed
  // element is left to the browser's GetStyle and SetStyle to report.
  ktn::web::ElementRef m_ref;
};

}  // namespace ktn::webview
