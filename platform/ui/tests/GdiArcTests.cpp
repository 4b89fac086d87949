// Arcs: the part of an ellipse between two rays, anticlockwise on the screen,
// in the DC's pen; equal rays draw the whole ellipse.
#include <gtest/gtest.h>

#include <ui/Afxwin.h>

namespace {

struct ArcCase {
  const char* name;
  POINT start, end;
  bool top, left, bottom, right;  // which of the four extreme points are drawn
};

TEST(GdiArc, RunsAnticlockwiseFromTheStartRayToTheEndRay) {
  const COLORREF red = RGB(255, 0, 0);
  // the circle of radius 20 about pixel (20, 20): its extreme pixels are (20, 0), (0, 20), (20, 40), (40, 20)
  const ArcCase cases[] = {
      {"over the top", {41, 0}, {0, 0}, true, false, false, false},
      {"round the other way", {0, 0}, {41, 0}, false, true, true, true},
      {"under the bottom", {0, 41}, {41, 41}, false, false, true, false},
      {"the same ray twice", {30, 30}, {30, 30}, true, true, true, true},
  };
  for (const ArcCase& c : cases) {
    SCOPED_TRACE(c.name);
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CBitmap bmp;
    ASSERT_TRUE(bmp.CreateBitmap(48, 48, 1, 32, nullptr));
    CBitmap* oldBmp = dc.SelectObject(&bmp);
    dc.FillSolidRect(0, 0, 48, 48, RGB(0, 0, 0));
    CPen pen(PS_SOLID, 1, red);
    CPen* oldPen = dc.SelectObject(&pen);
    EXPECT_TRUE(dc.Arc(0, 0, 41, 41, c.start.x, c.start.y, c.end.x, c.end.y));
    EXPECT_EQ(dc.GetPixel(20, 0) == red, c.top);
    EXPECT_EQ(dc.GetPixel(0, 20) == red, c.left);
    EXPECT_EQ(dc.GetPixel(20, 40) == red, c.bottom);
    EXPECT_EQ(dc.GetPixel(40, 20) == red, c.right);
    EXPECT_EQ(dc.GetPixel(20, 20), RGB(0, 0, 0));  // an arc is never filled
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBmp);
  }
}

TEST(GdiArc, AnEmptyRectangleOrADeadDcDrawsNothing) {
  CDC dc;
  ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
  EXPECT_FALSE(dc.Arc(5, 5, 5, 20, 0, 0, 1, 1));
  HDC dead = CreateCompatibleDC(nullptr);
  DeleteDC(dead);
  EXPECT_FALSE(Arc(dead, 0, 0, 10, 10, 0, 0, 1, 1));
}

}  // namespace
