// The online resources page of one tag: a dialog that shows the tag's page of
// the product's web service in the browser and talks with it both ways. The
// page calls the panel's methods on window.external (the buttons of its kit
// packs); the panel calls the page's functions to read the packs it lists and
// to show their progress and states. Downloaded packs are verified before
// anything of them runs, and recorded in the installed-pack list.
//
// The bridge is open only while the browser shows the address the view was
// given, when that is a page of the product's service (PanelTrust), or the
// panel's own blank page: a redirect, a link or a page from elsewhere gets no
// window.external and is never asked for packs. A pack the page lists must be
// one of the specialty's catalogue, with the same install type: the page gives
// the package's address, the catalogue its file name, MD5 and size.
#pragma once

#include <win/CriticalSection.h>
#include <win/Platform.h>

#include <memory>
#include <vector>

#include <webview/CmdTarget.h>

#include "DlgNoCancel.h"
#include "PackObserverBase.h"
#include "SpecKitPackData.h"
#include "TagItem.h"

class CPanelWebView;

class AFX_EXT_CLASS CDlgHtmlView : public CDlgNoCancel<CDialog>, public CCmdTarget, public CPackObserverBase {
 public:
  // The progress timers: 100 + the pack's position, every second.
  static constexpr UINT_PTR kTimerBase = 100;
  static constexpr UINT kTimerPeriod = 1000;

  CDlgHtmlView();
  CDlgHtmlView(LPCTSTR lpszSpecName, LPCTSTR lpszUrl, CWnd* pParent, BOOL bRefresh, BOOL bStop);
  ~CDlgHtmlView() override;

  // The specialty's catalogue, against which the page's packs are checked.
  void SetCatalogue(std::shared_ptr<const CSpecKitPackData> pCatalogue) { m_pCatalogue = std::move(pCatalogue); }
  const CString& GetSpecName() const { return m_strSpecName; }
  const CString& GetPageUrl() const { return m_strUrl; }
  CPanelWebView* GetWebView() const { return m_pWebView.get(); }

  // Whether the browser shows a page the bridge is open to.
  bool IsBridgeOpen() const;
  // The document of such a page, with a reference; null otherwise.
  LPDISPATCH GetDHtmlDocument() const;
  bool LoadPageDatas(LPTSTR lpszError);
  CSpecKitPackNode* FindKitPack(int nKitId) const;
  int IndexOfKitPack(int nKitId) const;
  int GetKitPackCount() const { return static_cast<int>(m_packs.size()); }
  CSpecKitPackNode* GetKitPack(int nIndex) const { return m_packs[nIndex]; }
  bool RecordKitPack(CSpecKitPackNode* pPack);
  // Whether a download of one of its packs runs.
  bool IsBusy() const;
  // The package is there, matches its MD5 and has its size.
  static bool IsPackVerified(const CSpecKitPackNode* pPack);

  // window.external.
  bool DownloadBtnClicked(long nKitId);
  bool InstallBtnClicked(long nKitId);
  bool OpenProgramBtnClicked(long nKitId);
  bool LoadPluginBtnClicked(long nKitId);
  bool ReInstallBtnClicked(long nKitId) { return InstallBtnClicked(nKitId); }
  bool UpgradeBtnClicked(long nKitId) { return InstallBtnClicked(nKitId); }
  bool InitPageDatas() { return LoadPageDatas(nullptr); }
  const AFX_DISPMAP* GetDispatchMap() const override;

  void OnUpdateKitPackStatus(const wchar_t* lpszSpecName, const wchar_t* lpszTagName, int nKitId) override;
  void OnUpdateRefreshAll(const wchar_t* lpszSpecName, const wchar_t* lpszTagName) override;
  // The browser completed a document.
  void OnDocumentComplete(LPCWSTR lpszUrl);
  BOOL DestroyWindow() override;

  CTagItem m_tagItem;

 protected:
  BOOL OnInitDialog() override;
  void OnDestroy() override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnTimer(UINT_PTR id) override;
  BOOL OnEraseBkgnd(CDC* dc) override { return TRUE; }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  bool IsMine(const wchar_t* lpszSpecName, const wchar_t* lpszTagName) const;
  // A pack object from the page's getters, checked against the catalogue; null when refused.
  CSpecKitPackNode* ReadKitPack(class CWebPage& page, int nKitId);
  const CSpecKitPackNode* CatalogueKitPack(int nKitId) const;
  void SendStatus(CWebPage& page, const CSpecKitPackNode* pPack);
  void ErrorBox(LPCTSTR lpszText);

  CString m_strSpecName;
  CString m_strUrl;
  BOOL m_bRefresh = FALSE;
  BOOL m_bStop = FALSE;
  CCriticalSection m_lock;
  std::vector<CSpecKitPackNode*> m_packs;
  std::shared_ptr<const CSpecKitPackData> m_pCatalogue;
  std::unique_ptr<CPanelWebView> m_pWebView;
};
