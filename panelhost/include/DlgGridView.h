// The installed applications of one specialty and tag: the packs recorded in
// the installed-pack list, with a title counting them, a button that opens the
// download folder, a select-all box and a button that deletes the checked
// packs. Each row's button opens a data pack or runs an installer again. The
// grid follows the panel's changes to the list through the notifier while its
// window exists.
#pragma once

#include <win/Platform.h>

#include "DlgNoCancel.h"
#include "KitPackListCtrl.h"
#include "MyButton.h"
#include "MyCheckBox.h"
#include "PackObserverBase.h"
#include "TagItem.h"

#define IDC_GRID_OPENFOLDER 50001
#define IDC_GRID_DELETE 50002
#define IDC_GRID_SELECTALL 50003
#define IDC_GRID_LIST 4001

class AFX_EXT_CLASS CDlgGridView : public CDlgNoCancel<CDialog>, public CPackObserverBase {
 public:
  // An empty specialty name makes the empty view behind an error row.
  explicit CDlgGridView(LPCTSTR lpszSpecName, CWnd* pParent = nullptr);
  ~CDlgGridView() override;

  void Refresh();
  void SetTitle(LPCTSTR lpszTitle);
  const CString& GetTitle() const { return m_strTitle; }
  void UpdateCheckControls();
  const CString& GetSpecName() const { return m_strSpecName; }

  CKitPackListCtrl& GetList() { return m_list; }
  CMyButton& GetFolderButton() { return m_btnFolder; }
  CMyButton& GetDeleteButton() { return m_btnDelete; }
  CMyCheckBox& GetSelectAllBox() { return m_chkAll; }

  void OnUpdateKitPackStatus(const wchar_t* lpszSpecName, const wchar_t* lpszTagName, int nKitId) override;
  void OnUpdateRefreshAll(const wchar_t* lpszSpecName, const wchar_t* lpszTagName) override;
  BOOL DestroyWindow() override;

  CTagItem m_tagItem;

 protected:
  int OnCreate(LPCREATESTRUCT cs) override;
  void OnDestroy() override;
  void OnSize(UINT type, int cx, int cy) override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  bool IsMine(const wchar_t* lpszSpecName, const wchar_t* lpszTagName) const;
  void RefreshFromNotice();
  void OnSelectAll();
  void OnOpenFolder();
  void OnDeleteChecked();
  LRESULT OnRowButton(int nRow);
  int ErrorBox(LPCTSTR lpszText);

  CDC m_dcBack;
  CBitmap m_bmpBack;
  CBitmap* m_pOldBack = nullptr;
  CString m_strSpecName;
  CString m_strTitle;
  CMyButton m_btnFolder;
  CMyButton m_btnDelete;
  CMyCheckBox m_chkAll;
  CKitPackListCtrl m_list;
};
