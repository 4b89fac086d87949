// Lines, shapes, edges, frame controls and clip regions.
#include "painting/GdiObjects.h"

#include <algorithm>
#include <cmath>

using namespace ktn::ui::detail;

namespace {

// Strokes with the DC's pen; pixel-exact for one-pixel pens.
bool StrokePath(const std::shared_ptr<DcObj>& dc, cairo_t* cr) {
  // With no pen or a null-style pen, the path the caller built is discarded and false is returned,
  // so nothing is left to leak into the next drawing call on this context. On success,
  // cairo_stroke consumes the path.
  auto pen = GetAs<PenObj>(dc->pen, GdiKind::Pen);
  if (!pen || pen->style == PS_NULL) {
    cairo_new_path(cr);
    return false;
  }
  SetSourceColor(cr, pen->color);
  // A zero-width pen still draws one pixel wide. Antialiasing is off so that a one-pixel line
  // through half-pixel centres covers whole pixels rather than blending two rows.
  cairo_set_line_width(cr, std::max(pen->width, 1));
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  // Dash lengths are in user units: PS_DASH is 6 on and 2 off, PS_DOT is 1 on and 1 off. Every
  // other style strokes solid.
  if (pen->style == PS_DASH) {
    double d[] = {6, 2};
    cairo_set_dash(cr, d, 2, 0);
  } else if (pen->style == PS_DOT) {
    double d[] = {1, 1};
    cairo_set_dash(cr, d, 2, 0);
  }
  // Both raster ops use the difference operator. For R2_NOT the source is forced to white, so each
  // covered pixel becomes white minus itself, whatever the pen colour. R2_XORPEN keeps the pen
  // colour as the source. Other rop2 values keep cairo's default operator.
  if (dc->rop2 == R2_NOT || dc->rop2 == R2_XORPEN) cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
  if (dc->rop2 == R2_NOT) cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_stroke(cr);
  return true;
}

// Fills with cairo_fill_preserve so the same path is still there for the StrokePath call that
// every shape makes right after. A null brush leaves the path untouched, so the outline is still
// stroked.
void FillPath(const std::shared_ptr<DcObj>& dc, cairo_t* cr) {
  auto b = GetBrush(dc->brush);
  if (!b || b->style == BS_NULL) return;
  // A pattern brush tiles its surface from user-space origin through a repeating pattern. The
  // local pattern reference is dropped once the fill is done.
  if (b->style == BS_PATTERN && b->pattern) {
    cairo_pattern_t* p = cairo_pattern_create_for_surface(b->pattern);
    cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    return;
  }
  SetSourceColor(cr, b->color);
  cairo_fill_preserve(cr);
}

void Line(cairo_t* cr, double x0, double y0, double x1, double y1) {
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
}

// Makes a throwaway solid brush for one FillRect and deletes it again. DrawEdge and
// DrawFrameControl build their one-colour bands and faces from it.
void FillSolid(HDC h, int l, int t, int r, int b, COLORREF c) {
  HBRUSH br = CreateSolidBrush(c);
  RECT rc{l, t, r, b};
  FillRect(h, &rc, br);
  DeleteObject(br);
}

}  // namespace

// Only the DC's stored current position changes; nothing is drawn, and the previous position is
// written out first when `old` is given.
BOOL MoveToEx(HDC h, int x, int y, LPPOINT old) {
  auto dc = GetDc(h);
  if (!dc) return FALSE;
  if (old) *old = dc->pos;
  dc->pos = POINT{x, y};
  return TRUE;
}

