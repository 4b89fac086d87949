/*
 * Runs the skin chooser pop-up. Open creates it on the heap, and PostNcDestroy deletes it.
 * OnCreate places and rounds the window, publishes the skinned background, creates the grid and
 * the add button, and fills the grid from the installed skins. Clicks arrive in OnCommand, which
 * passes skin commands to ChooseSkin; ChooseSkin loads the skin and spreads WM_SKIN_CHANGED.
 * m_names runs parallel to the grid entries and to the command offsets. Losing activation destroys
 * the window unless the add box is open.
 */
#include "chooser/DlgSkinSelect.h"

#include "config/ClientSettings.h"
#include "messages/DlgMsgBox.h"
#include "messages/MessageKind.h"
#include "skin/DefaultUIFont.h"
#include "skin/ImagePieces.h"
#include "skin/MemoryDC.h"
#include "skin/SkinInfoHolder.h"

#include <PageMessages.h>

#include <ui/PaintDC.h>
#include <ui/WinApp.h>
#include <FileUtils.h>

#include <algorithm>

using ImagePieces::Piece;

CDlgSkinSelect::CDlgSkinSelect(CString* currentSkin, std::vector<HWND> others)
    : m_pCurrentSkin(currentSkin), m_others(std::move(others)) {}

// Only a successful CreateEx hands the object to its window; on failure it is deleted here and
// nullptr is returned, so callers must check the result.
CDlgSkinSelect* CDlgSkinSelect::Open(CWnd* parent, CString* currentSkin, std::vector<HWND> others) {
  auto* chooser = new CDlgSkinSelect(currentSkin, std::move(others));
  LPCWSTR cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorW(nullptr, IDC_ARROW), nullptr, nullptr);
  if (!chooser->CreateEx(0, cls, L"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 0, 0), parent, 0)) {
    delete chooser;
    return nullptr;
  }
  chooser->UpdateWindow();
  chooser->ShowWindow(SW_SHOW);
  chooser->SetForegroundWindow();
  return chooser;
}

// Places the pop-up 550 pixels left of the parent's right edge and 20 below its top, never below
// 0, then pulls it back inside the work area. Example: parent right 1200, top 100 gives (650,
// 120); with a work area right of 1000, 650 + 400 overflows, so x becomes 600.
CPoint CDlgSkinSelect::Placement(const CRect& parent, const CRect& work) {
  int x = std::max<int>(parent.right - 550, 0);
  int y = std::max<int>(parent.top + 20, 0);
  if (x + kWidth > work.right) x = work.right - kWidth;
  if (y + kHeight > work.bottom) y = work.bottom - kHeight;
  return CPoint(x, y);
}

int CDlgSkinSelect::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  CRect parent(0, 0, 0, 0);
  if (CWnd* owner = GetParent()) owner->GetWindowRect(&parent);
  CRect work;
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  CPoint at = Placement(parent, work);
  MoveWindow(at.x, at.y, kWidth, kHeight, FALSE);
  CRect client;
  GetClientRect(&client);
  // The region is one pixel wider and higher than the client because a rounded-rectangle region
  // leaves out its right and bottom edges.
  SetWindowRgn(::CreateRoundRectRgn(0, 0, client.Width() + 1, client.Height() + 1, 9, 9), FALSE);
  // The background must exist before the grid is created, since the grid receives its DC in the
  // WM_SKIN_CHANGED sent just after.
  PaintBackground();
  m_grid.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(40, 50, 387, 250), this, kGridId);
  m_grid.SendMessage(WM_SKIN_CHANGED, reinterpret_cast<WPARAM>(m_back.GetSafeHdc()), 0);
  m_grid.UpdateWindow();
  m_grid.ShowWindow(SW_SHOW);
  m_grid.SetFocus();
  m_items.items.resize(1);
  RECT add{40, 270, 140, 296};
  // The single skinned item is the add button, carrying kAddCommand, which OnCommand handles.
  m_items.items[0].SetImage(this, &add, L"MainFrame\\Button_Glass.png", 4, L"", 0, kAddCommand);
  m_items.items[0].text = L"添加更多皮肤";
  m_items.items[0].textColour = 0xFF87CEFA;
  m_items.items[0].hotColour = 0xFFFFFFFF;
  // Scanning comes after the grid exists, so SelectEntry can mark the current skin and
  // EnsureSelectedVisible can then scroll to it.
  ScanSkins();
  m_grid.EnsureSelectedVisible();
  return 0;
}

