// The drawing objects behind GDI handles and the device context's state.
// Every surface is a Cairo ARGB32 image kept opaque, so a pixel is 0xFFRRGGBB.
#pragma once

#include <ui/WinGdi.h>
#include <ui/WinUser.h>

#include <win/CodePage.h>

#include <cairo.h>

#include <algorithm>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

typedef struct _PangoFontDescription PangoFontDescription;
typedef struct _PangoLayout PangoLayout;

namespace ktn::ui::detail {

// The face every font is drawn with (the CJK face installed with the stand-in)
// at a pixel size of its em square; the caller frees the description. A font
// asked with a fixed pitch gets the same face's fixed-width cut (each CJK
// character two columns wide), so text padded with blanks lines up.
PangoFontDescription* DescribeFace(double pixelSize, bool bold, bool italic, bool fixedPitch = false);

// Pixel size of a font's em square from its height (negative: character
// height; positive: cell height, of which the em is about 7/8; zero: the default).
inline int EmPixels(const LOGFONTW& lf) {
  if (lf.lfHeight < 0) return -lf.lfHeight;
  if (lf.lfHeight > 0) return std::max(1, static_cast<int>(lf.lfHeight * 7 / 8));
  return 12;
}

// The text without its prefix characters ("&&" stands for "&"); `marked`
// becomes the place of the character after the last single "&" (the one
// underlined), npos for none.
std::wstring StripPrefix(const std::wstring& s, size_t* marked = nullptr);
// Underlines the character at a place of the text the layout holds.
void UnderlineCharacter(PangoLayout* layout, const std::wstring& text, size_t at);

// The UTF-8 form of a text to draw or measure; a negative count runs to the terminator.
inline std::string TextUtf8(LPCWSTR text, int count) {
  if (!text) return {};
  return CodePage::ToUtf8(count < 0 ? std::wstring_view(text) : std::wstring_view(text, static_cast<size_t>(count)));
}

enum class GdiKind {
  Pen = OBJ_PEN,
  Brush = OBJ_BRUSH,
  Font = OBJ_FONT,
  Bitmap = OBJ_BITMAP,
  Region = OBJ_REGION,
  Dc = OBJ_DC
};

struct GdiObj {
  explicit GdiObj(GdiKind k) : kind(k) {}
  virtual ~GdiObj() = default;
  GdiKind kind;
  bool stock = false;
  // Under the selection lock of Gdi.cpp: how many device contexts (and their
  // saved states) hold the object, and whether it was deleted meanwhile; a
  // deleted object keeps its handle until the last of them lets it go.
  int selections = 0;
  bool deleted = false;
};

struct PenObj : GdiObj {
  PenObj() : GdiObj(GdiKind::Pen) {}
  int style = PS_SOLID;
  int width = 1;
  COLORREF color = 0;
};

struct BrushObj : GdiObj {
  BrushObj() : GdiObj(GdiKind::Brush) {}
  ~BrushObj() override;
  UINT style = BS_SOLID;
  COLORREF color = 0;
  int hatch = 0;
  cairo_surface_t* pattern = nullptr;  // copy of the pattern bitmap
  bool monoPattern = false;
};

struct FontObj : GdiObj {
  FontObj() : GdiObj(GdiKind::Font) {}
  LOGFONTW lf{};
};

struct BitmapObj : GdiObj {
  BitmapObj() : GdiObj(GdiKind::Bitmap) {}
  ~BitmapObj() override;
  int width = 0;
  int height = 0;
  int bpp = 32;  // 1 for monochrome
  cairo_surface_t* surface = nullptr;
  HDC selectedInto = nullptr;  // under the selection lock
};

struct RegionObj : GdiObj {
  RegionObj() : GdiObj(GdiKind::Region) {}
  ~RegionObj() override;
  cairo_region_t* region = nullptr;
};

struct DcState {
  HGDIOBJ pen, brush, font, bitmap;
  COLORREF text, bk;
  int bkMode, rop2, stretch;
  UINT align;
  POINT viewport, windowOrg, pos, brushOrg;
  cairo_region_t* clip;
};

struct DcObj : GdiObj {
  DcObj() : GdiObj(GdiKind::Dc) {}
  ~DcObj() override;
  HWND hwnd = nullptr;
  bool memory = false;
  cairo_surface_t* windowSurface = nullptr;  // a window's surface (not owned)
  POINT base{};                              // device offset of the window's origin
  RECT limit{};                              // device area a window DC may touch
  bool hasLimit = false;
  cairo_region_t* clip = nullptr;  // device coordinates; null means no clip region
  HGDIOBJ pen = nullptr, brush = nullptr, font = nullptr, bitmap = nullptr;
  COLORREF text = 0, bk = 0xFFFFFF;
  int bkMode = OPAQUE, rop2 = R2_COPYPEN, stretch = BLACKONWHITE;
  UINT align = 0;
  POINT viewport{}, windowOrg{}, pos{}, brushOrg{};
  std::vector<DcState> saved;
};

// The object behind a handle, shared with the handle table so that it stays
// alive while the caller uses it even if another thread deletes it; null (and
// ERROR_INVALID_HANDLE) for a handle that is not, or no longer, an object.
std::shared_ptr<GdiObj> GetGdi(HGDIOBJ h);
template <class T>
std::shared_ptr<T> GetAs(HGDIOBJ h, GdiKind k) {
  std::shared_ptr<GdiObj> o = GetGdi(h);
  return o && o->kind == k ? std::static_pointer_cast<T>(std::move(o)) : nullptr;
}
inline std::shared_ptr<DcObj> GetDc(HDC h) { return GetAs<DcObj>(h, GdiKind::Dc); }
inline std::shared_ptr<BitmapObj> GetBitmapObj(HGDIOBJ h) { return GetAs<BitmapObj>(h, GdiKind::Bitmap); }
inline std::shared_ptr<BrushObj> GetBrush(HGDIOBJ h) { return GetAs<BrushObj>(h, GdiKind::Brush); }
// Enters a new object (the table owns it from now on) and returns its handle.
HGDIOBJ Register(GdiObj* o);
// A device context holding the stock pen, brush and font (and, for a memory
// DC, the stock bitmap); not yet registered.
DcObj* NewDcObj(bool memory);

// The surface a DC draws on (null when nothing can be drawn) and its device
// clip: the window's area, the clip region and the surface bounds together.
cairo_surface_t* TargetOf(DcObj* dc);
cairo_region_t* EffectiveClip(DcObj* dc);  // caller destroys
POINT DeviceOffset(DcObj* dc);             // logical (0,0) in device pixels
// A Cairo context on the DC's surface with the clip and offset applied.
cairo_t* CairoFor(DcObj* dc);
void SetSourceColor(cairo_t* cr, COLORREF c);
inline uint32_t ToPixel(COLORREF c) { return 0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }
inline COLORREF FromPixel(uint32_t p) { return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF); }
bool IsMonoTarget(DcObj* dc);
// Fills the DC's area with a brush honouring the raster operation (PatBlt).
void FillWithBrush(DcObj* dc, const RECT& logical, HBRUSH brush, DWORD rop);

