/*
 * Paints and drives a row of text buttons whose names, tooltips and flags come from
 * CTopToolbarData, sized to share the host frame's width. Mouse moves hit-test the row, mark the
 * current button and its hot glyphs, and show tooltips in the host status bar. A click closes the
 * button's pack, opens its side toolbar, installs its pack or pops up its menu, in that order of
 * preference. The menus belong to m_menuManager, which RecalcBar rebuilds along with the window
 * size. Their commands, drawing and highlight prompts return through OnCommand and WindowProc.
 */
#include "TopBarDlgEx.h"

#include <ui/ClientDC.h>
#include <ui/FrameWnd.h>
#include <ui/PaintDC.h>

#include "AcUiUtils.h"
#include "CatalogResult.h"
#include "KitPackManager.h"
#include "MenuhostResource.h"
#include "MenuhostFont.h"
#include "MfcUtilsControls.h"
#include "PackSubjectBase.h"
#include "SideToolbarManager.h"
#include "TopToolbarData.h"
#include "cad/AcEd.h"

namespace {

const COLORREF kBarBack = RGB(249, 249, 249);
const COLORREF kBarFrame = RGB(120, 130, 140);
const COLORREF kCurrentFill = RGB(193, 224, 255);
const COLORREF kCurrentFrame = RGB(51, 153, 255);

void Line(CDC& dc, int x1, int y1, int x2, int y2) {
  dc.MoveTo(x1, y1);
  dc.LineTo(x2, y2);
}

// Draws a kGlyphSize square taken from pixel (2, 2) of the bitmap, with white transparent; a
// bitmap that is not loaded draws nothing.
void DrawGlyph(CDC& dc, CBitmap& bitmap, int x, int y) {
  if (!bitmap.GetSafeHandle()) return;
  CDC glyph;
  glyph.CreateCompatibleDC(&dc);
  CBitmap* old = glyph.SelectObject(&bitmap);
  MfcUtils::TransparentBlt(dc, x, y, CTopBarDlgEx::kGlyphSize, CTopBarDlgEx::kGlyphSize, glyph, 2, 2,
                           CTopBarDlgEx::kGlyphSize, CTopBarDlgEx::kGlyphSize, RGB(255, 255, 255));
  glyph.SelectObject(old);
}

}  // namespace

CTopBarDlgEx::CTopBarDlgEx() {
  MenuhostFont::Create(m_font);
}

CTopBarDlgEx::~CTopBarDlgEx() {
  // Detach removes one entry, so this call and the one in DestroyWindow together leave no pointer
  // to this dialog in the subject after the single Attach in OnInitDialog.
  if (CPackSubjectBase* subject = CPackSubjectBase::Peek()) subject->Detach(this);
  m_menuManager.ClearMenus();
}

BOOL CTopBarDlgEx::OnInitDialog() {
  CDialog::OnInitDialog();
  m_bmpCloseHot.LoadBitmap(IDB_CLOSE_HOT);
  m_bmpClose.LoadBitmap(IDB_CLOSE);
  m_bmpSideHot.LoadBitmap(IDB_SIDE_HOT);
  m_bmpSide.LoadBitmap(IDB_SIDE);
  CPackSubjectBase::GetSingleton().Attach(this);
  return TRUE;
}

BOOL CTopBarDlgEx::DestroyWindow() {
  if (CPackSubjectBase* subject = CPackSubjectBase::Peek()) subject->Detach(this);
  m_menuManager.ClearMenus();
  return CDialog::DestroyWindow();
}

BOOL CTopBarDlgEx::PreTranslateMessage(MSG* pMsg) {
  // Escape and Enter never close the bar as they would a dialog.
  if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_ESCAPE || pMsg->wParam == VK_RETURN)) return FALSE;
  return CDialog::PreTranslateMessage(pMsg);
}

