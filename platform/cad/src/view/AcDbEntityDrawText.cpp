// Texts and multiline texts, placed by the metrics acedTextBox measures with, so a text is drawn
// where its box says.
#include <cmath>
#include <string>
#include <vector>

#include "view/AcDbEntityDraw.h"
#include "cad/CadTextMetrics.h"

namespace {
// A single line of text from the left end of its base line: mirrored texts are drawn with the
// normal reversed (and, backward, the direction too), as the draw context takes them.
EntityDraw::TextLine placeLine(const AcGePoint3d& origin, const AcGeVector3d& normal, const AcGeVector3d& dir,
                               double height, double widthFactor, double oblique, bool backward, bool upsideDown) {
  EntityDraw::TextLine line;
  line.origin = origin;
  line.normal = normal;
  line.direction = dir;
  if (backward) {
    line.normal = -line.normal;
    line.direction = -line.direction;
  }
  if (upsideDown) line.normal = -line.normal;
  line.height = height;
  line.widthFactor = widthFactor;
  line.oblique = oblique;
  return line;
}

void drawLine(AcGiWorldDraw* wd, const EntityDraw::TextLine& line, const wchar_t* s) {
  wd->geometry().text(line.origin, line.normal, line.direction, line.height, line.widthFactor, line.oblique, s);
}
// A paragraph broken into lines no wider than `width` (nothing broken for a width of 0): between
// any two Chinese characters, and at the last blank before a Latin word that does not fit.
std::vector<std::wstring> wrap(const std::wstring& paragraph, double height, double width) {
  if (!(width > 0) || paragraph.empty() || CadTextMetrics::measure(paragraph, height).maxX <= width) return {paragraph};
  std::vector<std::wstring> lines;
  std::wstring line;
  for (size_t i = 0; i < paragraph.size(); ++i) {
    const std::wstring longer = line + paragraph[i];
    if (line.empty() || CadTextMetrics::measure(longer, height).maxX <= width) {
      line = longer;
      continue;
    }
    const size_t blank = paragraph[i] >= 0x2E80 || paragraph[i] == L' ' ? std::wstring::npos : line.rfind(L' ');
    if (blank != std::wstring::npos && blank > 0 && line.back() < 0x2E80) {
      lines.push_back(line.substr(0, blank));
      line = line.substr(blank + 1) + paragraph[i];
    } else {
      lines.push_back(line);
      line = paragraph[i] == L' ' ? L"" : std::wstring(1, paragraph[i]);
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}
}  // namespace

namespace EntityDraw {

void drawText(const AcDbText* t, AcGiWorldDraw* wd) {
  TextLine line;
  if (textLine(t, line)) drawLine(wd, line, t->textStringConst());
}

bool textLine(const AcDbText* t, TextLine& line) {
  const wchar_t* s = t->textStringConst();
  const double h = t->height();
  if (!*s || !(h > 0) || !std::isfinite(h)) return false;
  CadTextMetrics::Shape shape;
  shape.widthFactor = t->widthFactor();
  shape.oblique = t->oblique();
  shape.backward = t->isMirroredInX();
  shape.upsideDown = t->isMirroredInY();
  // Only a text aligned by its centre or right end needs its width measured.
  const AcDb::TextHorzMode hm = t->horizontalMode();
  const bool byWidth = hm == AcDb::kTextCenter || hm == AcDb::kTextMid || hm == AcDb::kTextRight;
  const CadTextMetrics::Box box = byWidth ? CadTextMetrics::measure(std::wstring(s), h, shape) : CadTextMetrics::Box();
  double dx = 0, dy = 0;
  CadTextMetrics::baseLineOffset(box, h, t->horizontalMode(), t->verticalMode(), dx, dy);
  const AcGeVector3d n = t->normal().isZeroLength() ? AcGeVector3d::kZAxis : t->normal().normal();
  const AcGeVector3d dir = atAngle(n, t->rotation());
  const AcGeVector3d up = n.crossProduct(dir);
  const AcGePoint3d at = t->isDefaultAlignment() ? t->position() : t->alignmentPoint();
  // The base line starts at the offset from the point the text is placed by; a mirrored text's
  // glyphs run back from there.
  const AcGePoint3d origin = at + dir * dx + up * dy;
  line = placeLine(origin, n, dir, h, t->widthFactor(), t->oblique(), shape.backward, shape.upsideDown);
  return true;
}

void drawMText(const AcDbMText* t, AcGiWorldDraw* wd) {
  const double h = t->textHeight();
  if (!(h > 0) || !std::isfinite(h)) return;
  std::vector<std::wstring> lines;
  {
    const std::wstring all = t->text();
    size_t p = 0;
    while (true) {
      const size_t e = all.find(L'\n', p);
      for (auto& l : wrap(all.substr(p, e == std::wstring::npos ? std::wstring::npos : e - p), h, t->width()))
        lines.push_back(std::move(l));
      if (e == std::wstring::npos) break;
      p = e + 1;
    }
  }
  const AcGeVector3d n = t->normal().isZeroLength() ? AcGeVector3d::kZAxis : t->normal().normal();
  const AcGeVector3d dir = atAngle(n, t->rotation());
  const AcGeVector3d up = n.crossProduct(dir);
  // Base lines five thirds of the height apart; the block of lines hangs from, centres on or stands
  // on the location as its attachment says.
  const double spacing = h * 5.0 / 3.0;
  const double block = h + spacing * (lines.size() - 1);
  const int attach = (int)t->attachment();
  const int row = (attach - 1) / 3, column = (attach - 1) % 3;
  double firstBase = -h;
  if (row == 1) firstBase += block / 2;
  if (row == 2) firstBase += block;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].empty()) continue;
    const CadTextMetrics::Box box = CadTextMetrics::measure(lines[i], h);
    double x = 0;
    if (column == 1) x = -(box.minX + box.maxX) / 2;
    if (column == 2) x = -box.maxX;
    const AcGePoint3d origin = t->location() + dir * x + up * (firstBase - spacing * i);
    drawLine(wd, placeLine(origin, n, dir, h, 1.0, 0.0, false, false), lines[i].c_str());
  }
}

}  // namespace EntityDraw