BOOL LineTo(HDC h, int x, int y) {
  auto dc = GetDc(h);
  if (!dc) return FALSE;
  cairo_t* cr = CairoFor(dc);
  if (!cr) return FALSE;
  // pixel centres; the end point itself is not drawn, as the system does
  double x0 = dc->pos.x + 0.5, y0 = dc->pos.y + 0.5, x1 = x + 0.5, y1 = y + 0.5;
  // The end point is pulled back half a pixel along the line. For example, from (0,0) to (10,0)
  // the centres are 0.5 and 10.5, len is 10, and x1 becomes 10.0. A zero-length line skips the
  // shortening, avoiding a division by zero.
  double len = std::hypot(x1 - x0, y1 - y0);
  if (len > 0) {
    x1 -= (x1 - x0) / len * 0.5;
    y1 -= (y1 - y0) / len * 0.5;
  }
  Line(cr, x0, y0, x1, y1);
  StrokePath(dc, cr);
  cairo_destroy(cr);
  cairo_surface_mark_dirty(TargetOf(dc));
  // The position moves to the requested end even when StrokePath drew nothing.
  dc->pos = POINT{x, y};
  return TRUE;
}

// Built on MoveToEx/LineTo, so each segment leaves out its own end pixel and the next segment
// starts there. The DC's current position ends at the last point. Fewer than two points fails
// before anything moves.
BOOL Polyline(HDC h, const POINT* pts, int n) {
  if (!pts || n < 2) return FALSE;
  MoveToEx(h, pts[0].x, pts[0].y, nullptr);
  for (int i = 1; i < n; ++i) LineTo(h, pts[i].x, pts[i].y);
  return TRUE;
}

BOOL Polygon(HDC h, const POINT* pts, int n) {
  auto dc = GetDc(h);
  if (!dc || !pts || n < 2) return FALSE;
  cairo_t* cr = CairoFor(dc);
  if (!cr) return FALSE;
  // Points are shifted to pixel centres. The path is closed back to the first point, then filled
  // and stroked on that same preserved path.
  cairo_move_to(cr, pts[0].x + 0.5, pts[0].y + 0.5);
  for (int i = 1; i < n; ++i) cairo_line_to(cr, pts[i].x + 0.5, pts[i].y + 0.5);
  cairo_close_path(cr);
  FillPath(dc, cr);
  StrokePath(dc, cr);
  cairo_destroy(cr);
  return TRUE;
}

BOOL Rectangle(HDC h, int l, int t, int r, int b) {
  auto dc = GetDc(h);
  if (!dc) return FALSE;
  cairo_t* cr = CairoFor(dc);
  if (!cr) return FALSE;
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  // The outline runs through the centres of the outer pixels, so right and bottom are exclusive.
  // For (0,0,10,5) the path starts at (0.5,0.5) with size 9x4, and a one-pixel pen lands on
  // columns 0 and 9 and rows 0 and 4.
  cairo_rectangle(cr, l + 0.5, t + 0.5, r - l - 1, b - t - 1);
  FillPath(dc, cr);
  StrokePath(dc, cr);
  cairo_destroy(cr);
  return TRUE;
}

BOOL Ellipse(HDC h, int l, int t, int r, int b) {
  auto dc = GetDc(h);
  // Unlike Arc, an empty or inverted rectangle fails here instead of being normalised.
  if (!dc || r <= l || b <= t) return FALSE;
  cairo_t* cr = CairoFor(dc);
  if (!cr) return FALSE;
  // The unit circle is scaled to the ellipse inside save/restore. The path keeps the scaled shape,
  // but the stroke runs with the unscaled matrix, so pen width is not stretched. For (0,0,11,7)
  // the centre is (5.5,3.5) and the radii are 5 and 3.
  cairo_save(cr);
  cairo_translate(cr, (l + r) / 2.0, (t + b) / 2.0);
  cairo_scale(cr, (r - l - 1) / 2.0, (b - t - 1) / 2.0);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
  FillPath(dc, cr);
  StrokePath(dc, cr);
  cairo_destroy(cr);
  return TRUE;
}

