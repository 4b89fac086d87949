/*
 * Shows the skinned about box. OnInitDialog sizes, centres and rounds the dialog, publishes its
 * frame into m_back, and creates the close and OK buttons. OnEraseBkgnd draws the parent
 * background, two pictures, the window title and the three lines from InfoLines on each erase. The
 * close button becomes SC_CLOSE, and OnDestroy releases the background.
 */
#include "dialogs/DlgAboutBox.h"

#include "DeskhubResource.h"
#include "dialogs/DlgSkinBase.h"
#include "skin/DefaultUIFont.h"
#include "skin/ImagePieces.h"
#include "skin/MemoryDC.h"
#include "skin/SkinInfoHolder.h"

#include <CatalogUtils.h>
#include <ProductData.h>

#include <ui/GdiPlus.h>

namespace {
constexpr DWORD kCloseStyle = 0x1000300B;
constexpr DWORD kOkStyle = 0x1000200B;
}  // namespace

CDlgAboutBox::CDlgAboutBox() : CDialog(IDD_ABOUTBOX, nullptr) {}

// A fresh CProductData is initialised on each call, so every paint shows the record as it is now.
void CDlgAboutBox::InfoLines(CString& version, CString& date, CString& rights) {
  CProductData product;
  product.Init();
  version.Format(L"%s版本: %s", static_cast<LPCWSTR>(product.GetSoftName()),
                 static_cast<LPCWSTR>(product.GetFullVersion()));
  date.Format(L"发布日期: %s", static_cast<LPCWSTR>(product.GetReleaseDate()));
  rights.Format(L"版权所有 © %s 保留所有权利。", static_cast<LPCWSTR>(product.GetPublisher()));
}

BOOL CDlgAboutBox::OnInitDialog() {
  CDialog::OnInitDialog();
  MoveWindow(0, 0, kWidth, kHeight);
  CenterWindow();
  // Rounded with a 9-pixel corner; the extra pixel covers the right and bottom edges that the
  // region leaves out.
  SetWindowRgn(::CreateRoundRectRgn(0, 0, kWidth + 1, kHeight + 1, 9, 9), FALSE);
  PaintBackground();
  m_close.CreateSkinned(L"", kCloseStyle, CRect(471, 0, 518, 22), this, kCloseId, L"Common\\sysmenu_close2.png", 4);
  m_ok.CreateSkinned(L"确定", kOkStyle, CRect(422, 284, 502, 308), this, IDOK, L"Common\\Button_Normal.png", 4);
  // The caption set here is what OnEraseBkgnd reads back and draws as the title.
  SetWindowText(CatalogUtils::GetSoftName());
  return TRUE;
}

void CDlgAboutBox::PaintBackground() {
  m_back.Publish(this, [](CDC& dc, const CRect& client) {
    int w = client.Width(), h = client.Height(), T = 54;
    Gdiplus::Graphics g(dc.GetSafeHdc());
    CSkinInfoHolder* skin = CSkinInfoHolder::GetInstance();
    ImagePieces::Tile(g, skin->GetImage(L"Common\\frame.jpg").get(), w, h);
    SkinImagePtr frame = skin->GetImage(L"Common\\DlgBackground.png");
    // The band is 54 pixels, passed to CDlgSkinBase::DialogGrid, which picks the middle sample.
    ImagePieces::Frame(g, frame.get(), w, h, CDlgSkinBase::DialogGrid(frame.get(), T));
  });
}

BOOL CDlgAboutBox::OnEraseBkgnd(CDC* dc) {
  // Until the background is published, the erase draws nothing yet still reports it handled.
  if (!m_back.GetSafeHdc()) return TRUE;
  CMemoryDC memory(dc, RECT{0, 0, 0, 0});
  DrawParentBackground(memory.GetSafeHdc(), m_hWnd);
  Gdiplus::Graphics g(memory.GetSafeHdc());
  CSkinInfoHolder* skin = CSkinInfoHolder::GetInstance();
  if (SkinImagePtr left = skin->GetImage(L"MainFrame\\360Rize_163.png")) g.DrawImage(left.get(), 33, 58);
  if (SkinImagePtr right = skin->GetImage(L"MainFrame\\360Rize_162.png")) g.DrawImage(right.get(), 301, 40);
  LOGFONTW lf;
  GetDefaultUIFont(&lf);
  Gdiplus::Font normal(memory.GetSafeHdc(), &lf);
  // The same LOGFONT gives the normal font first and then, at weight 700, the bold title font.
  lf.lfWeight = 700;
  Gdiplus::Font bold(memory.GetSafeHdc(), &lf);
  CString title;
  GetWindowText(title);
  Gdiplus::SolidBrush blue(Gdiplus::Color(0xFF87CEFA));
  // The title drops to y 7 when the default face is Song Ti, otherwise it sits at y 5.
  g.DrawString(title, title.GetLength(), &bold, Gdiplus::PointF(23, IsSongTiDefaultFace() ? 7.0f : 5.0f), &blue);
  CString version, date, rights;
  InfoLines(version, date, rights);
  Gdiplus::SolidBrush black(Gdiplus::Color(0xFF000000));
  g.DrawString(version, version.GetLength(), &normal, Gdiplus::PointF(21, 201), &black);
  g.DrawString(date, date.GetLength(), &normal, Gdiplus::PointF(21, 228), &black);
  g.DrawString(rights, rights.GetLength(), &normal, Gdiplus::PointF(21, 255), &black);
  return TRUE;
}

LRESULT CDlgAboutBox::OnNcHitTest(CPoint point) {
  CPoint client = point;
  ScreenToClient(&client);
  if (client.y < 28) return HTCAPTION;
  return CDialog::OnNcHitTest(point);
}

BOOL CDlgAboutBox::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kCloseId) {
    // The skinned close button closes the box like the system close command.
    SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

void CDlgAboutBox::OnDestroy() {
  m_back.Release();
  CDialog::OnDestroy();
}
