/*
 * COM automation objects for the application, its preferences, and the preferences' files. All of
 * them share CadAutomationObject, which answers QueryInterface for IUnknown, IDispatch and the
 * object's own interface, and refuses automation by name or dispatch id. The application is a
 * single object that is never deleted. It holds the preferences, which hold the files. Each getter
 * AddRefs a member and hands out a pointer to it.
 */
#include "cad/CadAcadApplication.h"

#include <win/Diagnostics.h>

#include "cad/CadHost.h"
#include "cad/CadHostWindows.h"
#include "cad/CadHostRegistry.h"
#include "host/CadMenuGroups.h"

template <class Interface>
HRESULT CadAutomationObject<Interface>::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) {
  ktn::diag::Fixme("cad", L"automation by name is not offered; use the typed interfaces");
  return E_NOTIMPL;
}

template <class Interface>
HRESULT CadAutomationObject<Interface>::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) {
  ktn::diag::Fixme("cad", L"automation by dispatch id is not offered; use the typed interfaces");
  return E_NOTIMPL;
}

template <class Interface>
HRESULT CadAutomationObject<Interface>::query(REFIID iid, const IID* own, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (iid == IID_IUnknown || iid == IID_IDispatch || (own && iid == *own)) {
    *out = static_cast<Interface*>(this);
    AddRef();
    return S_OK;
  }
  return E_NOINTERFACE;
}

// The template's members are defined in this file, so each interface used must be instantiated
// here.
template class CadAutomationObject<IAcadApplication>;
template class CadAutomationObject<IAcadPreferences>;
template class CadAutomationObject<IAcadPreferencesFiles>;

CadAcadApplication& CadAcadApplication::instance() {
  static CadAcadApplication* app = new CadAcadApplication();
  return *app;
}

HRESULT CadAcadApplication::get_Preferences(IAcadPreferences** preferences) {
  if (!preferences) return E_POINTER;
  m_preferences.AddRef();
  *preferences = &m_preferences;
  return S_OK;
}

HRESULT CadAcadApplication::get_MenuGroups(IAcadMenuGroups** groups) {
  if (!groups) return E_POINTER;
  IAcadMenuGroups* all = &CadMenuGroups::instance();
  all->AddRef();
  *groups = all;
  return S_OK;
}

HRESULT CadAcadPreferences::get_Files(IAcadPreferencesFiles** files) {
  if (!files) return E_POINTER;
  m_files.AddRef();
  *files = &m_files;
  return S_OK;
}

// The copy is counted by length, so embedded null characters are kept. A failed allocation gives
// E_OUTOFMEMORY.
HRESULT CadAcadPreferencesFiles::get_SupportPath(BSTR* path) {
  if (!path) return E_POINTER;
  const std::wstring& text = CadHost::instance().supportPath().preference();
  *path = SysAllocStringLen(text.c_str(), (UINT)text.size());
  return *path ? S_OK : E_OUTOFMEMORY;
}

HRESULT CadAcadPreferencesFiles::put_SupportPath(BSTR path) {
  // A null BSTR is taken as an empty path.
  const std::wstring text = path ? std::wstring(path, SysStringLen(path)) : std::wstring();
  // The profile is written first: a path the store refuses is not taken into force either.
  if (!CadHostRegistry::SetSupportPathText(text)) return E_ACCESSDENIED;
  CadHost::instance().supportPath().setPreference(text);
  return S_OK;
}

// With addRef false the caller holds no reference and must not release one.
IDispatch* acedGetIDispatch(bool addRef) {
  CadAcadApplication& app = CadAcadApplication::instance();
  if (addRef) app.AddRef();
  return &app;
}

IAcadApplication* acedGetAcadApplication(bool addRef) {
  // Unlike acedGetIDispatch, this returns null while the host has no frame window.
  if (!CadHostWindows::frame()) return nullptr;
  CadAcadApplication& app = CadAcadApplication::instance();
  if (addRef) app.AddRef();
  return &app;
}
