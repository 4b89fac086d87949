/*
 * Holds one control for the resize engine: its anchors, its initial and current rectangles, and
 * whether the engine made the CWnd wrapper and must free it. MakeTransparent gives certain buttons
 * a transparent extended style.
 */
#include "MoxResizeItem.h"

#include "MoxResize.h"
#include "XTResizeGroupBox.h"

CMoxResizeItem::CMoxResizeItem(CWnd* wnd, const CXTResizeRect& anchors, const CRect& rect, BOOL owns)
    : m_bOwnsWindowObject(owns), m_pWnd(wnd), m_rrcAnchors(anchors), m_rrcCurrent(rect), m_rrcInitial(rect) {}

CMoxResizeItem::~CMoxResizeItem() {
  if (m_bOwnsWindowObject && m_pWnd) {
    // the control itself stays; only the wrapper the engine made goes
    m_pWnd->Detach();
    delete m_pWnd;
  }
}

bool CMoxResizeItem::MakeTransparent(CMoxResize* engine) {
  if (engine->HasFlag(ResizeNoTransparentGroup)) return false;
  if (!m_pWnd || !::IsWindow(m_pWnd->m_hWnd)) return false;
  // Eight characters hold "Button" and its terminator; a longer class name is cut to seven
  // characters and so never matches.
  wchar_t cls[8] = L"";
  ::GetClassNameW(m_pWnd->m_hWnd, cls, 8);
  if (_wcsicmp(cls, L"Button") != 0) return false;
  if ((m_pWnd->GetStyle() & 0x10007) != 7) return false;
  if (dynamic_cast<CXTResizeGroupBox*>(m_pWnd)) return false;
  m_pWnd->ModifyStyleEx(0, WS_EX_TRANSPARENT);
  // SWP_FRAMECHANGED makes the new extended style take effect without moving, sizing or reordering
  // the control.
  m_pWnd->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
  m_bTransparent = TRUE;
  return true;
}
