// GDI+ fonts and string formats. Every face is drawn with the CJK face of the
// stand-in.
#pragma once
#include "UiApi.h"

#include <ui/GdiPlusTypes.h>
#include <ui/WinGdi.h>

#include <string>

namespace Gdiplus {

class KTN_UI_API FontFamily {
 public:
  // A null name is stored as the empty string.
  explicit FontFamily(const WCHAR* name) : m_name(name ? name : L"") {}
  const std::wstring& Name() const { return m_name; }

 private:
  std::wstring m_name;
};

// GetLastStatus is always Ok, so a font built from a bad name or handle still reports success.
class KTN_UI_API Font {
 public:
  Font(HDC dc, const LOGFONTW* lf);
  Font(HDC dc, HFONT font);
  // size is counted in unit; PixelSize turns it into pixels for drawing.
  Font(const WCHAR* family, REAL size, INT style = FontStyleRegular, Unit unit = UnitPoint);
  Font(const FontFamily* family, REAL size, INT style = FontStyleRegular, Unit unit = UnitPoint);
  Status GetLastStatus() const { return Ok; }
  REAL GetSize() const { return m_size; }
  INT GetStyle() const { return m_style; }
  Unit GetUnit() const { return m_unit; }
  // The em size in pixels.
  REAL PixelSize() const;

 private:
  // Starting values until a constructor sets them: 9, regular style, points.
  REAL m_size = 9;
  INT m_style = FontStyleRegular;
  Unit m_unit = UnitPoint;
};

class KTN_UI_API StringFormat {
 public:
  // Not explicit, so an INT of flags converts to a StringFormat implicitly; with no argument there
  // are no flags, both alignments Near, no trimming and no hotkey prefix.
  StringFormat(INT flags = 0) : m_flags(flags) {}
  Status SetAlignment(StringAlignment a) {
    m_align = a;
    return Ok;
  }
  Status SetLineAlignment(StringAlignment a) {
    m_lineAlign = a;
    return Ok;
  }
  // Replaces the whole flag set rather than adding to it.
  Status SetFormatFlags(INT f) {
    m_flags = f;
    return Ok;
  }
  Status SetTrimming(StringTrimming t) {
    m_trimming = t;
    return Ok;
  }
  StringAlignment GetAlignment() const { return m_align; }
  StringAlignment GetLineAlignment() const { return m_lineAlign; }
  INT GetFormatFlags() const { return m_flags; }
  StringTrimming GetTrimming() const { return m_trimming; }
  // With the default HotkeyPrefixNone an "&" is drawn as plain text.
  Status SetHotkeyPrefix(HotkeyPrefix p) {
    m_hotkeyPrefix = p;
    return Ok;
  }
  HotkeyPrefix GetHotkeyPrefix() const { return m_hotkeyPrefix; }

 private:
  // A combination of StringFormatFlags bits, e.g. NoWrap | NoClip gives 0x5000.
  INT m_flags;
  StringAlignment m_align = StringAlignmentNear;
  StringAlignment m_lineAlign = StringAlignmentNear;
  StringTrimming m_trimming = StringTrimmingNone;
  HotkeyPrefix m_hotkeyPrefix = HotkeyPrefixNone;
};

}  // namespace Gdiplus