int CTopBarDlgEx::GetTextHeight(const CString& strText) {
  // Measures with the dialog's font even before the window exists; the result is the text height
  // plus 4 and never less than 20.
  CClientDC dc(GetSafeHwnd() ? this : nullptr);
  CFont* old = dc.SelectObject(&m_font);
  const int h = dc.GetTextExtent(strText).cy + 4;
  dc.SelectObject(old);
  return std::max(h, 20);
}

int CTopBarDlgEx::GetButtonWidth(const CString& strName) {
  CClientDC dc(GetSafeHwnd() ? this : nullptr);
  CFont* old = dc.SelectObject(&m_font);
  // The natural width is the text width plus 21 pixels of padding.
  const int w = dc.GetTextExtent(strName).cx + 21;
  dc.SelectObject(old);
  return w;
}

int CTopBarDlgEx::GetFitButtonWidth(int nIndex, int nAvailable) {
  CTopToolbarData& data = CTopToolbarData::GetSingleton();
  CString strName;
  if (!data.GetButtonName(nIndex, strName)) return 0;
  int w = GetButtonWidth(strName);
  int sum = 0;
  const int count = data.GetButtonNodeCount();
  for (int i = 0; i < count; ++i) {
    CString other;
    if (data.GetButtonName(i, other)) sum += GetButtonWidth(other);
  }
  // When the natural widths fill the space, each button gives up an equal share e of the excess,
  // or 1 pixel if e rounds to 0. With widths summing to 1100 in 1000 pixels over 4 buttons, e =
  // 101 / 4 = 25, so each button shrinks by 25 and the total becomes 1000.
  if (sum >= nAvailable && count > 0) {
    const int e = (sum - nAvailable + 1) / count;
    w = e == 0 ? w - 1 : w - e;
  }
  return w;
}

int CTopBarDlgEx::GetTotalWidth() {
  CRect frame(0, 0, 1024, 768);
  if (CWnd* pFrame = acedGetAcadFrame()) pFrame->GetWindowRect(&frame);
  int total = 0;
  for (int i = 0; i < CTopToolbarData::GetSingleton().GetButtonNodeCount(); ++i)
    total += GetFitButtonWidth(i, frame.Width());
  return total;
}

bool CTopBarDlgEx::GetButtonRect(int nIndex, int nLeft, int nWidth, int nBarHeight, CRect& rect) {
  CString strName;
  if (!CTopToolbarData::GetSingleton().GetButtonName(nIndex, strName)) return false;
  const int h = GetTextHeight(strName);
  rect.left = nLeft;
  rect.right = nLeft + nWidth;
  rect.top = (nBarHeight - h) / 2;
  rect.bottom = rect.top + h;
  return true;
}

std::vector<CRect> CTopBarDlgEx::GetButtonRects(int nWidth, int nHeight) {
  std::vector<CRect> rects;
  int x = 0;
  for (int i = 0; i < CTopToolbarData::GetSingleton().GetButtonNodeCount(); ++i) {
    const int a = GetFitButtonWidth(i, nWidth);
    CRect r;
    // A button whose name can't be read still takes its width as a flat rect, so later buttons
    // keep their places and the indices match the data.
    if (!GetButtonRect(i, x, a, nHeight, r)) r = CRect(x, 0, x + a, 0);
    rects.push_back(r);
    x += a;
  }
  return rects;
}

int CTopBarDlgEx::HitTest(CPoint point, CRect* pRect) {
  // The layout the bar is painted with: the window's own client size.
  CRect client;
  GetClientRect(&client);
  const std::vector<CRect> rects = GetButtonRects(client.Width(), client.Height());
  for (size_t i = 0; i < rects.size(); ++i) {
    const CRect& r = rects[i];
    // Only the horizontal span is tested, so a point above or below a button's text still hits it.
    if (!(r.left < point.x && point.x < r.right)) continue;
    if (pRect) *pRect = r;
    // The close glyph is the top-right kGlyphSize square and the side glyph the top-left one;
    // these flags change only when a button is hit.
    m_bCloseHot = CRect(r.right - kGlyphSize, r.top, r.right, r.top + kGlyphSize).PtInRect(point) != FALSE;
    m_bSideHot = CRect(r.left, r.top, r.left + kGlyphSize, r.top + kGlyphSize).PtInRect(point) != FALSE;
    return static_cast<int>(i);
  }
  return -1;
}

