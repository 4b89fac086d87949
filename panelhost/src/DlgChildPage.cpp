/*
 * A specialty page with a group list on its left and, on its right, a placeholder in which each
 * tab's view is created on first selection. On creation a worker thread fetches and loads the
 * specialty's catalogue into a shared CatalogueLoad. The page waits kCatalogueWait for it, and
 * otherwise shows a loading tab until WM_PANEL_CATALOGUE_READY arrives with the current load
 * number. A good catalogue gives each tag two tabs: an online resources view in the first group
 * and an installed-applications grid in the second. A failure gives a single error tab, and
 * closing asks first while a pack download runs.
 */
#include "DlgChildPage.h"

#include <PageMessages.h>

#include <win/Thread.h>

#include <atomic>

#include "DlgGridView.h"
#include "DlgHtmlView.h"
#include "FileUtils.h"
#include "PanelUtils.h"
#include "PanelhostModule.h"
#include "PanelhostResource.h"
#include "SkinInfoHolder.h"
#include "SpecialtyInfoData.h"

// What the catalogue worker hands back; shared, so a page that goes before
// its worker ends leaves the worker nothing dangling.
struct CDlgChildPage::CatalogueLoad {
  enum Result { Ok, DownloadFailed, LoadFailed, WrongType };
  CSpecialtyInfoNode node;
  // The window the worker posts to; OnDestroy clears it so that no report goes out.
  HWND hPage = nullptr;
  // Sent as the ready message's wParam; a message whose number differs from the current load's is
  // ignored.
  unsigned nNumber = 0;
  // Set by the worker only after result and pData are written, so the page thread reads them only
  // once this is true.
  std::atomic<bool> bDone{false};
  // Whether tabs were built from this load; this keeps WaitForCatalogue from building them twice.
  bool bUsed = false;
  Result result = Ok;
  std::shared_ptr<CSpecKitPackData> pData;
};

CDlgChildPage::CDlgChildPage(LPCTSTR lpszSpecName, CWnd* pParent)
    : CDlgNoCancel<CDialog>(IDD_PANEL_PAGE, pParent), m_strSpecName(lpszSpecName ? lpszSpecName : L"") {}

CDlgChildPage::~CDlgChildPage() {
  ClearTabs();
  if (m_hWorker) ::CloseHandle(m_hWorker);
}

int CDlgChildPage::AddTab(int nGroup, LPCTSTR lpszName, CDialog* pView, int nTemplateId) {
  // The command id is ID_PAGE_TAB_FIRST plus the tab's index over both groups, taken before the
  // push, so the third tab gets ID_PAGE_TAB_FIRST + 2; OnCommand maps it back.
  m_treeList.AddItem(nGroup, lpszName, ID_PAGE_TAB_FIRST + GetTabCount(), FALSE);
  m_tabs.push_back(Tab{nGroup, lpszName, pView, nTemplateId});
  return 1;
}

void CDlgChildPage::ClearTabs() {
  for (Tab& tab : m_tabs) {
    // Tabs own their views: the window goes first, then the object.
    if (tab.pView && tab.pView->GetSafeHwnd()) tab.pView->DestroyWindow();
    delete tab.pView;
  }
  m_tabs.clear();
  m_nCurrentTab = -1;
  m_treeList.RemoveAll();
}

void CDlgChildPage::AddErrorTab(LPCTSTR lpszText) { AddTab(GroupOnline, lpszText, new CDlgGridView(L""), IDD_PANEL_GRID); }

int CDlgChildPage::OnCreate(LPCREATESTRUCT cs) {
  if (CDialog::OnCreate(cs) == -1) return -1;
  m_placeholder.Create(IDD_PANEL_PAGE, this);
  m_placeholder.UpdateWindow();
  m_placeholder.ShowWindow(SW_SHOW);
  m_treeList.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, IDC_PAGE_TREE);
  m_treeList.UpdateWindow();
  m_treeList.ShowWindow(SW_SHOW);
  m_treeList.AddGroup(L"在线资源", FALSE);
  StartCatalogueLoad();
  return 0;
}

void CDlgChildPage::StartCatalogueLoad() {
  auto load = std::make_shared<CatalogueLoad>();
  // An unknown specialty gets an error tab and no worker.
  if (!CSpecialtyInfoData::GetSingletonPtr()->GetNode(m_strSpecName, load->node)) {
    AddErrorTab(L"读取出错");
    SelectTab(0);
    return;
  }
  load->hPage = GetSafeHwnd();
  load->nNumber = ++m_nLoadNumber;
  m_pLoad = load;
  // The worker gets its own heap copy of the shared pointer and frees it, so the load lives as
  // long as either side holds it.
  auto* pParam = new std::shared_ptr<CatalogueLoad>(load);
  if (m_hWorker) ::CloseHandle(m_hWorker);
  m_hWorker = reinterpret_cast<HANDLE>(::_beginthreadex(nullptr, 0, &CDlgChildPage::LoadCatalogue, pParam, 0, nullptr));
  // Without a thread, the load runs on this thread with a fresh copy, because the failed copy is
  // freed here.
  if (!m_hWorker) {
    delete pParam;
    LoadCatalogue(new std::shared_ptr<CatalogueLoad>(load));
  }
  WaitForCatalogue(kCatalogueWait);
  if (!load->bUsed) {
    // A slow network: the page stands with a placeholder until the worker reports.
    AddErrorTab(L"正在加载…");
    SelectTab(0);
  }
}

