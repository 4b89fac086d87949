/*
 * Implements the page's script object. GetIDsOfNames checks a name against the browser's current
 * global functions and gives it an id. Invoke maps that id back to the name and asks the browser
 * to call the function. An id is the name's position in m_names plus one, and names are only ever
 * appended. A name therefore keeps its id for the object's life. Both calls answer
 * RPC_E_DISCONNECTED once the link's browser is null.
 */
#include "PageScript.h"

#include <algorithm>

namespace ktn::webview {

HRESULT PageScript::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  // Only IUnknown and IDispatch are served, both by this same object.
  if (!(iid == IID_IUnknown || iid == IID_IDispatch)) return E_NOINTERFACE;
  *out = static_cast<IDispatch*>(this);
  AddRef();
  return S_OK;
}

HRESULT PageScript::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
  if (!names || !ids || count == 0) return E_INVALIDARG;
  // Every id is set to unknown first, so each failure below leaves DISPID_UNKNOWN.
  for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
  if (!m_link->browser) return RPC_E_DISCONNECTED;
  std::vector<std::wstring> functions;
  // The function list is fetched anew on each lookup, so it follows the current document.
  HRESULT hr = HResultOf(m_link->browser->FunctionNames(&functions));
  if (FAILED(hr)) return hr;
  // Only the first name is looked up; a null name is treated as empty.
  std::wstring name = names[0] ? names[0] : L"";
  // Script names keep their case.
  if (std::find(functions.begin(), functions.end(), name) == functions.end()) return DISP_E_UNKNOWNNAME;
  auto known = std::find(m_names.begin(), m_names.end(), name);
  if (known == m_names.end()) known = m_names.insert(m_names.end(), name);
  // Example: the first new name gets 1 and the next new name 2; asking for the first again gives 1
  // again.
  ids[0] = static_cast<DISPID>(known - m_names.begin()) + 1;
  // Named arguments are not supported: with more than one name the method's id is still filled,
  // but the call fails.
  return count == 1 ? S_OK : DISP_E_UNKNOWNNAME;
}

HRESULT PageScript::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                           EXCEPINFO* excepInfo, UINT*) {
  // Rejects 0, negative ids and ids past the last name handed out.
  if (id < 1 || static_cast<size_t>(id) > m_names.size()) return DISP_E_MEMBERNOTFOUND;
  if (!(flags & DISPATCH_METHOD)) return DISP_E_MEMBERNOTFOUND;
  if (!m_link->browser) return RPC_E_DISCONNECTED;
  std::vector<ktn::web::PageValue> args;
  if (params)
    for (UINT i = params->cArgs; i > 0; --i) args.push_back(FromVariant(params->rgvarg[i - 1]));
  ktn::web::PageValue value;
  HRESULT hr = HResultOf(m_link->browser->CallFunction(m_names[static_cast<size_t>(id) - 1], args, &value));
  // A function gone from the page since its id was given is reported as a missing member.
  if (hr == DISP_E_UNKNOWNNAME) hr = DISP_E_MEMBERNOTFOUND;
  if (hr == DISP_E_EXCEPTION && excepInfo) {
    *excepInfo = EXCEPINFO{};
    excepInfo->scode = DISP_E_EXCEPTION;
  }
  // The result is written only on success, and any earlier content is freed by ToVariant.
  if (SUCCEEDED(hr) && result) ToVariant(value, result);
  return hr;
}

}  // namespace ktn::webview
