/*
 * Implements the control site that hosts the web browser control and answers the host-side COM
 * interfaces the browser asks for: show-UI, the UI handler in both versions, the Internet security
 * manager and the service provider. Each interface is a nested part object whose IUnknown methods
 * forward to the outer site, so all parts share one reference count and one lookup table in
 * GetInterface. UI calls are passed under the library's module state to the matching On* operation
 * of the owning view. The security manager defers to the browser's default handling except in
 * ProcessUrlAction, and the service provider is how the browser finds that manager.
 */
#include "DocHostSite.h"

#include "MoxHtmlView.h"

#include <ui/ModuleState.h>
#include <web/TrustSettings.h>
#include <web/UrlPolicy.h>

// Calls from the browser enter the library: each runs with the library's module state.
#define SITE_METHOD_PROLOGUE AFX_MANAGE_STATE(AfxGetStaticModuleState())

// Every part gets its back-pointer before any interface can be handed out, since each part method
// reaches the site and the view only through outer.
CDocHostSite::CDocHostSite(COleControlContainer* container, CMoxHtmlView* view)
    : COleControlSite(container), view(view) {
  m_xDocHostShowUI.outer = this;
  m_xDocHostUIHandler.outer = this;
  m_xDocHostUIHandler2.outer = this;
  m_xInternetSecurityManager.outer = this;
  m_xServiceProvider.outer = this;
}

CDocHostSite::~CDocHostSite() = default;

// The framework's interface lookup: each host interface resolves to its own part, and anything
// else falls through to the ordinary control-site interfaces.
void* CDocHostSite::GetInterface(REFIID iid) {
  if (iid == IID_IDocHostShowUI) return static_cast<IDocHostShowUI*>(&m_xDocHostShowUI);
  if (iid == IID_IDocHostUIHandler) return static_cast<IDocHostUIHandler*>(&m_xDocHostUIHandler);
  if (iid == IID_IDocHostUIHandler2) return static_cast<IDocHostUIHandler2*>(&m_xDocHostUIHandler2);
  if (iid == IID_IInternetSecurityManager) return static_cast<IInternetSecurityManager*>(&m_xInternetSecurityManager);
  if (iid == IID_IServiceProvider) return static_cast<IServiceProvider*>(&m_xServiceProvider);
  // IUnknown always yields the same part pointer, so identity comparisons by COM clients agree
  // whichever interface they started from.
  if (iid == IID_IUnknown) return static_cast<IServiceProvider*>(&m_xServiceProvider);
  return COleControlSite::GetInterface(iid);
}

// Gives each part the three IUnknown methods, all delegating to the outer site, so a reference
// taken through any part keeps the whole site alive.
#define KTN_SITE_PART_UNKNOWN_BODY(Part)                                 \
  HRESULT CDocHostSite::Part::QueryInterface(REFIID iid, void** out) {   \
    return outer->ExternalQueryInterface(iid, out);                      \
  }                                                                      \
  ULONG CDocHostSite::Part::AddRef() { return outer->ExternalAddRef(); } \
  ULONG CDocHostSite::Part::Release() { return outer->ExternalRelease(); }

KTN_SITE_PART_UNKNOWN_BODY(XDocHostShowUI)
KTN_SITE_PART_UNKNOWN_BODY(XDocHostUIHandler)
KTN_SITE_PART_UNKNOWN_BODY(XDocHostUIHandler2)
KTN_SITE_PART_UNKNOWN_BODY(XInternetSecurityManager)
KTN_SITE_PART_UNKNOWN_BODY(XServiceProvider)
#undef KTN_SITE_PART_UNKNOWN_BODY

// Show-UI: script message boxes go to the view.
HRESULT CDocHostSite::XDocHostShowUI::ShowMessage(HWND window, LPOLESTR text, LPOLESTR caption, DWORD type,
                                                  LPOLESTR helpFile, DWORD helpContext, LRESULT* result) {
  SITE_METHOD_PROLOGUE;
  // The wide-string arguments are turned into CString before the view sees them, and the view's
  // HRESULT and result code go back to the browser unchanged.
  return outer->view->OnShowMessage(window, CString(text), CString(caption), type, CString(helpFile), helpContext,
                                    result);
}

