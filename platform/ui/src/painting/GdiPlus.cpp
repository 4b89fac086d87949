// GDI+ over Cairo and Pango.
#include <ui/GdiPlus.h>
#include <ui/Resources.h>

#include <win/Paths.h>

#include "painting/GdiObjects.h"
#include "painting/Images.h"

#include <pango/pangocairo.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace Gdiplus {

namespace {

// Turns the untyped surface pointer an Image keeps back into a Cairo surface; a null image, or one
// without a surface, gives null, which callers read as nothing to draw.
cairo_surface_t* S(const Image* img) { return img ? static_cast<cairo_surface_t*>(img->Surface()) : nullptr; }
// Graphics keeps its Cairo context as an untyped pointer; each call casts it back here.
cairo_t* C(void* p) { return static_cast<cairo_t*>(p); }

// Cairo takes channels from 0 to 1, so each byte is divided by 255: alpha 128 becomes about 0.502.
void SetColor(cairo_t* cr, const Color& c) {
  cairo_set_source_rgba(cr, c.GetR() / 255.0, c.GetG() / 255.0, c.GetB() / 255.0, c.GetA() / 255.0);
}

// The pen's colour and width; lines stay crisp unless the graphics smooths them.
void SetPen(cairo_t* cr, const Pen* pen, SmoothingMode smoothing) {
  // Only AntiAlias and HighQuality keep Cairo's default smoothing; any other mode turns it off.
  // Callers wrap this in cairo_save/cairo_restore so the setting ends with the stroke.
  SetColor(cr, pen->GetColor());
  cairo_set_line_width(cr, pen->GetWidth());
  if (smoothing != SmoothingModeAntiAlias && smoothing != SmoothingModeHighQuality)
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
}

// Chooses by the brush's run-time type: a solid brush sets a plain colour, and a texture brush
// sets its image as a pattern aligned with the user-space origin. Any other brush, or a texture
// whose image has no surface, leaves the source unchanged and returns false.
bool SetBrush(cairo_t* cr, const Brush* brush) {
  if (auto* s = dynamic_cast<const SolidBrush*>(brush)) {
    Color c;
    s->GetColor(&c);
    SetColor(cr, c);
    return true;
  }
  if (auto* t = dynamic_cast<const TextureBrush*>(brush)) {
    cairo_surface_t* surf = S(t->GetImage());
    if (!surf) return false;
    cairo_pattern_t* p = cairo_pattern_create_for_surface(surf);
    // Clamp draws the image once with nothing around it; every other wrap mode repeats it
    // unflipped.
    cairo_pattern_set_extend(p, t->GetWrapMode() == WrapModeClamp ? CAIRO_EXTEND_NONE : CAIRO_EXTEND_REPEAT);
    cairo_set_source(cr, p);
    // cairo_set_source takes its own reference, so the local one can be dropped at once.
    cairo_pattern_destroy(p);
    return true;
  }
  return false;
}

// The caller owns the returned layout and must g_object_unref it; a negative length runs to the
// terminator. Only bold and italic are taken from the font's style.
PangoLayout* LayoutFor(cairo_t* cr, const Font* font, const WCHAR* text, int length,
                       const StringFormat* format = nullptr) {
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* d = ktn::ui::detail::DescribeFace(font->PixelSize(), (font->GetStyle() & FontStyleBold) != 0,
                                                          (font->GetStyle() & FontStyleItalic) != 0);
  pango_layout_set_font_description(layout, d);
  pango_font_description_free(d);
  // With no format, prefixes count as None and any "&" is drawn as written.
  HotkeyPrefix prefix = format ? format->GetHotkeyPrefix() : HotkeyPrefixNone;
  // A null text reaches TextUtf8, which yields an empty string, so the layout holds no text.
  if (prefix == HotkeyPrefixNone || !text) {
    std::string u = ktn::ui::detail::TextUtf8(text, length);
    pango_layout_set_text(layout, u.c_str(), -1);
    return layout;
  }
  // Access keys: the "&" marks go, the marked character is underlined when shown.
  std::wstring whole = length < 0 ? std::wstring(text) : std::wstring(text, static_cast<size_t>(length));
  size_t marked = std::wstring::npos;
  // Show and Hide both strip the marks, but only Show asks for the marked place, so Hide draws no
  // underline. For "Save && &Exit" the layout gets "Save & Exit" and marked is 7, the "E".
  std::wstring shown = ktn::ui::detail::StripPrefix(whole, prefix == HotkeyPrefixShow ? &marked : nullptr);
  std::string u = ktn::ui::detail::TextUtf8(shown.c_str(), static_cast<int>(shown.size()));
  pango_layout_set_text(layout, u.c_str(), -1);
  // The place counts wide characters of the shown text, which is passed along because the layout
  // itself holds UTF-8.
  if (marked != std::wstring::npos) ktn::ui::detail::UnderlineCharacter(layout, shown, marked);
  return layout;
}

// A positive box width becomes the layout width in Pango units (width × PANGO_SCALE). Text then
// wraps at word and character boundaries unless NoWrap is set. Every trimming mode from
// EllipsisCharacter onward ends a cut line with an ellipsis.
void Format(PangoLayout* layout, const RectF& box, const StringFormat* f) {
  bool wrap = box.Width > 0 && !(f && (f->GetFormatFlags() & StringFormatFlagsNoWrap));
  if (box.Width > 0) pango_layout_set_width(layout, static_cast<int>(box.Width * PANGO_SCALE));
  if (wrap) pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  if (f && f->GetTrimming() >= StringTrimmingEllipsisCharacter) pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
  // With neither wrapping nor an ellipsis, the width goes back to -1 so the line runs unbroken;
  // DrawString sees that negative width and does the horizontal alignment itself.
  if (!wrap && box.Width > 0 && !(f && f->GetTrimming() >= StringTrimmingEllipsisCharacter))
    pango_layout_set_width(layout, -1);
  // Pango alignment acts only within a set width; Near keeps Pango's default left alignment.
  if (f && f->GetAlignment() == StringAlignmentCenter) pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
  if (f && f->GetAlignment() == StringAlignmentFar) pango_layout_set_alignment(layout, PANGO_ALIGN_RIGHT);
}

}  // namespace