// The same for a DC looked up by handle.
inline cairo_surface_t* TargetOf(const std::shared_ptr<DcObj>& dc) { return TargetOf(dc.get()); }
inline cairo_region_t* EffectiveClip(const std::shared_ptr<DcObj>& dc) { return EffectiveClip(dc.get()); }
inline POINT DeviceOffset(const std::shared_ptr<DcObj>& dc) { return DeviceOffset(dc.get()); }
inline cairo_t* CairoFor(const std::shared_ptr<DcObj>& dc) { return CairoFor(dc.get()); }
inline bool IsMonoTarget(const std::shared_ptr<DcObj>& dc) { return IsMonoTarget(dc.get()); }
inline void FillWithBrush(const std::shared_ptr<DcObj>& dc, const RECT& logical, HBRUSH brush, DWORD rop) {
  FillWithBrush(dc.get(), logical, brush, rop);
}

// Window surfaces (one per top-level window).
cairo_surface_t* WindowSurface(HWND top);
// The version of a window surface's picture: a number that no earlier picture of any window
// had, taken anew whenever something may draw on it (0 for a surface that is no window's).
uint64_t PictureVersion(cairo_surface_t* windowSurface);
void PictureChanged(cairo_surface_t* windowSurface);
// A device context of a window let go: what was drawn through it is done.
void WindowDcReleased(HWND hwnd, cairo_surface_t* windowSurface);
HDC MakeWindowDc(HWND hwnd, bool client, const RECT* paintArea);

}  // namespace ktn::ui::detail
