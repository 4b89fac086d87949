#pragma once

#include "DeskhubApi.h"
#include "skin/DlgNoCancel.h"
#include "skin/MyButton.h"

#include <ui/Dialog.h>
#include <ui/ListCtrl.h>

class CUIExtensionMgr;

// The page list of the configuration dialog: one row per page of the panel
// library, checked when it is displayed; the skinned buttons check every row,
// none, or the others ("上移" and "下移" do nothing: the list always follows
// the specialties' order). Enter and Esc do not close it; it paints itself on
// the dialog's background.
class DESKHUB_API CDlgCfgUIInfo : public CDlgNoCancel<CDialog> {
 public:
  static constexpr const wchar_t* kButtonImage = L"Common\\Button_Normal.png";
  enum { kButtonCount = 5 };

  explicit CDlgCfgUIInfo(CUIExtensionMgr* manager);

  // Builds the page-list text from the checked rows; always TRUE.
  virtual BOOL SaveSettings();
  const CString& GetPageList() const { return m_strPageList; }
  CListCtrl& List() { return m_list; }
  // The buttons in the order 全选, 不选, 反选, 上移, 下移.
  CMyButton& Button(int index) { return m_buttons[index]; }

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnSize(UINT type, int cx, int cy) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Layout(int cx, int cy);

  CUIExtensionMgr* m_pManager;
  CListCtrl m_list;
  CMyButton m_buttons[kButtonCount];
  CString m_strPageList;
};
