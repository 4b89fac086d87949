/*
 * Builds a floating host toolbar from a side-toolbar description through the host's COM automation
 * objects. LoadToolbarData loads the description for a top-bar button index into m_data.
 * BuildToolbar then looks for the named bar inside the menu group called kMenuGroupName. If the
 * bar's items read back equal to those described, the bar is only shown; otherwise it is deleted
 * and made again by AddSideToolbar and FillToolbar. Held keeps interface pointers so every early
 * return releases them.
 */
#include "SideToolbarManager.h"

#include "CatalogResult.h"
#include "DebugUtils.h"
#include "TopToolbarData.h"
#include "cad/IAcadApplication.h"
#include "cad/IAcadMenuGroup.h"
#include "cad/IAcadMenuGroups.h"
#include "cad/IAcadToolbar.h"
#include "cad/IAcadToolbarItem.h"
#include "cad/IAcadToolbars.h"

namespace {

// Releases an interface at the end of a scope.
template <class T>
struct Held {
  // The one reference this holder owns; the destructor releases it unless detach() has already
  // handed it to a caller.
  T* p = nullptr;
  ~Held() {
    if (p) p->Release();
  }
  T** out() { return &p; }
  T* operator->() const { return p; }
  T* detach() {
    T* q = p;
    p = nullptr;
    return q;
  }
};

// Copies the text, with null read as empty, then frees the buffer with delete[], so the returned
// copy is all that remains of it.
CString TakeString(wchar_t* text) {
  CString s(text ? text : L"");
  delete[] text;
  return s;
}

}  // namespace

void CSideToolbarManager::ReportComError(const CString& strWhat, long hr) {
  DebugUtils::DebugPrintf(L"[KTNAppload] Com Error:%s (0x%08lX)", strWhat.GetString(), static_cast<unsigned long>(hr));
}

bool CSideToolbarManager::LoadToolbarData(int nIndex, LPTSTR lpszError) {
  CString strName;
  if (!CTopToolbarData::GetSingleton().GetButtonName(nIndex, strName)) {
    CString text;
    text.Format(L"获取索引 %d 对应的工具条名称出错！", nIndex);
    CCatalogResult::CopyErrorText(lpszError, text);
    return false;
  }
  return m_data.Load(strName, lpszError);
}

std::vector<CSideToolbarManager::Item> CSideToolbarManager::GetItems() const {
  std::vector<Item> items;
  std::vector<CSideToolbarNode> nodes;
  m_data.GetNodes(nodes);
  for (const CSideToolbarNode& node : nodes) {
    Item item;
    // Separator entries carry only the flag; their name, help, macro and icon stay empty.
    if (node.m_strText.CompareNoCase(L"分割线") == 0) {
      item.separator = true;
    } else {
      item.name = node.m_strText;
      item.help = node.m_strToolTips;
      CString command = node.m_strCommand;
      // Trailing whitespace is cut and exactly one space is added, so every macro ends the same
      // way however the description wrote it.
      command.TrimRight();
      item.macro = command + L" ";
      item.icon = node.GetIconFile();
    }
    items.push_back(item);
  }
  return items;
}

bool CSideToolbarManager::GetAcadApplication(IAcadApplication** ppApp) {
  *ppApp = acedGetAcadApplication(true);
  return *ppApp != nullptr;
}

bool CSideToolbarManager::FindKtnMenuGroup(IAcadMenuGroup** ppGroup) {
  Held<IAcadApplication> app;
  if (!GetAcadApplication(app.out())) return false;
  Held<IAcadMenuGroups> groups;
  long count = 0;
  if (FAILED(app->get_MenuGroups(groups.out())) || FAILED(groups->get_Count(&count))) return false;
  for (long i = 0; i < count; ++i) {
    Held<IAcadMenuGroup> group;
    HRESULT hr = groups->Item(i, group.out());
    if (FAILED(hr)) {
      ReportComError(L"MenuGroups.Item", hr);
      return false;
    }
    wchar_t* name = nullptr;
    if (FAILED(group->get_Name(&name))) return false;
    if (TakeString(name).CompareNoCase(kMenuGroupName) == 0) {
      *ppGroup = group.detach();
      return true;
    }
  }
  return false;
}

bool CSideToolbarManager::FindSideToolbar(const CString& strName, IAcadToolbar** ppToolbar) {
  Held<IAcadMenuGroup> group;
  if (!FindKtnMenuGroup(group.out())) return false;
  Held<IAcadToolbars> bars;
  long count = 0;
  HRESULT hr = group->get_Toolbars(bars.out());
  if (SUCCEEDED(hr)) hr = bars->get_Count(&count);
  if (FAILED(hr)) {
    ReportComError(L"Toolbars", hr);
    return false;
  }
  for (long i = 0; i < count; ++i) {
    Held<IAcadToolbar> bar;
    wchar_t* name = nullptr;
    hr = bars->Item(i, bar.out());
    if (SUCCEEDED(hr)) hr = bar->get_Name(&name);
    if (FAILED(hr)) {
      ReportComError(L"Toolbars.Item", hr);
      return false;
    }
    if (TakeString(name).CompareNoCase(strName) == 0) {
      *ppToolbar = bar.detach();
      return true;
    }
  }
  return false;
}