BOOL Arc(HDC h, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  auto dc = GetDc(h);
  if (!dc) return FALSE;
  if (r < l) std::swap(l, r);
  if (b < t) std::swap(t, b);
  // After normalising, both sides must span at least two pixels; otherwise the radii would be zero
  // or less.
  if (r - l < 2 || b - t < 2) return FALSE;
  cairo_t* cr = CairoFor(dc);
  if (!cr) return FALSE;
  double cx = (l + r) / 2.0, cy = (t + b) / 2.0, rx = (r - l - 1) / 2.0, ry = (b - t - 1) / 2.0;
  // angles on the unit circle the ellipse is scaled from; y runs down, so the screen's
  // anticlockwise is the direction of falling angles
  double a0 = std::atan2((ys - cy) / ry, (xs - cx) / rx), a1 = std::atan2((ye - cy) / ry, (xe - cx) / rx);
  // Forcing a1 below a0 makes the negative arc sweep the whole anticlockwise span. Equal start and
  // end points give a full ellipse (a1 = a0 − 2π). For example, a start at 3 o'clock gives a0 = 0
  // and an end at 12 o'clock gives a1 = −π/2, so a quarter is drawn. Arcs are only stroked, never
  // filled.
  if (a1 >= a0) a1 -= 2 * M_PI;
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  cairo_arc_negative(cr, 0, 0, 1, a0, a1);
  cairo_restore(cr);
  StrokePath(dc, cr);
  cairo_destroy(cr);
  cairo_surface_mark_dirty(TargetOf(dc));
  return TRUE;
}

BOOL RoundRect(HDC h, int l, int t, int r, int b, int w, int hh) {
  auto dc = GetDc(h);
  if (!dc) return FALSE;
  cairo_t* cr = CairoFor(dc);
  if (!cr) return FALSE;
  // w and hh are the full width and height of the corner ellipse, so the radii are half of them.
  double rx = w / 2.0, ry = hh / 2.0;
  double x0 = l + 0.5, y0 = t + 0.5, x1 = r - 0.5, y1 = b - 0.5;
  cairo_new_path(cr);
  auto corner = [&](double cx, double cy, double a0) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // Radii are clamped to 0.01 so a zero corner size never makes a singular scale, which would
    // put the context in an error state; such corners collapse to near points and the shape
    // becomes a plain rectangle.
    cairo_scale(cr, std::max(rx, 0.01), std::max(ry, 0.01));
    cairo_arc(cr, 0, 0, 1, a0, a0 + M_PI / 2);
    cairo_restore(cr);
  };
  // Corners go clockwise on screen from the top right. Each cairo_arc joins the previous arc's end
  // with a straight line, and those lines form the four sides.
  corner(x1 - rx, y0 + ry, -M_PI / 2);
  corner(x1 - rx, y1 - ry, 0);
  corner(x0 + rx, y1 - ry, M_PI / 2);
  corner(x0 + rx, y0 + ry, M_PI);
  cairo_close_path(cr);
  FillPath(dc, cr);
  StrokePath(dc, cr);
  cairo_destroy(cr);
  return TRUE;
}

BOOL DrawFocusRect(HDC h, const RECT* r) {
  auto dc = GetDc(h);
  if (!dc || !r) return FALSE;
  // dotted frame drawn by inverting every other pixel
  for (int x = r->left; x < r->right; x += 2) {
    PatBlt(h, x, r->top, 1, 1, DSTINVERT);
    PatBlt(h, x, r->bottom - 1, 1, 1, DSTINVERT);
  }
  // Side columns start two rows down and stop before the bottom row, so no pixel the top and
  // bottom loops already inverted is inverted again. DSTINVERT undoes itself, so drawing the same
  // rectangle twice restores the pixels.
  for (int y = r->top + 2; y < r->bottom - 1; y += 2) {
    PatBlt(h, r->left, y, 1, 1, DSTINVERT);
    PatBlt(h, r->right - 1, y, 1, 1, DSTINVERT);
  }
  return TRUE;
}

