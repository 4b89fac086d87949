// CCmdTarget: the framework's base of objects that others reach through
// interfaces: a reference count, an interface lookup classes extend by
// overriding GetInterface, and automation: with EnableAutomation the object
// hands out an IDispatch whose methods are the entries of its dispatch map.
//
// A class adds methods by overriding GetDispatchMap with a map that links to
// its base's map; dispatch ids count the entries from 1, the base's first:
//
//   const AFX_DISPMAP* CMyView::GetDispatchMap() const {
//     static const AFX_DISPMAP map{CBaseView::GetDispatchMap(),
//                                  {DispMethod(L"Save", &CMyView::Save)}};
//     return &map;
//   }
//
// Method parameters may be CString, const wchar_t*, int (BOOL), long, bool,
// double or VARIANT; results void, int, long, bool, double or CString.
#pragma once
#include "Ole.h"
#include "WebViewApi.h"

#include <functional>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

class CCmdTarget;

struct AFX_DISPMAP_ENTRY {
  std::wstring name;
  // Arguments in the order the caller wrote them.
  std::function<HRESULT(CCmdTarget* target, const std::vector<_variant_t>& args, _variant_t* result)> call;
};

struct AFX_DISPMAP {
  const AFX_DISPMAP* base;
  std::vector<AFX_DISPMAP_ENTRY> entries;
};

class KTN_WEBVIEW_API CCmdTarget {
 public:
  CCmdTarget();
  virtual ~CCmdTarget();
  CCmdTarget(const CCmdTarget&) = delete;
  CCmdTarget& operator=(const CCmdTarget&) = delete;

  // Reference counting and interface queries on behalf of every interface part.
  ULONG ExternalAddRef();
  ULONG ExternalRelease();
  HRESULT ExternalQueryInterface(REFIID iid, void** out);
  LONG RefCount() const { return m_dwRef; }

  void EnableAutomation();
  BOOL IsAutomationEnabled() const { return m_automation; }
  // The object's dispatch interface (null without automation).
  LPDISPATCH GetIDispatch(BOOL addRef);
  virtual const AFX_DISPMAP* GetDispatchMap() const;

 protected:
  // The interface the object gives for iid, without a reference; null when none.
  virtual void* GetInterface(REFIID iid);
  // The last reference went; the object's owner deletes it, so nothing happens.
  virtual void OnFinalRelease() {}

  LONG m_dwRef = 1;

 private:
  struct XDispatch : IDispatch {
    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
    HRESULT Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* excepInfo, UINT* argErr) override;
    CCmdTarget* outer = nullptr;
  };
  const AFX_DISPMAP_ENTRY* EntryOf(DISPID id) const;

  XDispatch m_xDispatch;
  bool m_automation = false;
};

namespace ktn::webview {

// A parameter of a dispatch method from the caller's argument.
template <class P>
bool FromVariant(const _variant_t& v, P* out) {
  using T = std::remove_cvref_t<P>;
  VARIANT converted;
  VariantInit(&converted);
  if constexpr (std::is_same_v<T, CString> || std::is_same_v<T, const wchar_t*>) {
    if (FAILED(VariantChangeType(&converted, &v, 0, VT_BSTR))) return false;
    *out = CString(converted.bstrVal ? converted.bstrVal : L"");
  } else if constexpr (std::is_same_v<T, bool>) {
    if (FAILED(VariantChangeType(&converted, &v, 0, VT_BOOL))) return false;
    *out = converted.boolVal != VARIANT_FALSE;
  } else if constexpr (std::is_integral_v<T>) {
    if (FAILED(VariantChangeType(&converted, &v, 0, VT_I4))) return false;
    *out = static_cast<T>(converted.lVal);
  } else if constexpr (std::is_floating_point_v<T>) {
    if (FAILED(VariantChangeType(&converted, &v, 0, VT_R8))) return false;
    *out = static_cast<T>(converted.dblVal);
  } else {
    static_assert(std::is_same_v<T, VARIANT> || std::is_same_v<T, _variant_t>, "unsupported parameter type");
    *out = v;
  }
  VariantClear(&converted);
  return true;
}

template <class P>
using Stored = std::conditional_t<
    std::is_same_v<std::remove_cvref_t<P>, const wchar_t*> || std::is_same_v<std::remove_cvref_t<P>, CString>, CString,
    std::conditional_t<std::is_same_v<std::remove_cvref_t<P>, VARIANT>, _variant_t, std::remove_cvref_t<P>>>;

template <class P>
decltype(auto) Pass(Stored<P>& stored) {
  if constexpr (std::is_same_v<std::remove_cvref_t<P>, const wchar_t*>)
    return static_cast<const wchar_t*>(stored);
  else
    return (stored);
}

template <class R>
void ToVariant(R value, _variant_t* result) {
  using T = std::remove_cvref_t<R>;
  if constexpr (std::is_same_v<T, bool>)
    *result = _variant_t(value);
  else if constexpr (std::is_integral_v<T>)
    *result = _variant_t(static_cast<long>(value));
  else if constexpr (std::is_floating_point_v<T>)
    *result = _variant_t(static_cast<double>(value));
  else
    *result = _variant_t(CString(value));
}

}  // namespace ktn::webview

// An entry of a dispatch map calling a member function of T.
template <class T, class R, class... A>
AFX_DISPMAP_ENTRY DispMethod(const wchar_t* name, R (T::*method)(A...)) {
  return AFX_DISPMAP_ENTRY{
      name, [method](CCmdTarget* target, const std::vector<_variant_t>& args, _variant_t* result) -> HRESULT {
        if (args.size() != sizeof...(A)) return DISP_E_BADPARAMCOUNT;
        std::tuple<ktn::webview::Stored<A>...> stored;
        bool ok = true;
        size_t i = 0;
        std::apply([&](auto&... s) { ((ok = ok && ktn::webview::FromVariant(args[i++], &s)), ...); }, stored);
        if (!ok) return DISP_E_TYPEMISMATCH;
        T* self = dynamic_cast<T*>(target);
        if (!self) return E_FAIL;
        auto invoke = [&](auto&... s) -> R { return (self->*method)(ktn::webview::Pass<A>(s)...); };
        if constexpr (std::is_void_v<R>) {
          std::apply(invoke, stored);
          if (result) result->Clear();
        } else {
          R value = std::apply(invoke, stored);
          if (result) ktn::webview::ToVariant<R>(value, result);
        }
        return S_OK;
      }};
}
