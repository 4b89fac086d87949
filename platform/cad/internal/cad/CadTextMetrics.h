#pragma once
// Font metrics of the host's single-line text: every text style is drawn with the CJK face the
// window system uses, scaled so that a capital letter is as tall as the text height. acedTextBox
// measures with these metrics, and the drawing view places and draws text with them, so what is
// measured is what is drawn.
#include "cad/CadApi.h"
#include <string>
#include "cad/AcDbText.h"

class KTN_CAD_API CadTextMetrics {
 public:
  // A box in the text's own coordinates: origin at the left end of the base line, X along the
  // base line, Y up, unrotated.
  struct Box {
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    double width() const { return maxX - minX; }
    double height() const { return maxY - minY; }
  };
  // How a text is shaped besides its string and height.
  struct Shape {
    double widthFactor = 1.0;
    double oblique = 0.0;     // radians, the slant of the glyphs off the vertical
    bool backward = false;    // mirrored in X
    bool upsideDown = false;  // mirrored in Y
  };

  // The smallest box that holds the glyphs' ink, widened to the pen's advance so that blanks count
  // (a trailing blank widens the box; a text of blanks only is a flat box as wide as its blanks).
  // An empty text is the empty box at the origin.
  static Box measure(const std::wstring& text, double height, const Shape& shape);
  static Box measure(const std::wstring& text, double height) { return measure(text, height, Shape()); }
  // How far the font's descenders reach below the base line, for that text height.
  static double descent(double height);
  // Where the left end of the base line lies relative to the text's alignment point, in the text's
  // own coordinates, for its horizontal and vertical mode (left/base gives the origin).
  static void baseLineOffset(const Box& box, double height, AcDb::TextHorzMode h, AcDb::TextVertMode v, double& dx,
                             double& dy);
  // The box a text entity covers as the view draws it, in its own coordinates relative to the point
  // it is placed by (its position when left/base aligned, else its alignment point).
  static Box placedBox(const AcDbText& text);
};
