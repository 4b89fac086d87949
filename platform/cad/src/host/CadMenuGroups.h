#pragma once
// The menu groups of the host's automation object, in load order. Lives
// while the host has its windows; the groups and their tool bars go with the windows.
#include "cad/IAcadMenuGroups.h"

#include <memory>
#include <vector>

#include "host/CadMenuGroup.h"

class CadMenuGroups : public IAcadMenuGroups {
 public:
  static CadMenuGroups& instance();
  ULONG AddRef() override { return ++m_refs; }
  ULONG Release() override { return m_refs > 1 ? --m_refs : 1; }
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
