/*
 * Wraps a page window object so that a host can create, show, resize, notify, query and close it
 * through plain HWND, SIZE and BOOL calls. Every entry point first switches to this module's MFC
 * state, so the page's resources and window maps resolve inside this module. Create builds the
 * page either as a dialog from m_nTemplateId or as a plain child window, and leaves it hidden
 * until Show. Most other calls act only while IsLive() holds. Release destroys the window, deletes
 * the page and then deletes the wrapper itself, so the object must not be touched afterwards.
 */
#include "ExtensionWnd.h"

#include <PageMessages.h>

#include <ui/ModuleState.h>

namespace {

// Control ids of window-less pages, the library's own series.
UINT NextControlId() {
  // Each call returns the current value and then advances it.
  static UINT next = 5001;
  return next++;
}

}  // namespace

CExtensionWnd::CExtensionWnd(LPCTSTR lpszName, LPCTSTR lpszIconFile, CWnd* pPage, int nTemplateId)
    : m_pPage(pPage), m_strName(lpszName), m_strIconFile(lpszIconFile), m_nTemplateId(nTemplateId) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
}

CExtensionWnd::~CExtensionWnd() { AFX_MANAGE_STATE(AfxGetStaticModuleState()); }

// A null size gives a 0 x 0 page until Resize is called. With a template id, m_pPage must be a
// CDialog, or Create returns FALSE.
BOOL CExtensionWnd::Create(HWND parent, const SIZE* size) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!m_pPage) return FALSE;
  CWnd* pParent = CWnd::FromHandle(parent);
  int cx = size ? size->cx : 0, cy = size ? size->cy : 0;
  if (m_nTemplateId) {
    auto* pDialog = dynamic_cast<CDialog*>(m_pPage);
    if (!pDialog || !pDialog->Create(static_cast<UINT>(m_nTemplateId), pParent)) return FALSE;
    m_pPage->ShowWindow(SW_HIDE);
    m_pPage->MoveWindow(0, 0, cx, cy, FALSE);
  } else {
    // The plain child is created with WS_VISIBLE and hidden straight away, so both paths leave the
    // page hidden.
    if (!m_pPage->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, cx, cy), pParent, NextControlId()))
      return FALSE;
    m_pPage->ShowWindow(SW_HIDE);
  }
  m_pPage->UpdateWindow();
  return TRUE;
}

HWND CExtensionWnd::GetHwnd() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return m_pPage ? m_pPage->GetSafeHwnd() : nullptr;
}

BOOL CExtensionWnd::Activate(BOOL) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // Every page of this library holds a page object; a window-less item (none
  // is made here) would never become current.
  return m_pPage ? TRUE : FALSE;
}

BOOL CExtensionWnd::Show(BOOL show) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (IsLive()) {
    m_pPage->ShowWindow(show ? SW_SHOW : SW_HIDE);
    if (show) m_pPage->SetFocus();
  }
  return TRUE;
}

void CExtensionWnd::Resize(const SIZE* size) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (IsLive() && size) m_pPage->MoveWindow(0, 0, size->cx, size->cy, FALSE);
}

LRESULT CExtensionWnd::Notify(BOOL active) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (IsLive()) m_pPage->SendMessage(WM_PAGE_ACTIVATE, active, 0);
  return 0;
}

BOOL CExtensionWnd::QueryClose(LPARAM param) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!IsLive()) return TRUE;
  BOOL allow = TRUE;
  // The page refuses by writing FALSE through the pointer passed in wParam. SendMessage waits for
  // the reply, so the local stays valid while the page uses it.
  m_pPage->SendMessage(WM_PAGE_QUERYCLOSE, reinterpret_cast<WPARAM>(&allow), param);
  return allow;
}

void CExtensionWnd::DestroyWindow() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (IsLive()) m_pPage->DestroyWindow();
}

void CExtensionWnd::Release() {
  {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    if (IsLive()) m_pPage->DestroyWindow();
    delete m_pPage;
    m_pPage = nullptr;
  }
  delete this;
}

const wchar_t* CExtensionWnd::GetName() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return m_strName.GetString();
}

const wchar_t* CExtensionWnd::GetIconFile() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return m_strIconFile.GetString();
}