void CDlgSkinSelect::ScanSkins() {
  ISkinInfo* skin = CSkinInfoHolder::GetInstance()->Get();
  if (!skin) return;
  // Every installed skin gets a command of its own above 3000, as far as
  // command ids reach; none is listed that could not be chosen.
  constexpr size_t kMaxSkins = 0xFFFF - kFirstSkinCommand;
  for (const SkinEntry& entry : skin->GetSkinList()) {
    // Skipped skins take no command id, so grid index, m_names position and command offset stay
    // equal: the third listed skin gets command 3002 and m_names[2].
    if (entry.thumbnail.IsEmpty() || !FileUtils::IsExist(entry.thumbnail)) continue;
    if (m_names.size() >= kMaxSkins) break;
    int command = kFirstSkinCommand + static_cast<int>(m_names.size());
    int index = m_grid.AddEntry(entry.name, entry.thumbnail, command);
    m_names.push_back(entry.name);
    if (m_pCurrentSkin && entry.name == *m_pCurrentSkin) m_grid.SelectEntry(index);
  }
}

void CDlgSkinSelect::PaintBackground() {
  m_back.Publish(this, [](CDC& dc, const CRect& client) {
    int w = client.Width();
    int h = client.Height();
    Gdiplus::Graphics g(dc.GetSafeHdc());
    CSkinInfoHolder* skin = CSkinInfoHolder::GetInstance();
    ImagePieces::Tile(g, skin->GetImage(L"Common\\frame.jpg").get(), w, h);
    // Its side edges are as wide as the corners.
    SkinImagePtr frame = skin->GetImage(L"MainFrame\\dlg_skin.png");
    ImagePieces::Frame(g, frame.get(), w, h,
                       ImagePieces::NineGrid{50, 80, 50, 50, 20, 20, 50, 20, Gdiplus::Rect(50, 80, 20, 20)});
    if (SkinImagePtr title = skin->GetImage(L"MainFrame\\TitleBack.png")) {
      int tw = static_cast<int>(title->GetWidth());
      int th = static_cast<int>(title->GetHeight());
      // The title band is cut in three: a 20-pixel left cap, a 10-pixel slice from x 15 stretched
      // over w - 60, and the image's last 20 pixels as the right cap.
      Piece(g, title.get(), 10, 10, 20, th, 0, 0, 20, th);
      Piece(g, title.get(), 30, 10, w - 60, th, 15, 0, 10, th);
      Piece(g, title.get(), w - 30, 10, 20, th, tw - 20, 0, 20, th);
    }
    LOGFONTW lf;
    GetDefaultUIFont(&lf);
    lf.lfHeight = -13;
    lf.lfWeight = 700;
    Gdiplus::Font font(dc.GetSafeHdc(), &lf);
    Gdiplus::SolidBrush white(Gdiplus::Color(0xFFFFFFFF));
    g.DrawString(L"更换皮肤", -1, &font, Gdiplus::PointF(12, 12), &white);
  });
}

void CDlgSkinSelect::OnPaint() {
  CPaintDC dc(this);
  // Nothing is drawn until the background has been published.
  if (!m_back.GetSafeHdc()) return;
  CRect client;
  GetClientRect(&client);
  {
    CMemoryDC memory(&dc, client);
    DrawParentBackground(memory.GetSafeHdc(), m_hWnd);
    Gdiplus::Graphics g(memory.GetSafeHdc());
    m_items.Draw(&g, CRect(0, 0, 0, 0));
    // The grid's area is left to the grid.
    CRgn outside;
    GetClientRgnWithoutChildren(m_hWnd, &outside);
    dc.SelectClipRgn(&outside);
  }
  dc.SelectClipRgn(nullptr);
}

