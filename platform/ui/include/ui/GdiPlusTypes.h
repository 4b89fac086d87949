// GDI+ values: status codes, colours, points, sizes and rectangles, modes.
#pragma once
#include "UiApi.h"

#include <win/Types.h>

namespace Gdiplus {

// Ok is 0, so a zero result means success and each other value names one kind of failure.
enum Status {
  Ok = 0,
  GenericError = 1,
  InvalidParameter = 2,
  OutOfMemory = 3,
  ObjectBusy = 4,
  InsufficientBuffer = 5,
  NotImplemented = 6,
  Win32Error = 7,
  WrongState = 8,
  Aborted = 9,
  FileNotFound = 10,
  ValueOverflow = 11,
  AccessDenied = 12,
  UnknownImageFormat = 13,
};

// Coordinates, sizes and widths are single-precision floats.
typedef float REAL;
// A colour packed as 0xAARRGGBB, the layout Color keeps.
typedef DWORD ARGB;
typedef int PixelFormat;
constexpr PixelFormat PixelFormat24bppRGB = 0x00021808;
constexpr PixelFormat PixelFormat32bppRGB = 0x00022009;
// Image::GetPixelFormat reports this format for every image.
constexpr PixelFormat PixelFormat32bppARGB = 0x0026200A;
constexpr PixelFormat PixelFormat32bppPARGB = 0x000E200B;

enum Unit {
  UnitWorld = 0,
  UnitDisplay = 1,
  UnitPixel = 2,
  UnitPoint = 3,
  UnitInch = 4,
  UnitDocument = 5,
  UnitMillimeter = 6
};
// Default is 0; Invalid is the only negative value.
enum InterpolationMode {
  InterpolationModeInvalid = -1,
  InterpolationModeDefault = 0,
  InterpolationModeLowQuality = 1,
  InterpolationModeHighQuality = 2,
  InterpolationModeBilinear = 3,
  InterpolationModeBicubic = 4,
  InterpolationModeNearestNeighbor = 5,
  InterpolationModeHighQualityBilinear = 6,
  InterpolationModeHighQualityBicubic = 7,
};
enum SmoothingMode {
  SmoothingModeDefault = 0,
  SmoothingModeHighSpeed = 1,
  SmoothingModeHighQuality = 2,
  SmoothingModeNone = 3,
  SmoothingModeAntiAlias = 4
};
enum TextRenderingHint {
  TextRenderingHintSystemDefault = 0,
  TextRenderingHintAntiAlias = 4,
  TextRenderingHintClearTypeGridFit = 5
};
enum WrapMode {
  WrapModeTile = 0,
  WrapModeTileFlipX = 1,
  WrapModeTileFlipY = 2,
  WrapModeTileFlipXY = 3,
  WrapModeClamp = 4
};
enum StringAlignment { StringAlignmentNear = 0, StringAlignmentCenter = 1, StringAlignmentFar = 2 };
enum StringTrimming {
  StringTrimmingNone = 0,
  StringTrimmingCharacter = 1,
  StringTrimmingWord = 2,
  StringTrimmingEllipsisCharacter = 3
};
// Whether "&" in a drawn text marks an access key: kept as text (None),
// underlining the next character (Show) or only taken out (Hide).
enum HotkeyPrefix { HotkeyPrefixNone = 0, HotkeyPrefixShow = 1, HotkeyPrefixHide = 2 };
// Bit flags meant to be ORed together into StringFormat's flags; the three values share no bits.
enum StringFormatFlags {
  StringFormatFlagsNoWrap = 0x00001000,
  StringFormatFlagsLineLimit = 0x00002000,
  StringFormatFlagsNoClip = 0x00004000
};
// Bold and Italic are separate bits, so BoldItalic is 1 | 2 = 3; Underline and Strikeout add
// further bits, e.g. bold underlined is 5.
enum FontStyle {
  FontStyleRegular = 0,
  FontStyleBold = 1,
  FontStyleItalic = 2,
  FontStyleBoldItalic = 3,
  FontStyleUnderline = 4,
  FontStyleStrikeout = 8
};

// One 32-bit value with alpha in the top byte, then red, green and blue, e.g. Color(0x12, 0x34,
// 0x56) holds 0xFF123456.
class Color {
 public:
  // Opaque black.
  Color() : argb(0xFF000000) {}
  // The three-byte form is always fully opaque.
  Color(BYTE r, BYTE g, BYTE b) : argb(0xFF000000u | (r << 16) | (g << 8) | b) {}
  // a is widened to ARGB before the 24-bit shift so the top byte is set in an unsigned value
  // rather than a signed int.
  Color(BYTE a, BYTE r, BYTE g, BYTE b) : argb((static_cast<ARGB>(a) << 24) | (r << 16) | (g << 8) | b) {}
  // explicit so that a plain DWORD does not silently become a colour.
  explicit Color(ARGB v) : argb(v) {}
  BYTE GetA() const { return static_cast<BYTE>(argb >> 24); }
  BYTE GetR() const { return static_cast<BYTE>(argb >> 16); }
  BYTE GetG() const { return static_cast<BYTE>(argb >> 8); }
  BYTE GetB() const { return static_cast<BYTE>(argb); }
  ARGB GetValue() const { return argb; }
  void SetValue(ARGB v) { argb = v; }
  // A COLORREF keeps red in its low byte, so the bytes are reordered and alpha set opaque: RGB(1,
  // 2, 3) gives 0xFF010203.
  void SetFromCOLORREF(COLORREF c) { argb = 0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }
  // The alpha byte is dropped.
  COLORREF ToCOLORREF() const { return RGB(GetR(), GetG(), GetB()); }
  static Color MakeARGB(BYTE a, BYTE r, BYTE g, BYTE b) { return Color(a, r, g, b); }

