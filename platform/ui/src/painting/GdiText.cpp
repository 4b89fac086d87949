// Text output and measurement through Pango. Every face the suite names is
// drawn with the CJK face installed with the stand-in.
#include "painting/GdiObjects.h"

#include <win/CodePage.h>

#include <pango/pangocairo.h>

#include <algorithm>
#include <string>

using namespace ktn::ui::detail;

// The returned description belongs to the caller. The size is absolute pixels in Pango units,
// weight is only bold or normal, and the family depends only on fixedPitch.
PangoFontDescription* ktn::ui::detail::DescribeFace(double pixelSize, bool bold, bool italic, bool fixedPitch) {
  PangoFontDescription* d = pango_font_description_new();
  pango_font_description_set_family(d, fixedPitch ? "WenQuanYi Micro Hei Mono" : "WenQuanYi Micro Hei");
  pango_font_description_set_absolute_size(d, pixelSize * PANGO_SCALE);
  pango_font_description_set_weight(d, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  if (italic) pango_font_description_set_style(d, PANGO_STYLE_ITALIC);
  return d;
}

namespace {

LOGFONTW FontOf(const std::shared_ptr<DcObj>& dc) {
  auto f = GetAs<FontObj>(dc->font, GdiKind::Font);
  // When the DC's font handle is not a live font, the stock default GUI font is used. The LOGFONTW
  // is returned by value.
  if (!f) f = GetAs<FontObj>(GetStockObject(DEFAULT_GUI_FONT), GdiKind::Font);
  return f->lf;
}

PangoFontDescription* Describe(const LOGFONTW& lf) {
  // FW_SEMIBOLD and heavier count as bold. Fixed pitch is read from the low two bits of
  // lfPitchAndFamily.
  return DescribeFace(EmPixels(lf), lf.lfWeight >= FW_SEMIBOLD, lf.lfItalic != 0,
                      (lf.lfPitchAndFamily & 3) == FIXED_PITCH);
}

struct Layout {
  cairo_surface_t* scratch = nullptr;
  cairo_t* cr = nullptr;
  PangoLayout* layout = nullptr;
  bool fixedPitch = false;
  Layout(cairo_t* target, const LOGFONTW& lf) : fixedPitch((lf.lfPitchAndFamily & 3) == FIXED_PITCH) {
    // With no target, a 1x1 scratch image surface supplies a context, so text can be measured
    // without a DC to draw on.
    if (!target) {
      scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
      cr = cairo_create(scratch);
      target = cr;
    }
    layout = pango_cairo_create_layout(target);
    PangoFontDescription* d = Describe(lf);
    pango_layout_set_font_description(layout, d);
    pango_font_description_free(d);
    // Underline and strikeout are given as attributes with their default range, which covers the
    // whole text.
    if (lf.lfUnderline || lf.lfStrikeOut) {
      PangoAttrList* attrs = pango_attr_list_new();
      if (lf.lfUnderline) pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
      if (lf.lfStrikeOut) pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
      pango_layout_set_attributes(layout, attrs);
      pango_attr_list_unref(attrs);
    }
  }
  // Only the scratch context and surface are freed here. A target passed in stays the caller's to
  // destroy.
  ~Layout() {
    g_object_unref(layout);
    if (cr) cairo_destroy(cr);
    if (scratch) cairo_surface_destroy(scratch);
  }
  // The text to lay out. In a fixed-pitch font a wide (CJK) character takes two columns, as text
  // padded with blanks counts it: the space it lacks for two narrow ones is added after it.
  void SetText(const std::string& u) {
    pango_layout_set_text(layout, u.c_str(), -1);
    if (!fixedPitch) return;
    // The probe is a copy with no attributes, so letter spacing already applied cannot skew the
    // measured widths. Widths are in Pango units.
    auto advance = [&](const char* text) {
      PangoLayout* probe = pango_layout_copy(layout);
      pango_layout_set_attributes(probe, nullptr);
      pango_layout_set_text(probe, text, -1);
      int w = 0, h = 0;
      pango_layout_get_size(probe, &w, &h);
      g_object_unref(probe);
      return w;
    };
    bool wide = false;
    for (unsigned char c : u) wide = wide || c >= 0xE1;  // a UTF-8 lead byte of U+1000 and above
    if (!wide) return;
    // If a narrow digit is 8 px wide and the wide sample is 14 px, extra is 2 px' worth of Pango
    // units. It can be negative when a wide character is wider than two narrow ones.
    const int extra = 2 * advance("0") - advance("\xE4\xB8\xAD");  // two narrow ones less one wide
    if (extra == 0) return;
    PangoAttrList* attrs = pango_layout_get_attributes(layout) ? pango_attr_list_copy(pango_layout_get_attributes(layout))
                                                               : pango_attr_list_new();
    for (size_t i = 0; i < u.size();) {
      const unsigned char c = static_cast<unsigned char>(u[i]);
      // The sequence length comes from the lead byte only. The validated decode then returns −1 or
      // −2 for broken or truncated sequences, and those get no spacing.
      const size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
      gunichar cp = g_utf8_get_char_validated(u.c_str() + i, static_cast<gssize>(std::min(len, u.size() - i)));
      if (cp != static_cast<gunichar>(-1) && cp != static_cast<gunichar>(-2) && cp >= 0x1100) {
        // (the spacing goes half before and half after a character; the text's first loses the
        // half before it)
        PangoAttribute* a = pango_attr_letter_spacing_new(i == 0 ? 2 * extra : extra);
        // The spacing covers exactly the character's own bytes.
        a->start_index = static_cast<guint>(i);
        a->end_index = static_cast<guint>(i + len);
        pango_attr_list_insert(attrs, a);
      }
      i += len;
    }
    pango_layout_set_attributes(layout, attrs);
    pango_attr_list_unref(attrs);
  }
  SIZE Size() const {
    int w, h;
    // Pixel size of the laid-out text, after wrapping, ellipsizing and spacing.
    pango_layout_get_pixel_size(layout, &w, &h);
    return SIZE{w, h};
  }
};

// Height of a sample holding both an ascender and a descender. It gives empty strings a height.
int LineHeight(const LOGFONTW& lf) {
  Layout l(nullptr, lf);
  pango_layout_set_text(l.layout, "Ag", -1);
  return l.Size().cy;
}

}  // namespace

std::wstring ktn::ui::detail::StripPrefix(const std::wstring& s, size_t* marked) {
  std::wstring r;
  if (marked) *marked = std::wstring::npos;
  // An '&' with a character after it is dropped and that character kept, so "&&" yields one
  // unmarked '&' and a trailing '&' stays. marked is the output index of the last prefixed
  // character: "a&b&c" gives "abc" with marked 2.
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == L'&' && i + 1 < s.size()) {
      ++i;
      if (marked && s[i] != L'&') *marked = r.size();
    }
    r += s[i];
  }
  return r;
}

