#pragma once

#include "DeskhubApi.h"

#include <ui/Dialog.h>
#include <ui/ListCtrl.h>

class CUIExtensionMgr;

// The page list of the configuration dialog: one row per page of the panel
// library, checked when it is displayed; the buttons check every row, none,
// or the others. Drawn plainly until the skinned page replaces it.
class DESKHUB_API CDlgCfgUIInfo : public CDialog {
 public:
  explicit CDlgCfgUIInfo(CUIExtensionMgr* manager);

  // Builds the page-list text from the checked rows; always TRUE.
  virtual BOOL SaveSettings();
  const CString& GetPageList() const { return m_strPageList; }
  CListCtrl& List() { return m_list; }

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override {}
  void OnCancel() override {}

 private:
  CUIExtensionMgr* m_pManager;
  CListCtrl m_list;
  CString m_strPageList;
};