 private:
  ARGB argb;
};

struct Point {
  INT X = 0, Y = 0;
  Point() = default;
  Point(INT x, INT y) : X(x), Y(y) {}
};
struct PointF {
  REAL X = 0, Y = 0;
  PointF() = default;
  PointF(REAL x, REAL y) : X(x), Y(y) {}
};
struct SizeF {
  REAL Width = 0, Height = 0;
  SizeF() = default;
  SizeF(REAL w, REAL h) : Width(w), Height(h) {}
};
// Holds width and height rather than right and bottom: GetRight is X + Width, so Rect(10, 0, 5, 5)
// gives right 15 and bottom 5.
struct Rect {
  INT X = 0, Y = 0, Width = 0, Height = 0;
  Rect() = default;
  Rect(INT x, INT y, INT w, INT h) : X(x), Y(y), Width(w), Height(h) {}
  INT GetLeft() const { return X; }
  INT GetTop() const { return Y; }
  INT GetRight() const { return X + Width; }
  INT GetBottom() const { return Y + Height; }
};
struct RectF {
  REAL X = 0, Y = 0, Width = 0, Height = 0;
  RectF() = default;
  RectF(REAL x, REAL y, REAL w, REAL h) : X(x), Y(y), Width(w), Height(h) {}
  REAL GetLeft() const { return X; }
  REAL GetTop() const { return Y; }
  REAL GetRight() const { return X + Width; }
  REAL GetBottom() const { return Y + Height; }
};

// The defaults ask for version 1, no debug callback, and leave the background thread and external
// codecs on.
struct GdiplusStartupInput {
  UINT GdiplusVersion = 1;
  void* DebugEventCallback = nullptr;
  BOOL SuppressBackgroundThread = FALSE;
  BOOL SuppressExternalCodecs = FALSE;
};
struct GdiplusStartupOutput {
  void* NotificationHook = nullptr;
  void* NotificationUnhook = nullptr;
};

// token receives a value to hand back to GdiplusShutdown; each successful startup is paired with
// one shutdown.
KTN_UI_API Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput* output);
KTN_UI_API void GdiplusShutdown(ULONG_PTR token);

}  // namespace Gdiplus
