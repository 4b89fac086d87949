/*
 * Lays out, draws and routes input for the caption bar. OnCreate makes six skin items at
 * rectangles counted back from the right edge, and OnSize moves them for each new width.
 * CSkinItemList handles the items' hover, press and drawing, while this window forwards their
 * commands to the parent. A press that hits no item becomes a drag of the parent, and a double
 * click there toggles the maximise item and posts its command.
 */
#include "frame/DlgCaption.h"

#include "skin/BackDC.h"
#include "skin/DefaultUIFont.h"
#include "skin/MemoryDC.h"

#include <CatalogUtils.h>
#include <PageMessages.h>

#include <ui/GdiPlus.h>
#include <ui/PaintDC.h>

// Rectangles are measured from the right edge so that they follow resizing. For w = 800 the close
// button spans x 749 to 796 and the link spans 562 to 616. The order is close, maximise, minimise,
// menu, skin and link.
std::vector<CRect> CDlgCaption::ItemRects(int w) {
  return {CRect(w - 51, 0, w - 4, 22),   CRect(w - 84, 0, w - 51, 22),  CRect(w - 117, 0, w - 84, 22),
          CRect(w - 150, 0, w - 117, 22), CRect(w - 176, 2, w - 154, 20), CRect(w - 238, 4, w - 184, 18)};
}

int CDlgCaption::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  CRect client;
  GetClientRect(&client);
  std::vector<CRect> r = ItemRects(client.Width());
  // Items are addressed by position, and OnSize works only when there are exactly six.
  m_items.items.resize(6);
  auto& items = m_items.items;
  items[0].SetImage(this, &r[0], L"Common\\sys_button_close.png", 4, L"", 0, 4002);
  items[1].SetImage(this, &r[1], L"Common\\sys_button_max.png", 4, L"Common\\sys_button_restore.png", 4, 4001);
  items[2].SetImage(this, &r[2], L"Common\\sys_button_min.png", 4, L"", 0, 4000);
  items[3].SetImage(this, &r[3], L"Common\\title_bar_menu.png", 4, L"", 0, 4003);
  items[4].SetImage(this, &r[4], L"MainFrame\\SkinButtom.png", 3, L"", 0, 4004);
  // The link starts at a fixed rectangle, and OnSize replaces it with the right-anchored one from
  // ItemRects.
  RECT link{612, 4, 666, 18};
  items[5].SetText(this, &link, L"系统设置", 0xFF87CEFA, TRUE, 0xFFFFFFFF, L"系统设置", 4006);
  return 0;
}

void CDlgCaption::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  // Before OnCreate has built the items, there is nothing to move.
  if (m_items.items.size() != 6) return;
  std::vector<CRect> r = ItemRects(cx);
  for (size_t i = 0; i < r.size(); ++i) m_items.items[i].rect = r[i];
}

CString CDlgCaption::Title() const {
  CString name;
  if (CWnd* parent = GetParent()) parent->GetWindowText(name);
  CString title;
  // For example, a parent text of "Hub" and a version of "1.2" give "Hub: V1.2".
  title.Format(L"%s: V%s", static_cast<LPCWSTR>(name), static_cast<LPCWSTR>(CatalogUtils::GetFullVersion()));
  return title;
}

void CDlgCaption::OnPaint() {
  CPaintDC dc(this);
  CMemoryDC memory(&dc, RECT{0, 0, 0, 0});
  CRect clip;
  dc.GetClipBox(&clip);
  DrawParentBackground(memory.GetSafeHdc(), m_hWnd);
  Gdiplus::Graphics g(memory.GetSafeHdc());
  m_items.Draw(&g, clip);
  LOGFONTW lf;
  GetDefaultUIFont(&lf);
  // The weight is OR-ed rather than set, so a normal weight of 400 becomes 956.
  lf.lfWeight |= 700;
  Gdiplus::Font font(memory.GetSafeHdc(), &lf);
  Gdiplus::StringFormat format(Gdiplus::StringFormatFlagsNoWrap);
  format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
  Gdiplus::SolidBrush brush(Gdiplus::Color(0xFF87CEFA));
  CString title = Title();
  // The title is drawn after the items, starting at x = 5, clipped to 230 pixels and centred
  // vertically in the 26-pixel band.
  g.DrawString(title, title.GetLength(), &font, Gdiplus::RectF(5, 0, 230, 26), &format, &brush);
}

BOOL CDlgCaption::OnCommand(WPARAM wParam, LPARAM lParam) {
  // Every command is forwarded to the parent and reported as handled, including the ones this
  // window posts to itself.
  if (CWnd* parent = GetParent()) parent->SendMessage(WM_COMMAND, wParam, lParam);
  return TRUE;
}

void CDlgCaption::OnMouseMove(UINT flags, CPoint point) {
  m_items.OnMouseMove(this, point);
  CWnd::OnMouseMove(flags, point);
}

void CDlgCaption::OnLButtonDown(UINT, CPoint point) {
  if (m_items.OnLButtonDown(this, point)) return;
  // Posting a caption press to the parent lets the system drag the main window.
  if (CWnd* parent = GetParent()) parent->PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
}

void CDlgCaption::OnLButtonUp(UINT, CPoint point) { m_items.OnLButtonUp(point); }

void CDlgCaption::OnLButtonDblClk(UINT flags, CPoint point) {
  // Only a double click outside every item acts. The maximise item's checked state flips at once,
  // and its posted command reaches the parent through OnCommand.
  if (m_items.items.size() > kMaximizeItem && m_items.FindSkinItemAt(nullptr, point) < 0) {
    SetFocus();
    SkinItem& maximize = m_items.items[kMaximizeItem];
    if (!maximize.disabled) {
      maximize.checked = !maximize.checked;
      InvalidateSkinItem(maximize);
      PostMessage(WM_COMMAND, maximize.commandId, 0);
    }
  }
  CWnd::OnLButtonDblClk(flags, point);
}

void CDlgCaption::OnMouseHover(UINT, CPoint) { m_items.OnMouseHover(); }

void CDlgCaption::OnMouseLeave() { m_items.OnMouseLeave(); }

LRESULT CDlgCaption::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Skin changes are answered here and not passed on to the default handling.
  if (message == WM_SKIN_CHANGED) return 0;
  return CWnd::WindowProc(message, wParam, lParam);
}
