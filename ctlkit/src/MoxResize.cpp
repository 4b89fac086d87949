/*
 * Keeps a parent window's child controls in place as the parent is resized. Each item stores a
 * control, its initial and current rectangles in parent client coordinates and four anchors, which
 * are the fractions of the parent's width or height change added to the left, top, right and
 * bottom edges. Init must run first to record the initial size and optionally add a size gripper;
 * SetResize then registers controls, and Size moves them all in one deferred batch. GetMinMaxInfo
 * turns the recorded limits into window tracking limits, and the placement methods save and
 * restore the window placement in the application profile.
 */
#include "MoxResize.h"

#include <ui/WinApp.h>

#include <cstring>
#include <vector>

namespace {
// Control id given to the size gripper.
constexpr UINT kGripperId = 0x7FFF;
constexpr const wchar_t* kPlacementEntry = L"WindowPlacement";

// Truncates toward zero, so 10.9 gives 10 and -0.5 gives 0.
int Trunc(double v) { return static_cast<int>(v); }
}  // namespace

CMoxResize::CMoxResize(CWnd* window, UINT options) : m_nOptions(options), m_pWnd(window) {}

CMoxResize::~CMoxResize() { RemoveAllControls(); }

CRect CMoxResize::ClientRectOf(CWnd* wnd) const {
  CRect r;
  // A missing or destroyed window yields an empty rectangle.
  if (wnd && ::IsWindow(wnd->m_hWnd)) wnd->GetClientRect(&r);
  return r;
}

// Options can only be added here; none is ever cleared.
void CMoxResize::SetFlag(XTResize flag) { m_nOptions |= flag; }
BOOL CMoxResize::HasFlag(XTResize flag) const { return (m_nOptions & flag) != 0; }
// A zero component means no limit in that direction, as GetMinMaxInfo tests each component.
void CMoxResize::SetMinSize(CSize& size) { m_szMin = size; }
void CMoxResize::SetMaxSize(CSize& size) { m_szMax = size; }
void CMoxResize::SetRemoveClipChildrenStyle(bool add) { m_bAddClipChildren = add; }
// Hook that may alter the size Size uses; it does nothing here.
void CMoxResize::AdjustResizeRect(CSize&) {}

void CMoxResize::Init() {
  if (!m_pWnd) return;
  // Any earlier registrations are dropped, so controls must be registered again after each Init.
  RemoveAllControls();
  CRect rc = ClientRectOf(m_pWnd);
  m_szInitial = m_szLast = CSize(rc.Width(), rc.Height());
  // By default the parent cannot be made smaller than its size at Init.
  if (!HasFlag(ResizeNoMinSize)) m_szMin = m_szInitial;
  if (!HasFlag(ResizeNoClipChildren) && m_bAddClipChildren) m_pWnd->ModifyStyle(0, WS_CLIPCHILDREN);
  if (HasFlag(ResizeNoGripper)) return;
  if (!::IsWindow(m_scSizeIcon.m_hWnd)) {
    int cx = ::GetSystemMetrics(SM_CXVSCROLL), cy = ::GetSystemMetrics(SM_CYHSCROLL);
    CRect r = rc;
    // The gripper sits in the bottom-right corner, pulled in one pixel, with scroll-bar
    // dimensions.
    r.OffsetRect(-1, -1);
    CRect grip(r.right - cx, r.bottom - cy, r.right, r.bottom);
    m_scSizeIcon.Create(WS_CHILD | WS_VISIBLE | SBS_SIZEGRIP, grip, m_pWnd, kGripperId);
  }
  // Raised to the top of the z-order so other controls do not cover it.
  m_scSizeIcon.SetWindowPos(reinterpret_cast<const CWnd*>(HWND_TOP), 0, 0, 0, 0,
                            SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE);
  // Anchors of 1 on every edge move the gripper with the right and bottom edges without changing
  // its size.
  SetResize(kGripperId, nullptr, XT_RESIZERECT{1, 1, 1, 1});
}

