/*
 * Paints the page by copying its ancestor's published background under it, then draws a one-pixel
 * vertical line from the skin's frame image kLineFromRight pixels in from the right edge. A
 * skin-change message is answered with 0 and not passed on.
 */
#include "frame/DlgMainPage1.h"

#include "skin/BackDC.h"
#include "skin/ImagePieces.h"
#include "skin/SkinInfoHolder.h"

#include <PageMessages.h>

#include <ui/DC.h>
#include <ui/GdiPlus.h>

BOOL CDlgMainPage1::OnEraseBkgnd(CDC* dc) {
  CRect client;
  GetClientRect(&client);
  DrawParentBackground(dc->GetSafeHdc(), GetSafeHwnd());
  // The column x = 56, rows 112 to 175, of the frame image, stretched into a line one pixel wide.
  SkinImagePtr frame = CSkinInfoHolder::GetInstance()->GetImage(L"MainFrame\\framemod_sim.png");
  if (frame) {
    Gdiplus::Graphics g(dc->GetSafeHdc());
    // With a client width of 800 the line stands at x = 534 and runs from the top to one pixel
    // short of the bottom. Without the image, only the copied background shows.
    ImagePieces::Piece(g, frame.get(), client.Width() - kLineFromRight, 0, 1, client.Height() - 1, 56, 112, 1, 64);
  }
  return TRUE;
}

LRESULT CDlgMainPage1::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SKIN_CHANGED) return 0;
  return CDlgNoCancel<CDialog>::WindowProc(message, wParam, lParam);
}
