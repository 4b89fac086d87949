// CDocHostSite: the site in which CMoxHtmlView hosts the browser. It answers
// the browser's host interfaces (show-UI, UI handler, UI handler 2, security
// manager, service provider) and hands the interesting questions to the
// view's virtual operations. Pages get the permissive ActiveX and script
// actions only when they are the suite's own (see ktn::web::DecideUrlAction).
#pragma once
#include "CtlkitApi.h"

#include <webview/OleControlSite.h>

// Only pointers to the view are held here, so a declaration is enough.
class CMoxHtmlView;

class CTLKIT_API CDocHostSite : public COleControlSite {
 public:
  CDocHostSite(COleControlContainer* container, CMoxHtmlView* view);
  ~CDocHostSite() override;

  // Returns the view given to the constructor.
  CMoxHtmlView* GetView() const { return view; }

 protected:
  void* GetInterface(REFIID iid) override;

 private:
  // Each part routes its reference counting and queries to the site.
#define KTN_SITE_PART_UNKNOWN                              \
  HRESULT QueryInterface(REFIID iid, void** out) override; \
  ULONG AddRef() override;                                 \
  ULONG Release() override;                                \
  CDocHostSite* outer = nullptr;

  struct XDocHostShowUI : IDocHostShowUI {
    // Expands to the part's three IUnknown declarations and its outer pointer to the site, null
    // until it is assigned.
    KTN_SITE_PART_UNKNOWN
    HRESULT ShowMessage(HWND window, LPOLESTR text, LPOLESTR caption, DWORD type, LPOLESTR helpFile, DWORD helpContext,
                        LRESULT* result) override;
    HRESULT ShowHelp(HWND window, LPOLESTR helpFile, UINT command, DWORD data, POINT mouse, IDispatch* object) override;
  };

  // Unlike UI handler 2, its methods are defined elsewhere, where the site hands questions to the
  // view.
  struct XDocHostUIHandler : IDocHostUIHandler {
    KTN_SITE_PART_UNKNOWN
    HRESULT ShowContextMenu(DWORD id, POINT* point, IUnknown* commandTarget, IDispatch* object) override;
    HRESULT GetHostInfo(DOCHOSTUIINFO* info) override;
    HRESULT ShowUI(DWORD id, IOleInPlaceActiveObject* active, IOleCommandTarget* commandTarget, IOleInPlaceFrame* frame,
                   IOleInPlaceUIWindow* doc) override;
    HRESULT HideUI() override;
    HRESULT UpdateUI() override;
    HRESULT EnableModeless(BOOL enable) override;
    HRESULT OnDocWindowActivate(BOOL activate) override;
    HRESULT OnFrameWindowActivate(BOOL activate) override;
    HRESULT ResizeBorder(LPCRECT border, IOleInPlaceUIWindow* window, BOOL frameWindow) override;
    HRESULT TranslateAccelerator(LPMSG msg, const GUID* group, DWORD commandId) override;
    HRESULT GetOptionKeyPath(LPOLESTR* key, DWORD reserved) override;
    HRESULT GetDropTarget(IDropTarget* browserTarget, IDropTarget** out) override;
    HRESULT GetExternal(IDispatch** out) override;
    HRESULT TranslateUrl(DWORD translate, LPWSTR url, LPWSTR* translated) override;
    HRESULT FilterDataObject(IDataObject* data, IDataObject** out) override;
  };

  // Leaves every decision to the browser.
  struct XDocHostUIHandler2 : IDocHostUIHandler2 {
    KTN_SITE_PART_UNKNOWN
    HRESULT ShowContextMenu(DWORD, POINT*, IUnknown*, IDispatch*) override { return S_FALSE; }
    HRESULT GetHostInfo(DOCHOSTUIINFO*) override { return S_FALSE; }
    HRESULT ShowUI(DWORD, IOleInPlaceActiveObject*, IOleCommandTarget*, IOleInPlaceFrame*,
                   IOleInPlaceUIWindow*) override {
      return S_FALSE;
    }
    HRESULT HideUI() override { return S_FALSE; }
    HRESULT UpdateUI() override { return S_FALSE; }
    HRESULT EnableModeless(BOOL) override { return S_FALSE; }
    HRESULT OnDocWindowActivate(BOOL) override { return S_FALSE; }
    HRESULT OnFrameWindowActivate(BOOL) override { return S_FALSE; }
    HRESULT ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) override { return S_FALSE; }
    HRESULT TranslateAccelerator(LPMSG, const GUID*, DWORD) override { return S_FALSE; }
    HRESULT GetOptionKeyPath(LPOLESTR*, DWORD) override { return S_FALSE; }
    HRESULT GetDropTarget(IDropTarget*, IDropTarget**) override { return S_FALSE; }
    HRESULT GetExternal(IDispatch**) override { return S_FALSE; }
    HRESULT TranslateUrl(DWORD, LPWSTR, LPWSTR*) override { return S_FALSE; }
    HRESULT FilterDataObject(IDataObject*, IDataObject**) override { return S_FALSE; }
    // GetOverrideKeyPath is the one method that IDocHostUIHandler2 adds to IDocHostUIHandler.
    HRESULT GetOverrideKeyPath(LPOLESTR*, DWORD) override { return S_FALSE; }
  };

  struct XInternetSecurityManager : IInternetSecurityManager {
    KTN_SITE_PART_UNKNOWN
    HRESULT SetSecuritySite(IInternetSecurityMgrSite* site) override;
    HRESULT GetSecuritySite(IInternetSecurityMgrSite** site) override;
    HRESULT MapUrlToZone(LPCWSTR url, DWORD* zone, DWORD flags) override;
    HRESULT GetSecurityId(LPCWSTR url, BYTE* securityId, DWORD* size, DWORD_PTR reserved) override;
    // Where the browser asks whether a page may run ActiveX or script.
    HRESULT ProcessUrlAction(LPCWSTR url, DWORD action, BYTE* policy, DWORD policySize, BYTE* context,
                             DWORD contextSize, DWORD flags, DWORD reserved) override;
    HRESULT QueryCustomPolicy(LPCWSTR url, REFGUID key, BYTE** policy, DWORD* policySize, BYTE* context,
                              DWORD contextSize, DWORD reserved) override;
    HRESULT SetZoneMapping(DWORD zone, LPCWSTR pattern, DWORD flags) override;
    HRESULT GetZoneMappings(DWORD zone, IEnumString** patterns, DWORD flags) override;
  };

  struct XServiceProvider : IServiceProvider {
    KTN_SITE_PART_UNKNOWN
    HRESULT QueryService(REFGUID service, REFIID iid, void** out) override;
  };
#undef KTN_SITE_PART_UNKNOWN

  // The view passed to the constructor, answered by GetView.
  CMoxHtmlView* view;
  // One member object per host interface. The UI handler and UI handler 2 are separate objects,
  // each with its own outer pointer.
  XDocHostShowUI m_xDocHostShowUI;
  XDocHostUIHandler m_xDocHostUIHandler;
  XDocHostUIHandler2 m_xDocHostUIHandler2;
  XInternetSecurityManager m_xInternetSecurityManager;
  XServiceProvider m_xServiceProvider;
};
