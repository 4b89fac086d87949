#include <ui/FrameWnd.h>

#include "CadHostFixture.h"

TEST_F(CadHostTest, MainFrameAndADrawingViewPerDocument) {
  CFrameWnd* frame = acedGetAcadFrame();
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(::IsWindow(frame->GetSafeHwnd()));
  EXPECT_EQ(adsw_acadMainWnd(), frame->GetSafeHwnd());
  EXPECT_EQ(::GetParent(frame->GetSafeHwnd()), nullptr) << "a top-level window";

  AcApDocument* first = curDoc();
  CWnd* firstView = acedGetAcadDwgView();
  ASSERT_NE(firstView, nullptr);
  HWND firstHwnd = firstView->GetSafeHwnd();
  EXPECT_EQ(adsw_acadDocWnd(), firstHwnd);
  EXPECT_EQ(::GetParent(firstHwnd), frame->GetSafeHwnd());

  // A second drawing has its own view; the current document decides which one the calls give.
  ASSERT_EQ(CadHost::instance().openDrawing(L""), Acad::eOk);
  AcApDocument* second = curDoc();
  ASSERT_NE(second, first);
  HWND secondHwnd = adsw_acadDocWnd();
  ASSERT_NE(secondHwnd, nullptr);
  EXPECT_NE(secondHwnd, firstHwnd);
  EXPECT_EQ(::GetParent(secondHwnd), frame->GetSafeHwnd());
  acDocManager->setCurDocument(first);
  EXPECT_EQ(adsw_acadDocWnd(), firstHwnd);

  // Closing a document destroys its view only.
  acDocManager->closeDocument(first);
  EXPECT_FALSE(::IsWindow(firstHwnd));
  EXPECT_EQ(adsw_acadDocWnd(), secondHwnd);
  acDocManager->closeAll();
  EXPECT_FALSE(::IsWindow(secondHwnd));
  EXPECT_EQ(acedGetAcadDwgView(), nullptr);
  EXPECT_EQ(adsw_acadDocWnd(), nullptr);
  EXPECT_EQ(acedGetAcadFrame(), frame) << "the frame stays without drawings";
}

TEST_F(CadHostTest, WindowsEndWithTheHostAndComeBackForItsDocuments) {
  HWND frame = adsw_acadMainWnd();
  HWND view = adsw_acadDocWnd();
  CadHostWindows::create();
  EXPECT_EQ(adsw_acadMainWnd(), frame) << "creating again keeps the windows";
  EXPECT_EQ(adsw_acadDocWnd(), view);

  CadHostWindows::destroy();
  EXPECT_FALSE(::IsWindow(frame));
  EXPECT_FALSE(::IsWindow(view));
  EXPECT_EQ(acedGetAcadFrame(), nullptr);
  EXPECT_EQ(adsw_acadMainWnd(), nullptr);
  EXPECT_EQ(adsw_acadDocWnd(), nullptr) << "no windows, no view, though a drawing is open";
  CadHostWindows::destroy();  // again: nothing left to end

  // Documents opened before the host's windows get their views when the windows are made.
  CadHostWindows::create();
  ASSERT_NE(acedGetAcadFrame(), nullptr);
  ASSERT_NE(adsw_acadDocWnd(), nullptr);
  EXPECT_EQ(::GetParent(adsw_acadDocWnd()), adsw_acadMainWnd());
}

TEST_F(CadHostTest, AllowedWindowsAreMadeWhenFirstAskedForAndNotBefore) {
  CadHostWindows::destroy();
  CadHostWindows::allow();
  // What only updates the windows makes none: a prompt's message pane, a repaint.
  acedRestoreStatusBar();
  EXPECT_EQ(CadHostWindows::madeFrame(), nullptr);
  EXPECT_EQ(CadHostWindows::madeViewOf(curDoc()), nullptr);
  // An application asking for the frame has it, and the open drawing has its view with it.
  CFrameWnd* frame = acedGetAcadFrame();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(CadHostWindows::madeFrame(), frame);
  ASSERT_NE(CadHostWindows::madeViewOf(curDoc()), nullptr);
  EXPECT_EQ(::GetParent(adsw_acadDocWnd()), frame->GetSafeHwnd());
  EXPECT_TRUE(CadHostWindows::partsOpened());
  // Destroyed, they are not made again until allowed.
  CadHostWindows::destroy();
  EXPECT_EQ(acedGetAcadFrame(), nullptr);
  EXPECT_EQ(acedGetAcadDwgView(), nullptr);
}