void CTopBarDlgEx::RecalcBar() {
  m_menuManager.BuildMenus(this);
  m_nBarWidth = GetTotalWidth();
  // The bar height is 1.3 times the text height and at least kMinBarHeight, so a text height of 20
  // gives 26.
  const int h = static_cast<int>(GetTextHeight(L"目录") * 1.3);
  m_nBarHeight = h > kMinBarHeight ? h : kMinBarHeight;
  // Before the window exists, only the menus and sizes are updated.
  if (!GetSafeHwnd()) return;
  // The window takes its new size at once, centred in the dialog bar, and the frame lays the bar
  // out again around it.
  CWnd* parent = GetParent();
  CRect rect;
  GetWindowRect(&rect);
  CRect parentClient;
  if (parent) {
    parent->ScreenToClient(&rect);
    parent->GetClientRect(&parentClient);
  }
  const int top = parentClient.top + (parentClient.bottom - m_nBarHeight - parentClient.top) / 2;
  MoveWindow(rect.left, top, m_nBarWidth, m_nBarHeight, TRUE);
  Invalidate(FALSE);
  if (CFrameWnd* frame = acedGetAcadFrame()) frame->RecalcLayout();
}

void CTopBarDlgEx::DrawButtons(CDC& dc, int nWidth, int nHeight) {
  CTopToolbarData& data = CTopToolbarData::GetSingleton();
  const std::vector<CRect> rects = GetButtonRects(nWidth, nHeight);
  for (int i = 0; i < static_cast<int>(rects.size()); ++i) {
    CRect r = rects[i];
    CString strName;
    if (!data.GetButtonName(i, strName)) continue;
    const bool current = i == m_nCurButton;
    if (current) {
      dc.FillSolidRect(&r, kCurrentFill);
      CPen pen(PS_SOLID, 1, kCurrentFrame);
      CPen* old = dc.SelectObject(&pen);
      Line(dc, r.left, r.top, r.right - 1, r.top);
      Line(dc, r.left, r.bottom - 1, r.right - 1, r.bottom - 1);
      Line(dc, r.left, r.top, r.left, r.bottom - 1);
      Line(dc, r.right - 1, r.top, r.right - 1, r.bottom);
      dc.SelectObject(old);
    }
    // A fresh memory DC draws text with an opaque background, so the back colour must match the
    // fill beneath the text.
    dc.SetBkColor(current ? kCurrentFill : kBarBack);
    dc.DrawText(strName, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    if (!current) continue;
    bool bClose = false, bSide = false;
    data.GetButtonEnableClose(i, bClose);
    data.GetButtonShowSideToolbar(i, bSide);
    // Glyphs appear only on the current button, each in its hot form while HitTest found the
    // pointer over it.
    if (bClose) DrawGlyph(dc, m_bCloseHot ? m_bmpCloseHot : m_bmpClose, r.right - kGlyphSize, r.top);
    if (bSide) DrawGlyph(dc, m_bSideHot ? m_bmpSideHot : m_bmpSide, r.left, r.top);
  }
}

void CTopBarDlgEx::OnPaint() {
  CPaintDC paint(this);
  CRect client;
  GetClientRect(&client);
  const int w = client.Width(), h = client.Height();
  // Everything is drawn into a memory bitmap and copied with one BitBlt, so the bar does not
  // flicker on each Invalidate.
  CDC mem;
  mem.CreateCompatibleDC(&paint);
  CBitmap bitmap;
  // The bitmap is at least 1 by 1, so an empty client area still gets one.
  bitmap.CreateCompatibleBitmap(&paint, std::max(w, 1), std::max(h, 1));
  CBitmap* oldBitmap = mem.SelectObject(&bitmap);
  CFont* oldFont = mem.SelectObject(&m_font);
  mem.FillSolidRect(0, 0, w, h, kBarBack);
  {
    CPen pen(PS_SOLID, 1, kBarFrame);
    CPen* old = mem.SelectObject(&pen);
    Line(mem, 0, 0, w - 1, 0);
    Line(mem, 0, h - 1, w - 1, h - 1);
    Line(mem, 0, 0, 0, h - 1);
    Line(mem, w - 1, 0, w - 1, h - 1);
    mem.SelectObject(old);
  }
  DrawButtons(mem, w, h);
  paint.BitBlt(0, 0, w, h, &mem, 0, 0, SRCCOPY);
  // Font and bitmap are put back before mem is destroyed, so neither is still selected into it.
  mem.SelectObject(oldFont);
  mem.SelectObject(oldBitmap);
}

void CTopBarDlgEx::ShowStatusText(const CString& strText) {
  m_strStatusText = strText;
  // Empty text hands the status bar back to the host.
  if (strText.IsEmpty()) {
    acedRestoreStatusBar();
  } else if (CFrameWnd* frame = acedGetAcadFrame()) {
    frame->SetMessageText(strText);
  }
}

void CTopBarDlgEx::OnMouseMove(UINT nFlags, CPoint point) {
  if (!m_bTracking) {
    // TME_LEAVE gives a single WM_MOUSELEAVE; OnMouseLeave then clears m_bTracking so the next
    // move asks again.
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, GetSafeHwnd(), HOVER_DEFAULT};
    m_bTracking = ::TrackMouseEvent(&track) != FALSE;
  }
  const int b = HitTest(point);
  CString strTips;
  // Buttons without a tooltip leave the status text as it was.
  if (b >= 0 && CTopToolbarData::GetSingleton().GetButtonToolTips(b, strTips) && !strTips.IsEmpty())
    ShowStatusText(strTips);
  m_nCurButton = b;
  // FALSE skips erasing the background, because OnPaint covers the whole client area.
  Invalidate(FALSE);
  CDialog::OnMouseMove(nFlags, point);
}

