/*
 * The process-wide collection of menu groups, in load order. Unloaded groups stay owned but
 * hidden. Count and index run over a live list rebuilt on each call, so indexes shift once a group
 * unloads. reset drops every group, closing their tool bars.
 */
#include "host/CadMenuGroups.h"

#include <win/String.h>

#include "cad/CadHostWindows.h"

CadMenuGroups& CadMenuGroups::instance() {
  static auto* groups = new CadMenuGroups;
  return *groups;
}

std::vector<CadMenuGroup*> CadMenuGroups::live() const {
  std::vector<CadMenuGroup*> out;
  for (const auto& g : m_groups)
    if (!g->unloaded()) out.push_back(g.get());
  return out;
}

HRESULT CadMenuGroups::get_Count(long* count) {
  if (!count) return E_POINTER;
  *count = static_cast<long>(live().size());
  return S_OK;
}

HRESULT CadMenuGroups::Item(long index, IAcadMenuGroup** group) {
  if (!group) return E_POINTER;
  auto groups = live();
  if (index < 0 || index >= static_cast<long>(groups.size())) return E_INVALIDARG;
  *group = groups[index];
  (*group)->AddRef();
  return S_OK;
}

// The group name is the file name without its folder and last extension, so "C:\menus\Draw.mnu"
// gives "Draw", while ".mnu" keeps its dot. A name already live returns that group instead of a
// new one.
HRESULT CadMenuGroups::Load(const wchar_t* menuFileName, IAcadMenuGroup** group) {
  if (!menuFileName || !*menuFileName) return E_INVALIDARG;
  // Fails when no frame can be had.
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

void CadMenuGroups::reset() { m_groups.clear(); }
