// The page of one building specialty: on the left the tag tree with the
// groups "在线资源" and "已安装应用", on the right the current tag view. Every
// tag of the specialty's kit-pack catalogue gets an online resources page and
// an installed-applications grid; a catalogue that cannot be had gives one
// row naming the error.
//
// The catalogue is fetched on a worker thread: the page waits a short time for
// it and otherwise shows a placeholder row until the worker reports, so the
// client never freezes on a slow or dead network. Each tab n has the command
// id 3000 + n, for any number of tabs. When the page's window goes, its tabs,
// rows and views go with it, so a page created again starts afresh.
#pragma once

#include <win/Platform.h>

#include <memory>
#include <vector>

#include "DlgChildPos.h"
#include "DlgNoCancel.h"
#include "DlgTreeList.h"
#include "SpecKitPackData.h"

#define IDC_PAGE_TREE 4002
#define ID_PAGE_TAB_FIRST 3000
// Posted by the catalogue worker: wParam = the load's number.
#define WM_PANEL_CATALOGUE_READY (WM_APP + 1100)

class AFX_EXT_CLASS CDlgChildPage : public CDlgNoCancel<CDialog> {
 public:
  enum Group { GroupOnline = 0, GroupInstalled = 1 };
  struct Tab {
    int nGroup = 0;
    CString strName;
    CDialog* pView = nullptr;
    int nTemplateId = 0;
  };

  // How long the page's creation waits for the catalogue before it shows the
  // placeholder (milliseconds).
  static constexpr DWORD kCatalogueWait = 300;

  explicit CDlgChildPage(LPCTSTR lpszSpecName, CWnd* pParent = nullptr);
  ~CDlgChildPage() override;

  int AddTab(int nGroup, LPCTSTR lpszName, CDialog* pView, int nTemplateId);
  BOOL SelectTab(int nTab);
  int GetTabCount() const { return static_cast<int>(m_tabs.size()); }
  const Tab& GetTab(int nTab) const { return m_tabs[nTab]; }
  int GetCurrentTab() const { return m_nCurrentTab; }
  const CString& GetSpecName() const { return m_strSpecName; }
  CDlgTreeList& GetTreeList() { return m_treeList; }
  CDlgChildPos& GetPlaceholder() { return m_placeholder; }
  // Whether the catalogue worker still runs.
  bool IsLoading() const;
  // Waits for the catalogue worker and builds the tabs from its result.
  void WaitForCatalogue(DWORD dwMilliseconds);
  // Whether a download of one of its online views runs.
  bool IsBusy() const;

  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 protected:
  int OnCreate(LPCREATESTRUCT cs) override;
  void OnDestroy() override;
  void OnSize(UINT type, int cx, int cy) override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  struct CatalogueLoad;
  void StartCatalogueLoad();
  void BuildTabs(const CatalogueLoad& load);
  void ClearTabs();
  void AddErrorTab(LPCTSTR lpszText);
  void OnQueryClose(BOOL* pAllow);
  static unsigned __stdcall LoadCatalogue(void* pParam);

  CDlgTreeList m_treeList;
  CDlgChildPos m_placeholder;
  int m_nCurrentTab = -1;
  std::vector<Tab> m_tabs;
  CString m_strSpecName;
  std::shared_ptr<CatalogueLoad> m_pLoad;
  HANDLE m_hWorker = nullptr;
  unsigned m_nLoadNumber = 0;
};
