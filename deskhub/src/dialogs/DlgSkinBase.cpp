/*
 * Gives the skinned dialogs a shared base. The style chooses the frame image and band height.
 * Style 0 has only a close button, style 1 adds OK and Cancel, and style 2 adds a tab strip and a
 * host for tab pages. Tabs are added before creation with AddTab. Each page is created on first
 * selection inside the host, and tab clicks come back as commands from kFirstTabCommand. The
 * background is published to m_back and redrawn on WM_SKIN_CHANGED.
 */
#include "dialogs/DlgSkinBase.h"

#include "skin/DefaultUIFont.h"
#include "skin/ImagePieces.h"
#include "skin/MemoryDC.h"
#include "skin/SkinInfoHolder.h"

#include <PageMessages.h>

#include <ui/GdiPlus.h>

namespace {

constexpr DWORD kButtonStyle = 0x1000200B;

struct StyleLook {
  const wchar_t* frame;
  int band;
};

// Styles 0 and 1 use an 80-pixel band; any other style uses the tab frame with a 54-pixel band.
StyleLook LookOf(int style) {
  switch (style) {
    case 0:
      return {L"Common\\360VadedoruDuve_366.png", 80};
    case 1:
      return {L"Common\\360VadedoruDuve_365.png", 80};
    default:
      return {L"Common\\cool_dlg_with_tab.png", 54};
  }
}

}  // namespace

ImagePieces::NineGrid CDlgSkinBase::DialogGrid(Gdiplus::Image* frame, int band) {
  // The middle is sampled 80 pixels down where the image is high enough.
  int ih = frame ? static_cast<int>(frame->GetHeight()) : 0;
  // Example: an image 120 high samples at y 80, since 80 < 100. One 90 high, or a null image,
  // samples at the band instead.
  return ImagePieces::NineGrid{50, band, 50, 50, 20, 20, 1, 20, Gdiplus::Rect(1, 80 < ih - 20 ? 80 : band, 20, 20)};
}

CDlgSkinBase::CDlgSkinBase(UINT templateId, CWnd* parent, int style) : CDialog(templateId, parent), m_nStyle(style) {}

// Clearing the records destroys the pages that AddTab took ownership of.
CDlgSkinBase::~CDlgSkinBase() { m_tabs.clear(); }

void CDlgSkinBase::AddTab(const CString& caption, CDialog* page, UINT templateId) {
  // The tab's command is its index offset by kFirstTabCommand, so OnCommand maps it straight back
  // to m_tabs.
  m_tabStrip.AddTab(caption, kFirstTabCommand + static_cast<int>(m_tabs.size()));
  TabRecord record;
  record.caption = caption;
  record.page.reset(page);
  record.templateId = templateId;
  m_tabs.push_back(std::move(record));
}

BOOL CDlgSkinBase::OnInitDialog() {
  CDialog::OnInitDialog();
  CRect client;
  GetClientRect(&client);
  int w = client.Width(), h = client.Height();
  SetWindowRgn(::CreateRoundRectRgn(0, 0, w + 1, h + 1, 9, 9), FALSE);
  PaintBackground();
  // Close button placement: for a 520 by 380 client it sits at x 469 to 516. OK and Cancel then
  // take x 320 to 400 and 420 to 500 at y 347, and the page host is 518 by 287 from y 54.
  m_close.CreateSkinned(L"", kButtonStyle, CRect(w - 51, 0, w - 4, 22), this, kCloseId, L"Common\\sysmenu_close2.png",
                        4);
  if (m_nStyle != 0) {
    m_ok.CreateSkinned(L"确定", kButtonStyle, CRect(w - 200, h - 33, w - 120, h - 9), this, IDOK,
                       L"Common\\Button_Normal.png", 4);
    m_cancel.CreateSkinned(L"取消", kButtonStyle, CRect(w - 100, h - 33, w - 20, h - 9), this, IDCANCEL,
                           L"Common\\Button_Normal.png", 4);
  }
  if (m_nStyle == 2) {
    m_tabStrip.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(10, 28, w - 20, 54), this, kTabStripId);
    m_tabStrip.SendMessage(WM_SKIN_CHANGED, 0, 0);
    m_tabStrip.UpdateWindow();
    m_tabStrip.ShowWindow(SW_SHOW);
    m_pageHost.CreateChild(this);
    m_pageHost.MoveWindow(1, 54, w - 2, h - 93);
    m_pageHost.UpdateWindow();
    m_pageHost.ShowWindow(SW_SHOW);
  }
  return TRUE;
}

