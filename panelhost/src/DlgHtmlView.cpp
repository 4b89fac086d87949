/*
 * Hosts a web page listing the packages of one spec and tag, and lets that page drive downloads
 * and installs through the automation methods in the dispatch map. After each document load,
 * LoadPageDatas asks the page's scripts for package ids and fields, checks each against the
 * catalogue, and keeps the nodes it owns in m_packs. A download runs asynchronously while a timer
 * per pack index pushes progress to the page. A finished, size-verified package is written to
 * CKitPackCfgData by RecordKitPack and announced through CPackSubjectBase. Script calls go through
 * only while IsBridgeOpen accepts the page's location.
 */
#include "DlgHtmlView.h"

#include <PageMessages.h>

#include <win/Stat.h>

#include "AppUtils.h"
#include "DebugUtils.h"
#include "KitPackCfgData.h"
#include "LocalKitPackNode.h"
#include "PackSubjectBase.h"
#include "PanelTrust.h"
#include "PanelUtils.h"
#include "PanelWebView.h"
#include "PanelhostResource.h"
#include "RuntimeRequirementsInfo.h"
#include "SpecKitPackNodeFactory.h"
#include "StringUtils.h"
#include "WebPage.h"

namespace {

// Control id of the web view child.
constexpr UINT kWebViewId = 1000;

// Every script result passes through here before it is parsed or compared as text.
CString TextOf(const _variant_t& value) { return StringUtils::ToStr(value); }

}  // namespace

// With no spec or URL, the blank page stays and only pages PanelTrust counts as its own open the
// bridge.
CDlgHtmlView::CDlgHtmlView() : CDlgNoCancel<CDialog>(IDD_PANEL_PAGE, nullptr) {}

CDlgHtmlView::CDlgHtmlView(LPCTSTR lpszSpecName, LPCTSTR lpszUrl, CWnd* pParent, BOOL bRefresh, BOOL bStop)
    : CDlgNoCancel<CDialog>(IDD_PANEL_PAGE, pParent),
      m_strSpecName(lpszSpecName ? lpszSpecName : L""),
      m_strUrl(lpszUrl ? lpszUrl : L""),
      m_bRefresh(bRefresh),
      m_bStop(bStop) {}

// Detaches first so no notice reaches a half-torn object, and destroys the window while the web
// view still exists. Only then are the web view and the owned packs freed.
CDlgHtmlView::~CDlgHtmlView() {
  CPackSubjectBase::GetSingletonPtr()->Detach(this);
  if (GetSafeHwnd()) CDialog::DestroyWindow();
  m_pWebView.reset();
  for (CSpecKitPackNode* pPack : m_packs) delete pPack;  // stops a running download first
}

// Built once as a function static and chained to CCmdTarget's map. These names are what the page
// script can call once OnInitDialog has enabled automation.
const AFX_DISPMAP* CDlgHtmlView::GetDispatchMap() const {
  static const AFX_DISPMAP map{CCmdTarget::GetDispatchMap(),
                               {DispMethod(L"DownloadBtnClicked", &CDlgHtmlView::DownloadBtnClicked),
                                DispMethod(L"InstallBtnClicked", &CDlgHtmlView::InstallBtnClicked),
                                DispMethod(L"OpenProgramBtnClicked", &CDlgHtmlView::OpenProgramBtnClicked),
                                DispMethod(L"LoadPluginBtnClicked", &CDlgHtmlView::LoadPluginBtnClicked),
                                DispMethod(L"ReInstallBtnClicked", &CDlgHtmlView::ReInstallBtnClicked),
                                DispMethod(L"UpgradeBtnClicked", &CDlgHtmlView::UpgradeBtnClicked),
                                DispMethod(L"InitPageDatas", &CDlgHtmlView::InitPageDatas)}};
  return &map;
}

