// GDI+ images: pictures read from files or memory (PNG, JPEG, BMP, ICO) and
// bitmaps made in memory, with straight alpha.
#pragma once
#include "UiApi.h"

#include <ui/GdiPlusTypes.h>

#include <memory>

namespace Gdiplus {

class KTN_UI_API Image {
 public:
  // Reads a picture file; an unreadable file gives an image whose status is not Ok.
  explicit Image(const WCHAR* fileName, BOOL useEmbeddedColorManagement = FALSE);
  virtual ~Image();
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;
  static Image* FromFile(const WCHAR* fileName, BOOL useEmbeddedColorManagement = FALSE);
  // Reads a picture from bytes in memory (the skin archives hand out images this way).
  static Image* FromMemory(const void* data, size_t size);

  Status GetLastStatus() const { return m_status; }
  UINT GetWidth() const;
  UINT GetHeight() const;
  PixelFormat GetPixelFormat() const { return PixelFormat32bppARGB; }
  Image* Clone() const;

  // The picture as a premultiplied ARGB Cairo surface (for the drawing code).
  void* Surface() const { return m_surface; }

 protected:
  Image() = default;
  void* m_surface = nullptr;  // cairo_surface_t*
  Status m_status = Ok;
};

class KTN_UI_API Bitmap : public Image {
 public:
  explicit Bitmap(const WCHAR* fileName, BOOL useEmbeddedColorManagement = FALSE);
  Bitmap(INT width, INT height, PixelFormat format = PixelFormat32bppARGB);
  Bitmap(const void* data, size_t size);
  Bitmap(HBITMAP bitmap, HPALETTE palette);
  static Bitmap* FromFile(const WCHAR* fileName, BOOL useEmbeddedColorManagement = FALSE);
  static Bitmap* FromHBITMAP(HBITMAP bitmap, HPALETTE palette);
  Status GetPixel(INT x, INT y, Color* color) const;
  Status SetPixel(INT x, INT y, const Color& color);
  // A GDI bitmap of the picture composed over the background colour.
  Status GetHBITMAP(const Color& background, HBITMAP* out) const;
  // An icon of the picture keeping its transparency.
  Status GetHICON(HICON* out) const;
};

}  // namespace Gdiplus