void CDlgSkinBase::PaintBackground() {
  StyleLook look = LookOf(m_nStyle);
  m_back.Publish(this, [look](CDC& dc, const CRect& client) {
    int w = client.Width(), h = client.Height(), T = look.band;
    Gdiplus::Graphics g(dc.GetSafeHdc());
    CSkinInfoHolder* skin = CSkinInfoHolder::GetInstance();
    ImagePieces::Tile(g, skin->GetImage(L"Common\\frame.jpg").get(), w, h);
    SkinImagePtr frame = skin->GetImage(look.frame);
    ImagePieces::Frame(g, frame.get(), w, h, DialogGrid(frame.get(), T));
  });
}

BOOL CDlgSkinBase::OnEraseBkgnd(CDC* dc) {
  if (!m_back.GetSafeHdc()) return TRUE;
  CMemoryDC memory(dc, RECT{0, 0, 0, 0});
  DrawParentBackground(memory.GetSafeHdc(), m_hWnd);
  Gdiplus::Graphics g(memory.GetSafeHdc());
  LOGFONTW lf;
  GetDefaultUIFont(&lf);
  lf.lfWeight = 700;
  Gdiplus::Font font(memory.GetSafeHdc(), &lf);
  Gdiplus::SolidBrush brush(Gdiplus::Color(0xFF87CEFA));
  CString title;
  GetWindowText(title);
  g.DrawString(title, title.GetLength(), &font, Gdiplus::PointF(23, IsSongTiDefaultFace() ? 7.0f : 5.0f), &brush);
  return TRUE;
}

LRESULT CDlgSkinBase::OnNcHitTest(CPoint point) {
  CPoint client = point;
  ScreenToClient(&client);
  if (client.y < 28) return HTCAPTION;
  return CDialog::OnNcHitTest(point);
}

void CDlgSkinBase::SelectTab(int index) {
  if (m_tabs.empty() || index < 0 || index >= static_cast<int>(m_tabs.size())) return;
  // Selecting the current tab does nothing. The old page receives WM_PAGE_ACTIVATE with 0 and is
  // hidden before the new one is shown.
  if (index == m_nCurTab) return;
  if (m_nCurTab >= 0) {
    CDialog* current = m_tabs[m_nCurTab].page.get();
    if (current && current->GetSafeHwnd()) {
      current->SendMessage(WM_PAGE_ACTIVATE, 0, 0);
      current->ShowWindow(SW_HIDE);
    }
  }
  CDialog* page = m_tabs[index].page.get();
  if (!page) return;
  // A page is created only on its first selection, sized to the host and kept hidden until it has
  // been told to activate.
  if (!page->GetSafeHwnd()) {
    page->Create(m_tabs[index].templateId, &m_pageHost);
    CRect host;
    m_pageHost.GetClientRect(&host);
    page->MoveWindow(&host);
    page->UpdateWindow();
    page->ShowWindow(SW_HIDE);
    page->SendMessage(WM_SKIN_CHANGED, 0, 0);
  }
  m_tabStrip.SelectTab(index);
  page->SendMessage(WM_PAGE_ACTIVATE, 1, 0);
  page->ShowWindow(SW_SHOW);
  page->SetFocus();
  // m_nCurTab changes only after the new page is shown.
  m_nCurTab = index;
}

void CDlgSkinBase::SelectTabByCaption(const CString& caption) {
  for (size_t i = 0; i < m_tabs.size(); ++i) {
    if (m_tabs[i].caption != caption) continue;
    // Posted rather than called, so the selection runs from the message loop after OnInitDialog
    // has returned.
    PostMessage(WM_COMMAND, kFirstTabCommand + i, 0);
    return;
  }
}

BOOL CDlgSkinBase::OnCommand(WPARAM wParam, LPARAM lParam) {
  UINT id = LOWORD(wParam);
  if (id == kCloseId) {
    SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    return TRUE;
  }
  if (id >= kFirstTabCommand && id <= kLastTabCommand) {
    SelectTab(static_cast<int>(id - kFirstTabCommand));
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

void CDlgSkinBase::OnDestroy() {
  m_back.Release();
  CDialog::OnDestroy();
}

LRESULT CDlgSkinBase::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SKIN_CHANGED) {
    // Only the frame is rebuilt and repainted; children are not sent the message from here.
    PaintBackground();
    Invalidate();
    return 0;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}