// The web view fills the client area, and attaching to the subject comes last, after the web view
// exists.
BOOL CDlgHtmlView::OnInitDialog() {
  CDialog::OnInitDialog();
  EnableAutomation();
  m_pWebView = std::make_unique<CPanelWebView>(this);
  CRect rc;
  GetClientRect(&rc);
  m_pWebView->Create(rc, this, kWebViewId);
  // The blank page stands until the tag's own page is there; a tag without
  // a page of its own keeps it.
  if (!m_strUrl.IsEmpty()) m_pWebView->Navigate2(m_strUrl);
  CPackSubjectBase::GetSingletonPtr()->Attach(this);
  return TRUE;
}

void CDlgHtmlView::OnDestroy() {
  // Also when the window goes with its parent, which never calls DestroyWindow of this object.
  CPackSubjectBase::GetSingletonPtr()->Detach(this);
  CDialog::OnDestroy();
}

BOOL CDlgHtmlView::DestroyWindow() {
  CPackSubjectBase::GetSingletonPtr()->Detach(this);
  return CDialog::DestroyWindow();
}

void CDlgHtmlView::OnSize(UINT type, int cx, int cy) {
  CDialog::OnSize(type, cx, cy);
  if (m_pWebView && m_pWebView->GetSafeHwnd()) m_pWebView->MoveWindow(0, 0, cx, cy, FALSE);
}

// A nonzero wParam refreshes the page when m_bRefresh is set; zero stops loading when m_bStop is
// set.
LRESULT CDlgHtmlView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAGE_ACTIVATE:
      if (m_pWebView && m_pWebView->GetSafeHwnd()) {
        if (wParam && m_bRefresh) m_pWebView->Refresh();
        if (!wParam && m_bStop) m_pWebView->Stop();
      }
      return 0;
    case WM_SKIN_CHANGED:
      return 0;
    default:
      return CDialog::WindowProc(message, wParam, lParam);
  }
}

// Open for a page PanelTrust counts as its own, or for the configured URL's page when that is a
// service page. With an empty m_strUrl only own pages qualify. Any other location gets no
// document, so no script is called and nothing is read from it.
bool CDlgHtmlView::IsBridgeOpen() const {
  if (!m_pWebView || !m_pWebView->GetSafeHwnd()) return false;
  CString location = m_pWebView->GetLocationURL();
  if (PanelTrust::IsOwnPage(location)) return true;
  return !m_strUrl.IsEmpty() && PanelTrust::IsSamePage(location, m_strUrl) && PanelTrust::IsServicePage(location);
}

// The returned reference belongs to the caller, which releases it once CWebPage has the document.
LPDISPATCH CDlgHtmlView::GetDHtmlDocument() const {
  if (!IsBridgeOpen()) return nullptr;
  return m_pWebView->GetHtmlDocument();
}

// Each completed load re-reads the page's packages; errors are dropped because no buffer is
// passed.
void CDlgHtmlView::OnDocumentComplete(LPCWSTR) { LoadPageDatas(nullptr); }

CSpecKitPackNode* CDlgHtmlView::FindKitPack(int nKitId) const {
  int index = IndexOfKitPack(nKitId);
  return index < 0 ? nullptr : m_packs[index];
}

// Linear search. The index is also the timer offset from kTimerBase, so a pack keeps its index for
// as long as it is listed.
int CDlgHtmlView::IndexOfKitPack(int nKitId) const {
  for (size_t i = 0; i < m_packs.size(); ++i)
    if (m_packs[i]->GetId() == nKitId) return static_cast<int>(i);
  return -1;
}

bool CDlgHtmlView::IsBusy() const {
  for (const CSpecKitPackNode* pPack : m_packs)
    if (pPack->IsDownloading()) return true;
  return false;
}

// Verified means downloaded, with the file's byte count in decimal equal to the catalogue size
// text after trimming. " 1048576 " matches a 1048576-byte file, while an empty size or one such as
// "1 MB" never matches.
bool CDlgHtmlView::IsPackVerified(const CSpecKitPackNode* pPack) {
  if (!pPack || !pPack->IsKitPackDownloaded()) return false;
  CString size = pPack->GetSize();
  size.Trim();
  if (size.IsEmpty()) return false;
  struct _stat st;
  if (_wstat(pPack->GetLocalDownloadFileName(), &st) != 0) return false;
  CString actual;
  actual.Format(L"%lld", st.st_size);
  return actual == size;
}