unsigned __stdcall CDlgChildPage::LoadCatalogue(void* pParam) {
  // Frees the heap copy of the pointer on return.
  std::unique_ptr<std::shared_ptr<CatalogueLoad>> holder(static_cast<std::shared_ptr<CatalogueLoad>*>(pParam));
  CatalogueLoad& load = **holder;
  CString file = load.node.GetXmlFile();
  // A failed download is tolerated when a file of the catalogue already exists; the load then
  // reads that file.
  if (!load.node.DownloadXml(nullptr) && (file.IsEmpty() || !FileUtils::IsExist(file))) {
    load.result = CatalogueLoad::DownloadFailed;
  } else {
    auto data = std::make_shared<CSpecKitPackData>();
    if (!data->LoadFromFile(file, nullptr))
      load.result = CatalogueLoad::LoadFailed;
    else if (data->GetUrlType() != OV::UrlType_TagPage)
      load.result = CatalogueLoad::WrongType;
    else
      load.pData = data;
  }
  load.bDone = true;
  if (load.hPage) ::PostMessageW(load.hPage, WM_PANEL_CATALOGUE_READY, load.nNumber, 0);
  return 0;
}

bool CDlgChildPage::IsLoading() const { return m_pLoad && !m_pLoad->bDone; }

void CDlgChildPage::WaitForCatalogue(DWORD dwMilliseconds) {
  if (!m_pLoad) return;
  // A zero wait only polls; with no worker, the synchronous load has already set bDone.
  if (m_hWorker && !m_pLoad->bDone) ::WaitForSingleObject(m_hWorker, dwMilliseconds);
  if (!m_pLoad->bDone || m_pLoad->bUsed) return;
  std::shared_ptr<CatalogueLoad> load = m_pLoad;
  load->bUsed = true;
  // This removes the loading tab and every group, which is why the online group is added again.
  ClearTabs();
  m_treeList.AddGroup(L"在线资源", FALSE);
  BuildTabs(*load);
  m_treeList.UpdateScrollBar();
  SelectTab(0);
}

void CDlgChildPage::BuildTabs(const CatalogueLoad& load) {
  // Each failure leaves one error tab and no installed group.
  switch (load.result) {
    case CatalogueLoad::DownloadFailed:
      AddErrorTab(L"下载出错");
      return;
    case CatalogueLoad::LoadFailed:
      AddErrorTab(L"加载出错");
      return;
    case CatalogueLoad::WrongType:
      AddErrorTab(L"类型出错");
      return;
    default:
      break;
  }
  std::vector<CTagItem> tags;
  load.pData->GetSortedTagItems(tags);
  for (const CTagItem& tag : tags) {
    // A tag that names no page of its own shows the panel's blank local page.
    CString url = PanelhostModule::BlankPageUrl();
    load.pData->GetUrlByTagName(tag.m_strName, url);
    auto* pView = new CDlgHtmlView(m_strSpecName, url, nullptr, FALSE, FALSE);
    pView->m_tagItem = tag;
    // All of the tag's views share the one loaded catalogue.
    pView->SetCatalogue(load.pData);
    AddTab(GroupOnline, tag.m_strName, pView, IDD_PANEL_PAGE);
  }
  // With tags A, B and C, tabs 0–2 are online and tabs 3–5 installed.
  m_treeList.AddGroup(L"已安装应用", FALSE);
  for (const CTagItem& tag : tags) {
    auto* pView = new CDlgGridView(m_strSpecName, nullptr);
    pView->m_tagItem = tag;
    AddTab(GroupInstalled, tag.m_strName, pView, IDD_PANEL_GRID);
  }
}

