// The pop-up menus of the top-bar buttons, built from the buttons' menu trees in the top-bar
// catalogue. Every build hands out command ids again from 1001 (so ids are reused and stay far
// below the framework's own command range) and keeps, for each id, the item it was given to:
// a pick runs that item's own command, also when other items share its text.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include <win/Platform.h>

#include "MoxOwnerMenu.h"
#include "TopButtonRecord.h"
#include "TopMenuNode.h"

class AFX_EXT_CLASS CTopMenuExManager {
 public:
  // The first id of a build, and the last id a build hands out (the framework's commands start
  // at 0xE000).
  static constexpr UINT kFirstCommandId = 1001;
  static constexpr UINT kLastCommandId = 0xDFFF;

  CTopMenuExManager() = default;
  virtual ~CTopMenuExManager();
  CTopMenuExManager(const CTopMenuExManager&) = delete;
  CTopMenuExManager& operator=(const CTopMenuExManager&) = delete;

  // Rebuilds the menu of every active button that has items, owned by pOwner.
  void BuildMenus(CWnd* pOwner);
  // The menu of that button (names compared with case); null for none.
  CMoxOwnerMenu* GetButtonMenu(const CString& strButtonName) const;
  // The command and the prompt of the item an id was given to; empty for an id of no item.
  CString GetCommand(UINT nId) const;
  CString GetPrompt(UINT nId) const;
  const CTopButtonRecord* GetRecord(UINT nId) const;
  // Deletes every icon, record and menu.
  void ClearMenus();
  void AppendMenuItems(const CString& strButtonName, const CString& strParentText,
                       const std::vector<CTopMenuNode>& items, CMoxOwnerMenu* pMenu);

  // The owner's WM_MEASUREITEM and WM_DRAWITEM of a menu item, handed to its menu; false when
  // the item is none of these menus'.
  bool MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
  bool DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);

  // The ids of the last build, in order.
  std::vector<UINT> GetCommandIds() const;

 private:
  bool NextId(UINT& nId);
  CMoxOwnerMenu* FindMenu(HMENU hMenu) const;

  CWnd* m_pOwner = nullptr;
  UINT m_nNextId = kFirstCommandId;
  std::map<UINT, CTopButtonRecord> m_records;
  std::map<CString, std::unique_ptr<CMoxOwnerMenu>> m_buttonMenus;
  std::vector<std::unique_ptr<CMoxOwnerMenu>> m_subMenus;
};