// Registers a control by id or handle. If a registered control already has that id, the new
// anchors are added to its old ones: {0,0,1,0} then {0,0,0,1} gives {0,0,1,1}.
void CMoxResize::SetResize(UINT id, HWND hwnd, const XT_RESIZERECT& anchors) {
  if (!m_pWnd) return;
  for (INT_PTR i = 0; i < m_arrItems.GetSize(); ++i) {
    CMoxResizeItem* item = m_arrItems[i];
    if (item->m_pWnd && ::IsWindow(item->m_pWnd->m_hWnd) && static_cast<UINT>(item->m_pWnd->GetDlgCtrlID()) == id) {
      CXTResizeRect add;
      add = anchors;
      item->m_rrcAnchors += add;
      return;
    }
  }
  // Without a handle the control is looked up among the parent's dialog items by id.
  if (!hwnd && m_pWnd && ::IsWindow(m_pWnd->m_hWnd)) hwnd = ::GetDlgItem(m_pWnd->m_hWnd, static_cast<int>(id));
  CWnd* wnd = nullptr;
  BOOL owns = FALSE;
  CRect rect;
  if (hwnd && ::IsWindow(hwnd)) {
    wnd = CWnd::FromHandlePermanent(hwnd);
    if (!wnd) {
      // A control without a permanent framework object gets a new CWnd, and the item is told it
      // owns that wrapper.
      wnd = new CWnd;
      wnd->Attach(hwnd);
      owns = TRUE;
    }
    wnd->GetWindowRect(&rect);
    // The control's rectangle is stored in parent client coordinates, matching what Defer compares
    // against.
    m_pWnd->ScreenToClient(&rect);
  }
  CXTResizeRect a;
  a = anchors;
  // If no window was found the item is still added, with a null window and an empty rectangle;
  // Defer skips such items.
  auto* item = new CMoxResizeItem(wnd, a, rect, owns);
  item->MakeTransparent(this);
  m_arrItems.Add(item);
}

void CMoxResize::SetResize(UINT id, const XT_RESIZERECT& anchors) { SetResize(id, nullptr, anchors); }

void CMoxResize::SetResize(UINT id, XT_RESIZEPOINT tl, XT_RESIZEPOINT br) {
  SetResize(id, nullptr, XT_RESIZERECT{tl.x, tl.y, br.x, br.y});
}

void CMoxResize::SetResize(UINT id, HWND hwnd, XT_RESIZEPOINT tl, XT_RESIZEPOINT br) {
  SetResize(id, hwnd, XT_RESIZERECT{tl.x, tl.y, br.x, br.y});
}

void CMoxResize::SetResize(UINT id, float l, float t, float r, float b) {
  SetResize(id, nullptr, XT_RESIZERECT{l, t, r, b});
}

// Adds an item directly, with no duplicate check, no ownership and no transparency setup.
void CMoxResize::SetResize(CWnd* wnd, const CXTResizeRect& anchors, CRect rect) {
  auto* item = new CMoxResizeItem(wnd, anchors, rect, FALSE);
  m_arrItems.Add(item);
}

BOOL CMoxResize::RemoveResize(UINT id) {
  // Searched from the end; only the first match found that way is removed and deleted.
  for (INT_PTR i = m_arrItems.GetSize() - 1; i >= 0; --i) {
    CMoxResizeItem* item = m_arrItems[i];
    if (item->m_pWnd && static_cast<UINT>(::GetDlgCtrlID(item->m_pWnd->m_hWnd)) == id) {
      m_arrItems.RemoveAt(i);
      delete item;
      return TRUE;
    }
  }
  return FALSE;
}

void CMoxResize::RemoveAllControls() {
  for (INT_PTR i = 0; i < m_arrItems.GetSize(); ++i) delete m_arrItems[i];
  m_arrItems.RemoveAll();
}

// Takes a control's actual position as its current rectangle after other code has moved it, so the
// next Size starts from there.
void CMoxResize::UpdateControlRect(CWnd* wnd) {
  if (!wnd) return;
  for (INT_PTR i = m_arrItems.GetSize() - 1; i >= 0; --i) {
    CMoxResizeItem* item = m_arrItems[i];
    if (item->m_pWnd && item->m_pWnd->m_hWnd == wnd->m_hWnd) {
      CRect r;
      wnd->GetWindowRect(&r);
      m_pWnd->ScreenToClient(&r);
      item->m_rrcCurrent = CXTResizeRect(r);
      return;
    }
  }
}

// Every item returns to its initial rectangle and is marked unplaced, so its next move uses the
// whole change from the initial size.
void CMoxResize::Reset() {
  for (INT_PTR i = 0; i < m_arrItems.GetSize(); ++i) {
    m_arrItems[i]->m_bPlaced = FALSE;
    m_arrItems[i]->m_rrcCurrent = m_arrItems[i]->m_rrcInitial;
  }
}