BOOL CDlgChildPage::SelectTab(int nTab) {
  // An index out of range gives FALSE; the current tab gives TRUE without being shown again.
  if (m_tabs.empty() || nTab < 0 || nTab >= GetTabCount()) return FALSE;
  if (nTab == m_nCurrentTab) return TRUE;
  if (m_nCurrentTab >= 0 && m_nCurrentTab < GetTabCount()) {
    CDialog* pOld = m_tabs[m_nCurrentTab].pView;
    if (pOld && pOld->GetSafeHwnd()) {
      pOld->SendMessage(WM_PAGE_ACTIVATE, FALSE, 0);
      pOld->ShowWindow(SW_HIDE);
    }
  }
  Tab& tab = m_tabs[nTab];
  // A view is created on first selection only, kept hidden, sized to the placeholder and told of
  // the skin before it is shown below.
  if (tab.pView && !tab.pView->GetSafeHwnd() && tab.pView->Create(tab.nTemplateId, &m_placeholder)) {
    CRect rc;
    m_placeholder.GetClientRect(&rc);
    tab.pView->UpdateWindow();
    tab.pView->ShowWindow(SW_HIDE);
    tab.pView->MoveWindow(&rc, FALSE);
    tab.pView->SendMessage(WM_SKIN_CHANGED, 0, 0);
  }
  if (tab.pView && tab.pView->GetSafeHwnd()) {
    tab.pView->SendMessage(WM_PAGE_ACTIVATE, TRUE, 0);
    tab.pView->ShowWindow(SW_SHOW);
    tab.pView->SetFocus();
  }
  // The row within the group counts the earlier tabs of the same group: with three tags, tab 4
  // (installed B) passes only tab 3 of that group, so it is row 1.
  int item = 0;
  for (int i = 0; i < nTab; ++i)
    if (m_tabs[i].nGroup == tab.nGroup) ++item;
  m_treeList.SelectItem(tab.nGroup, item);
  m_nCurrentTab = nTab;
  return TRUE;
}

BOOL CDlgChildPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  int id = LOWORD(wParam);
  if (id >= ID_PAGE_TAB_FIRST && id < ID_PAGE_TAB_FIRST + GetTabCount()) {
    SelectTab(id - ID_PAGE_TAB_FIRST);
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

bool CDlgChildPage::IsBusy() const {
  // Only online resources views can run downloads.
  for (const Tab& tab : m_tabs)
    if (auto* pView = dynamic_cast<const CDlgHtmlView*>(tab.pView))
      if (pView->IsBusy()) return true;
  return false;
}

void CDlgChildPage::OnQueryClose(BOOL* pAllow) {
  // With no flag to set, or no download running, nothing is asked; any answer but Yes vetoes the
  // close.
  if (!pAllow || !IsBusy()) return;
  if (MessageBox(L"工具包正在下载，退出将中断下载。确定要退出吗？", L"提示信息", MB_YESNO | MB_ICONQUESTION) != IDYES)
    *pAllow = FALSE;
}

void CDlgChildPage::OnDestroy() {
  // The next creation starts afresh: no tab, row or view of this one stays,
  // and a worker still running reports to nobody.
  ++m_nLoadNumber;
  if (m_pLoad) m_pLoad->hPage = nullptr;
  m_pLoad.reset();
  ClearTabs();
  CDialog::OnDestroy();
}

void CDlgChildPage::OnSize(UINT type, int cx, int cy) {
  CDialog::OnSize(type, cx, cy);
  if (!m_treeList.GetSafeHwnd()) return;
  // The list takes 135 pixels and the placeholder starts at 137, leaving a 2-pixel gap.
  m_treeList.MoveWindow(0, 0, 135, cy, FALSE);
  m_placeholder.MoveWindow(137, 0, cx - 137, cy, FALSE);
  CRect rc;
  m_placeholder.GetClientRect(&rc);
  for (Tab& tab : m_tabs)
    if (tab.pView && tab.pView->GetSafeHwnd()) tab.pView->MoveWindow(&rc, FALSE);
}

BOOL CDlgChildPage::OnEraseBkgnd(CDC* dc) {
  CRect rc;
  GetClientRect(&rc);
  CDC mem;
  mem.CreateCompatibleDC(dc);
  CBitmap bmp;
  // At least 1×1, so that an empty client area still gives a bitmap.
  bmp.CreateCompatibleBitmap(dc, std::max(1, rc.Width()), std::max(1, rc.Height()));
  CBitmap* pOld = mem.SelectObject(&bmp);
  PanelUtils::DrawParentBackground(this, &mem);
  if (Gdiplus::Image* pImage = CSkinInfoHolder::GetInstance()->GetImage(L"LeftFrame\\360VadedoruDuve_349.png")) {
    Gdiplus::Graphics g(mem.GetSafeHdc());
    // Stretches a 136×20 strip, taken from y 155 of the skin image, over the full height of the
    // left column.
    g.DrawImage(pImage, Gdiplus::Rect(0, 0, 136, rc.Height()), 0, 155, 136, 20, Gdiplus::UnitPixel);
  }
  PanelUtils::FillWithoutChildren(this, dc, &mem);
  mem.SelectObject(pOld);
  return TRUE;
}

LRESULT CDlgChildPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SKIN_CHANGED:
      return 0;
    case WM_PANEL_CATALOGUE_READY:
      // Only the current load's report builds tabs; the zero wait returns at once because the
      // worker is done.
      if (m_pLoad && static_cast<unsigned>(wParam) == m_pLoad->nNumber) WaitForCatalogue(0);
      return 0;
    case WM_PAGE_QUERYCLOSE:
      // wParam carries the caller's permission flag.
      OnQueryClose(reinterpret_cast<BOOL*>(wParam));
      return 0;
    default:
      return CDialog::WindowProc(message, wParam, lParam);
  }
}
