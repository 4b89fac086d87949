#pragma once
// The outlines of a single-line text's glyphs as straight strokes, in the face and at the
// proportions the host measures text with (CadTextMetrics: a capital letter as tall as the text
// height): what a slide holds of a text, which keeps no fonts.
#include "cad/CadApi.h"
#include <string>
#include <vector>
#include "cad/AcGePoint2d.h"

class KTN_CAD_API CadTextOutline {
 public:
  // One closed or open run of points in the text's own coordinates: origin at the left end of
  // the base line, X along the base line, Y up.
  using Stroke = std::vector<AcGePoint2d>;
  // The strokes of the text at that height; none for an empty text or a height that is not
  // positive and finite.
  static std::vector<Stroke> strokes(const std::wstring& text, double height);
};
