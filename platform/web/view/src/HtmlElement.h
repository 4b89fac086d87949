// An element of the page, with the form-control interfaces its tag has:
// inputs, select lists and text areas; every form control (buttons too) can
// take the focus.
#pragma once
#include "PageLink.h"

#include <webview/MsHtml.h>

namespace ktn::webview {

class HtmlElement : public IHTMLElement,
                    public IHTMLInputElement,
                    public IHTMLSelectElement,
                    public IHTMLTextAreaElement,
                    public IHTMLControlElement,
                    private RefCounted {
 public:
  // The element behind the reference, with one reference; null when the page does not have it.
  static HtmlElement* Make(const SharedPageLink& link, const ktn::web::ElementRef& ref);

  HRESULT QueryInterface(REFIID iid, void** out) override;
  ULONG AddRef() override { return AddRefImpl(); }
  ULONG Release() override { return ReleaseImpl(); }
  KTN_NO_DISPATCH_NAMES

  // IHTMLElement
  HRESULT get_tagName(BSTR* tag) override;
  HRESULT get_id(BSTR* id) override;
  HRESULT getAttribute(BSTR name, LONG flags, VARIANT* value) override;
  HRESULT get_innerHTML(BSTR* html) override;
  HRESULT put_innerHTML(BSTR html) override;
  HRESULT get_innerText(BSTR* text) override;
  HRESULT get_style(IHTMLStyle** style) override;
  HRESULT get_parentElement(IHTMLElement** parent) override;
  // IHTMLInputElement, IHTMLTextAreaElement
  HRESULT get_type(BSTR* type) override;
  HRESULT get_value(BSTR* value) override;
  HRESULT put_value(BSTR value) override;
  HRESULT get_checked(VARIANT_BOOL* checked) override;
  HRESULT put_checked(VARIANT_BOOL checked) override;
  // IHTMLSelectElement
  HRESULT get_selectedIndex(LONG* index) override;
  HRESULT put_selectedIndex(LONG index) override;
  HRESULT get_length(LONG* count) override;
  // IHTMLControlElement
  HRESULT focus() override;

  const ktn::web::ElementRef& Ref() const { return m_ref; }

 private:
  HtmlElement(SharedPageLink link, ktn::web::ElementRef ref, std::wstring tag)
      : m_link(std::move(link)), m_ref(std::move(ref)), m_tag(std::move(tag)) {}
  HRESULT GetText(const wchar_t* property, BSTR* out);
  HRESULT Put(const wchar_t* property, const ktn::web::PageValue& value);
  HRESULT Get(const wchar_t* property, ktn::web::PageValue* value);

  SharedPageLink m_link;
  ktn::web::ElementRef m_ref;
  std::wstring m_tag;  // upper case
};

}  // namespace ktn::webview
