// GDI+ drawing surface over a device context or an image.
#pragma once
#include "UiApi.h"

#include <ui/GdiPlusBrush.h>
#include <ui/GdiPlusFont.h>
#include <ui/GdiPlusImage.h>

namespace Gdiplus {

// Draws through a Cairo context held in m_cairo, over either a device context or an Image; copying
// is deleted so each object is the only holder of that context.
class KTN_UI_API Graphics {
 public:
  explicit Graphics(HDC dc);
  explicit Graphics(Image* image);
  ~Graphics();
  Graphics(const Graphics&) = delete;
  Graphics& operator=(const Graphics&) = delete;
  // Returns a new object that the caller deletes; check GetLastStatus, since construction reports
  // failure only there.
  static Graphics* FromHDC(HDC dc) { return new Graphics(dc); }
  static Graphics* FromImage(Image* image) { return new Graphics(image); }
  Status GetLastStatus() const { return m_status; }

  // The mode setters only store the value and always return Ok; SetTextRenderingHint stores
  // nothing.
  Status SetInterpolationMode(InterpolationMode m) {
    m_interpolation = m;
    return Ok;
  }
  Status SetSmoothingMode(SmoothingMode m) {
    m_smoothing = m;
    return Ok;
  }
  Status SetTextRenderingHint(TextRenderingHint) { return Ok; }
  InterpolationMode GetInterpolationMode() const { return m_interpolation; }
  // Fills the whole surface with the colour.
  Status Clear(const Color& c);

  Status DrawImage(Image* image, INT x, INT y);
  Status DrawImage(Image* image, const Rect& dest);
  Status DrawImage(Image* image, const RectF& dest);
  Status DrawImage(Image* image, INT x, INT y, INT width, INT height);
  // The source rectangle of the image drawn into the destination.
  Status DrawImage(Image* image, const Rect& dest, INT srcX, INT srcY, INT srcWidth, INT srcHeight, Unit unit,
                   const void* attributes = nullptr);
  // Float form of the overload above: the source rectangle (srcX, srcY, srcWidth, srcHeight),
  // counted in unit, is fitted into dest.
  Status DrawImage(Image* image, const RectF& dest, REAL srcX, REAL srcY, REAL srcWidth, REAL srcHeight, Unit unit,
                   const void* attributes = nullptr);

  Status FillRectangle(const Brush* brush, INT x, INT y, INT width, INT height);
  // Forwards the rectangle's fields, e.g. Rect(10, 20, 30, 40) fills from (10, 20) to (40, 60).
  Status FillRectangle(const Brush* brush, const Rect& r) { return FillRectangle(brush, r.X, r.Y, r.Width, r.Height); }
  Status FillRectangle(const Brush* brush, const RectF& r);
  Status DrawRectangle(const Pen* pen, INT x, INT y, INT width, INT height);
  Status DrawRectangle(const Pen* pen, const Rect& r) { return DrawRectangle(pen, r.X, r.Y, r.Width, r.Height); }
  Status DrawLine(const Pen* pen, INT x1, INT y1, INT x2, INT y2);

  // length is the number of characters of text to draw; the text is placed in layout as format
  // says (alignment, wrapping, trimming, hotkey prefix).
  Status DrawString(const WCHAR* text, INT length, const Font* font, const RectF& layout, const StringFormat* format,
                    const Brush* brush);
  Status DrawString(const WCHAR* text, INT length, const Font* font, const PointF& origin, const Brush* brush);
  // Writes into bounds the box the text would take with the same font, layout and format
  // DrawString is given, without drawing.
  Status MeasureString(const WCHAR* text, INT length, const Font* font, const RectF& layout, const StringFormat* format,
                       RectF* bounds) const;
  Status MeasureString(const WCHAR* text, INT length, const Font* font, const PointF& origin, RectF* bounds) const;

 private:
  void* m_cairo = nullptr;  // cairo_t*
  Image* m_image = nullptr;
  // What GetLastStatus reports; each drawing call also returns its own Status.
  Status m_status = Ok;
  InterpolationMode m_interpolation = InterpolationModeDefault;
  SmoothingMode m_smoothing = SmoothingModeDefault;
};

}  // namespace Gdiplus
