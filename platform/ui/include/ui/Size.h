// CSize: a width and height with the framework's operators.
#pragma once

#include <win/Types.h>

// CSize derives from SIZE, so it passes wherever a SIZE is taken. A POINT's x becomes cx and its y
// becomes cy. Comparison and arithmetic work member by member: CSize(3, 4) + SIZE{1, 2} gives (4,
// 6).
class CSize : public SIZE {
 public:
  CSize() : SIZE{0, 0} {}
  CSize(int cx0, int cy0) : SIZE{cx0, cy0} {}
  CSize(SIZE s) : SIZE(s) {}
  CSize(POINT p) : SIZE{p.x, p.y} {}
  void SetSize(int cx0, int cy0) {
    cx = cx0;
    cy = cy0;
  }
  bool operator==(const SIZE& s) const { return cx == s.cx && cy == s.cy; }
  bool operator!=(const SIZE& s) const { return !(*this == s); }
  CSize operator+(const SIZE& s) const { return CSize(cx + s.cx, cy + s.cy); }
  CSize operator-(const SIZE& s) const { return CSize(cx - s.cx, cy - s.cy); }
};