const CSpecKitPackNode* CDlgHtmlView::CatalogueKitPack(int nKitId) const {
  if (!m_pCatalogue) return nullptr;
  for (int i = 0; i < m_pCatalogue->GetKitPackNodeCount(); ++i) {
    CSpecKitPackNode* pNode = nullptr;
    if (m_pCatalogue->GetKitPackNodePtr(i, pNode) && pNode && pNode->GetId() == nKitId) return pNode;
  }
  return nullptr;
}

// Returns a new node the caller owns, or nullptr in four cases: a script call fails, the id is not
// in the catalogue, the page's install type differs from the catalogue's, or a file name is not
// bare. The unique_ptr frees a half-filled node on every early return.
CSpecKitPackNode* CDlgHtmlView::ReadKitPack(CWebPage& page, int nKitId) {
  _variant_t value;
  if (!page.CallJScript(L"getDownloadInstallType", nKitId, &value)) return nullptr;
  // _wtoi turns non-numeric text into 0, which must still match the catalogue's type.
  OV::InstallType type = static_cast<OV::InstallType>(_wtoi(TextOf(value)));
  const CSpecKitPackNode* pKnown = CatalogueKitPack(nKitId);
  if (!pKnown || pKnown->GetInstallType() != type) {
    DebugUtils::DebugPrintf(L"页面的软件包不在目录中,id=%d.\n", nKitId);
    return nullptr;
  }
  std::unique_ptr<CSpecKitPackNode> pPack(CSpecKitPackNodeFactory::Creator(type));
  if (!pPack) return nullptr;
  pPack->SetId(nKitId);
  // The order fixes the indexes used below: 0 name, 1 icon URL, 2 icon file, 3 version, 4 brief, 5
  // URLs, 6 download file name, 8 key name, 10 free flag, 11 publish time, 12 OS, 13 platform.
  static const wchar_t* const kGetters[] = {
      L"getDownloadName",     L"getDownloadIconUrl", L"getDownloadIconName",   L"getDownloadVersion",
      L"getDownloadBrief",    L"getDownloadUrl",     L"getDownloadFileName",   L"getDownloadMD5",
      L"getDownloadRegKeyName", L"getDownloadSize",  L"getDownloadFree",       L"getDownloadPublicTime",
      L"getDownloadOS",       L"getDownloadPlatform"};
  CString texts[14];
  for (int i = 0; i < 14; ++i) {
    if (!page.CallJScript(kGetters[i], nKitId, &value)) return nullptr;
    texts[i] = TextOf(value);
  }
  // Names become files of the panel's folders: bare file names only.
  if (!PanelUtils::IsBareFileName(texts[2]) || !PanelUtils::IsBareFileName(texts[6])) {
    DebugUtils::DebugPrintf(L"页面给出的文件名不合法,id=%d.\n", nKitId);
    return nullptr;
  }
  pPack->SetName(texts[0]);
  pPack->SetIconURL(texts[1]);
  pPack->SetIconId(texts[2]);
  pPack->SetVersion(texts[3]);
  pPack->SetBrief(texts[4]);
  pPack->SetKeyName(texts[8]);
  pPack->SetFreeFlag(static_cast<OV::FreeFlag>(_wtoi(texts[10])));
  pPack->SetPublicTime(texts[11]);
  CRuntimeRequirementsInfo requirements;
  requirements.SetOS(texts[12]);
  requirements.SetPlatform(texts[13]);
  pPack->SetRuntimeRequirementsInfo(requirements);
  // The page says where the package lies; what it must be (its file name, MD5
  // and size) the catalogue says, and nothing of it runs unless it matches.
  pPack->SetDownloadUrls(texts[5]);
  pPack->SetDownloadName(pKnown->GetDownloadName());
  pPack->SetMD5(pKnown->GetMD5());
  pPack->SetSize(pKnown->GetSize());
  pPack->AddTagItem(m_tagItem);
  return pPack.release();
}