void CMoxResize::InvalidateTransparentItems() {
  for (INT_PTR i = 0; i < m_arrItems.GetSize(); ++i) {
    CMoxResizeItem* item = m_arrItems[i];
    if (item->m_bTransparent && item->m_pWnd && ::IsWindow(item->m_pWnd->m_hWnd)) item->m_pWnd->Invalidate(TRUE);
  }
}

// Moves every control by offset without resizing. Anchors are replaced for one move by (x, y, x,
// y) and Defer is called with a change of 1, so each edge moves by exactly offset; being marked
// placed keeps Defer from using the change since Init. The original anchors are then restored.
void CMoxResize::Offset(CPoint offset) {
  if (m_arrItems.GetSize() == 0) return;
  HDWP batch = ::BeginDeferWindowPos(static_cast<int>(m_arrItems.GetSize()));
  for (INT_PTR i = 0; i < m_arrItems.GetSize(); ++i) {
    CMoxResizeItem* item = m_arrItems[i];
    CXTResizeRect saved = item->m_rrcAnchors;
    float x = static_cast<float>(offset.x), y = static_cast<float>(offset.y);
    item->m_rrcAnchors = CXTResizeRect(x, y, x, y);
    item->m_bPlaced = TRUE;
    Defer(batch, item, 1, 1);
    item->m_rrcAnchors = saved;
  }
  if (batch) ::EndDeferWindowPos(batch);
  InvalidateTransparentItems();
}

void CMoxResize::Size() {
  if (m_arrItems.GetSize() == 0) return;
  CRect rc = ClientRectOf(m_pWnd);
  // A zero-sized client area, as when the parent is minimised, is ignored.
  if (rc.Width() == 0 || rc.Height() == 0) return;
  CSize size(rc.Width(), rc.Height());
  AdjustResizeRect(size);
  // Change since the last applied size. Example: last size 400x300 and now 500x300 give dx 100; an
  // item with right anchor 1 widens by 100, and one with left and right anchors 0.5 moves 50
  // without resizing.
  int dx = size.cx - m_szLast.cx, dy = size.cy - m_szLast.cy;

  // What the pass changes, so a refused batch can be taken back whole.
  struct Saved {
    CXTResizeRect rect;
    BOOL placed;
  };
  std::vector<Saved> before;
  before.reserve(static_cast<size_t>(m_arrItems.GetSize()));
  for (INT_PTR i = 0; i < m_arrItems.GetSize(); ++i)
    before.push_back(Saved{m_arrItems[i]->m_rrcCurrent, m_arrItems[i]->m_bPlaced});

  HDWP batch = ::BeginDeferWindowPos(static_cast<int>(m_arrItems.GetSize()));
  for (INT_PTR i = 0; i < m_arrItems.GetSize(); ++i) Defer(batch, m_arrItems[i], dx, dy);
  if (!batch) {
    // No control moved: keep the recorded rectangles and the last size, so
    // the next pass applies this change again instead of losing it.
    for (INT_PTR i = 0; i < m_arrItems.GetSize(); ++i) {
      m_arrItems[i]->m_rrcCurrent = before[static_cast<size_t>(i)].rect;
      m_arrItems[i]->m_bPlaced = before[static_cast<size_t>(i)].placed;
    }
    return;
  }
  ::EndDeferWindowPos(batch);
  InvalidateTransparentItems();
  // The last size advances only after a whole batch has been applied.
  m_szLast = size;
}

