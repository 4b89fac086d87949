/*
 * Hosts a browser view for a panel dialog with no context menu and no 3D border, and swallows a
 * few browser keys. It hands over window.external only while the owning dialog says its bridge is
 * open. At creation it adds the service hosts to the browser's allowed hosts, and it passes
 * finished documents on to the owner.
 */
#include "PanelWebView.h"

#include <web/Browser.h>
#include <web/TrustSettings.h>

#include "DlgHtmlView.h"
#include "PanelTrust.h"

CPanelWebView::CPanelWebView(CDlgHtmlView* pOwner) : CMoxHtmlView(0), m_pOwner(pOwner) {
  SetContextMenuMode(MenuNone);
  SetHostInfoFlag(DOCHOSTUIFLAG_NO3DBORDER);
}

int CPanelWebView::OnCreate(LPCREATESTRUCT cs) {
  if (CMoxHtmlView::OnCreate(cs) == -1) return -1;
  // The engine answers window.external of the product's service too; which of
  // its pages get the bridge, the owner decides.
  if (ktn::web::Browser* pBrowser = GetBrowser()) {
    ktn::web::TrustSettings trust = pBrowser->Trust();
    for (const CString& host : PanelTrust::ServiceHosts()) trust.allowedHosts.push_back(host.GetString());
    pBrowser->SetTrust(trust);
  }
  return 0;
}

HRESULT CPanelWebView::OnGetExternal(LPDISPATCH* out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  // Returns S_FALSE with a null object when there is no owner or the bridge is closed.
  if (!m_pOwner || !m_pOwner->IsBridgeOpen()) return S_FALSE;
  *out = m_pOwner->GetIDispatch(TRUE);
  return *out ? S_OK : S_FALSE;
}

HRESULT CPanelWebView::OnShowContextMenu(DWORD, LPPOINT, LPUNKNOWN, LPDISPATCH) { return S_OK; }

bool CPanelWebView::IsSwallowedKey(const MSG& msg) {
  if (msg.message == WM_KEYDOWN && (msg.wParam == 0x74 /* F5 */ || msg.wParam == VK_CONTROL)) return true;
  if (::GetAsyncKeyState(VK_CONTROL) & 0x8000)
    return msg.wParam == 'N' || msg.wParam == 'O' || msg.wParam == 'L' || msg.wParam == 'P';
  return false;
}

HRESULT CPanelWebView::OnTranslateAccelerator(LPMSG msg, const GUID* group, DWORD commandId) {
  if (msg && IsSwallowedKey(*msg)) return S_OK;
  return CMoxHtmlView::OnTranslateAccelerator(msg, group, commandId);
}

void CPanelWebView::OnDocumentComplete(LPCWSTR url) {
  CMoxHtmlView::OnDocumentComplete(url);
  if (m_pOwner) m_pOwner->OnDocumentComplete(url);
}