// The status is computed against the configuration and pushed to the page as setDownloadStatus(id,
// state).
void CDlgHtmlView::SendStatus(CWebPage& page, const CSpecKitPackNode* pPack) {
  int state = pPack->GetDownloadStatus(CKitPackCfgData::GetSingletonPtr());
  page.CallJScript(L"setDownloadStatus", pPack->GetId(), state);
}

// Returns false only when the document or the id list cannot be read; ids the page gives but
// ReadKitPack rejects are skipped.
bool CDlgHtmlView::LoadPageDatas(LPTSTR lpszError) {
  LPDISPATCH pDocument = GetDHtmlDocument();
  if (!pDocument) {
    if (lpszError) wcscpy(lpszError, L"读取Html文档出错！");
    return false;
  }
  CWebPage page;
  page.SetDocument(pDocument);
  pDocument->Release();
  _variant_t value;
  if (!page.CallJScript(L"getDownloadIds", &value)) {
    if (lpszError) wcscpy(lpszError, L"调用获取Id信息的函数出错！");
    return false;
  }
  CStringArray pieces;
  // Ids come as one '|'-separated text, so "12|15" gives 12 and 15; a non-numeric piece becomes 0.
  StringUtils::ParseStringToArray(TextOf(value), pieces, L'|');
  for (int i = 0; i < pieces.GetSize(); ++i) {
    int id = _wtoi(pieces[i]);
    int index = IndexOfKitPack(id);
    if (index >= 0) {
      // A new version the page offers refreshes the pack's fields, unless it downloads.
      CSpecKitPackNode* pOld = m_packs[index];
      _variant_t version;
      if (!pOld->IsDownloading() && page.CallJScript(L"getDownloadVersion", id, &version) &&
          TextOf(version) != pOld->GetVersion()) {
        // The new node takes the old one's slot, keeping its index and timer id; if the re-read
        // fails, the old node stays.
        if (CSpecKitPackNode* pNew = ReadKitPack(page, id)) {
          m_packs[index] = pNew;
          delete pOld;
        }
      }
    } else {
      CSpecKitPackNode* pPack = ReadKitPack(page, id);
      if (!pPack) continue;
      m_packs.push_back(pPack);
      index = static_cast<int>(m_packs.size()) - 1;
    }
    // A pack whose status is DownloadStatus_Download is not pushed; every other status is.
    if (m_packs[index]->GetDownloadStatus(CKitPackCfgData::GetSingletonPtr()) != OV::DownloadStatus_Download)
      SendStatus(page, m_packs[index]);
  }
  return true;
}

void CDlgHtmlView::ErrorBox(LPCTSTR lpszText) { MessageBox(lpszText, L"错误提示", MB_OK | MB_ICONERROR); }

// Downloads an unverified pack into the configuration's image path and starts its poll timer; a
// pack already verified is recorded at once. Returns false when the id is unknown, the bridge is
// closed or the download cannot start.
bool CDlgHtmlView::DownloadBtnClicked(long nKitId) {
  int index = IndexOfKitPack(static_cast<int>(nKitId));
  if (index < 0) {
    ErrorBox(L"获取软件包信息出错！");
    return false;
  }
  // Stops any earlier poll for this pack; it restarts only when a new download begins.
  KillTimer(kTimerBase + index);
  LPDISPATCH pDocument = GetDHtmlDocument();
  if (!pDocument) {
    DebugUtils::DebugPrintf(L"读取Html文档出错,OnDownloadBtnClicked idInstall=%d.\n", static_cast<int>(nKitId));
    return false;
  }
  pDocument->Release();
  CSpecKitPackNode* pPack = m_packs[index];
  if (!IsPackVerified(pPack)) {
    TCHAR error[260] = {0};
    if (!pPack->AsyncDownloadKitPack(CKitPackCfgData::GetSingletonPtr()->GetImagePath(), error)) {
      ErrorBox(error);
      return false;
    }
    SetTimer(kTimerBase + index, kTimerPeriod);
    return true;
  }
  return RecordKitPack(pPack);
}