void ktn::ui::detail::UnderlineCharacter(PangoLayout* layout, const std::wstring& text, size_t at) {
  if (at >= text.size()) return;
  // UTF-16 positions are turned into UTF-8 byte offsets by converting the text before the mark and
  // the marked unit.
  std::string before = TextUtf8(text.c_str(), static_cast<int>(at));
  std::string ch = TextUtf8(text.c_str() + at, 1);
  PangoAttrList* old = pango_layout_get_attributes(layout);
  // A copy of any existing list keeps the font's underline or strikeout and the wide-character
  // spacing.
  PangoAttrList* attrs = old ? pango_attr_list_copy(old) : pango_attr_list_new();
  PangoAttribute* u = pango_attr_underline_new(PANGO_UNDERLINE_SINGLE);
  u->start_index = static_cast<guint>(before.size());
  u->end_index = static_cast<guint>(before.size() + ch.size());
  pango_attr_list_insert(attrs, u);
  pango_layout_set_attributes(layout, attrs);
  pango_attr_list_unref(attrs);
}

namespace {

void DrawLayout(const std::shared_ptr<DcObj>& dc, cairo_t* cr, Layout& l, int x, int y) {
  SIZE sz = l.Size();
  // An opaque background is a box exactly the layout's size. The layout's top-left is placed at
  // (x,y).
  if (dc->bkMode == OPAQUE) {
    SetSourceColor(cr, dc->bk);
    cairo_rectangle(cr, x, y, sz.cx, sz.cy);
    cairo_fill(cr);
  }
  SetSourceColor(cr, dc->text);
  cairo_move_to(cr, x, y);
  pango_cairo_show_layout(cr, l.layout);
}

}  // namespace

BOOL GetTextExtentPoint32W(HDC h, LPCWSTR text, int count, LPSIZE size) {
  auto dc = GetDc(h);
  if (!dc || !size) return FALSE;
  LOGFONTW lf = FontOf(dc);
  // Empty or null text still reports a line height, with zero width.
  if (count == 0 || !text) {
    *size = SIZE{0, LineHeight(lf)};
    return TRUE;
  }
  Layout l(nullptr, lf);
  std::string u = TextUtf8(text, count);
  l.SetText(u);
  *size = l.Size();
  return TRUE;
}

