// GDI+ brushes and pens.
#pragma once
#include "UiApi.h"

#include <ui/GdiPlusImage.h>

namespace Gdiplus {

// Clone returns a new brush that the caller owns and deletes through the virtual destructor.
class KTN_UI_API Brush {
 public:
  virtual ~Brush() = default;
  virtual Brush* Clone() const = 0;
};

class KTN_UI_API SolidBrush : public Brush {
 public:
  explicit SolidBrush(const Color& c) : m_color(c) {}
  // The copy keeps its own colour, so SetColor on one brush leaves the other unchanged.
  Brush* Clone() const override { return new SolidBrush(m_color); }
  // Always returns Ok; c is written through and must not be null.
  Status GetColor(Color* c) const {
    *c = m_color;
    return Ok;
  }
  Status SetColor(const Color& c) {
    m_color = c;
    return Ok;
  }

 private:
  Color m_color;
};

// Fills with an image repeated from the origin of the drawing.
class KTN_UI_API TextureBrush : public Brush {
 public:
  explicit TextureBrush(Image* image, WrapMode mode = WrapModeTile) : m_image(image), m_mode(mode) {}
  // The clone holds the same Image pointer; no brush deletes the image, so it must outlive every
  // brush that uses it.
  Brush* Clone() const override { return new TextureBrush(m_image, m_mode); }
  Image* GetImage() const { return m_image; }
  WrapMode GetWrapMode() const { return m_mode; }

 private:
  Image* m_image;
  WrapMode m_mode;
};

class KTN_UI_API Pen {
 public:
  // Width is 1.0 unless given.
  explicit Pen(const Color& c, REAL width = 1.0f) : m_color(c), m_width(width) {}
  Color GetColor() const { return m_color; }
  REAL GetWidth() const { return m_width; }
  Status SetColor(const Color& c) {
    m_color = c;
    return Ok;
  }
  Status SetWidth(REAL w) {
    m_width = w;
    return Ok;
  }

 private:
  Color m_color;
  REAL m_width;
};

}  // namespace Gdiplus
