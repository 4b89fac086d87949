/*
 * Adapts a page window, or a program launcher, to the extension window interface the manager uses.
 * Create makes the page hidden. The other methods show and size it, notify it and ask it whether
 * it may close, and each skips the page when IsLive finds no window. Release destroys the window,
 * deletes the page and then deletes the object itself.
 */
#include "extensions/ExtensionWnd.h"

#include "system/ProgramLauncher.h"

#include <PageMessages.h>

namespace {
// Control ids of created pages, one per creation.
UINT g_nextPageId = 5001;
}  // namespace

CExtensionWnd::CExtensionWnd(CWnd* page, LPCWSTR name, LPCWSTR iconFile)
    : m_pPage(page), m_strName(name), m_strIconFile(iconFile) {}

CExtensionWnd::CExtensionWnd(CDialog* page, UINT templateId, LPCWSTR name, LPCWSTR iconFile)
    : m_pPage(page), m_strName(name), m_strIconFile(iconFile), m_nTemplateId(templateId) {}

CExtensionWnd::CExtensionWnd(LPCWSTR name, LPCWSTR iconFile, LPCWSTR programFile)
    : m_strName(name), m_strIconFile(iconFile), m_strProgramFile(programFile) {}

CExtensionWnd::~CExtensionWnd() = default;

// A page counts as live only when the object exists and its handle still names a window; a
// destroyed or never-created page is not live.
bool CExtensionWnd::IsLive() { return m_pPage && ::IsWindow(m_pPage->GetSafeHwnd()); }

BOOL CExtensionWnd::Create(HWND parent, const SIZE* size) {
  if (!m_pPage) return FALSE;
  // A null size gives an empty rectangle, which a later Resize can correct.
  CRect rect(0, 0, size ? size->cx : 0, size ? size->cy : 0);
  if (m_nTemplateId) {
    // a child dialog from its template, placed and sized as the page area asks
    if (!static_cast<CDialog*>(m_pPage)->Create(m_nTemplateId, CWnd::FromHandle(parent))) return FALSE;
    // A dialog made from a template gets its control id and size only after creation, because
    // creation from a template takes neither.
    m_pPage->SetDlgCtrlID(static_cast<int>(g_nextPageId++));
    m_pPage->MoveWindow(&rect, FALSE);
  } else if (!m_pPage->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, rect, CWnd::FromHandle(parent),
                              g_nextPageId++)) {
    return FALSE;
  }
  // Either way the page starts hidden, and Show makes it visible.
  m_pPage->ShowWindow(SW_HIDE);
  m_pPage->UpdateWindow();
  return TRUE;
}

HWND CExtensionWnd::GetHwnd() { return m_pPage ? m_pPage->GetSafeHwnd() : nullptr; }

BOOL CExtensionWnd::Activate(BOOL) {
  // Any item with a page object may become current. Only the window-less item launches its program
  // and returns FALSE.
  if (m_pPage) return TRUE;
  // A window-less item never becomes current: it starts its program.
  ProgramLauncher::StartFromProgramFolder(m_strProgramFile);
  return FALSE;
}

BOOL CExtensionWnd::Show(BOOL show) {
  if (!IsLive()) return TRUE;
  m_pPage->ShowWindow(show ? SW_SHOW : SW_HIDE);
  if (show) m_pPage->SetFocus();
  return TRUE;
}

void CExtensionWnd::Resize(const SIZE* size) {
  if (IsLive() && size) m_pPage->MoveWindow(0, 0, size->cx, size->cy, FALSE);
}

LRESULT CExtensionWnd::Notify(BOOL active) {
  return IsLive() ? m_pPage->SendMessage(WM_PAGE_ACTIVATE, active, 0) : 0;
}

BOOL CExtensionWnd::QueryClose(LPARAM param) {
  if (!IsLive()) return TRUE;
  // The page vetoes by writing through the pointer in wParam. If it ignores the message, the
  // answer stays TRUE.
  BOOL allow = TRUE;
  m_pPage->SendMessage(WM_PAGE_QUERYCLOSE, reinterpret_cast<WPARAM>(&allow), param);
  return allow;
}

void CExtensionWnd::DestroyWindow() {
  if (IsLive()) m_pPage->DestroyWindow();
}

void CExtensionWnd::Release() {
  DestroyWindow();
  delete m_pPage;
  // Nothing may touch the object after this point. The destructor is private, so Release is the
  // only way to free the object.
  delete this;
}

const wchar_t* CExtensionWnd::GetName() { return m_strName; }
const wchar_t* CExtensionWnd::GetIconFile() { return m_strIconFile; }