BOOL GetTextMetricsW(HDC h, LPTEXTMETRIC tm) {
  auto dc = GetDc(h);
  if (!dc || !tm) return FALSE;
  LOGFONTW lf = FontOf(dc);
  Layout l(nullptr, lf);
  PangoContext* ctx = pango_layout_get_context(l.layout);
  PangoFontDescription* d = Describe(lf);
  // Metrics are taken for the default language (no PangoLanguage given).
  PangoFontMetrics* m = pango_context_get_metrics(ctx, d, nullptr);
  *tm = TEXTMETRICW{};
  tm->tmAscent = PANGO_PIXELS(pango_font_metrics_get_ascent(m));
  tm->tmDescent = PANGO_PIXELS(pango_font_metrics_get_descent(m));
  tm->tmHeight = tm->tmAscent + tm->tmDescent;
  // Internal leading is the line height beyond the em size, never negative. The widest character
  // is reported as the em size.
  tm->tmInternalLeading = std::max<LONG>(0, tm->tmHeight - EmPixels(lf));
  tm->tmAveCharWidth = PANGO_PIXELS(pango_font_metrics_get_approximate_char_width(m));
  tm->tmMaxCharWidth = EmPixels(lf);
  tm->tmWeight = lf.lfWeight ? lf.lfWeight : FW_NORMAL;
  tm->tmCharSet = lf.lfCharSet;
  tm->tmFirstChar = 0x20;
  tm->tmLastChar = 0xFFFF;
  tm->tmDefaultChar = L'?';
  tm->tmBreakChar = L' ';
  pango_font_metrics_unref(m);
  pango_font_description_free(d);
  return TRUE;
}

BOOL TextOutW(HDC h, int x, int y, LPCWSTR text, int count) {
  // A negative count is drawn as empty text.
  return ExtTextOutW(h, x, y, 0, nullptr, text, count < 0 ? 0 : static_cast<UINT>(count), nullptr);
}