// Nothing is set up: the token is always 1, and shutdown ignores it.
Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput*, GdiplusStartupOutput*) {
  if (token) *token = 1;
  return Ok;
}
void GdiplusShutdown(ULONG_PTR) {}

// ---- images ---------------------------------------------------------------------------

Image::Image(const WCHAR* fileName, BOOL) {
  // A null file name is passed on as an empty path.
  std::ifstream in(ktn::paths::Native(fileName ? fileName : L""), std::ios::binary);
  if (!in) {
    m_status = FileNotFound;
    return;
  }
  // The whole file is read into memory; the extra parentheses keep the declaration from parsing as
  // a function.
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ktn::ui::detail::Image img;
  // Only the bytes are given to the decoder, so the format is judged from content, not from the
  // file's extension.
  if (!ktn::ui::detail::DecodeImageBytes(bytes.data(), bytes.size(), img, nullptr)) {
    m_status = UnknownImageFormat;
    return;
  }
  // The stored surface is premultiplied, which GetPixel and SetPixel rely on.
  m_surface = ktn::ui::detail::PremultipliedSurface(img);
  if (!m_surface) m_status = OutOfMemory;
}

Image::~Image() {
  if (m_surface) cairo_surface_destroy(S(this));
}

Image* Image::FromFile(const WCHAR* fileName, BOOL icm) { return new Image(fileName, icm); }

// The caller owns the new Bitmap and should check its status, since a decoding failure still
// returns an object.
Image* Image::FromMemory(const void* data, size_t size) { return new Bitmap(data, size); }

UINT Image::GetWidth() const { return m_surface ? static_cast<UINT>(cairo_image_surface_get_width(S(this))) : 0; }
UINT Image::GetHeight() const { return m_surface ? static_cast<UINT>(cairo_image_surface_get_height(S(this))) : 0; }

// The copy is always a Bitmap of the same size; cloning an image without a surface gives a 0×0
// Bitmap whose status is InvalidParameter.
Image* Image::Clone() const {
  auto* b = new Bitmap(static_cast<INT>(GetWidth()), static_cast<INT>(GetHeight()));
  if (m_surface && b->Surface()) {
    cairo_t* cr = cairo_create(static_cast<cairo_surface_t*>(b->Surface()));
    cairo_set_source_surface(cr, S(this), 0, 0);
    // SOURCE replaces pixels, alpha included, rather than blending, so translucent pixels copy
    // exactly.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
  }
  return b;
}

