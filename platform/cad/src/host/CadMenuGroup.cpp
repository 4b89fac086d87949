/*
 * A menu group that is also the collection of its tool bars. m_all owns every bar ever added.
 * m_live lists the reachable ones in add order and loses a bar when it is deleted or when the
 * group unloads. After Unload the collection calls answer E_FAIL, while the name stays readable.
 */
#include "host/CadMenuGroup.h"

#include <algorithm>

#include <win/String.h>

CadMenuGroup::CadMenuGroup(std::wstring name) : m_name(std::move(name)) {}

CadMenuGroup::~CadMenuGroup() {
  for (auto& bar : m_all) bar->close();
}

HRESULT CadMenuGroup::get_Name(wchar_t** name) {
  if (!name) return E_POINTER;
  *name = CadToolbarItem::copy(m_name);
  return S_OK;
}

HRESULT CadMenuGroup::get_Toolbars(IAcadToolbars** toolbars) {
  if (!toolbars) return E_POINTER;
  if (m_unloaded) return E_FAIL;
  *toolbars = this;
  AddRef();
  return S_OK;
}

HRESULT CadMenuGroup::Unload() {
  if (m_unloaded) return E_FAIL;
  m_unloaded = true;
  for (CadToolbar* bar : m_live) bar->close();
  m_live.clear();
  return S_OK;
}

HRESULT CadMenuGroup::get_Count(long* count) {
  if (!count) return E_POINTER;
  if (m_unloaded) return E_FAIL;
  *count = static_cast<long>(m_live.size());
  return S_OK;
}

HRESULT CadMenuGroup::Item(long index, IAcadToolbar** toolbar) {
  if (!toolbar) return E_POINTER;
  if (m_unloaded) return E_FAIL;
  if (index < 0 || index >= static_cast<long>(m_live.size())) return E_INVALIDARG;
  *toolbar = m_live[index];
  (*toolbar)->AddRef();
  return S_OK;
}

HRESULT CadMenuGroup::Add(const wchar_t* name, IAcadToolbar** toolbar) {
  if (!toolbar) return E_POINTER;
  if (m_unloaded) return E_FAIL;
  if (!name || !*name) return E_INVALIDARG;
  // Names compare without case, so "Draw" is refused beside "DRAW".
  for (CadToolbar* bar : m_live)
    if (CString(bar->name().c_str()).CompareNoCase(name) == 0) return E_INVALIDARG;
  auto bar = std::make_unique<CadToolbar>(this, name);
  // A bar whose window could not be made is dropped here and never listed.
  if (!bar->window()) return E_FAIL;
  m_live.push_back(bar.get());
  *toolbar = bar.get();
  (*toolbar)->AddRef();
  m_all.push_back(std::move(bar));
  return S_OK;
}

void CadMenuGroup::toolbarDeleted(CadToolbar* bar) { std::erase(m_live, bar); }
