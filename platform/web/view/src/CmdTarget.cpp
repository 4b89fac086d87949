/*
 * Implements the command target as a small COM object: it keeps a reference count, looks
 * interfaces up through the virtual GetInterface and, once EnableAutomation is called, offers an
 * IDispatch whose members come from the dispatch map chain. Names map to ids by their position in
 * the chain, base entries first and counting from 1, so GetIDsOfNames and Invoke agree only while
 * the chain stays the same. Invoke reverses the argument array so that each entry is called with
 * its arguments in call order.
 */
#include <webview/CmdTarget.h>

#include <cwctype>

namespace {

// Compares whole names ignoring case: "Run" matches "run" but not "Runner", because both names
// must end at the same point.
bool SameName(const std::wstring& a, const wchar_t* b) {
  size_t i = 0;
  for (; i < a.size() && b[i]; ++i)
    if (std::towlower(a[i]) != std::towlower(b[i])) return false;
  return i == a.size() && !b[i];
}

// The entries of a map chain, the base's first.
void Collect(const AFX_DISPMAP* map, std::vector<const AFX_DISPMAP_ENTRY*>* out) {
  // A null base ends the recursion.
  if (!map) return;
  Collect(map->base, out);
  for (const AFX_DISPMAP_ENTRY& e : map->entries) out->push_back(&e);
}

}  // namespace

CCmdTarget::CCmdTarget() { m_xDispatch.outer = this; }

CCmdTarget::~CCmdTarget() = default;

ULONG CCmdTarget::ExternalAddRef() { return static_cast<ULONG>(++m_dwRef); }

// A release at count 0 returns 0 and does not call OnFinalRelease a second time.
ULONG CCmdTarget::ExternalRelease() {
  if (m_dwRef == 0) return 0;
  LONG left = --m_dwRef;
  if (left == 0) OnFinalRelease();
  return static_cast<ULONG>(left);
}

// Every interface handed out counts one reference on the whole target.
HRESULT CCmdTarget::ExternalQueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = GetInterface(iid);
  if (!*out) return E_NOINTERFACE;
  ExternalAddRef();
  return S_OK;
}

void* CCmdTarget::GetInterface(REFIID iid) {
  // Without EnableAutomation no interface answers, not even IUnknown, so every query fails with
  // E_NOINTERFACE.
  if (m_automation && (iid == IID_IDispatch || iid == IID_IUnknown)) return static_cast<IDispatch*>(&m_xDispatch);
  return nullptr;
}

void CCmdTarget::EnableAutomation() { m_automation = true; }

LPDISPATCH CCmdTarget::GetIDispatch(BOOL addRef) {
  if (!m_automation) return nullptr;
  if (addRef) ExternalAddRef();
  return &m_xDispatch;
}

const AFX_DISPMAP* CCmdTarget::GetDispatchMap() const {
  // The root map is empty and has no base, which ends every chain.
  static const AFX_DISPMAP map{nullptr, {}};
  return &map;
}

const AFX_DISPMAP_ENTRY* CCmdTarget::EntryOf(DISPID id) const {
  std::vector<const AFX_DISPMAP_ENTRY*> entries;
  Collect(GetDispatchMap(), &entries);
  // Ids count from 1 along the chain: with a base of two entries and a derived map of one, id 3 is
  // the derived entry, while ids 0 and 4 give null.
  if (id < 1 || static_cast<size_t>(id) > entries.size()) return nullptr;
  return entries[static_cast<size_t>(id) - 1];
}

HRESULT CCmdTarget::XDispatch::QueryInterface(REFIID iid, void** out) {
  return outer->ExternalQueryInterface(iid, out);
}
ULONG CCmdTarget::XDispatch::AddRef() { return outer->ExternalAddRef(); }
ULONG CCmdTarget::XDispatch::Release() { return outer->ExternalRelease(); }

HRESULT CCmdTarget::XDispatch::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
  if (!names || !ids || count == 0) return E_INVALIDARG;
  for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
  std::vector<const AFX_DISPMAP_ENTRY*> entries;
  Collect(outer->GetDispatchMap(), &entries);
  for (size_t i = 0; i < entries.size(); ++i) {
    // The search runs over base entries first, so when two entries share a name the base's entry
    // gets the id.
    if (names[0] && SameName(entries[i]->name, names[0])) {
      ids[0] = static_cast<DISPID>(i + 1);
      // Named arguments are not supported: the other names stay unknown.
      return count == 1 ? S_OK : DISP_E_UNKNOWNNAME;
    }
  }
  return DISP_E_UNKNOWNNAME;
}

HRESULT CCmdTarget::XDispatch::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                      EXCEPINFO*, UINT*) {
  const AFX_DISPMAP_ENTRY* entry = outer->EntryOf(id);
  if (!entry) return DISP_E_MEMBERNOTFOUND;
  if (!(flags & DISPATCH_METHOD)) return DISP_E_MEMBERNOTFOUND;
  std::vector<_variant_t> args;
  if (params) {
    if (params->cNamedArgs) return DISP_E_PARAMNOTOPTIONAL;
    // rgvarg holds the arguments last-first, so walking it backwards restores call order: for f(a,
    // b), rgvarg is {b, a}.
    for (UINT i = params->cArgs; i > 0; --i) args.emplace_back(params->rgvarg[i - 1]);
  }
  _variant_t value;
  HRESULT hr = entry->call(outer, args, &value);
  if (SUCCEEDED(hr) && result) {
    // The old result is cleared so its contents are freed before the copy; after a failure the
    // caller's result is left untouched.
    VariantClear(result);
    VariantCopy(result, &value);
  }
  return hr;
}
