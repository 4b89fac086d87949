// What the document objects of a view share: the view's browser while it
// lives (null once the view let it go) and the document they belong to.
// Also the common plumbing of those objects: a reference count that deletes
// the object with its last reference, and the codes of the engine's answers.
#pragma once
#include <webview/Ole.h>

#include <web/Browser.h>

#include <atomic>
#include <memory>
#include <string>

namespace ktn::webview {

struct PageLink {
  ktn::web::Browser* browser = nullptr;
  unsigned generation = 0;  // counts the top-level documents the view has had
};
using SharedPageLink = std::shared_ptr<PageLink>;

// The result code of an answer of the engine.
HRESULT HResultOf(ktn::web::WebStatus status);

// A page value as an automation value, and back.
void ToVariant(const ktn::web::PageValue& value, VARIANT* out);
ktn::web::PageValue FromVariant(const VARIANT& value);

BSTR AllocText(const std::wstring& text);
std::wstring TextOf(BSTR text);

// Reference counting for the document objects; the object is deleted with its last reference.
class RefCounted {
 public:
  virtual ~RefCounted() = default;
  ULONG AddRefImpl() { return ++m_refs; }
  ULONG ReleaseImpl() {
    ULONG left = --m_refs;
    if (left == 0) delete this;
    return left;
  }

 private:
  std::atomic<ULONG> m_refs{1};
};

// The dispatch members of document objects that the views never call by name.
#define KTN_NO_DISPATCH_NAMES                                                                  \
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; } \
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }

}  // namespace ktn::webview
