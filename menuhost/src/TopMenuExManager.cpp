/*
 * Builds one owner-drawn popup for each top-bar button that has menu entries, reading them from
 * CTopToolbarData, and owns every menu through unique_ptr. Each entry takes the next id from
 * kFirstCommandId to kLastCommandId. Every entry except a separator also gets a record in
 * m_records with its command, prompt and icon, which the owner window looks up by id. MeasureItem
 * and DrawItem find the menu an item belongs to and let that menu do the work. ClearMenus runs on
 * each rebuild and on destruction; it deletes each loaded icon once and drops all menus and
 * records.
 */
#include "TopMenuExManager.h"

#include <set>

#include <ui/Resources.h>

#include "TopToolbarData.h"

CTopMenuExManager::~CTopMenuExManager() { ClearMenus(); }

bool CTopMenuExManager::NextId(UINT& nId) {
  // Once past kLastCommandId no more ids are given out, and AppendMenuItems stops at the first
  // entry that needs one.
  if (m_nNextId > kLastCommandId) return false;
  nId = m_nNextId++;
  return true;
}

void CTopMenuExManager::BuildMenus(CWnd* pOwner) {
  m_pOwner = pOwner;
  ClearMenus();
  // Every build starts again at the first id: the menus of the last build are gone.
  m_nNextId = kFirstCommandId;
  if (!pOwner) return;
  CTopToolbarData& data = CTopToolbarData::GetSingleton();
  for (int i = 0; i < data.GetButtonNodeCount(); ++i) {
    // Buttons without menu entries get no popup, so GetButtonMenu returns null for them.
    if (data.GetMenuNodeCount(i) <= 0) continue;
    CString strName;
    std::vector<CTopMenuNode> items;
    if (!data.GetButtonName(i, strName) || !data.GetButtonNode(i, items)) continue;
    auto menu = std::make_unique<CMoxOwnerMenu>();
    if (!menu->CreateOwnerMenu(pOwner)) continue;
    CMoxOwnerMenu* pMenu = menu.get();
    m_buttonMenus[strName] = std::move(menu);
    AppendMenuItems(strName, strName, items, pMenu);
  }
}