bool CSideToolbarManager::AddSideToolbar(const CString& strName, IAcadToolbar** ppToolbar) {
  Held<IAcadMenuGroup> group;
  if (!FindKtnMenuGroup(group.out())) return false;
  Held<IAcadToolbars> bars;
  HRESULT hr = group->get_Toolbars(bars.out());
  if (SUCCEEDED(hr)) hr = bars->Add(strName, ppToolbar);
  if (FAILED(hr)) {
    ReportComError(L"Toolbars.Add", hr);
    return false;
  }
  // A success code that returns no toolbar still counts as a failure.
  return *ppToolbar != nullptr;
}

bool CSideToolbarManager::ReadItems(IAcadToolbar* pToolbar, std::vector<Item>& items) {
  long count = 0;
  if (FAILED(pToolbar->get_Count(&count))) return false;
  for (long i = 0; i < count; ++i) {
    Held<IAcadToolbarItem> item;
    long type = 0;
    wchar_t *name = nullptr, *macro = nullptr;
    if (FAILED(pToolbar->Item(i, item.out())) || FAILED(item->get_Type(&type)) || FAILED(item->get_Name(&name)) ||
        FAILED(item->get_Macro(&macro))) {
      // Frees the names obtained before the failing call; delete[] on a null pointer does nothing.
      delete[] name;
      delete[] macro;
      return false;
    }
    Item read;
    // Help text and icons are not read back, so they stay empty in these items.
    read.separator = type == acToolbarSeparator;
    read.name = TakeString(name);
    read.macro = TakeString(macro);
    items.push_back(read);
  }
  return true;
}

bool CSideToolbarManager::FillToolbar(IAcadToolbar* pToolbar) const {
  // Buttons first, then the separators at the places they hold in the description.
  const std::vector<Item> items = GetItems();
  std::vector<long> separators;
  long buttons = 0;
  for (const Item& item : items) {
    if (item.separator) {
      // A separator's place in the full list is the number of separators plus buttons before it.
      // For A, separator, B, separator, C the buttons go to 0, 1 and 2, and the separators are
      // recorded at 0+1=1 and 1+2=3. Added in that rising order, each separator lands between the
      // right buttons.
      separators.push_back(static_cast<long>(separators.size()) + buttons);
      continue;
    }
    Held<IAcadToolbarItem> button;
    // Each button goes at the current end of the bar, since buttons counts those already added.
    HRESULT hr = pToolbar->AddToolbarButton(buttons, item.name, item.help, item.macro, 0, button.out());
    if (SUCCEEDED(hr) && !button.p) hr = E_FAIL;
    // The same file serves as both the small and the large bitmap.
    if (SUCCEEDED(hr) && !item.icon.IsEmpty()) hr = button->SetBitmaps(item.icon, item.icon);
    if (FAILED(hr)) {
      ReportComError(L"AddToolbarButton " + item.name, hr);
      return false;
    }
    ++buttons;
  }
  for (long at : separators) {
    Held<IAcadToolbarItem> separator;
    HRESULT hr = pToolbar->AddSeparator(at, separator.out());
    if (FAILED(hr)) {
      ReportComError(L"AddSeparator", hr);
      return false;
    }
  }
  // The finished bar is set floating rather than docked.
  HRESULT hr = pToolbar->Dock(acToolbarFloating);
  if (FAILED(hr)) {
    ReportComError(L"Dock", hr);
    return false;
  }
  return true;
}

bool CSideToolbarManager::BuildToolbar(LPTSTR lpszError) {
  const CString strName = m_data.GetToolbarName();
  CString failed;
  failed.Format(L"创建工具条 %s 失败！", strName.GetString());
  {
    // This scope releases the old bar before a new one with the same name is added.
    Held<IAcadToolbar> existing;
    if (FindSideToolbar(strName, existing.out())) {
      std::vector<Item> have;
      // put_Visible takes -1, the COM value for true.
      if (ReadItems(existing.p, have) && have == GetItems()) return SUCCEEDED(existing->put_Visible(-1));
      // The menu file changed since the bar was made: the bar is made again from it.
      if (FAILED(existing->Delete())) {
        CCatalogResult::CopyErrorText(lpszError, failed);
        return false;
      }
    }
  }
  Held<IAcadToolbar> bar;
  if (!AddSideToolbar(strName, bar.out())) {
    CCatalogResult::CopyErrorText(lpszError, failed);
    return false;
  }
  if (!FillToolbar(bar.p)) {
    // No half-made bar stays in the host.
    bar->Delete();
    CCatalogResult::CopyErrorText(lpszError, failed);
    return false;
  }
  bar->put_Visible(-1);
  return true;
}