BOOL DrawEdge(HDC h, LPRECT rc, UINT edge, UINT flags) {
  if (!rc || !GetDc(h)) return FALSE;
  COLORREF light = GetSysColor(COLOR_3DHIGHLIGHT), shadow = GetSysColor(COLOR_3DSHADOW);
  COLORREF dark = GetSysColor(COLOR_3DDKSHADOW), face = GetSysColor(COLOR_3DLIGHT);
  // Each ring paints one-pixel bands on the sides chosen by flags: top and left in tl, bottom and
  // right in br. It then shrinks *rc on those sides, so the next ring lands just inside it and the
  // caller gets back the inner rectangle. Because bottom and right are painted after top and left,
  // the top-right and bottom-left corner pixels take br.
  auto ring = [&](COLORREF tl, COLORREF br) {
    if (flags & BF_TOP) FillSolid(h, rc->left, rc->top, rc->right, rc->top + 1, tl);
    if (flags & BF_LEFT) FillSolid(h, rc->left, rc->top, rc->left + 1, rc->bottom, tl);
    if (flags & BF_BOTTOM) FillSolid(h, rc->left, rc->bottom - 1, rc->right, rc->bottom, br);
    if (flags & BF_RIGHT) FillSolid(h, rc->right - 1, rc->top, rc->right, rc->bottom, br);
    if (flags & BF_LEFT) rc->left++;
    if (flags & BF_TOP) rc->top++;
    if (flags & BF_RIGHT) rc->right--;
    if (flags & BF_BOTTOM) rc->bottom--;
  };
  // Outer rings go before inner ones. EDGE_RAISED (raised outer plus raised inner) on (0,0,10,10)
  // paints two rings and leaves rc as (2,2,8,8).
  if (edge & BDR_RAISEDOUTER) ring(face, dark);
  if (edge & BDR_SUNKENOUTER) ring(shadow, light);
  if (edge & BDR_RAISEDINNER) ring(light, shadow);
  if (edge & BDR_SUNKENINNER) ring(dark, face);
  return TRUE;
}