BOOL CDlgSkinSelect::ChooseSkin(int index) {
  // Returns FALSE with no side effects for an index outside m_names, for the skin already current,
  // or when loading fails.
  if (index < 0 || index >= static_cast<int>(m_names.size())) return FALSE;
  const CString& name = m_names[index];
  if (m_pCurrentSkin && name == *m_pCurrentSkin) return FALSE;
  if (!CSkinInfoHolder::GetInstance()->LoadSkin(name)) return FALSE;
  if (m_pCurrentSkin) *m_pCurrentSkin = name;
  // Marked only now that it is the current skin.
  m_grid.SelectEntry(index);
  if (CWinApp* app = AfxGetApp()) app->WriteProfileString(CClientSettings::kSection, CClientSettings::kSkinEntry, name);
  // Sent to itself first, which repaints the pop-up and its children through WindowProc, then to
  // the parent and to each listed window still alive.
  SendMessage(WM_SKIN_CHANGED, 0, 0);
  if (CWnd* parent = GetParent()) parent->SendMessage(WM_SKIN_CHANGED, 0, 0);
  for (HWND other : m_others)
    if (::IsWindow(other)) ::SendMessageW(other, WM_SKIN_CHANGED, 0, 0);
  return TRUE;
}

BOOL CDlgSkinSelect::OnCommand(WPARAM wParam, LPARAM lParam) {
  UINT id = LOWORD(wParam);
  // A skin command's offset from 3000 is its index into m_names.
  if (id >= kFirstSkinCommand && id < kFirstSkinCommand + m_names.size()) {
    ChooseSkin(static_cast<int>(id - kFirstSkinCommand));
    return TRUE;
  }
  if (id == kAddCommand) {
    // While the modal box holds activation, OnActivate sees this flag and keeps the chooser open.
    m_bAddBoxOpen = TRUE;
    CDlgMsgBox box(MessageKind::kInformation, L"Add Skin", L"信息提示", L"确定", this);
    box.DoModal();
    m_bAddBoxOpen = FALSE;
    return TRUE;
  }
  return CWnd::OnCommand(wParam, lParam);
}

void CDlgSkinSelect::OnActivate(UINT state, CWnd* other, BOOL minimized) {
  CWnd::OnActivate(state, other, minimized);
  // m_bClosing makes DestroyWindow run once even if another deactivation arrives while the window
  // is being destroyed.
  if (state == WA_INACTIVE && !m_bAddBoxOpen && !m_bClosing) {
    m_bClosing = TRUE;
    DestroyWindow();
  }
}

LRESULT CDlgSkinSelect::OnNcHitTest(CPoint point) {
  CPoint client = point;
  ScreenToClient(&client);
  if (client.y < 28) return HTCAPTION;
  return CWnd::OnNcHitTest(point);
}

void CDlgSkinSelect::OnMouseMove(UINT flags, CPoint point) {
  m_items.OnMouseMove(this, point);
  CWnd::OnMouseMove(flags, point);
}

void CDlgSkinSelect::OnDestroy() {
  m_back.Release();
  CWnd::OnDestroy();
}

void CDlgSkinSelect::PostNcDestroy() {
  CWnd::PostNcDestroy();
  // Open always allocates with new, so the object ends with its window; no pointer to it stays
  // valid.
  delete this;
}

LRESULT CDlgSkinSelect::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SKIN_CHANGED) {
    // The background is rebuilt from the new skin, then every child gets the message with a zero
    // wParam before the pop-up is invalidated.
    PaintBackground();
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
      ::SendMessageW(child, WM_SKIN_CHANGED, 0, 0);
    Invalidate();
    return 0;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}
