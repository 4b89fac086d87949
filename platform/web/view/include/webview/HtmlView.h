// CHtmlView: the framework's web-browser view. Its window shows a page of a
// browser (ktn::web::Browser, made by ktn::web::MakeBrowser when the window
// is created): the page's picture is painted into the window and the mouse
// and keyboard input of the window go to the page. When the browser reports
// that the page changed, the view takes a new picture from it as it paints
// next (once for all the changes since the last paint). The browser's questions
// to its host reach the view through the control site CreateControlSite
// gives: the site's UI handler (context menu, host information, the external
// object, the drop target) and show-UI (script message boxes) interfaces;
// without them the browser keeps its defaults. Events of the browser arrive
// on the view's thread through a message the view posts itself.
//
// When the engine fails (its process dies, or it stops answering and is shut)
// while the view shows a page, the view loads that page again on its own,
// which starts a new engine: a page is not left blank because its engine was
// slow once. It does so at most once a minute; meanwhile, and when the page
// cannot come back, the view shows the failure's text.
#pragma once
#include "CmdTarget.h"
#include "MsHtml.h"
#include "OleControlSite.h"
#include "OleDropTarget.h"
#include "WebViewApi.h"

#include <ui/Point.h>
#include <ui/Rect.h>
#include <ui/Wnd.h>
#include <web/Browser.h>

#include <memory>

class KTN_WEBVIEW_API CHtmlView : public CWnd, public CCmdTarget {
 public:
  CHtmlView();
  ~CHtmlView() override;

  // The view's first update once its window exists; derived views navigate here.
  virtual void OnInitialUpdate();

  // Navigation.
  void Navigate2(LPCWSTR url, DWORD flags = 0, LPCWSTR targetFrame = nullptr);
  // A page of the resource module's HTML resources.
  BOOL LoadFromResource(UINT resourceId);
  void GoBack();
  void GoForward();
  void Refresh();
  void Stop();
  CString GetLocationURL() const;
  BOOL GetBusy() const;
  // The top-level document with a reference (the same object until the next
  // top-level document completes); null before one has completed.
  LPDISPATCH GetHtmlDocument() const;
  ktn::web::Browser* GetBrowser() const { return m_pBrowserApp.get(); }
  // Where the browser control lies in the view's client area.
  CRect GetBrowserRect() const { return m_browserRect; }
  // The flags the browser took from the host information it asked for last.
  DWORD GetHostInfoFlagsInUse() const { return m_hostFlagsInUse; }
  // The text of the engine's last failure ("" after a page has loaded since).
  const CString& GetEngineFailure() const { return m_engineFailure; }

  // Browser events.
  virtual void OnBeforeNavigate2(LPCWSTR url, BOOL topLevel, BOOL* cancel);
  virtual void OnDocumentComplete(LPCWSTR url);
  virtual void OnNavigateError(LPCWSTR url, int status, BOOL* cancel);

  // The host's answers to the browser (called through the control site).
  virtual HRESULT OnShowContextMenu(DWORD id, LPPOINT point, LPUNKNOWN commandTarget, LPDISPATCH object);
  virtual HRESULT OnGetHostInfo(DOCHOSTUIINFO* info);
  virtual HRESULT OnShowUI(DWORD id, IOleInPlaceActiveObject* active, IOleCommandTarget* commandTarget,
                           IOleInPlaceFrame* frame, IOleInPlaceUIWindow* doc);
  virtual HRESULT OnHideUI();
  virtual HRESULT OnUpdateUI();
  virtual HRESULT OnEnableModeless(BOOL enable);
  virtual HRESULT OnDocWindowActivate(BOOL activate);
  virtual HRESULT OnFrameWindowActivate(BOOL activate);
  virtual HRESULT OnResizeBorder(LPCRECT border, IOleInPlaceUIWindow* window, BOOL frameWindow);
  virtual HRESULT OnTranslateAccelerator(LPMSG msg, const GUID* group, DWORD commandId);
  virtual HRESULT OnGetOptionKeyPath(LPOLESTR* key, DWORD reserved);
  virtual HRESULT OnGetDropTarget(LPDROPTARGET browserTarget, LPDROPTARGET* out);
  virtual HRESULT OnGetExternal(LPDISPATCH* out);
  virtual HRESULT OnTranslateUrl(DWORD translate, OLECHAR* url, OLECHAR** translated);
  virtual HRESULT OnFilterDataObject(LPDATAOBJECT data, LPDATAOBJECT* out);

