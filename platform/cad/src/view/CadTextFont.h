#pragma once
// The one font the host measures, draws and strokes texts with: the Chinese face, laid out
// unhinted at a reference size and scaled to each text's height, so that widths grow in
// proportion to the height as they do in a drawing, and the measured box is the drawn one.
#include <pango/pangocairo.h>

namespace cadtextfont {
// Glyphs are laid out at this size (in Pango's absolute units) and scaled to the text height.
constexpr double kReferenceSize = 1000.0;

// Lays a context out unhinted, with glyph positions left unrounded.
inline void makeUnhinted(PangoContext* context) {
  cairo_font_options_t* o = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
  pango_cairo_context_set_font_options(context, o);
  cairo_font_options_destroy(o);
  pango_context_set_round_glyph_positions(context, FALSE);
}

// The face at the reference size; the caller frees it (pango_font_description_free).
inline PangoFontDescription* newReferenceFont() {
  PangoFontDescription* d = pango_font_description_new();
  pango_font_description_set_family(d, "WenQuanYi Micro Hei");
  pango_font_description_set_absolute_size(d, kReferenceSize * PANGO_SCALE);
  return d;
}
}  // namespace cadtextfont