Bitmap::Bitmap(const WCHAR* fileName, BOOL icm) : Image(fileName, icm) {}

// Every pixel format gets a 32-bit ARGB surface, which Cairo starts fully transparent; a zero or
// negative size leaves no surface.
Bitmap::Bitmap(INT width, INT height, PixelFormat) {
  if (width <= 0 || height <= 0) {
    m_status = InvalidParameter;
    return;
  }
  m_surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
}

Bitmap::Bitmap(const void* data, size_t size) {
  ktn::ui::detail::Image img;
  if (!data || !ktn::ui::detail::DecodeImageBytes(static_cast<const unsigned char*>(data), size, img, nullptr)) {
    m_status = UnknownImageFormat;
    return;
  }
  m_surface = ktn::ui::detail::PremultipliedSurface(img);
  if (!m_surface) m_status = OutOfMemory;
}

// The pixels are copied once, so later drawing on the HBITMAP does not show here; the palette is
// ignored.
Bitmap::Bitmap(HBITMAP bitmap, HPALETTE) {
  auto b = ktn::ui::detail::GetBitmapObj(bitmap);
  if (!b) {
    m_status = InvalidParameter;
    return;
  }
  m_surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, b->width, b->height);
  cairo_t* cr = cairo_create(S(this));
  cairo_set_source_surface(cr, b->surface, 0, 0);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
}

Bitmap* Bitmap::FromFile(const WCHAR* fileName, BOOL icm) { return new Bitmap(fileName, icm); }
Bitmap* Bitmap::FromHBITMAP(HBITMAP bitmap, HPALETTE palette) { return new Bitmap(bitmap, palette); }

// Rejects a missing surface, a null output and any point outside the image.
Status Bitmap::GetPixel(INT x, INT y, Color* color) const {
  if (!m_surface || !color || x < 0 || y < 0 || x >= static_cast<INT>(GetWidth()) || y >= static_cast<INT>(GetHeight()))
    return InvalidParameter;
  // Flushing first makes any pending Cairo drawing visible in memory.
  cairo_surface_flush(S(this));
  // Rows are found by stride, which may exceed width × 4.
  auto* row =
      reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(S(this)) + y * cairo_image_surface_get_stride(S(this)));
  uint32_t p = row[x];
  uint32_t a = p >> 24;
  // Undoes premultiplication with rounding and a clamp: for pixel 0x80400000, alpha 128 and stored
  // red 64 give (64×255+64)/128 = 128. A fully transparent pixel reads as all zero.
  auto un = [a](uint32_t v) { return a ? static_cast<BYTE>(std::min<uint32_t>(255, (v * 255 + a / 2) / a)) : 0; };
  *color = Color(static_cast<BYTE>(a), un((p >> 16) & 0xFF), un((p >> 8) & 0xFF), un(p & 0xFF));
  return Ok;
}

Status Bitmap::SetPixel(INT x, INT y, const Color& c) {
  if (!m_surface || x < 0 || y < 0 || x >= static_cast<INT>(GetWidth()) || y >= static_cast<INT>(GetHeight()))
    return InvalidParameter;
  cairo_surface_flush(S(this));
  auto* row =
      reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(S(this)) + y * cairo_image_surface_get_stride(S(this)));
  uint32_t a = c.GetA();
  // Stores each channel premultiplied, truncating: Color(128,255,0,0) is written as 0x80800000.
  row[x] = (a << 24) | ((c.GetR() * a / 255) << 16) | ((c.GetG() * a / 255) << 8) | (c.GetB() * a / 255);
  // Marking the surface dirty tells Cairo its memory was changed behind its back.
  cairo_surface_mark_dirty(S(this));
  return Ok;
}