BOOL ExtTextOutW(HDC h, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count, const INT*) {
  auto dc = GetDc(h);
  if (!dc) return FALSE;
  cairo_t* cr = CairoFor(dc);
  if (!cr) return FALSE;
  // Order matters: the opaque rectangle is filled first, then the clip is set, then the text is
  // drawn. The per-character spacing array is ignored.
  if (rect && (options & ETO_OPAQUE)) {
    SetSourceColor(cr, dc->bk);
    cairo_rectangle(cr, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
    cairo_fill(cr);
  }
  if (rect && (options & ETO_CLIPPED)) {
    cairo_rectangle(cr, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
    cairo_clip(cr);
  }
  if (text && count) {
    Layout l(cr, FontOf(dc));
    std::string u = TextUtf8(text, static_cast<int>(count));
    l.SetText(u);
    SIZE sz = l.Size();
    UINT a = dc->align;
    // TA_CENTER contains the TA_RIGHT bit and TA_BASELINE contains TA_BOTTOM, so the full values
    // are tested first. Text 40 px wide centred at x 100 starts at 80.
    if ((a & TA_CENTER) == TA_CENTER)
      x -= sz.cx / 2;
    else if (a & TA_RIGHT)
      x -= sz.cx;
    if ((a & TA_BASELINE) == TA_BASELINE)
      y -= PANGO_PIXELS(pango_layout_get_baseline(l.layout));
    else if (a & TA_BOTTOM)
      y -= sz.cy;
    int oldMode = dc->bkMode;
    // The rectangle already painted the background, so DrawLayout must not paint a second box. The
    // DC's mode is restored afterwards.
    if (options & ETO_OPAQUE) dc->bkMode = TRANSPARENT;
    DrawLayout(dc, cr, l, x, y);
    dc->bkMode = oldMode;
  }
  cairo_destroy(cr);
  return TRUE;
}

int DrawTextW(HDC h, LPCWSTR text, int count, LPRECT rc, UINT format) {
  auto dc = GetDc(h);
  if (!dc || !rc || !text) return 0;
  // A negative count means the text is NUL-terminated.
  std::wstring s(text, count < 0 ? wcslen(text) : static_cast<size_t>(count));
  size_t marked = std::wstring::npos;
  // DT_HIDEPREFIX still strips the ampersands but records no character to underline.
  if (!(format & DT_NOPREFIX)) s = StripPrefix(s, (format & DT_HIDEPREFIX) ? nullptr : &marked);
  LOGFONTW lf = FontOf(dc);
  bool calc = (format & DT_CALCRECT) != 0;
  // DT_CALCRECT lays out on the scratch context and draws nothing.
  cairo_t* cr = calc ? nullptr : CairoFor(dc);
  Layout l(cr, lf);
  std::string u = TextUtf8(s.c_str(), static_cast<int>(s.size()));
  if (format & DT_SINGLELINE)
    for (auto& c : u)
      if (c == '\n' || c == '\r') c = ' ';
  l.SetText(u);
  if (marked != std::wstring::npos) UnderlineCharacter(l.layout, s, marked);
  int width = rc->right - rc->left;
  // Wrapping and ellipsizing need a positive width. Every ellipsis flag ends the text with an
  // ellipsis.
  if ((format & DT_WORDBREAK) && width > 0) {
    pango_layout_set_width(l.layout, width * PANGO_SCALE);
    pango_layout_set_wrap(l.layout, PANGO_WRAP_WORD_CHAR);
  } else if ((format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS)) && width > 0) {
    pango_layout_set_width(l.layout, width * PANGO_SCALE);
    pango_layout_set_ellipsize(l.layout, PANGO_ELLIPSIZE_END);
  }
  if (format & DT_CENTER) pango_layout_set_alignment(l.layout, PANGO_ALIGN_CENTER);
  if (format & DT_RIGHT) pango_layout_set_alignment(l.layout, PANGO_ALIGN_RIGHT);
  SIZE sz = l.Size();
  if (calc) {
    // the widest line, wrapped or not
    rc->right = rc->left + sz.cx;
    rc->bottom = rc->top + sz.cy;
    // The rect is widened or narrowed to the text, and its height is returned as for drawing.
    return sz.cy;
  }
  int x = rc->left, y = rc->top;
  // With a layout width set, Pango aligns each line itself. Otherwise the offset is computed:
  // width 100, text 40, DT_CENTER gives x = left + 30.
  bool wrapped = pango_layout_get_width(l.layout) > 0;
  if (!wrapped) {
    if (format & DT_CENTER) x = rc->left + (width - sz.cx) / 2;
    if (format & DT_RIGHT) x = rc->right - sz.cx;
  }
  // Vertical placement applies only to single-line text.
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER) y = rc->top + (rc->bottom - rc->top - sz.cy) / 2;
    if (format & DT_BOTTOM) y = rc->bottom - sz.cy;
  }
  if (cr) {
    // The clip stays on the context, which is destroyed right after drawing.
    if (!(format & DT_NOCLIP)) {
      cairo_rectangle(cr, rc->left, rc->top, rc->right - rc->left, rc->bottom - rc->top);
      cairo_clip(cr);
    }
    DrawLayout(dc, cr, l, x, y);
    cairo_destroy(cr);
  }
  return sz.cy;
}

DWORD GetGlyphIndicesW(HDC h, LPCWSTR text, int count, WORD* glyphs, DWORD flags) {
  auto dc = GetDc(h);
  if (!dc || !text || !glyphs || count < 0) return GDI_ERROR;
  LOGFONTW lf = FontOf(dc);
  Layout l(nullptr, lf);
  // Each UTF-16 unit is taken as one character.
  for (int i = 0; i < count; ++i) {
    // one character at a time, so that each glyph is known to be its own
    std::string u = TextUtf8(text + i, 1);
    l.SetText(u);
    PangoLayoutIter* it = pango_layout_get_iter(l.layout);
    PangoLayoutRun* run = pango_layout_iter_get_run_readonly(it);
    PangoGlyph g = PANGO_GLYPH_EMPTY;
    if (run && run->glyphs && run->glyphs->num_glyphs > 0) g = run->glyphs->glyphs[0].glyph;
    pango_layout_iter_free(it);
    if (g == PANGO_GLYPH_EMPTY)
      glyphs[i] = 0xFFFE;  // a character drawn as nothing (a space of no width, a control)
    else if (g & PANGO_GLYPH_UNKNOWN_FLAG)
      glyphs[i] = (flags & GGI_MARK_NONEXISTING_GLYPHS) ? 0xFFFF : 0;
    else
      glyphs[i] = static_cast<WORD>(g & 0xFFFF);
  }
  // Success returns count, even when some glyphs are missing.
  return static_cast<DWORD>(count);
}