  // The site the browser control is hosted in; FALSE: the plain framework site.
  virtual BOOL CreateControlSite(COleControlContainer* container, COleControlSite** site, UINT id, REFCLSID clsid);

  // The view's drag handlers (COleDropTarget calls them).
  virtual DROPEFFECT OnDragEnter(COleDataObject* data, DWORD keyState, CPoint point);
  virtual DROPEFFECT OnDragOver(COleDataObject* data, DWORD keyState, CPoint point);
  virtual void OnDragLeave();
  virtual BOOL OnDrop(COleDataObject* data, DROPEFFECT effect, CPoint point);

  // Window handling.
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  int OnCreate(LPCREATESTRUCT cs) override;
  void OnDestroy() override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnLButtonDblClk(UINT flags, CPoint point) override;
  void OnRButtonDown(UINT flags, CPoint point) override;
  void OnRButtonUp(UINT flags, CPoint point) override;
  BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override;
  void OnKeyDown(UINT ch, UINT repeat, UINT flags) override;
  void OnKeyUp(UINT ch, UINT repeat, UINT flags) override;
  void OnChar(UINT ch, UINT repeat, UINT flags) override;
  UINT OnGetDlgCode() override;

  // Delivers the browser's waiting events now (the view's own message does it too).
  void PumpBrowserEvents();

 protected:
  // The site the browser asks (null before the window exists).
  COleControlSite* GetControlSite() const { return m_pSite.get(); }
  // Places the browser control in the view's client area (the page is laid
  // out to the rectangle's size and drawn at its corner). OnSize gives it the
  // whole client area.
  void MoveBrowser(const CRect& rect);
  // Lets the browser go: the page's objects stop working; a new window makes a new browser.
  void ReleaseBrowser();

  std::unique_ptr<ktn::web::Browser> m_pBrowserApp;

 private:
  class BrowserHost;
  friend class BrowserHost;
  void SendMouse(ktn::web::MouseInput::Action action, ktn::web::MouseInput::Button button, UINT flags, CPoint point,
                 int clickCount = 1, int wheel = 0);
  void AskForDropTarget();
  void AskForHostInfo();
  // Brings the browser's picture up to date when the page changed since the last one.
  void RefreshPicture();
  // The engine failed: its page is to be loaded again, once the events being handled are done.
  void ReloadAfterFailureLater();
  // Loads the page again if its engine's failure is still the latest news; `retry`: a further try
  // of the same reload.
  void ReloadAfterFailure(bool retry);

  std::unique_ptr<BrowserHost> m_host;
  std::unique_ptr<COleControlContainer> m_pContainer;
  std::unique_ptr<COleControlSite> m_pSite;
  IDropTarget* m_pBrowserTarget = nullptr;
  mutable IHTMLDocument2* m_pDocument = nullptr;
  unsigned m_documentGeneration = 0;
  mutable unsigned m_documentMadeFor = 0;
  DWORD m_hostFlagsInUse = 0;
  CRect m_browserRect;
  CString m_engineFailure;
  // The top-level page last completed, which the view loads again when its engine fails.
  std::wstring m_documentUrl;
  // When the view last loaded its page again on its own (0: never), and the tries of that reload.
  ULONGLONG m_reloadedAt = 0;
  int m_reloadTries = 0;
  // The page changed (or was resized) since the browser's picture was taken.
  bool m_pictureStale = true;
};