// Timer ids map back to pack indexes, so kTimerBase + 2 polls m_packs[2], and other ids go
// straight to the base. m_lock is held for the poll and released on both exits.
void CDlgHtmlView::OnTimer(UINT_PTR id) {
  int index = static_cast<int>(id) - static_cast<int>(kTimerBase);
  if (index >= 0 && index < GetKitPackCount()) {
    m_lock.Lock();
    LPDISPATCH pDocument = GetDHtmlDocument();
    if (!pDocument) {
      DebugUtils::DebugPrintf(L"读取Html文档出错,OnTimer IDEvent=%d.\n", static_cast<int>(id));
      KillTimer(id);
      m_lock.Unlock();
      CDialog::OnTimer(id);
      return;
    }
    CWebPage page;
    page.SetDocument(pDocument);
    pDocument->Release();
    CSpecKitPackNode* pPack = m_packs[index];
    CString kitId, pos;
    kitId.Format(L"%d", pPack->GetId());
    // The position goes to the page with one decimal, so 42 is sent as "42.0".
    pos.Format(L"%.1f", pPack->GetDownloadPos());
    page.CallJScript(L"setDownloadPos", kitId.GetString(), pos.GetString());
    // A status past DownloadStatus_Downloading ends the poll, and RecordKitPack then records only
    // a package that passes IsPackVerified.
    if (pPack->GetDownloadStatus(CKitPackCfgData::GetSingletonPtr()) > OV::DownloadStatus_Downloading) {
      KillTimer(id);
      RecordKitPack(pPack);
    }
    m_lock.Unlock();
  }
  CDialog::OnTimer(id);
}

// Runs the verified installer. A result other than 1 means it failed or was cancelled, and then
// nothing is recorded.
bool CDlgHtmlView::InstallBtnClicked(long nKitId) {
  CSpecKitPackNode* pPack = FindKitPack(static_cast<int>(nKitId));
  if (!pPack || !IsPackVerified(pPack)) {
    ErrorBox(L"获取软件包信息出错！");
    return false;
  }
  if (AppUtils::CreateProcessToRunCmd(pPack->GetLocalDownloadFileName()) != 1) {
    DebugUtils::DebugPrintf(L"打开失败或者被取消了.\n");
    return false;
  }
  return RecordKitPack(pPack);
}

bool CDlgHtmlView::OpenProgramBtnClicked(long nKitId) {
  CSpecKitPackNode* pPack = FindKitPack(static_cast<int>(nKitId));
  if (!pPack || !IsPackVerified(pPack)) {
    ErrorBox(L"获取软件包信息出错！");
    return false;
  }
  // Packs of other install types are accepted with no action.
  if (pPack->GetInstallType() != OV::InstallType_Data) return true;
  if (AppUtils::ExecuteCommand(pPack->GetLocalDownloadFileName()) == 0) {
    ErrorBox(L"打开失败！");
    return false;
  }
  return RecordKitPack(pPack);
}

bool CDlgHtmlView::LoadPluginBtnClicked(long nKitId) {
  CSpecKitPackNode* pPack = FindKitPack(static_cast<int>(nKitId));
  if (!pPack || !IsPackVerified(pPack)) {
    ErrorBox(L"获取软件包信息出错！");
    return false;
  }
  // Only plug-ins are recorded; any other type returns true without a record.
  if (pPack->GetInstallType() != OV::InstallType_ACADPlugin) return true;
  return RecordKitPack(pPack);
}