void CTopBarDlgEx::OnMouseLeave() {
  m_bTracking = false;
  ShowStatusText(CString());
  Invalidate(FALSE);
}

void CTopBarDlgEx::OnLButtonDown(UINT nFlags, CPoint point) {
  CRect r;
  m_nCurButton = HitTest(point, &r);
  Invalidate(FALSE);
  CTopToolbarData& data = CTopToolbarData::GetSingleton();
  bool bClose = false, bSide = false;
  data.GetButtonEnableClose(m_nCurButton, bClose);
  data.GetButtonShowSideToolbar(m_nCurButton, bSide);
  // On the button body, the menu opens only when InstallButtonPack did nothing, and it drops below
  // the button's top-left corner.
  if (m_nCurButton >= 0 && m_bCloseHot && bClose)
    CloseButton(m_nCurButton);
  else if (m_nCurButton >= 0 && m_bSideHot && bSide)
    OpenSideToolbar(m_nCurButton);
  else if (m_nCurButton >= 0 && !InstallButtonPack(m_nCurButton))
    PopupButtonMenu(m_nCurButton, r.TopLeft());
}

bool CTopBarDlgEx::InstallButtonPack(int nIndex) {
  CTopToolbarData& data = CTopToolbarData::GetSingleton();
  CString strSpec, strName;
  // Returns false, so the caller opens the menu instead, when the button has no pack name or its
  // pack is already installed.
  if (!data.GetButtonSpecName(nIndex, strSpec) || strSpec.IsEmpty() || !data.GetButtonName(nIndex, strName))
    return false;
  CKitPackManager manager(strSpec);
  if (manager.IsKitPackInstalled(strName)) return false;
  // The pack behind the button is not in this host yet: the click installs it. A successful
  // installation notifies the observers, which rebuilds this bar.
  TCHAR error[CCatalogResult::kErrorTextSize] = L"";
  if (!manager.Load(error) || !manager.InstallKitPack(strName, error)) {
    CString text = error;
    if (text.IsEmpty()) text.Format(L"安装工具 %s 失败。", strName.GetString());
    AfxMessageBox(text, MB_OK);
  }
  // Returns true even when installation failed, so the click does not also open the menu.
  return true;
}

