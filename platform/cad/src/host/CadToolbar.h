#pragma once
// A tool bar of a host menu group: its items and its window in the main frame.
#include "cad/IAcadToolbar.h"

#include <memory>
#include <string>
#include <vector>

#include "host/CadToolbarItem.h"
#include "cad/CadToolbarView.h"

class CadMenuGroup;

class CadToolbar : public IAcadToolbar {
 public:
  CadToolbar(CadMenuGroup* group, std::wstring name);
  ~CadToolbar() override;
  ULONG AddRef() override { return ++m_refs; }
  ULONG Release() override { return m_refs > 1 ? --m_refs : 1; }
  HRESULT get_Name(wchar_t** name) override;
  HRESULT get_Visible(short* visible) override;
  HRESULT put_Visible(short visible) override;
  HRESULT get_Count(long* count) override;
  HRESULT Item(long index, IAcadToolbarItem** item) override;
  HRESULT AddToolbarButton(long index, const wchar_t* name, const wchar_t* helpString, const wchar_t* macro,
                           short flyoutButton, IAcadToolbarItem** item) override;
  HRESULT AddSeparator(long index, IAcadToolbarItem** item) override;
  HRESULT Dock(long dockStatus) override;
  HRESULT Delete() override;

  const std::wstring& name() const { return m_name; }
  // The window shows the items as they are now.
  void refresh();
  // Takes the window out of the frame (the group is unloaded or the bar deleted).
  void close();
  CadToolbarView* window() { return m_window.get(); }

 private:
  HRESULT insert(long index, std::unique_ptr<CadToolbarItem> item, IAcadToolbarItem** out);

  CadMenuGroup* m_group;
  std::wstring m_name;
  std::vector<std::unique_ptr<CadToolbarItem>> m_items;
  std::unique_ptr<CadToolbarView> m_window;
  bool m_deleted = false;
  ULONG m_refs = 1;
};