// Paints the background fully opaque, ignoring its alpha, then composites the image over it, so
// translucent pixels come out blended and the result has no transparency. The caller owns the
// returned bitmap.
Status Bitmap::GetHBITMAP(const Color& background, HBITMAP* out) const {
  if (!m_surface || !out) return InvalidParameter;
  HBITMAP h = CreateBitmap(static_cast<int>(GetWidth()), static_cast<int>(GetHeight()), 1, 32, nullptr);
  auto b = ktn::ui::detail::GetBitmapObj(h);
  if (!b) return OutOfMemory;
  cairo_t* cr = cairo_create(b->surface);
  SetColor(cr, Color(255, background.GetR(), background.GetG(), background.GetB()));
  cairo_paint(cr);
  cairo_set_source_surface(cr, S(this), 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  *out = h;
  return Ok;
}

Status Bitmap::GetHICON(HICON* out) const {
  if (!m_surface || !out) return InvalidParameter;
  HBITMAP h = nullptr;
  // The image is flattened over magenta, which IconFromBitmap then treats as the transparent
  // colour; transparent pixels become icon transparency, and partly transparent ones keep a
  // magenta tint.
  GetHBITMAP(Color(255, 255, 0, 255), &h);
  *out = ktn::ui::IconFromBitmap(h, RGB(255, 0, 255), POINT{0, 0});
  // The temporary bitmap is deleted once the icon is built.
  DeleteObject(h);
  return *out ? Ok : GenericError;
}

// ---- fonts ------------------------------------------------------------------------------

Font::Font(HDC, const LOGFONTW* lf) : m_unit(UnitPixel) {
  // With no LOGFONT, the font keeps its default members.
  if (!lf) return;
  // lfHeight -16 gives 16 pixels, 16 gives 14, and 0 gives 12. Weight FW_SEMIBOLD or heavier
  // counts as bold; strikeout is not carried over.
  m_size = static_cast<REAL>(ktn::ui::detail::EmPixels(*lf));
  m_style = (lf->lfWeight >= FW_SEMIBOLD ? FontStyleBold : 0) | (lf->lfItalic ? FontStyleItalic : 0) |
            (lf->lfUnderline ? FontStyleUnderline : 0);
}

Font::Font(HDC dc, HFONT font) : m_unit(UnitPixel) {
  LOGFONTW lf{};
  // The handle's LOGFONT is read and handed to the other constructor; if reading fails, the
  // defaults stay, in pixels.
  if (GetObjectW(font, sizeof lf, &lf)) *this = Font(dc, &lf);
}

Font::Font(const WCHAR*, REAL size, INT style, Unit unit) : m_size(size), m_style(style), m_unit(unit) {}
Font::Font(const FontFamily*, REAL size, INT style, Unit unit) : m_size(size), m_style(style), m_unit(unit) {}

// Converts at a fixed 96 dpi: 12 points give 16 pixels, 1 millimetre about 3.78, and 300 document
// units 96. Pixel, World and any other unit are returned unchanged.
REAL Font::PixelSize() const {
  switch (m_unit) {
    case UnitPoint:
      return m_size * 96.0f / 72.0f;
    case UnitInch:
      return m_size * 96.0f;
    case UnitMillimeter:
      return m_size * 96.0f / 25.4f;
    case UnitDocument:
      return m_size * 96.0f / 300.0f;
    default:
      return m_size;
  }
}

// ---- graphics ------------------------------------------------------------------------------

Graphics::Graphics(HDC dc) {
  // The context from CairoFor already carries the DC's clip and origin, so drawing uses logical
  // coordinates. The DC object itself is let go when the constructor ends.
  auto d = ktn::ui::detail::GetDc(dc);
  cairo_t* cr = d ? ktn::ui::detail::CairoFor(d) : nullptr;
  // Without a context, every drawing method returns an error.
  if (!cr) m_status = InvalidParameter;
  m_cairo = cr;
}

Graphics::Graphics(Image* image) : m_image(image) {
  if (!S(image)) {
    m_status = InvalidParameter;
    return;
  }
  // Drawing goes straight onto the image's own surface.
  m_cairo = cairo_create(S(image));
}

Graphics::~Graphics() {
  if (m_cairo) cairo_destroy(C(m_cairo));
}

// SOURCE replaces every pixel within the clip, alpha included; save and restore put the operator
// and source back.
Status Graphics::Clear(const Color& c) {
  if (!m_cairo) return m_status;
  cairo_save(C(m_cairo));
  cairo_set_operator(C(m_cairo), CAIRO_OPERATOR_SOURCE);
  SetColor(C(m_cairo), c);
  cairo_paint(C(m_cairo));
  cairo_restore(C(m_cairo));
  return Ok;
}

// Maps source rectangle (sx, sy, sw, sh) onto d: clip to d, move to its corner, then scale. A
// 10×10 source into a 20×30 box scales by 2 and 3. An empty source or destination draws nothing
// and still returns Ok.
Status Graphics::DrawImage(Image* image, const RectF& d, REAL sx, REAL sy, REAL sw, REAL sh, Unit, const void*) {
  cairo_surface_t* src = S(image);
  if (!m_cairo || !src) return InvalidParameter;
  if (sw <= 0 || sh <= 0 || d.Width == 0 || d.Height == 0) return Ok;
  cairo_t* cr = C(m_cairo);
  cairo_save(cr);
  cairo_rectangle(cr, d.X, d.Y, d.Width, d.Height);
  cairo_clip(cr);
  cairo_translate(cr, d.X, d.Y);
  cairo_scale(cr, d.Width / sw, d.Height / sh);
  // The offset puts source point (sx, sy) on the destination corner.
  cairo_set_source_surface(cr, src, -sx, -sy);
  cairo_pattern_t* p = cairo_get_source(cr);
  // PAD repeats the edge pixels, so filtering at the clip edge does not fade into transparency.
  cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
  cairo_filter_t f = CAIRO_FILTER_GOOD;
  if (m_interpolation == InterpolationModeNearestNeighbor)
    f = CAIRO_FILTER_NEAREST;
  else if (m_interpolation == InterpolationModeHighQualityBicubic || m_interpolation == InterpolationModeHighQuality)
    f = CAIRO_FILTER_BEST;
  else if (m_interpolation == InterpolationModeBilinear || m_interpolation == InterpolationModeHighQualityBilinear)
    f = CAIRO_FILTER_BILINEAR;
  cairo_pattern_set_filter(p, f);
  cairo_paint(cr);
  cairo_restore(cr);
  return Ok;
}

// Widens the integer rectangle to floats.
Status Graphics::DrawImage(Image* image, const Rect& d, INT sx, INT sy, INT sw, INT sh, Unit u, const void* a) {
  return DrawImage(
      image,
      RectF(static_cast<REAL>(d.X), static_cast<REAL>(d.Y), static_cast<REAL>(d.Width), static_cast<REAL>(d.Height)),
      static_cast<REAL>(sx), static_cast<REAL>(sy), static_cast<REAL>(sw), static_cast<REAL>(sh), u, a);
}

Status Graphics::DrawImage(Image* image, const RectF& d) {
  if (!image) return InvalidParameter;
  return DrawImage(image, d, 0, 0, static_cast<REAL>(image->GetWidth()), static_cast<REAL>(image->GetHeight()),
                   UnitPixel);
}

Status Graphics::DrawImage(Image* image, const Rect& d) {
  return DrawImage(image, RectF(static_cast<REAL>(d.X), static_cast<REAL>(d.Y), static_cast<REAL>(d.Width),
                                static_cast<REAL>(d.Height)));
}

Status Graphics::DrawImage(Image* image, INT x, INT y, INT w, INT h) { return DrawImage(image, Rect(x, y, w, h)); }

// Draws the image at its own size.
Status Graphics::DrawImage(Image* image, INT x, INT y) {
  if (!image) return InvalidParameter;
  return DrawImage(image, Rect(x, y, static_cast<INT>(image->GetWidth()), static_cast<INT>(image->GetHeight())));
}

Status Graphics::FillRectangle(const Brush* brush, const RectF& r) {
  if (!m_cairo || !brush) return InvalidParameter;
  cairo_t* cr = C(m_cairo);
  cairo_save(cr);
  // A failing brush still restores the state before returning.
  if (!SetBrush(cr, brush)) {
    cairo_restore(cr);
    return InvalidParameter;
  }
  cairo_rectangle(cr, r.X, r.Y, r.Width, r.Height);
  cairo_fill(cr);
  cairo_restore(cr);
  return Ok;
}

Status Graphics::FillRectangle(const Brush* brush, INT x, INT y, INT w, INT h) {
  return FillRectangle(brush,
                       RectF(static_cast<REAL>(x), static_cast<REAL>(y), static_cast<REAL>(w), static_cast<REAL>(h)));
}

Status Graphics::DrawRectangle(const Pen* pen, INT x, INT y, INT w, INT h) {
  if (!m_cairo || !pen) return InvalidParameter;
  cairo_t* cr = C(m_cairo);
  cairo_save(cr);
  SetPen(cr, pen, m_smoothing);
  // The half-pixel offset centres a one-pixel line on whole pixels. The outline spans w+1 pixels:
  // x=0 and w=3 covers columns 0 to 3.
  cairo_rectangle(cr, x + 0.5, y + 0.5, w, h);
  cairo_stroke(cr);
  cairo_restore(cr);
  return Ok;
}

Status Graphics::DrawLine(const Pen* pen, INT x1, INT y1, INT x2, INT y2) {
  if (!m_cairo || !pen) return InvalidParameter;
  cairo_t* cr = C(m_cairo);
  cairo_save(cr);
  SetPen(cr, pen, m_smoothing);
  // The same half-pixel offset keeps a one-pixel line on a single row or column.
  cairo_move_to(cr, x1 + 0.5, y1 + 0.5);
  cairo_line_to(cr, x2 + 0.5, y2 + 0.5);
  cairo_stroke(cr);
  cairo_restore(cr);
  return Ok;
}

Status Graphics::DrawString(const WCHAR* text, INT length, const Font* font, const RectF& box, const StringFormat* f,
                            const Brush* brush) {
  if (!m_cairo || !font || !brush) return InvalidParameter;
  cairo_t* cr = C(m_cairo);
  cairo_save(cr);
  PangoLayout* layout = LayoutFor(cr, font, text, length, f);
  Format(layout, box, f);
  int w, h;
  pango_layout_get_pixel_size(layout, &w, &h);
  double y = box.Y;
  // Vertical placement needs a box height: Y 10, height 40 and text 16 tall, centred, give y = 22.
  if (f && box.Height > 0) {
    if (f->GetLineAlignment() == StringAlignmentCenter) y = box.Y + (box.Height - h) / 2.0;
    if (f->GetLineAlignment() == StringAlignmentFar) y = box.Y + box.Height - h;
  }
  double x = box.X;
  // Horizontal alignment is done here only when the layout has no width; otherwise Pango has done
  // it. With no wrapping, X 0, width 100 and text 30 wide, Far gives x = 70.
  if (pango_layout_get_width(layout) < 0 && f && box.Width > 0) {
    if (f->GetAlignment() == StringAlignmentCenter) x = box.X + (box.Width - w) / 2.0;
    if (f->GetAlignment() == StringAlignmentFar) x = box.X + box.Width - w;
  }
  // The clip is set after measuring, and only for a box with both sides positive.
  if (box.Width > 0 && box.Height > 0 && !(f && (f->GetFormatFlags() & StringFormatFlagsNoClip))) {
    cairo_rectangle(cr, box.X, box.Y, box.Width, box.Height);
    cairo_clip(cr);
  }
  SetBrush(cr, brush);
  cairo_move_to(cr, x, y);
  pango_cairo_show_layout(cr, layout);
  // The layout is freed before the restore.
  g_object_unref(layout);
  cairo_restore(cr);
  return Ok;
}

Status Graphics::DrawString(const WCHAR* text, INT length, const Font* font, const PointF& origin, const Brush* brush) {
  // The zero-size box means no width, wrapping, clipping or alignment.
  return DrawString(text, length, font, RectF(origin.X, origin.Y, 0, 0), nullptr, brush);
}

Status Graphics::MeasureString(const WCHAR* text, INT length, const Font* font, const RectF& box, const StringFormat* f,
                               RectF* bounds) const {
  if (!font || !bounds) return InvalidParameter;
  // A 1×1 scratch surface lets measuring work even when the Graphics has no context. The same
  // LayoutFor and Format calls as DrawString keep the sizes equal.
  cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  cairo_t* cr = cairo_create(scratch);
  PangoLayout* layout = LayoutFor(cr, font, text, length, f);
  Format(layout, box, f);
  int w, h;
  pango_layout_get_pixel_size(layout, &w, &h);
  *bounds = RectF(box.X, box.Y, static_cast<REAL>(w), static_cast<REAL>(h));
  g_object_unref(layout);
  cairo_destroy(cr);
  cairo_surface_destroy(scratch);
  return Ok;
}

Status Graphics::MeasureString(const WCHAR* text, INT length, const Font* font, const PointF& origin,
                               RectF* bounds) const {
  // A zero-size box lets the text run unwrapped.
  return MeasureString(text, length, font, RectF(origin.X, origin.Y, 0, 0), nullptr, bounds);
}

}  // namespace Gdiplus