void CTopBarDlgEx::CloseButton(int nIndex) {
  CTopToolbarData& data = CTopToolbarData::GetSingleton();
  CString strSpec, strName;
  if (!data.GetButtonSpecName(nIndex, strSpec)) {
    AfxMessageBox(L"获取菜单节点对应的专业名称出错！", MB_OK);
    return;
  }
  if (!data.GetButtonName(nIndex, strName)) return;
  // The removal reads only the installed list: no catalogue is fetched for it.
  TCHAR error[CCatalogResult::kErrorTextSize] = L"";
  CKitPackManager manager(strSpec);
  if (!manager.UninstallKitPack(strName, error)) AfxMessageBox(error, MB_OK);
}

void CTopBarDlgEx::OpenSideToolbar(int nIndex) {
  TCHAR error[CCatalogResult::kErrorTextSize] = L"";
  CSideToolbarManager manager;
  if (!manager.LoadToolbarData(nIndex, error) || !manager.BuildToolbar(error)) {
    if (error[0]) AfxMessageBox(error, MB_OK);
  }
  // The bar is laid out again whether or not the side toolbar was built.
  RecalcBar();
}

bool CTopBarDlgEx::PopupButtonMenu(int nIndex, CPoint corner) {
  CTopToolbarData& data = CTopToolbarData::GetSingleton();
  // A button with no menu entries, or an index out of range, opens nothing.
  if (nIndex < 0 || nIndex >= data.GetButtonNodeCount() || data.GetMenuNodeCount(nIndex) <= 0) return false;
  CString strName;
  if (!data.GetButtonName(nIndex, strName)) return false;
  CMoxOwnerMenu* menu = m_menuManager.GetButtonMenu(strName);
  if (!menu) return false;
  CPoint point(corner.x, corner.y + GetTextHeight(L"目录"));
  ClientToScreen(&point);
  // This dialog owns the tracked menu, so the item measurements, drawing, highlight prompts and
  // chosen command all arrive in WindowProc and OnCommand.
  menu->TrackPopupMenu(TPM_LEFTALIGN, point.x, point.y, this);
  return true;
}

void CTopBarDlgEx::RunItemCommand(const CString& strCommand) {
  int active = 0;
  // A running command is the user's: the pick waits for it instead of cancelling it.
  if (AcUiUtils::GetCADVar(L"CMDACTIVE", active) == RTNORM && active != 0) {
    acutPrintf(L"\n命令 %s 未执行：请先结束正在运行的命令。", strCommand.GetString());
    return;
  }
  AcUiUtils::RunCommand(strCommand);
}

BOOL CTopBarDlgEx::OnCommand(WPARAM wParam, LPARAM lParam) {
  // Menu ids map to commands in m_menuManager; an id without a command goes to the dialog as
  // usual.
  const CString strCommand = m_menuManager.GetCommand(LOWORD(wParam));
  if (!strCommand.IsEmpty()) {
    RunItemCommand(strCommand);
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

LRESULT CTopBarDlgEx::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // Returning TRUE keeps keyboard focus on this window instead of the host taking it back.
    case WM_ACAD_KEEPFOCUS:
      return TRUE;
    case WM_TOPMENU_HILITE:
      // wParam is the item id that CMoxOwnerMenu::DrawItem sent for the highlighted entry.
      ShowStatusText(m_menuManager.GetPrompt(static_cast<UINT>(wParam)));
      return 0;
    case WM_MEASUREITEM:
      if (m_menuManager.MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam))) return TRUE;
      break;
    case WM_DRAWITEM:
      if (m_menuManager.DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam))) return TRUE;
      break;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}
