// Image lists cut from a strip with a key colour and drawn by tree and list views.
#include <gtest/gtest.h>

#include <ui/Afxwin.h>
#include <ui/Input.h>
#include <ui/Snapshot.h>

namespace {

TEST(ImageList, StripsAreCutKeyedAndDrawnInTreeItems) {
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CBitmap strip;
  strip.CreateBitmap(32, 16, 1, 32, nullptr);
  CBitmap* old = dc.SelectObject(&strip);
  dc.FillSolidRect(0, 0, 16, 16, RGB(200, 0, 0));
  dc.FillSolidRect(16, 0, 16, 16, RGB(0, 0, 200));
  dc.FillSolidRect(0, 0, 4, 4, RGB(255, 0, 255));  // the key colour in the first image's corner
  dc.SelectObject(old);
  CImageList images;
  ASSERT_TRUE(images.Create(16, 16, ILC_COLOR32 | ILC_MASK, 2, 2));
  EXPECT_EQ(images.Add(&strip, RGB(255, 0, 255)), 0);
  EXPECT_EQ(images.GetImageCount(), 2);

  CWnd host;
  ASSERT_TRUE(host.CreateEx(0, nullptr, L"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0));
  CTreeCtrl tree;
  ASSERT_TRUE(tree.Create(WS_VISIBLE, CRect(0, 0, 200, 100), &host, 1));
  tree.SetImageList(&images, TVSIL_NORMAL);
  HTREEITEM a = tree.InsertItem(L"图块", 0, 1);
  tree.InsertItem(L"图层", 1, 1);
  ktn::ui::snapshot(host, "/dev/null");
  // the first row shows image 0 at the row's start: keyed corner transparent, the rest red
  int rowTop = 0;
  CRect client;
  tree.GetClientRect(&client);
  COLORREF corner = ktn::ui::PixelOf(tree, 2 + 1, rowTop + 4);
  COLORREF body = ktn::ui::PixelOf(tree, 2 + 10, rowTop + 12);
  EXPECT_EQ(corner, GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(body, RGB(200, 0, 0));
  tree.SelectItem(a);  // the selected image of the first item is the blue one
  ktn::ui::snapshot(host, "/dev/null");
  EXPECT_EQ(ktn::ui::PixelOf(tree, 2 + 10, rowTop + 12), RGB(0, 0, 200));
  host.DestroyWindow();
}

}  // namespace
