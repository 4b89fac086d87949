#pragma once
// The host's automation object in process: its menu groups (it is also their collection). Lives
// while the host has its windows; the groups and their tool bars go with the windows.
#include "cad/IAcadApplication.h"
#include "cad/IAcadMenuGroups.h"

#include <memory>
#include <vector>

#include "host/CadMenuGroup.h"

class CadAcadApplication : public IAcadApplication, public IAcadMenuGroups {
 public:
  static CadAcadApplication& instance();
  ULONG AddRef() override { return ++m_refs; }
  ULONG Release() override { return m_refs > 1 ? --m_refs : 1; }
  HRESULT get_MenuGroups(IAcadMenuGroups** groups) override;
  HRESULT get_Count(long* count) override;
  HRESULT Item(long index, IAcadMenuGroup** group) override;
  HRESULT Load(const wchar_t* menuFileName, IAcadMenuGroup** group) override;

  // Unloads every group (the windows are going).
  void reset();

 private:
  std::vector<CadMenuGroup*> live() const;
  std::vector<std::unique_ptr<CadMenuGroup>> m_groups;
  ULONG m_refs = 1;
};
