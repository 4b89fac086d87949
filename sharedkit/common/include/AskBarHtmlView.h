// CAskBarHtmlView: the web view that fills the question-and-answer window. It
// shows the pages of the product's question host, gives them two script
// functions (window.external.WobbleWnd and ShowMsg), a context menu chosen by
// the id of the element clicked, and shows the paths of files dropped on it.
// A navigation to the address "ok" hides the window instead.
//
// Only the pages of the question host named in ProductReg.ini ([AskBar]
// WebSite) and the suite's own resource pages reach the script functions
// and the permissive URL actions; pages of any other host get neither.
#pragma once

#include "MoxHtmlView.h"

#include <kits/TaskbarNotifier.h>
#include <web/TrustSettings.h>

class AFX_EXT_CLASS CAskBarHtmlView : public CMoxHtmlView {
 public:
  // The notifier's skin.
  enum { IDB_NOTIFIER_SKIN = 109 };
  // The commands of the context menu.
  enum { ID_MENU_RED = 1000, ID_MENU_GREEN = 1001, ID_MENU_BLUE = 1002, ID_MENU_OTHER = 1003 };
  // The shaking of the window: steps and milliseconds between two.
  enum { WOBBLE_STEPS = 50, WOBBLE_STEP_MS = 50 };

  CAskBarHtmlView();
  ~CAskBarHtmlView() override;

  // Navigates to the address unless it is the current one (letter case
  // aside); the view then stays on whatever page it shows.
  void Navigate(const CString& strURL);
  const CString& GetCurrentURL() const { return m_strURL; }

  // The question host's root as ProductReg.ini names it ("" when it names
  // none or not a web address), and the page "ask.html" at that root.
  static CString GetAskWebSite();
  // Reads a question host's address: its root ("http://host[:port]/", lower
  // case) and its host with the port ("host:port", the scheme's port when none
  // is written). False when the text is no http or https address with a host
  // (credentials, blanks and control characters are not taken).
  static bool ParseAskWebSite(const CString& strAddress, CString& strSite, CString& strHostPort);
  static CString GetAskHomeURL();
  // The pages this view trusts: the question host and the suite's resources.
  static ktn::web::TrustSettings GetAskTrustSettings();

  // Script functions of the page. WobbleWnd shakes the window for a while
  // (without holding up the host); while it shakes, further calls are refused.
  bool WobbleWnd(LPCTSTR lpszParam1, LPCTSTR lpszParam2);
  bool ShowMsg(LPCTSTR lpszTitle, LPCTSTR lpszText);
  bool IsWobbling() const { return m_nWobbleStepsLeft > 0; }

  CTaskbarNotifier& GetNotifier() { return m_wndTaskbarNotifier; }

  const AFX_DISPMAP* GetDispatchMap() const override;
  void OnInitialUpdate() override;
  void OnBeforeNavigate2(LPCWSTR url, BOOL topLevel, BOOL* cancel) override;
  void OnDocumentComplete(LPCWSTR url) override;
  HRESULT OnShowCustomContextMenu(LPPOINT point, LPUNKNOWN commandTarget, LPDISPATCH object) override;
  DROPEFFECT OnDragEnter(COleDataObject* data, DWORD keyState, CPoint point) override;
  DROPEFFECT OnDragOver(COleDataObject* data, DWORD keyState, CPoint point) override;
  BOOL OnDrop(COleDataObject* data, DROPEFFECT effect, CPoint point) override;

 protected:
  int OnCreate(LPCREATESTRUCT cs) override;
  void OnDestroy() override;
  void OnTimer(UINT_PTR id) override;

 private:
  enum { WOBBLE_TIMER = 0x4B57 };
  // The address is the page's "ok": written as "ok", or "ok" beside the page shown.
  bool IsCloseAddress(const CString& url) const;
  void WobbleStep();

  CTaskbarNotifier m_wndTaskbarNotifier;
  CString m_strURL;
  CRect m_rcWobbleFrom;
  int m_nWobbleStepsLeft = 0;
};
