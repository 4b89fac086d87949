/*
 * Builds the bar's three text items when the window is created, keeps their rectangles in step
 * with its size and paints them through a memory DC over the ancestor's published background.
 * Mouse input goes to the item list. Each command the items raise is sent on to the parent, so the
 * update link's command 4005 reaches the frame.
 */
#include "frame/DlgStatus.h"

#include "skin/BackDC.h"
#include "skin/MemoryDC.h"

#include <CatalogUtils.h>
#include <PageMessages.h>

#include <ui/GdiPlus.h>
#include <ui/PaintDC.h>

namespace {
constexpr Gdiplus::ARGB kLinkColour = 0xFF87CEFA;
constexpr Gdiplus::ARGB kHotColour = 0xFFFFFFFF;
}  // namespace

// The left item is fixed at x 9 to 209, the middle one is 54 wide just left of centre and the
// right one takes the last 300 pixels. For w = 800 and h = 30 this gives (9,0,209,29),
// (300,0,354,29) and (500,0,800,29).
std::vector<CRect> CDlgStatus::ItemRects(int w, int h) {
  return {CRect(9, 0, 209, h - 1), CRect(w / 2 - 100, 0, w / 2 - 46, h - 1), CRect(w - 300, 0, w, h - 1)};
}

int CDlgStatus::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  CRect client;
  GetClientRect(&client);
  std::vector<CRect> r = ItemRects(client.Width(), client.Height());
  CString version;
  version.Format(L"主程序版本：V%s", static_cast<LPCWSTR>(CatalogUtils::GetFullVersion()));
  m_items.items.resize(3);
  m_items.items[0].SetText(this, &r[0], version, kLinkColour, FALSE, kHotColour, nullptr, 0);
  m_items.items[1].SetText(this, &r[1], L"检查更新", kLinkColour, TRUE, kHotColour, L"正在检查", kUpdateCommand);
  m_items.items[2].SetText(this, &r[2], kContactLine, kLinkColour, FALSE, kHotColour, nullptr, 0);
  return 0;
}

void CDlgStatus::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  // A size message can arrive before OnCreate has filled the three items; without them there is
  // nothing to move.
  if (m_items.items.size() != 3) return;
  std::vector<CRect> r = ItemRects(cx, cy);
  for (size_t i = 0; i < r.size(); ++i) m_items.items[i].rect = r[i];
}

void CDlgStatus::OnPaint() {
  CPaintDC dc(this);
  CMemoryDC memory(&dc, RECT{0, 0, 0, 0});
  CRect clip;
  dc.GetClipBox(&clip);
  DrawParentBackground(memory.GetSafeHdc(), m_hWnd);
  Gdiplus::Graphics g(memory.GetSafeHdc());
  m_items.Draw(&g, clip);
}

BOOL CDlgStatus::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (CWnd* parent = GetParent()) parent->SendMessage(WM_COMMAND, wParam, lParam);
  return TRUE;
}

LRESULT CDlgStatus::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SKIN_CHANGED) return 0;
  return CWnd::WindowProc(message, wParam, lParam);
}
