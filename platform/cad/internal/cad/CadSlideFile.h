#pragma once
// The host's slide files (".sld"): a vector snapshot of what the view showed, in screen dots with
// the Y axis pointing up. A slide is a 31-byte header (the identification text, type and level
// bytes, the highest x and y dot, the screen's aspect ratio times 10,000,000, the hardware fill
// flag and the byte-order test number 0x1234), then records up to the end-of-file record; every
// multi-byte number is little-endian. The kind of a record is the high byte of its first word:
//   0x00-0x7F  vector: from-x, from-y, to-x, to-y (words; the kind byte is from-x's high byte)
//   0xFB       offset vector: signed bytes dx0 (low byte), dy0, dx1, dy1 from the last point
//   0xFC       end of file
//   0xFD       solid fill: x and y words; a y below zero starts or ends a polygon
//   0xFE       common-endpoint vector: signed bytes dx (low byte), dy from the last point
//   0xFF       new colour: the low byte is the colour index
// After a vector or an offset vector the last point is its from point; after a common-endpoint
// vector it is its to point. Kinds 0x80 to 0xFA mean nothing to this host: the byte is kept and
// written back as read.
#include "cad/CadApi.h"
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class KTN_CAD_API CadSlideFile {
 public:
  static constexpr size_t kHeaderSize = 31;
  static constexpr int kMaxDot = 0x7FFF;

  struct Record {
    enum Kind { kVector, kOffsetVector, kCommonEndpoint, kFill, kColor, kUnknown };
    Kind kind = kVector;
    // Vectors: both ends, in dots. Fill: the vertex in (x0, y0), y0 below zero for a polygon's
    // start or end, and the record's unused low byte in x1. Colour: the index in x0. Unknown:
    // the byte in x0.
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  };
  // A vector as drawn, with its colour index (7 before the first colour record).
  struct Vector {
    int x0, y0, x1, y1;
    int color;
  };
  // A filled polygon as drawn, with its colour index.
  struct Fill {
    std::vector<std::pair<int, int>> points;
    int color;
  };

  // An empty slide of a screen of width x height dots (highest dots width - 1, height - 1), with
  // the aspect ratio of those dots.
  explicit CadSlideFile(int width = 1600, int height = 900);

  // ---- the header
  int highX() const { return m_highX; }
  int highY() const { return m_highY; }
  // The screen's width over its height.
  double aspectRatio() const { return m_aspect / 1e7; }
  int hardwareFill() const { return m_hardwareFill; }
  void setHardwareFill(bool on) { m_hardwareFill = on ? 2 : 0; }

  // ---- reading: false with lastError() (the slide is then empty) for a file that is not a slide,
  // one whose header is cut short or gives no screen size, and one whose last record is cut
  // short. What the format allows and drawing does not depend on is taken: another type or
  // level byte and another byte-order word are kept and written back as read (the records are
  // read little-endian, as every slide this host meets is written), and a slide that ends
  // without its end-of-file record ends where the file does.
  bool read(const std::wstring& file);
  bool parse(std::string_view bytes);
  const std::wstring& lastError() const { return m_error; }

  // ---- what it holds
  const std::vector<Record>& records() const { return m_records; }
  void clear() { m_records.clear(); }
  // Adds a vector: a common-endpoint vector when it starts or ends at the last point and its
  // other end is near enough, else an offset vector when both ends are near the last point,
  // else a vector, written from the end the next vector is likely to start at. Ends are clamped
  // to 0..kMaxDot.
  void addVector(int x0, int y0, int x1, int y1);
  // Adds a filled polygon (at least three points); fewer points are left out.
  void addFill(const std::vector<std::pair<int, int>>& points);
  // Adds a colour record unless the colour is the current one already.
  void setColor(int index);
  // Adds one record as it is (kinds the writer cannot encode from where they stand become
  // vectors when written).
  void addRecord(const Record& r) { m_records.push_back(r); }

  // The vectors and fills as they are drawn.
  std::vector<Vector> vectors() const;
  std::vector<Fill> fills() const;

  // ---- writing
  std::string bytes() const;
  // Writes the slide through a temporary file beside the target, so a failed write leaves an
  // existing file as it was; false with lastError().
  bool write(const std::wstring& file);

 private:
  int m_highX, m_highY;
  int32_t m_aspect;
  int m_hardwareFill = 0;
  std::vector<Record> m_records;
  int m_type = 0x56, m_level = 2;
  int m_byteOrder = 0x1234;
  int m_endByte = 0;  // the low byte of the end-of-file record, unused, kept
  std::wstring m_error;
  // The writer's state while records are added: the last point and colour.
  int m_lastX = 0, m_lastY = 0, m_color = -1;
};
