#include "host/CadAcadApplication.h"

#include <win/String.h>

#include "cad/CadHostWindows.h"

CadAcadApplication& CadAcadApplication::instance() {
  static auto* app = new CadAcadApplication;
  return *app;
}

std::vector<CadMenuGroup*> CadAcadApplication::live() const {
  std::vector<CadMenuGroup*> out;
  for (const auto& g : m_groups)
    if (!g->unloaded()) out.push_back(g.get());
  return out;
}

HRESULT CadAcadApplication::get_MenuGroups(IAcadMenuGroups** groups) {
  if (!groups) return E_POINTER;
  *groups = this;
  AddRef();
  return S_OK;
}

HRESULT CadAcadApplication::get_Count(long* count) {
  if (!count) return E_POINTER;
  *count = static_cast<long>(live().size());
  return S_OK;
}

HRESULT CadAcadApplication::Item(long index, IAcadMenuGroup** group) {
  if (!group) return E_POINTER;
  auto groups = live();
  if (index < 0 || index >= static_cast<long>(groups.size())) return E_INVALIDARG;
  *group = groups[index];
  (*group)->AddRef();
  return S_OK;
}

HRESULT CadAcadApplication::Load(const wchar_t* menuFileName, IAcadMenuGroup** group) {
  if (!menuFileName || !*menuFileName) return E_INVALIDARG;
  if (!CadHostWindows::frame()) return E_FAIL;
  std::wstring name = menuFileName;
  const size_t slash = name.find_last_of(L"\\/");
  if (slash != std::wstring::npos) name = name.substr(slash + 1);
  const size_t dot = name.find_last_of(L'.');
  if (dot != std::wstring::npos && dot > 0) name = name.substr(0, dot);
  if (name.empty()) return E_INVALIDARG;
  CadMenuGroup* found = nullptr;
  for (CadMenuGroup* g : live())
    if (CString(g->name().c_str()).CompareNoCase(name.c_str()) == 0) found = g;
  if (!found) {
    m_groups.push_back(std::make_unique<CadMenuGroup>(name));
    found = m_groups.back().get();
  }
  if (group) {
    *group = found;
    found->AddRef();
  }
  return S_OK;
}

void CadAcadApplication::reset() { m_groups.clear(); }

IAcadApplication* acedGetAcadApplication(bool addRef) {
  if (!CadHostWindows::frame()) return nullptr;
  IAcadApplication* app = &CadAcadApplication::instance();
  if (addRef) app->AddRef();
  return app;
}