BOOL DrawFrameControl(HDC h, LPRECT rc, UINT type, UINT state) {
  if (!rc || !GetDc(h)) return FALSE;
  if (type == DFC_SCROLL && (state & 0xFF) == DFCS_SCROLLSIZEGRIP) {
    FillSolid(h, rc->left, rc->top, rc->right, rc->bottom, GetSysColor(COLOR_3DFACE));
    // three diagonal ridges in the lower right corner
    int w = rc->right - rc->left, hh = rc->bottom - rc->top, n = std::min(w, hh);
    for (int k = 0; k < 3; ++k) {
      int off = n - 4 - k * 4;
      for (int i = 0; i < n - off - 1 && off >= 0; ++i) {
        int x = rc->right - 1 - i, y = rc->bottom - (n - off) + i;
        if (y < rc->top || x < rc->left) continue;
        SetPixel(h, x, y, GetSysColor(COLOR_3DHIGHLIGHT));
        if (y + 1 < rc->bottom) SetPixel(h, x, y + 1, GetSysColor(COLOR_3DSHADOW));
        if (y + 2 < rc->bottom) SetPixel(h, x, y + 2, GetSysColor(COLOR_3DSHADOW));
      }
    }
    return TRUE;
  }
  if (type == DFC_BUTTON) {
    // A copy is taken because DrawEdge shrinks the rectangle it is handed, and the caller's rect
    // must stay as given.
    RECT r = *rc;
    // Only the low five bits select the button kind. Any kind other than push or radio falls
    // through to the check box drawing below.
    if ((state & 0x1F) == DFCS_BUTTONPUSH) {
      FillSolid(h, r.left, r.top, r.right, r.bottom, GetSysColor(COLOR_3DFACE));
      DrawEdge(h, &r, (state & DFCS_PUSHED) ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
      return TRUE;
    }
    if ((state & 0x1F) == DFCS_BUTTONRADIO) {
      // a round well: its rings shaded as a sunken edge, lit from the top left
      auto dc = GetDc(h);
      cairo_t* cr = CairoFor(dc);
      if (!cr) return FALSE;
      const double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
      // The well is a circle fitted to the smaller side and centred in the rect. Its face is
      // filled one pixel in from the edge.
      const double radius = std::min(r.right - r.left, r.bottom - r.top) / 2.0;
      SetSourceColor(cr, GetSysColor(COLOR_WINDOW));
      cairo_arc(cr, cx, cy, radius - 1, 0, 2 * M_PI);
      cairo_fill(cr);
      cairo_set_line_width(cr, 1);
      const struct {
        double inset;
        int dark, light;
      } rings[] = {{0.5, COLOR_3DSHADOW, COLOR_3DHIGHLIGHT}, {1.5, COLOR_3DDKSHADOW, COLOR_3DLIGHT}};
      for (const auto& ring : rings) {
        SetSourceColor(cr, GetSysColor(ring.dark));
        cairo_new_sub_path(cr);
        // With y running down, 0.75π to 1.75π is the upper-left half, which gets the dark colour;
        // −0.25π to 0.75π is the lower-right half. cairo_new_sub_path keeps each arc from being
        // joined by a line.
        cairo_arc(cr, cx, cy, radius - ring.inset, 0.75 * M_PI, 1.75 * M_PI);
        cairo_stroke(cr);
        SetSourceColor(cr, GetSysColor(ring.light));
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx, cy, radius - ring.inset, -0.25 * M_PI, 0.75 * M_PI);
        cairo_stroke(cr);
      }
      if (state & DFCS_CHECKED) {
        SetSourceColor(cr, 0);
        // The checked dot is black (COLORREF 0), a third of the radius but never under 1.5 pixels.
        cairo_arc(cr, cx, cy, std::max(radius / 3.0, 1.5), 0, 2 * M_PI);
        cairo_fill(cr);
      }
      cairo_destroy(cr);
      return TRUE;
    }
    FillSolid(h, r.left, r.top, r.right, r.bottom, GetSysColor(COLOR_WINDOW));
    DrawEdge(h, &r, EDGE_SUNKEN, BF_RECT);
    if (state & DFCS_CHECKED) {
      auto dc = GetDc(h);
      cairo_t* cr = CairoFor(dc);
      if (cr) {
        SetSourceColor(cr, 0);
        cairo_set_line_width(cr, 2);
        // The tick uses the caller's rect, not the copy DrawEdge shrank. It runs from the left
        // middle down to near the bottom, then up to the top-right corner inset by 3.
        cairo_move_to(cr, rc->left + 3, (rc->top + rc->bottom) / 2.0);
        cairo_line_to(cr, rc->left + 5.5, rc->bottom - 4);
        cairo_line_to(cr, rc->right - 3, rc->top + 3);
        cairo_stroke(cr);
        cairo_destroy(cr);
      }
    }
    return TRUE;
  }
  // Any other control type is drawn as a raised face on a copy of the rect, so the caller's rect
  // is left as given.
  FillSolid(h, rc->left, rc->top, rc->right, rc->bottom, GetSysColor(COLOR_3DFACE));
  RECT r = *rc;
  return DrawEdge(h, &r, EDGE_RAISED, BF_RECT);
}

// ---- regions ------------------------------------------------------------------------

namespace {
std::shared_ptr<RegionObj> Rgn(HRGN h) { return GetAs<RegionObj>(h, GdiKind::Region); }
// Classified by how many rectangles cairo needs: none is NULLREGION, one is SIMPLEREGION, more is
// COMPLEXREGION.
int Complexity(cairo_region_t* r) {
  int n = cairo_region_num_rectangles(r);
  return n == 0 ? NULLREGION : n == 1 ? SIMPLEREGION : COMPLEXREGION;
}
// Wraps a new cairo region in a RegionObj and returns the handle Register gives for it.
HRGN NewRegion(cairo_region_t* r) {
  auto* o = new RegionObj;
  o->region = r;
  return static_cast<HRGN>(Register(o));
}
}  // namespace

HRGN CreateRectRgn(int l, int t, int r, int b) {
  // Swapped corners are normalised, and right and bottom are exclusive. (10,5,2,1) becomes x 2, y
  // 1, width 8, height 4.
  if (r < l) std::swap(l, r);
  if (b < t) std::swap(t, b);
  cairo_rectangle_int_t rc{l, t, r - l, b - t};
  return NewRegion(cairo_region_create_rectangle(&rc));
}

