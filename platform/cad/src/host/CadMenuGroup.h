#pragma once
// A menu group loaded in the host, with its tool bars (the group is also their collection).
#include "cad/IAcadMenuGroup.h"
#include "cad/IAcadToolbars.h"

#include <memory>
#include <string>
#include <vector>

#include "host/CadToolbar.h"

class CadMenuGroup : public IAcadMenuGroup, public IAcadToolbars {
 public:
  explicit CadMenuGroup(std::wstring name);
  ~CadMenuGroup() override;
  ULONG AddRef() override { return ++m_refs; }
  ULONG Release() override { return m_refs > 1 ? --m_refs : 1; }
  HRESULT get_Name(wchar_t** name) override;
  HRESULT get_Toolbars(IAcadToolbars** toolbars) override;
  HRESULT Unload() override;
  HRESULT get_Count(long* count) override;
  HRESULT Item(long index, IAcadToolbar** toolbar) override;
  HRESULT Add(const wchar_t* name, IAcadToolbar** toolbar) override;

  const std::wstring& name() const { return m_name; }
  bool unloaded() const { return m_unloaded; }
  // A tool bar deleted through automation leaves the collection (the object stays until the group
  // goes, so a pointer still held answers E_FAIL).
  void toolbarDeleted(CadToolbar* bar);

 private:
  std::wstring m_name;
  std::vector<CadToolbar*> m_live;
  std::vector<std::unique_ptr<CadToolbar>> m_all;
  bool m_unloaded = false;
  ULONG m_refs = 1;
};
