#pragma once

#include "DeskhubApi.h"
#include "config/DlgCfgUIInfo.h"

#include <ui/Dialog.h>

// The configuration dialog with its one page, the page list. OK stores the
// chosen list in the profile; the caller then rebuilds its pages from
// GetPageList(). Drawn plainly until the skinned dialog base takes over.
class DESKHUB_API CDlgConfig : public CDialog {
 public:
  CDlgConfig(CUIExtensionMgr* manager, CWnd* parent = nullptr);

  const CString& GetPageList() const { return m_strPageList; }
  CDlgCfgUIInfo& Page() { return m_page; }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  CDlgCfgUIInfo m_page;
  CString m_strPageList;
};