HRGN CreateRectRgnIndirect(const RECT* r) { return r ? CreateRectRgn(r->left, r->top, r->right, r->bottom) : nullptr; }

HRGN CreateEllipticRgn(int l, int t, int r, int b) {
  cairo_region_t* reg = cairo_region_create();
  double cx = (l + r) / 2.0, cy = (t + b) / 2.0, rx = (r - l) / 2.0, ry = (b - t) / 2.0;
  // Built one row at a time: each row's half-width comes from the ellipse at the row's centre line
  // and is rounded to whole pixels. For (0,0,10,10), row 0 has dy −0.9 and dx ≈ 2.18, giving
  // columns 3 to 7. An inverted rectangle runs no rows and yields an empty region.
  for (int y = t; y < b; ++y) {
    double dy = (y + 0.5 - cy) / ry;
    if (std::fabs(dy) > 1) continue;
    double dx = rx * std::sqrt(1 - dy * dy);
    int x0 = static_cast<int>(std::lround(cx - dx)), x1 = static_cast<int>(std::lround(cx + dx));
    cairo_rectangle_int_t rc{x0, y, x1 - x0, 1};
    if (rc.width > 0) cairo_region_union_rectangle(reg, &rc);
  }
  return NewRegion(reg);
}

HRGN CreateRoundRectRgn(int l, int t, int r, int b, int w, int h) {
  cairo_region_t* reg = cairo_region_create();
  double rx = w / 2.0, ry = h / 2.0;
  for (int y = t; y < b; ++y) {
    double inset = 0;
    double dy = 0;
    // Only rows within ry of the top or bottom are inset; middle rows span the full width. With w
    // = h = 10, row t has dy 0.9 and inset ≈ 2.82, which rounds to 3 on each side. A zero h makes
    // every row full width.
    if (y < t + ry)
      dy = (t + ry - (y + 0.5)) / ry;
    else if (y >= b - ry)
      dy = ((y + 0.5) - (b - ry)) / ry;
    if (dy > 0) inset = rx - rx * std::sqrt(std::max(0.0, 1 - dy * dy));
    int x0 = l + static_cast<int>(std::lround(inset)), x1 = r - static_cast<int>(std::lround(inset));
    cairo_rectangle_int_t rc{x0, y, x1 - x0, 1};
    if (rc.width > 0) cairo_region_union_rectangle(reg, &rc);
  }
  return NewRegion(reg);
}

int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode) {
  auto d = Rgn(dst);
  auto ra = Rgn(a);
  if (!d || !ra) return ERROR;
  // The work is done on a copy of a, and dst's old region is replaced only once the result exists.
  // dst may therefore be the same handle as a or b, and on any error dst keeps what it had.
  // RGN_COPY never looks at b.
  cairo_region_t* r = cairo_region_copy(ra->region);
  if (mode != RGN_COPY) {
    auto rb = Rgn(b);
    if (!rb) {
      cairo_region_destroy(r);
      return ERROR;
    }
    switch (mode) {
      case RGN_AND:
        cairo_region_intersect(r, rb->region);
        break;
      case RGN_OR:
        cairo_region_union(r, rb->region);
        break;
      case RGN_XOR:
        cairo_region_xor(r, rb->region);
        break;
      case RGN_DIFF:
        cairo_region_subtract(r, rb->region);
        break;
      default:
        cairo_region_destroy(r);
        return ERROR;
    }
  }
  cairo_region_destroy(d->region);
  d->region = r;
  return Complexity(r);
}

BOOL PtInRegion(HRGN h, int x, int y) {
  auto r = Rgn(h);
  return r && cairo_region_contains_point(r->region, x, y);
}

int GetRgnBox(HRGN h, LPRECT rc) {
  auto r = Rgn(h);
  if (!r || !rc) return ERROR;
  cairo_rectangle_int_t e;
  cairo_region_get_extents(r->region, &e);
  *rc = RECT{e.x, e.y, e.x + e.width, e.y + e.height};
  return Complexity(r->region);
}

