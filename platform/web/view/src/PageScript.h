// The page's script object: its members are the page's global functions,
// found by name (GetIDsOfNames) and called as methods (Invoke) with the
// arguments of the call, the last one first as automation passes them.
#pragma once
#include "PageLink.h"

#include <vector>

namespace ktn::webview {

class PageScript : public IDispatch, private RefCounted {
 public:
  // With one reference.
  static PageScript* Make(const SharedPageLink& link) { return new PageScript(link); }

  HRESULT QueryInterface(REFIID iid, void** out) override;
  ULONG AddRef() override { return AddRefImpl(); }
  ULONG Release() override { return ReleaseImpl(); }
  HRESULT GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
  HRESULT Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                 EXCEPINFO* excepInfo, UINT* argErr) override;

 private:
  explicit PageScript(SharedPageLink link) : m_link(std::move(link)) {}

  SharedPageLink m_link;
  std::vector<std::wstring> m_names;  // by dispatch id - 1
};

}  // namespace ktn::webview
