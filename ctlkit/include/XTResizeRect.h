// Anchors and float rectangles of the resize layout.
#pragma once
#include "CtlkitApi.h"

#include <ui/Rect.h>

// One anchor point: the fraction of the horizontal and vertical growth a corner follows.
struct XT_RESIZEPOINT {
  float x;
  float y;
};

// The fraction of the growth each edge follows.
struct XT_RESIZERECT {
  float left;
  float top;
  float right;
  float bottom;
};

// A rectangle kept in floats, so that fractional anchors add up without drift.
class CTLKIT_API CXTResizeRect {
 public:
  CXTResizeRect() = default;
  CXTResizeRect(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b) {}
  CXTResizeRect(const RECT& r)
      : left(static_cast<float>(r.left)),
        top(static_cast<float>(r.top)),
        right(static_cast<float>(r.right)),
        bottom(static_cast<float>(r.bottom)) {}
  CXTResizeRect& operator=(const XT_RESIZERECT& r) {
    left = r.left;
    top = r.top;
    right = r.right;
    bottom = r.bottom;
    return *this;
  }
  CXTResizeRect& operator+=(const CXTResizeRect& r) {
    left += r.left;
    top += r.top;
    right += r.right;
    bottom += r.bottom;
    return *this;
  }
  bool operator==(const CXTResizeRect& r) const {
    return left == r.left && top == r.top && right == r.right && bottom == r.bottom;
  }
  bool operator!=(const CXTResizeRect& r) const { return !(*this == r); }
  // Each component truncated toward zero.
  operator CRect() const {
    return CRect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right), static_cast<int>(bottom));
  }

  float left = 0;
  float top = 0;
  float right = 0;
  float bottom = 0;
};