int OffsetRgn(HRGN h, int dx, int dy) {
  auto r = Rgn(h);
  if (!r) return ERROR;
  cairo_region_translate(r->region, dx, dy);
  return Complexity(r->region);
}

// Unlike CreateRectRgn, inverted coordinates are not swapped; they clamp to zero size and give an
// empty region.
BOOL SetRectRgn(HRGN h, int l, int t, int rr, int b) {
  auto r = Rgn(h);
  if (!r) return FALSE;
  cairo_region_destroy(r->region);
  cairo_rectangle_int_t rc{l, t, std::max(rr - l, 0), std::max(b - t, 0)};
  r->region = cairo_region_create_rectangle(&rc);
  return TRUE;
}

BOOL FillRgn(HDC h, HRGN rgn, HBRUSH brush) {
  auto r = Rgn(rgn);
  auto dc = GetDc(h);
  if (!r || !dc) return FALSE;
  // Each of the region's rectangles is painted with the caller's brush through FillRect.
  for (int i = 0; i < cairo_region_num_rectangles(r->region); ++i) {
    cairo_rectangle_int_t rc;
    cairo_region_get_rectangle(r->region, i, &rc);
    RECT x{rc.x, rc.y, rc.x + rc.width, rc.y + rc.height};
    FillRect(h, &x, brush);
  }
  return TRUE;
}

int SelectClipRgn(HDC h, HRGN rgn) {
  auto dc = GetDc(h);
  if (!dc) return ERROR;
  auto r = Rgn(rgn);
  if (rgn && !r) return ERROR;  // a region that is gone leaves the clip as it was
  // A null rgn just clears the clip and reports SIMPLEREGION. Otherwise the region is copied, so
  // later changes to the handle do not reach the DC.
  if (dc->clip) cairo_region_destroy(dc->clip);
  dc->clip = nullptr;
  if (!rgn) return SIMPLEREGION;
  // region coordinates are device units relative to the window's origin
  dc->clip = cairo_region_copy(r->region);
  cairo_region_translate(dc->clip, dc->base.x, dc->base.y);
  return Complexity(dc->clip);
}

int IntersectClipRect(HDC h, int l, int t, int r, int b) {
  auto dc = GetDc(h);
  if (!dc) return ERROR;
  POINT o = DeviceOffset(dc);
  // Logical coordinates are moved into device space by DeviceOffset. With no clip yet, this
  // rectangle alone becomes the clip. An inverted rectangle has zero size and empties the clip.
  cairo_rectangle_int_t rc{l + o.x, t + o.y, std::max(r - l, 0), std::max(b - t, 0)};
  if (!dc->clip) {
    dc->clip = cairo_region_create_rectangle(&rc);
  } else {
    cairo_region_intersect_rectangle(dc->clip, &rc);
  }
  return Complexity(dc->clip);
}

int ExcludeClipRect(HDC h, int l, int t, int r, int b) {
  auto dc = GetDc(h);
  if (!dc) return ERROR;
  // With no explicit clip, it starts from EffectiveClip, whose result the caller owns (GetClipBox
  // destroys its own). That region becomes the DC's clip before the rectangle is cut out.
  if (!dc->clip) dc->clip = EffectiveClip(dc);
  POINT o = DeviceOffset(dc);
  cairo_rectangle_int_t rc{l + o.x, t + o.y, std::max(r - l, 0), std::max(b - t, 0)};
  cairo_region_subtract_rectangle(dc->clip, &rc);
  return Complexity(dc->clip);
}

int GetClipBox(HDC h, LPRECT rc) {
  auto dc = GetDc(h);
  if (!dc || !rc) return ERROR;
  cairo_region_t* c = EffectiveClip(dc);
  cairo_rectangle_int_t e;
  cairo_region_get_extents(c, &e);
  POINT o = DeviceOffset(dc);
  *rc = RECT{e.x - o.x, e.y - o.y, e.x - o.x + e.width, e.y - o.y + e.height};
  int k = Complexity(c);
  cairo_region_destroy(c);
  return k;
}
