// CPoint: a point with the framework's operators.
#pragma once

#include <win/Types.h>

class CSize;

// Derives from POINT, so it passes wherever a POINT is taken, and its operators accept plain
// POINTs.
class CPoint : public POINT {
 public:
  CPoint() : POINT{0, 0} {}
  CPoint(int x0, int y0) : POINT{x0, y0} {}
  CPoint(POINT p) : POINT(p) {}
  // Unpacks x from the low word and y from the high word with sign, as mouse messages pack them,
  // so negative coordinates keep their sign.
  explicit CPoint(LPARAM lp) : POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)} {}
  void Offset(int dx, int dy) {
    x += dx;
    y += dy;
  }
  void SetPoint(int x0, int y0) {
    x = x0;
    y = y0;
  }
  bool operator==(const POINT& p) const { return x == p.x && y == p.y; }
  bool operator!=(const POINT& p) const { return !(*this == p); }
  CPoint operator+(const POINT& p) const { return CPoint(x + p.x, y + p.y); }
  CPoint operator-(const POINT& p) const { return CPoint(x - p.x, y - p.y); }
  // Negates both coordinates: (3, -4) gives (-3, 4).
  CPoint operator-() const { return CPoint(-x, -y); }
  CPoint& operator+=(const POINT& p) {
    x += p.x;
    y += p.y;
    return *this;
  }
  CPoint& operator-=(const POINT& p) {
    x -= p.x;
    y -= p.y;
    return *this;
  }
};