// A data pack already recorded returns true without saving again. Otherwise the pack must pass
// IsPackVerified, and IsReadyForSave after InitExternalDatas. The record replaces an existing one
// or is added, falling back to replace if adding fails. Then the configuration is saved and the
// status announced. Each failing step is logged and returns false with nothing announced.
bool CDlgHtmlView::RecordKitPack(CSpecKitPackNode* pPack) {
  CKitPackCfgData* pCfg = CKitPackCfgData::GetSingletonPtr();
  if (pPack->GetInstallType() == OV::InstallType_Data && pCfg->IsKitPackExist(pPack->GetId())) return true;
  // A record makes the host load or show the pack: only a verified package gets one.
  if (!IsPackVerified(pPack)) {
    DebugUtils::DebugPrintf(L"软件包未通过校验,不写入本地工具集合,id=%d.\n", pPack->GetId());
    return false;
  }
  pPack->InitExternalDatas();
  if (!pPack->IsReadyForSave()) {
    DebugUtils::DebugPrintf(L"数据还没准备好写入信息到本地工具集合.\n");
    return false;
  }
  CLocalKitPackNode record;
  record.InitDatas(pPack);
  if (pCfg->IsKitPackExist(record.GetId())) {
    if (!pCfg->ReplaceKitPackNode(m_strSpecName, record)) {
      DebugUtils::DebugPrintf(L"替换信息到本地工具集合失败.\n");
      return false;
    }
  } else if (!pCfg->AddKitPackNode(m_strSpecName, record) && !pCfg->ReplaceKitPackNode(m_strSpecName, record)) {
    DebugUtils::DebugPrintf(L"添加信息到本地工具集合失败.\n");
    return false;
  }
  TCHAR error[260] = {0};
  if (!pCfg->Save(error)) {
    DebugUtils::DebugPrintf(L"写入信息到本地工具集合出错,Error=%s\n", error);
    return false;
  }
  CPackSubjectBase::GetSingletonPtr()->UpdateKitPackStatus(m_strSpecName, m_tagItem.m_strName, record.GetId());
  return true;
}

// Both names must be non-null and must equal this view's spec and tag names, ignoring case.
bool CDlgHtmlView::IsMine(const wchar_t* lpszSpecName, const wchar_t* lpszTagName) const {
  return lpszSpecName && lpszTagName && m_strSpecName.CompareNoCase(lpszSpecName) == 0 &&
         m_tagItem.m_strName.CompareNoCase(lpszTagName) == 0;
}

// Only packs this page lists are forwarded, and the status is re-read from the configuration
// rather than taken from the notice.
void CDlgHtmlView::OnUpdateKitPackStatus(const wchar_t* lpszSpecName, const wchar_t* lpszTagName, int nKitId) {
  if (!IsMine(lpszSpecName, lpszTagName)) return;
  CSpecKitPackNode* pPack = FindKitPack(nKitId);
  if (!pPack) return;
  LPDISPATCH pDocument = GetDHtmlDocument();
  if (!pDocument) {
    DebugUtils::DebugPrintf(L"读取Html文档出错,OnUpdateKitPackStatus idInstall=%d.\n", nKitId);
    return;
  }
  CWebPage page;
  page.SetDocument(pDocument);
  pDocument->Release();
  SendStatus(page, pPack);
}

// Pushes the current status of every listed pack, for instance after the grid view has deleted
// records and sent a refresh-all.
void CDlgHtmlView::OnUpdateRefreshAll(const wchar_t* lpszSpecName, const wchar_t* lpszTagName) {
  if (!IsMine(lpszSpecName, lpszTagName)) return;
  LPDISPATCH pDocument = GetDHtmlDocument();
  if (!pDocument) {
    DebugUtils::DebugPrintf(L"读取Html文档出错,OnUpdateRefreshAll.It's SpecName=%s,TagName=%s.\n", lpszSpecName,
                            lpszTagName);
    return;
  }
  CWebPage page;
  page.SetDocument(pDocument);
  pDocument->Release();
  for (CSpecKitPackNode* pPack : m_packs) SendStatus(page, pPack);
}
