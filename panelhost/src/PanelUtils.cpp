/*
 * Shared drawing and input helpers for the panel's windows. A skinned frame publishes its
 * back-buffer DC as a window property through PublishBackDC. Child controls then copy the matching
 * piece of it as their own background, through FindBackDCOwner and DrawParentBackground, so a
 * published DC must stay valid while it is listed. The other helpers pick the UI font, clip out
 * child windows, check file names, track mouse hover and scroll a vertical bar.
 */
#include "PanelUtils.h"

#include <win/Module.h>

#include "OSVersion.h"

namespace PanelUtils {

void GetDefaultUIFont(LOGFONTW& lf) {
  lf = LOGFONTW{};
  lf.lfHeight = -12;
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfQuality = CLEARTYPE_QUALITY;
  // The face depends on IsOSVersionAtLeast(11). The negative height asks for a 12-pixel character
  // height.
  wcscpy(lf.lfFaceName, COSVersion::IsOSVersionAtLeast(11) ? L"微软雅黑" : L"宋体");
}

CString GetExeDir() {
  wchar_t path[MAX_PATH] = {0};
  ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  CString dir(path);
  int pos = std::max(dir.ReverseFind(L'\\'), dir.ReverseFind(L'/'));
  // Keeps the trailing separator so a file name can be appended directly; the result is empty if
  // the path has no separator.
  return pos < 0 ? CString() : dir.Left(pos + 1);
}

void PublishBackDC(CWnd* pWnd, CDC* pDC) {
  if (!pWnd || !pWnd->GetSafeHwnd()) return;
  if (pDC && pDC->GetSafeHdc())
    ::SetPropW(pWnd->GetSafeHwnd(), kBackDCProp, reinterpret_cast<HANDLE>(pDC->GetSafeHdc()));
  else
    ::RemovePropW(pWnd->GetSafeHwnd(), kBackDCProp);
}

CWnd* FindBackDCOwner(CWnd* pWnd) {
  for (CWnd* p = pWnd ? pWnd->GetParent() : nullptr; p && p->GetSafeHwnd(); p = p->GetParent())
    if (::GetPropW(p->GetSafeHwnd(), kBackDCProp)) return p;
  return nullptr;
}

bool DrawParentBackground(CWnd* pWnd, CDC* pDC) {
  if (!pWnd || !pDC) return false;
  CWnd* pOwner = FindBackDCOwner(pWnd);
  if (!pOwner) {
    // Outside a skinned frame: a plain light background rather than none.
    CRect rc;
    pWnd->GetClientRect(&rc);
    pDC->FillSolidRect(&rc, kPlainBackground);
    return false;
  }
  HDC back = reinterpret_cast<HDC>(::GetPropW(pOwner->GetSafeHwnd(), kBackDCProp));
  CRect rc;
  pWnd->GetClientRect(&rc);
  CRect inOwner = rc;
  // The window's client rectangle, mapped into the owner's coordinates, gives the spot to read
  // from the back DC.
  pWnd->MapWindowPoints(pOwner, &inOwner);
  return ::BitBlt(pDC->GetSafeHdc(), 0, 0, rc.Width(), rc.Height(), back, inOwner.left, inOwner.top, SRCCOPY) != FALSE;
}

void FillWithoutChildren(CWnd* pWnd, CDC* pDC, CDC* pPicture) {
  CRect rc;
  pWnd->GetClientRect(&rc);
  CRgn rgn;
  GetClientRgnWithoutChildren(pWnd, rgn);
  // Saving the DC lets the clip region that excludes the children be undone after the copy.
  int saved = pDC->SaveDC();
  pDC->SelectClipRgn(&rgn);
  pDC->BitBlt(0, 0, rc.Width(), rc.Height(), pPicture, 0, 0, SRCCOPY);
  pDC->RestoreDC(saved);
}

void GetClientRgnWithoutChildren(CWnd* pWnd, CRgn& rgn) {
  CRect rc;
  pWnd->GetClientRect(&rc);
  rgn.CreateRectRgnIndirect(&rc);
  for (CWnd* pChild = pWnd->GetWindow(GW_CHILD); pChild; pChild = pChild->GetWindow(GW_HWNDNEXT)) {
    if (!pChild->IsWindowVisible()) continue;
    CRect rcChild;
    pChild->GetWindowRect(&rcChild);
    // Each visible child's rectangle, converted to client coordinates, is cut out of the region.
    pWnd->ScreenToClient(&rcChild);
    CRgn child;
    child.CreateRectRgnIndirect(&rcChild);
    rgn.CombineRgn(&rgn, &child, RGN_DIFF);
  }
}

bool IsBareFileName(LPCTSTR lpszName) {
  if (!lpszName || !*lpszName) return false;
  CString name(lpszName);
  if (name == L"." || name == L"..") return false;
  if (name.FindOneOf(L"\\/:*?\"<>|") >= 0) return false;
  for (int i = 0; i < name.GetLength(); ++i)
    if (name[i] < 0x20) return false;
  return name.Trim() == name && name.Right(1) != L".";
}

void FollowHover(CWnd* pWnd, UINT message, BOOL& bTracking, BOOL& bHover) {
  switch (message) {
    case WM_MOUSEMOVE:
      if (!bTracking) {
        // A hover time of 1 ms makes WM_MOUSEHOVER arrive almost at once. bTracking blocks a
        // second request until WM_MOUSELEAVE clears it.
        TRACKMOUSEEVENT tme{sizeof(tme), TME_HOVER | TME_LEAVE, pWnd->GetSafeHwnd(), 1};
        bTracking = ::TrackMouseEvent(&tme);
      }
      break;
    case WM_MOUSEHOVER:
      bHover = TRUE;
      pWnd->Invalidate();
      break;
    case WM_MOUSELEAVE:
      bHover = bTracking = FALSE;
      pWnd->Invalidate();
      break;
    default:
      break;
  }
}

void ScrollByBar(CWnd* pWnd, UINT nCode, int nLineStep) {
  SCROLLINFO si{};
  si.cbSize = sizeof(si);
  pWnd->GetScrollInfo(SB_VERT, &si, SIF_ALL);
  int old = si.nPos;
  switch (nCode) {
    case SB_LINEUP:
    // Scroll-to-top and scroll-to-bottom move one line step, like line up and line down.
    case SB_TOP:
      si.nPos -= nLineStep;
      break;
    case SB_LINEDOWN:
    case SB_BOTTOM:
      si.nPos += nLineStep;
      break;
    case SB_PAGEUP:
      si.nPos -= static_cast<int>(si.nPage);
      break;
    case SB_PAGEDOWN:
      si.nPos += static_cast<int>(si.nPage);
      break;
    case SB_THUMBTRACK:
      si.nPos = si.nTrackPos;
      break;
    default:
      break;
  }
  // Only a changed position is written back; Windows clamps it to the range.
  if (si.nPos != old) {
    si.fMask = SIF_POS;
    pWnd->SetScrollInfo(SB_VERT, &si, TRUE);
    pWnd->Invalidate();
  }
  // Focus goes to the window every time, even when nothing moved.
  pWnd->SetFocus();
}

void ScrollByWheel(CWnd* pWnd, short nDelta) {
  SCROLLINFO si{};
  si.cbSize = sizeof(si);
  pWnd->GetScrollInfo(SB_VERT, &si, SIF_ALL);
  // The delta is used directly as pixels: one notch down (-120) scrolls 120 pixels further.
  si.nPos -= nDelta;
  si.fMask = SIF_POS;
  pWnd->SetScrollInfo(SB_VERT, &si, TRUE);
  pWnd->Invalidate();
}

}  // namespace PanelUtils