HRESULT CDocHostSite::XDocHostShowUI::ShowHelp(HWND, LPOLESTR, UINT, DWORD, POINT, IDispatch*) {
  // Help requests are declined with E_NOTIMPL rather than being passed to the view.
  SITE_METHOD_PROLOGUE;
  return E_NOTIMPL;
}

// UI handler: each question goes to the view's operation of the same meaning.
HRESULT CDocHostSite::XDocHostUIHandler::ShowContextMenu(DWORD id, POINT* point, IUnknown* commandTarget,
                                                         IDispatch* object) {
  SITE_METHOD_PROLOGUE;
  // The view decides between suppressing the menu, showing its own and letting the browser show
  // its menu.
  return outer->view->OnShowContextMenu(id, point, commandTarget, object);
}
HRESULT CDocHostSite::XDocHostUIHandler::GetHostInfo(DOCHOSTUIINFO* info) {
  SITE_METHOD_PROLOGUE;
  // The view fills the host-info block the browser uses for its flags and double-click behaviour.
  return outer->view->OnGetHostInfo(info);
}
HRESULT CDocHostSite::XDocHostUIHandler::ShowUI(DWORD id, IOleInPlaceActiveObject* active,
                                                IOleCommandTarget* commandTarget, IOleInPlaceFrame* frame,
                                                IOleInPlaceUIWindow* doc) {
  SITE_METHOD_PROLOGUE;
  return outer->view->OnShowUI(id, active, commandTarget, frame, doc);
}
HRESULT CDocHostSite::XDocHostUIHandler::HideUI() {
  SITE_METHOD_PROLOGUE;
  return outer->view->OnHideUI();
}
HRESULT CDocHostSite::XDocHostUIHandler::UpdateUI() {
  SITE_METHOD_PROLOGUE;
  return outer->view->OnUpdateUI();
}
HRESULT CDocHostSite::XDocHostUIHandler::EnableModeless(BOOL enable) {
  SITE_METHOD_PROLOGUE;
  return outer->view->OnEnableModeless(enable);
}
HRESULT CDocHostSite::XDocHostUIHandler::OnDocWindowActivate(BOOL activate) {
  SITE_METHOD_PROLOGUE;
  return outer->view->OnDocWindowActivate(activate);
}
HRESULT CDocHostSite::XDocHostUIHandler::OnFrameWindowActivate(BOOL activate) {
  SITE_METHOD_PROLOGUE;
  return outer->view->OnFrameWindowActivate(activate);
}
HRESULT CDocHostSite::XDocHostUIHandler::ResizeBorder(LPCRECT border, IOleInPlaceUIWindow* window, BOOL frameWindow) {
  SITE_METHOD_PROLOGUE;
  return outer->view->OnResizeBorder(border, window, frameWindow);
}
HRESULT CDocHostSite::XDocHostUIHandler::TranslateAccelerator(LPMSG msg, const GUID* group, DWORD commandId) {
  SITE_METHOD_PROLOGUE;
  // The view gets the first chance at keystrokes before the browser processes them.
  return outer->view->OnTranslateAccelerator(msg, group, commandId);
}
HRESULT CDocHostSite::XDocHostUIHandler::GetOptionKeyPath(LPOLESTR* key, DWORD reserved) {
  SITE_METHOD_PROLOGUE;
  return outer->view->OnGetOptionKeyPath(key, reserved);
}
HRESULT CDocHostSite::XDocHostUIHandler::GetDropTarget(IDropTarget* browserTarget, IDropTarget** out) {
  SITE_METHOD_PROLOGUE;
  return outer->view->OnGetDropTarget(browserTarget, out);
}
HRESULT CDocHostSite::XDocHostUIHandler::GetExternal(IDispatch** out) {
  SITE_METHOD_PROLOGUE;
  // Supplies the object page script reaches as its external object, which the view provides.
  return outer->view->OnGetExternal(out);
}
HRESULT CDocHostSite::XDocHostUIHandler::TranslateUrl(DWORD translate, LPWSTR url, LPWSTR* translated) {
  SITE_METHOD_PROLOGUE;
  // Lets the view rewrite a URL before the browser navigates to it.
  return outer->view->OnTranslateUrl(translate, url, translated);
}
HRESULT CDocHostSite::XDocHostUIHandler::FilterDataObject(IDataObject* data, IDataObject** out) {
  SITE_METHOD_PROLOGUE;
  return outer->view->OnFilterDataObject(data, out);
}