// Computes an item's new rectangle and adds its move to the batch. TRUE means nothing needed to
// change or the move was added; FALSE means the batch failed.
BOOL CMoxResize::Defer(HDWP& batch, CMoxResizeItem* item, int dx, int dy) {
  if (!item->m_pWnd || !::IsWindow(item->m_pWnd->m_hWnd)) return TRUE;
  // An item never placed before uses the change since Init instead of the given change.
  if (!item->m_bPlaced) {
    item->m_bPlaced = TRUE;
    CRect rc = ClientRectOf(m_pWnd);
    dx = rc.Width() - m_szInitial.cx;
    dy = rc.Height() - m_szInitial.cy;
  }
  const CXTResizeRect& c = item->m_rrcCurrent;
  const CXTResizeRect& a = item->m_rrcAnchors;
  // Each edge is the current edge plus its share of the change, computed in double and stored as
  // float.
  CXTResizeRect n(static_cast<float>(c.left + static_cast<double>(dx) * a.left),
                  static_cast<float>(c.top + static_cast<double>(dy) * a.top),
                  static_cast<float>(c.right + static_cast<double>(dx) * a.right),
                  static_cast<float>(c.bottom + static_cast<double>(dy) * a.bottom));
  // An unchanged rectangle adds nothing to the batch.
  if (n == item->m_rrcCurrent) return TRUE;
  int x = Trunc(n.left), y = Trunc(n.top);
  int w = Trunc(static_cast<float>(static_cast<double>(n.right) - static_cast<double>(n.left)));
  int h = Trunc(static_cast<float>(static_cast<double>(n.bottom) - static_cast<double>(n.top)));
  UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
  CRect now;
  item->m_pWnd->GetWindowRect(&now);
  m_pWnd->ScreenToClient(&now);
  CRect target = n;
  if (target.left == now.left && target.top == now.top) flags |= SWP_NOMOVE;
  // A real size change also asks for the content to be redrawn rather than copied.
  if (target.Width() == now.Width() && target.Height() == now.Height())
    flags |= SWP_NOSIZE;
  else
    flags |= SWP_NOCOPYBITS;
  batch = ::DeferWindowPos(batch, item->m_pWnd->m_hWnd, nullptr, x, y, w, h, flags);
  // A failed DeferWindowPos returns null and the batch is lost; the item's recorded rectangle then
  // stays as it was.
  if (!batch) return FALSE;
  // The recorded rectangle keeps the fractional edges, so small shares add up across passes
  // instead of being lost to truncation.
  item->m_rrcCurrent = n;
  return TRUE;
}

void CMoxResize::GetMinMaxInfo(MINMAXINFO* mmi) {
  if (!mmi || !m_pWnd || !::IsWindow(m_pWnd->m_hWnd)) return;
  CRect client, window;
  m_pWnd->GetClientRect(&client);
  m_pWnd->GetWindowRect(&window);
  if (client.IsRectEmpty()) return;
  // Frame thickness, which turns client-size limits into window-size limits. Example: a minimum of
  // 300x200 with a 16x39 frame gives a minimum tracking size of 316x239.
  int fx = window.Width() - client.Width(), fy = window.Height() - client.Height();
  // Fixing a direction needs a recorded size, so nothing is fixed before Init.
  if (m_szLast.cx != 0 || m_szLast.cy != 0) {
    if (HasFlag(ResizeNoHorizontal)) mmi->ptMaxSize.x = mmi->ptMaxTrackSize.x = m_szLast.cx + fx;
    if (HasFlag(ResizeNoVertical)) mmi->ptMaxSize.y = mmi->ptMaxTrackSize.y = m_szLast.cy + fy;
  }
  if (m_szMin.cx) mmi->ptMinTrackSize.x = m_szMin.cx + fx;
  if (m_szMin.cy) mmi->ptMinTrackSize.y = m_szMin.cy + fy;
  if (m_szMax.cx) mmi->ptMaxTrackSize.x = m_szMax.cx + fx;
  if (m_szMax.cy) mmi->ptMaxTrackSize.y = m_szMax.cy + fy;
}

BOOL CMoxResize::AutoLoadPlacement(LPCWSTR section) {
  // The section is kept, with null stored as empty text, before the placement is loaded from it.
  m_strPlacementSection = section ? section : L"";
  return LoadPlacement(section);
}

BOOL CMoxResize::LoadPlacement(LPCWSTR section) {
  CWinApp* app = AfxGetApp();
  if (!app || !m_pWnd) return FALSE;
  BYTE* data = nullptr;
  UINT bytes = 0;
  BOOL ok = FALSE;
  // Only an entry of exactly the size of WINDOWPLACEMENT is applied; anything else leaves the
  // window as it is and returns FALSE.
  if (app->GetProfileBinary(section, kPlacementEntry, &data, &bytes) && bytes == sizeof(WINDOWPLACEMENT)) {
    WINDOWPLACEMENT wp;
    std::memcpy(&wp, data, sizeof wp);
    ok = m_pWnd->SetWindowPlacement(&wp);
  }
  // The profile read allocates the buffer with new[], and deleting a null pointer does nothing.
  delete[] data;
  return ok;
}

BOOL CMoxResize::SavePlacement(LPCWSTR section) {
  CWinApp* app = AfxGetApp();
  if (!app || !m_pWnd) return FALSE;
  WINDOWPLACEMENT wp{};
  // The length must be set before GetWindowPlacement is called.
  wp.length = sizeof wp;
  if (!m_pWnd->GetWindowPlacement(&wp)) return FALSE;
  app->WriteProfileBinary(section, kPlacementEntry, reinterpret_cast<LPBYTE>(&wp), sizeof wp);
  return TRUE;
}
