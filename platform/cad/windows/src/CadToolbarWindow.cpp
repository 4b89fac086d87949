/*
 * A dockable toolbar of buttons and separators drawn by hand: create makes the bar, dock aligns it
 * to one side of the frame, and setButtons replaces the buttons and repaints. itemRect lays the
 * items end to end along the bar, and both painting and hit testing use it; CalcFixedLayout sizes
 * the bar to their total length. A left-button release on a button sends its macro to the current
 * document's command line.
 */
#include "CadToolbarWindow.h"

#include <ui/Afxwin.h>
#include <ui/FrameWnd.h>
#include <ui/PaintDC.h>
#include <ui/Resources.h>

#include "cad/AcApDocManager.h"

bool CadToolbarWindow::create(CWnd* frame, const std::wstring& title) {
  if (!frame || !frame->GetSafeHwnd()) return false;
  m_frame = dynamic_cast<CFrameWnd*>(frame);
  // Starts aligned left with a border on its right; dock replaces these bits.
  m_dwStyle = CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT;
  EnableDocking(CBRS_ALIGN_ANY);
  if (!CreateEx(0, nullptr, title.c_str(), WS_CHILD | WS_CLIPSIBLINGS, RECT{0, 0, kButtonSize, kButtonSize}, frame,
                0xE880))
    return false;
  return true;
}

void CadToolbarWindow::dock(unsigned dockBar) {
  CFrameWnd* frame = m_frame;
  if (!frame || !frame->GetSafeHwnd() || !GetSafeHwnd()) return;
  const bool horz = dockBar == AFX_IDW_DOCKBAR_TOP || dockBar == AFX_IDW_DOCKBAR_BOTTOM;
  // Clears the old alignment and border bits so only the new side's remain.
  SetBarStyle((GetBarStyle() & ~(CBRS_ALIGN_ANY | CBRS_BORDER_ANY)) |
              (horz ? (dockBar == AFX_IDW_DOCKBAR_TOP ? CBRS_TOP : CBRS_BOTTOM)
                    : (dockBar == AFX_IDW_DOCKBAR_LEFT ? CBRS_LEFT : CBRS_RIGHT)));
  frame->DockControlBar(this, dockBar);
}

void CadToolbarWindow::destroy() {
  if (GetSafeHwnd()) DestroyWindow();
}

void CadToolbarWindow::setButtons(const std::vector<Button>& buttons) {
  m_buttons = buttons;
  if (GetSafeHwnd()) Invalidate(TRUE);
}

RECT CadToolbarWindow::itemRect(int i) const {
  int at = 0;
  // Example: with a button, a separator and a button, item 2 starts at kButtonSize +
  // kSeparatorSize.
  for (int k = 0; k < i && k < (int)m_buttons.size(); ++k) at += m_buttons[k].separator ? kSeparatorSize : kButtonSize;
  const int size = m_buttons[i].separator ? kSeparatorSize : kButtonSize;
  if (horizontal()) return RECT{at, 0, at + size, kButtonSize};
  return RECT{0, at, kButtonSize, at + size};
}

int CadToolbarWindow::hitTest(POINT p) const {
  for (int i = 0; i < (int)m_buttons.size(); ++i) {
    RECT r = itemRect(i);
    // Separators are never hit, so a point on one gives -1.
    if (!m_buttons[i].separator && p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom) return i;
  }
  return -1;
}

CSize CadToolbarWindow::CalcFixedLayout(BOOL, BOOL horz) {
  int length = 0;
  for (const Button& b : m_buttons) length += b.separator ? kSeparatorSize : kButtonSize;
  // An empty bar still keeps one button's length.
  length = std::max(length, kButtonSize);
  CRect in = Insets(horz);
  if (horz) return CSize(length + in.left + in.right, kButtonSize + in.top + in.bottom);
  return CSize(kButtonSize + in.left + in.right, length + in.top + in.bottom);
}

void CadToolbarWindow::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, RGB(240, 240, 240));
  for (int i = 0; i < (int)m_buttons.size(); ++i) {
    const Button& b = m_buttons[i];
    CRect r(itemRect(i));
    if (b.separator) {
      CPen pen(PS_SOLID, 1, RGB(160, 160, 160));
      CPen* old = dc.SelectObject(&pen);
      if (horizontal()) {
        dc.MoveTo(r.CenterPoint().x, r.top + 3);
        dc.LineTo(r.CenterPoint().x, r.bottom - 3);
      } else {
        dc.MoveTo(r.left + 3, r.CenterPoint().y);
        dc.LineTo(r.right - 3, r.CenterPoint().y);
      }
      dc.SelectObject(old);
      continue;
    }
    // The image is loaded from its file on every paint and deleted after it is drawn.
    HBITMAP image = b.image.empty() ? nullptr
                                    : static_cast<HBITMAP>(::LoadImageW(nullptr, b.image.c_str(), IMAGE_BITMAP, 0, 0,
                                                                        LR_LOADFROMFILE));
    if (image) {
      CDC mem;
      mem.CreateCompatibleDC(&dc);
      HGDIOBJ old = mem.SelectObject(image);
      // A 16 by 16 bitmap drawn 5 pixels in from the item's corner, with white drawn as
      // transparent.
      dc.TransparentBlt(r.left + 5, r.top + 5, 16, 16, &mem, 0, 0, 16, 16, RGB(255, 255, 255));
      mem.SelectObject(old);
      ::DeleteObject(image);
    } else {
      // Without an image, a raised frame with the name's first character stands for the button.
      dc.Draw3dRect(r.left + 1, r.top + 1, r.Width() - 2, r.Height() - 2, RGB(255, 255, 255), RGB(160, 160, 160));
      const int mode = dc.SetBkMode(TRANSPARENT);
      CString text(b.name.substr(0, 1).c_str());
      dc.DrawText(text, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      dc.SetBkMode(mode);
    }
  }
}

void CadToolbarWindow::OnLButtonUp(UINT, CPoint point) {
  const int i = hitTest(point);
  // A release outside a button, or on one with no macro, does nothing.
  if (i < 0 || m_buttons[i].macro.empty()) return;
  AcApDocument* doc = acDocManager->curDocument();
  // Nothing is sent without a current document.
  if (doc) acDocManager->sendStringToExecute(doc, m_buttons[i].macro.c_str(), true, false, true);
}