void CTopMenuExManager::AppendMenuItems(const CString& strButtonName, const CString& strParentText,
                                        const std::vector<CTopMenuNode>& items, CMoxOwnerMenu* pMenu) {
  if (!pMenu) return;
  UINT nAdded = 0;
  for (const CTopMenuNode& item : items) {
    UINT nId = 0;
    if (CMoxOwnerMenu::IsSeparatorText(item.m_strText)) {
      // Separators use up an id but get no record, so GetCommand returns empty for them.
      if (!NextId(nId)) return;
      if (pMenu->AppendOwnerItem(item.m_strText, nId, nullptr)) ++nAdded;
      continue;
    }
    if (item.HasChild()) {
      auto sub = std::make_unique<CMoxOwnerMenu>();
      // The sub-menu is filled before it is inserted, so its entries take lower ids than its own
      // entry.
      if (!sub->CreateOwnerMenu(m_pOwner)) continue;
      std::vector<CTopMenuNode> children;
      item.GetChildNodes(children);
      AppendMenuItems(strButtonName, item.m_strText, children, sub.get());
      if (!NextId(nId)) return;
      // nAdded counts the entries actually added and serves as the position, so the popup lands
      // after them.
      if (pMenu->InsertOwnerPopup(nAdded, item.m_strText, nId, sub.get())) ++nAdded;
      CTopButtonRecord& record = m_records[nId];
      record.strText = item.m_strText;
      record.strParentText = strParentText;
      record.strButtonName = strButtonName;
      record.strCommand = item.m_strCommand;
      record.strPrompt = item.m_strToolTips;
      // The sub-menu is kept even if the insert failed, so it lives until ClearMenus.
      m_subMenus.push_back(std::move(sub));
      continue;
    }
    // An icon already loaded in this build for the same item is shared.
    HBITMAP hIcon = nullptr;
    // With the handle shared, ClearMenus sees one handle for both records and deletes it once.
    for (const auto& [id, other] : m_records) {
      if (other.hIcon && other.strButtonName.CompareNoCase(strButtonName) == 0 &&
          other.strText.CompareNoCase(item.m_strText) == 0 && other.strParentText.CompareNoCase(strParentText) == 0) {
        hIcon = other.hIcon;
        break;
      }
    }
    if (!hIcon && !item.m_strIcon.IsEmpty()) {
      CString strFile;
      // Image path and file name are joined as they stand, so the path must end with its
      // separator.
      strFile.Format(L"%s%s", CTopToolbarData::GetSingleton().GetImagePath().GetString(), item.m_strIcon.GetString());
      // A file that fails to load leaves the entry without an icon.
      hIcon = static_cast<HBITMAP>(
          ::LoadImageW(nullptr, strFile, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    }
    if (!NextId(nId)) {
      // An icon loaded for an entry that cannot get an id is deleted here, unless a record already
      // holds it.
      if (hIcon) {
        bool shared = false;
        for (const auto& [id, other] : m_records) shared = shared || other.hIcon == hIcon;
        if (!shared) ::DeleteObject(hIcon);
      }
      return;
    }
    if (pMenu->AppendOwnerItem(item.m_strText, nId, hIcon)) ++nAdded;
    CTopButtonRecord& record = m_records[nId];
    record.strText = item.m_strText;
    record.strParentText = strParentText;
    record.strButtonName = strButtonName;
    record.strCommand = item.m_strCommand;
    record.strPrompt = item.m_strToolTips;
    record.hIcon = hIcon;
  }
}

CMoxOwnerMenu* CTopMenuExManager::GetButtonMenu(const CString& strButtonName) const {
  auto it = m_buttonMenus.find(strButtonName);
  return it == m_buttonMenus.end() ? nullptr : it->second.get();
}

const CTopButtonRecord* CTopMenuExManager::GetRecord(UINT nId) const {
  auto it = m_records.find(nId);
  return it == m_records.end() ? nullptr : &it->second;
}

CString CTopMenuExManager::GetCommand(UINT nId) const {
  const CTopButtonRecord* record = GetRecord(nId);
  return record ? record->strCommand : CString();
}

CString CTopMenuExManager::GetPrompt(UINT nId) const {
  const CTopButtonRecord* record = GetRecord(nId);
  return record ? record->strPrompt : CString();
}

std::vector<UINT> CTopMenuExManager::GetCommandIds() const {
  std::vector<UINT> ids;
  for (const auto& [id, record] : m_records) ids.push_back(id);
  return ids;
}

void CTopMenuExManager::ClearMenus() {
  std::set<HBITMAP> icons;
  // A set is used because a shared icon appears in several records.
  for (const auto& [id, record] : m_records)
    if (record.hIcon) icons.insert(record.hIcon);
  for (HBITMAP icon : icons) ::DeleteObject(icon);
  m_records.clear();
  m_buttonMenus.clear();
  m_subMenus.clear();
}

CMoxOwnerMenu* CTopMenuExManager::FindMenu(HMENU hMenu) const {
  for (const auto& [name, menu] : m_buttonMenus)
    if (menu->GetSafeHmenu() == hMenu) return menu.get();
  for (const auto& menu : m_subMenus)
    if (menu->GetSafeHmenu() == hMenu) return menu.get();
  return nullptr;
}

bool CTopMenuExManager::MeasureItem(LPMEASUREITEMSTRUCT mis) {
  if (!mis || mis->CtlType != ODT_MENU) return false;
  for (const auto& [name, menu] : m_buttonMenus)
    if (menu->HasItem(mis->itemID)) return menu->MeasureItem(mis), true;
  for (const auto& menu : m_subMenus)
    if (menu->HasItem(mis->itemID)) return menu->MeasureItem(mis), true;
  // A sub-menu item is measured under a handle, not its id.
  if (mis->itemData && !m_buttonMenus.empty()) return m_buttonMenus.begin()->second->MeasureItem(mis), true;
  return false;
}

bool CTopMenuExManager::DrawItem(LPDRAWITEMSTRUCT dis) {
  if (!dis || dis->CtlType != ODT_MENU) return false;
  // For menus, hwndItem carries the menu handle, so the item is drawn by the menu that holds it.
  CMoxOwnerMenu* menu = FindMenu(reinterpret_cast<HMENU>(dis->hwndItem));
  if (!menu) return false;
  menu->DrawItem(dis);
  return true;
}
