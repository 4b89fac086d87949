#pragma once

#include "DeskhubApi.h"
#include "config/DlgCfgUIInfo.h"
#include "dialogs/DlgSkinBase.h"

// The configuration dialog "系统设置": the skinned dialog with its one tab
// "页面管理" holding the page list. OK stores the chosen list in the profile;
// the caller then rebuilds its pages from GetPageList(). Cancel, Esc and the
// close button change nothing.
class DESKHUB_API CDlgConfig : public CDlgSkinBase {
 public:
  static constexpr const wchar_t* kTitle = L"系统设置";
  static constexpr const wchar_t* kPageTab = L"页面管理";
  enum { kWidth = 520, kHeight = 380 };

  CDlgConfig(CUIExtensionMgr* manager, CWnd* parent = nullptr);

  const CString& GetPageList() const { return m_strPageList; }
  CDlgCfgUIInfo& Page() { return *m_pPage; }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  CDlgCfgUIInfo* m_pPage;  // owned by the tab
  CString m_strPageList;
};