// Security manager: the browser's own decides, except for the ActiveX and
// script actions of the suite's own pages, which run without prompts.
HRESULT CDocHostSite::XInternetSecurityManager::SetSecuritySite(IInternetSecurityMgrSite*) {
  // INET_E_DEFAULT_ACTION tells the browser to use its own security manager for this call; every
  // method of this part except ProcessUrlAction answers this way.
  return INET_E_DEFAULT_ACTION;
}
HRESULT CDocHostSite::XInternetSecurityManager::GetSecuritySite(IInternetSecurityMgrSite**) {
  return INET_E_DEFAULT_ACTION;
}
HRESULT CDocHostSite::XInternetSecurityManager::MapUrlToZone(LPCWSTR, DWORD*, DWORD) { return INET_E_DEFAULT_ACTION; }
HRESULT CDocHostSite::XInternetSecurityManager::GetSecurityId(LPCWSTR, BYTE*, DWORD*, DWORD_PTR) {
  return INET_E_DEFAULT_ACTION;
}
HRESULT CDocHostSite::XInternetSecurityManager::QueryCustomPolicy(LPCWSTR, REFGUID, BYTE**, DWORD*, BYTE*, DWORD,
                                                                  DWORD) {
  return INET_E_DEFAULT_ACTION;
}
HRESULT CDocHostSite::XInternetSecurityManager::SetZoneMapping(DWORD, LPCWSTR, DWORD) { return INET_E_DEFAULT_ACTION; }
HRESULT CDocHostSite::XInternetSecurityManager::GetZoneMappings(DWORD, IEnumString**, DWORD) {
  return INET_E_DEFAULT_ACTION;
}

HRESULT CDocHostSite::XInternetSecurityManager::ProcessUrlAction(LPCWSTR url, DWORD action, BYTE* policy,
                                                                 DWORD policySize, BYTE*, DWORD, DWORD, DWORD) {
  // This method runs with the library's module state, unlike the other security-manager methods,
  // because it reaches the view and its browser.
  SITE_METHOD_PROLOGUE;
  // A missing policy buffer is reported as size zero to the decision.
  DWORD usable = policy ? policySize : 0;
  ktn::web::UrlActionDecision decision = ktn::web::DecideUrlAction(
      url ? url : L"", action, usable,
      outer->view->GetBrowser() ? outer->view->GetBrowser()->Trust() : ktn::web::CurrentTrustSettings());
  if (decision.writePolicy) {
    DWORD value = decision.policy;
    // The policy goes out as one DWORD copied to the start of the caller's buffer, and only when
    // the decision asks for it to be written.
    std::memcpy(policy, &value, sizeof value);
  }
  return decision.result;
}

// Service provider: the site's own security manager, and nothing else.
HRESULT CDocHostSite::XServiceProvider::QueryService(REFGUID service, REFIID iid, void** out) {
  SITE_METHOD_PROLOGUE;
  // A null output pointer is refused before anything is written through it.
  if (!out) return E_POINTER;
  *out = nullptr;
  // Both the service and the interface must be the security manager; any other pairing gets
  // E_NOINTERFACE with *out left null.
  if (service == IID_IInternetSecurityManager && iid == IID_IInternetSecurityManager) {
    *out = static_cast<IInternetSecurityManager*>(&outer->m_xInternetSecurityManager);
    // The reference is counted on the outer site, matching the part's own AddRef, so the caller's
    // later Release balances it.
    outer->ExternalAddRef();
    return S_OK;
  }
  return E_NOINTERFACE;
}
