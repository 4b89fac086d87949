/*
 * Holds a slide as header fields and a list of records, and converts that list to and from the
 * slide's bytes. read and parse turn a file into records, keeping even kinds that cannot be drawn.
 * setColor, addVector and addFill build records and track the last point, so each vector can take
 * the shortest encoding that reaches it. bytes and write turn the records back into a file.
 * vectors and fills return the drawable records, each with the colour in force before it. m_error
 * holds the text of the last failure.
 */
#include "cad/CadSlideFile.h"

#include <win/Paths.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {
// The identification text every slide starts with, its terminating zero included.
constexpr char kIdentification[] = "AutoCAD Slide\r\n\x1a";
constexpr size_t kIdentificationSize = sizeof(kIdentification);  // 17, with the zero
constexpr uint8_t kType = 0x56, kLevel = 2;
constexpr uint16_t kByteOrderTest = 0x1234;

// A record's second byte is its kind; any value below 0x80 there is instead the high byte of a
// full vector's first x.
constexpr uint8_t kOffsetVector = 0xFB, kEndOfFile = 0xFC, kFill = 0xFD, kCommonEndpoint = 0xFE, kColor = 0xFF;

// Little-endian: the bytes 0x34 0x12 give 0x1234.
uint16_t word(std::string_view b, size_t at) { return uint16_t((uint8_t)b[at] | ((uint8_t)b[at + 1] << 8)); }
int8_t signedByte(std::string_view b, size_t at) { return (int8_t)(uint8_t)b[at]; }

void putByte(std::string& out, int v) { out.push_back((char)(uint8_t)v); }
void putWord(std::string& out, int v) {
  putByte(out, v & 0xFF);
  putByte(out, (v >> 8) & 0xFF);
}

bool fitsByte(int d) { return d >= -128 && d <= 127; }
int clampDot(int v) { return std::clamp(v, 0, CadSlideFile::kMaxDot); }

// The file of a slide's name: a path of the applications ("C:\...") where the stand-in keeps
// it, any other path as it stands.
std::filesystem::path pathOf(const std::wstring& file) { return std::filesystem::path(ktn::paths::Native(file)); }
}  // namespace

// The highest dot indexes are the width and height less one, kept within 1..0xFFFF. The aspect is
// width over height times 1e7, so 1920 by 1080 gives 17777778.
CadSlideFile::CadSlideFile(int width, int height)
    : m_highX(std::clamp(width - 1, 1, 0xFFFF)),
      m_highY(std::clamp(height - 1, 1, 0xFFFF)),
      m_aspect((int32_t)std::lround((double)std::max(width, 1) / std::max(height, 1) * 1e7)) {}

bool CadSlideFile::read(const std::wstring& file) {
  std::ifstream in(pathOf(file), std::ios::binary);
  if (!in) {
    m_records.clear();
    m_error = L"无法打开幻灯片文件“" + file + L"”。";
    return false;
  }
  // The whole file is read at once; only a bad stream counts as a read failure, and reaching the
  // end does not.
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    m_records.clear();
    m_error = L"无法读取幻灯片文件“" + file + L"”。";
    return false;
  }
  // parse has already cleared the records and set the reason; the file name is put in front of it.
  if (!parse(bytes)) {
    m_error = L"“" + file + L"”: " + m_error;
    return false;
  }
  return true;
}

bool CadSlideFile::parse(std::string_view b) {
  // Every field that parse sets is reset first, so a failed parse leaves nothing of an earlier
  // slide behind. An m_color of -1, which no masked index equals, makes the next setColor write
  // its record.
  m_records.clear();
  m_error.clear();
  m_endByte = 0;
  m_type = kType;
  m_level = kLevel;
  m_byteOrder = kByteOrderTest;
  m_color = -1;
  m_lastX = m_lastY = 0;
  auto fail = [this](const wchar_t* why) {
    m_records.clear();
    m_error = why;
    return false;
  };
  // Both size checks come before any header byte is read, so a short file is never read past its
  // end.
  if (b.size() < kIdentificationSize ||
      b.substr(0, kIdentificationSize) != std::string_view(kIdentification, kIdentificationSize))
    return fail(L"不是幻灯片文件。");
  if (b.size() < kHeaderSize) return fail(L"幻灯片文件不完整(文件头被截断)。");
  // Another type or level, or the byte-order word of another machine: kept as read.
  m_type = (uint8_t)b[17];
  m_level = (uint8_t)b[18];
  m_byteOrder = word(b, 29);
  // Header layout: type at 17, level at 18, highest x at 19 and highest y at 21 as words, aspect
  // as four bytes at 23, hardware fill at 27 and the byte-order word at 29.
  int highX = word(b, 19), highY = word(b, 21);
  if (highX == 0 || highY == 0) return fail(L"幻灯片文件的屏幕大小无效。");
  int32_t aspect = (int32_t)((uint32_t)(uint8_t)b[23] | ((uint32_t)(uint8_t)b[24] << 8) |
                             ((uint32_t)(uint8_t)b[25] << 16) | ((uint32_t)(uint8_t)b[26] << 24));
  m_highX = highX;
  m_highY = highY;
  m_aspect = aspect;
  m_hardwareFill = word(b, 27);

  // The point that offset and common-endpoint records are measured from, moved the same way the
  // writer moves it.
  int lastX = 0, lastY = 0;
  size_t at = kHeaderSize;
  while (true) {
    // A slide without its end-of-file record ends with the file; one byte left over is a
    // record cut short.
    if (at == b.size()) break;
    // Only the kind byte is checked here. Each kind then checks its own length; a colour record
    // needs no more than these two bytes.
    if (at + 2 > b.size()) return fail(L"幻灯片文件不完整(最后的记录被截断)。");
    const uint8_t kind = (uint8_t)b[at + 1];
    auto need = [&](size_t n) { return at + n <= b.size(); };
    Record r;
    if (kind == kEndOfFile) {
      // The byte in front of the end-of-file kind is kept, so bytes() writes it back unchanged.
      m_endByte = (uint8_t)b[at];
      break;
    }
    if (kind < 0x80) {
      // A full vector is four unsigned words; its first point becomes the last point.
      if (!need(8)) return fail(L"幻灯片文件不完整(矢量记录被截断)。");
      r.kind = Record::kVector;
      r.x0 = word(b, at);
      r.y0 = word(b, at + 2);
      r.x1 = word(b, at + 4);
      r.y1 = word(b, at + 6);
      lastX = r.x0;
      lastY = r.y0;
      at += 8;
    } else if (kind == kOffsetVector) {
      if (!need(5)) return fail(L"幻灯片文件不完整(偏移矢量记录被截断)。");
      r.kind = Record::kOffsetVector;
      // Each coordinate is a signed byte added to the last point: with lastX 100, the byte 0xF6
      // (-10) gives x0 90.
      r.x0 = lastX + signedByte(b, at);
      r.y0 = lastY + signedByte(b, at + 2);
      r.x1 = lastX + signedByte(b, at + 3);
      r.y1 = lastY + signedByte(b, at + 4);
      lastX = r.x0;
      lastY = r.y0;
      at += 5;
    } else if (kind == kFill) {
      if (!need(6)) return fail(L"幻灯片文件不完整(填充记录被截断)。");
      r.kind = Record::kFill;
      r.x1 = (uint8_t)b[at];  // unused, kept
      // These are read as signed, so the 0xFFFF written for a fill's -1 comes back as -1, which
      // marks where a polygon starts or ends.
      r.x0 = (int16_t)word(b, at + 2);
      r.y0 = (int16_t)word(b, at + 4);
      at += 6;
    } else if (kind == kCommonEndpoint) {
      if (!need(3)) return fail(L"幻灯片文件不完整(共端点矢量记录被截断)。");
      r.kind = Record::kCommonEndpoint;
      // It starts at the last point and, unlike the other kinds, moves the last point to its far
      // end.
      r.x0 = lastX;
      r.y0 = lastY;
      r.x1 = lastX + signedByte(b, at);
      r.y1 = lastY + signedByte(b, at + 2);
      lastX = r.x1;
      lastY = r.y1;
      at += 3;
    } else if (kind == kColor) {
      r.kind = Record::kColor;
      r.x0 = (uint8_t)b[at];
      at += 2;
    } else {
      // A kind this host does not know: one byte, kept as it was.
      r.kind = Record::kUnknown;
      // One byte is consumed and stored, and bytes() writes it back as that single byte.
      r.x0 = (uint8_t)b[at];
      at += 1;
    }
    m_records.push_back(r);
  }
  return true;
}

void CadSlideFile::setColor(int index) {
  // The index is masked to 0..255 and recorded only when it changes, so a run of primitives in one
  // colour costs a single record.
  index &= 0xFF;
  if (index == m_color) return;
  m_color = index;
  Record r;
  r.kind = Record::kColor;
  r.x0 = index;
  m_records.push_back(r);
}

void CadSlideFile::addVector(int x0, int y0, int x1, int y1) {
  x0 = clampDot(x0);
  y0 = clampDot(y0);
  x1 = clampDot(x1);
  y1 = clampDot(y1);
  Record r;
  // With the last point at (10,5), addVector(20,5,10,5) is swapped to (10,5,20,5) and then takes
  // the short common-endpoint form.
  if (x1 == m_lastX && y1 == m_lastY && !(x0 == m_lastX && y0 == m_lastY)) {
    // Drawn the other way round, it starts where the last one left off.
    std::swap(x0, x1);
    std::swap(y0, y1);
  }
  // From a last point of (0,0), addVector(0,0,10,0) becomes a three-byte common-endpoint record
  // and moves the last point to (10,0). addVector(10,0,10,5) then takes three bytes as well.
  if (x0 == m_lastX && y0 == m_lastY && fitsByte(x1 - x0) && fitsByte(y1 - y0)) {
    r = Record{Record::kCommonEndpoint, x0, y0, x1, y1};
    m_lastX = x1;
    m_lastY = y1;
  } else {
    // The next vector of a polyline starts at this one's far end: that end is written first, so
    // it becomes the last point.
    r = Record{Record::kVector, x1, y1, x0, y0};
    // The offset form is used only when all four coordinates lie within -128..127 of the old last
    // point.
    if (fitsByte(x1 - m_lastX) && fitsByte(y1 - m_lastY) && fitsByte(x0 - m_lastX) && fitsByte(y0 - m_lastY))
      r.kind = Record::kOffsetVector;
    m_lastX = x1;
    m_lastY = y1;
  }
  m_records.push_back(r);
}

void CadSlideFile::addFill(const std::vector<std::pair<int, int>>& points) {
  // Fewer than three points make no polygon and add nothing.
  if (points.size() < 3) return;
  // A polygon is a start record holding its point count with y -1, one record per point, and an
  // end record with y -1.
  m_records.push_back(Record{Record::kFill, (int)points.size(), -1, 0, 0});
  for (const auto& [x, y] : points) m_records.push_back(Record{Record::kFill, clampDot(x), clampDot(y), 0, 0});
  m_records.push_back(Record{Record::kFill, 0, -1, 0, 0});
}

std::vector<CadSlideFile::Vector> CadSlideFile::vectors() const {
  std::vector<Vector> out;
  // Vectors before any colour record are in colour 7.
  int color = 7;
  for (const Record& r : m_records) {
    if (r.kind == Record::kColor) color = r.x0;
    if (r.kind == Record::kVector || r.kind == Record::kOffsetVector || r.kind == Record::kCommonEndpoint)
      out.push_back(Vector{r.x0, r.y0, r.x1, r.y1, color});
  }
  return out;
}

std::vector<CadSlideFile::Fill> CadSlideFile::fills() const {
  std::vector<Fill> out;
  Fill pending{{}, 7};
  int color = 7;
  // A polygon is kept only if it has three points or more.
  auto close = [&]() {
    if (pending.points.size() >= 3) out.push_back(pending);
    pending.points.clear();
  };
  for (const Record& r : m_records) {
    // Any record other than a fill ends an open polygon, so the points of two polygons are never
    // joined.
    if (r.kind != Record::kFill) {
      close();
      if (r.kind == Record::kColor) color = r.x0;
      continue;
    }
    if (r.y0 < 0) {
      close();
      continue;
    }
    // A polygon takes the colour in force at its first point.
    if (pending.points.empty()) pending.color = color;
    pending.points.emplace_back(r.x0, r.y0);
  }
  close();
  return out;
}

std::string CadSlideFile::bytes() const {
  // The header is written in the layout parse reads: 31 bytes, counting the identification's zero.
  std::string out(kIdentification, kIdentificationSize);
  putByte(out, m_type);
  putByte(out, m_level);
  putWord(out, m_highX);
  putWord(out, m_highY);
  for (int i = 0; i < 4; ++i) putByte(out, ((uint32_t)m_aspect >> (8 * i)) & 0xFF);
  putWord(out, m_hardwareFill);
  putWord(out, m_byteOrder);
  int lastX = 0, lastY = 0;
  for (const Record& r : m_records) {
    switch (r.kind) {
      case Record::kCommonEndpoint:
        // Three bytes only when the record still starts at the last point written. Otherwise it
        // falls through to the offset form and then to a full vector, so every record list writes
        // a readable file.
        if (r.x0 == lastX && r.y0 == lastY && fitsByte(r.x1 - lastX) && fitsByte(r.y1 - lastY)) {
          putByte(out, r.x1 - lastX);
          putByte(out, kCommonEndpoint);
          putByte(out, r.y1 - lastY);
          lastX = r.x1;
          lastY = r.y1;
          break;
        }
        [[fallthrough]];
      case Record::kOffsetVector:
        // The kind test keeps a common-endpoint record that falls through from being written as an
        // offset vector.
        if (r.kind == Record::kOffsetVector && fitsByte(r.x0 - lastX) && fitsByte(r.y0 - lastY) &&
            fitsByte(r.x1 - lastX) && fitsByte(r.y1 - lastY)) {
          putByte(out, r.x0 - lastX);
          putByte(out, kOffsetVector);
          putByte(out, r.y0 - lastY);
          putByte(out, r.x1 - lastX);
          putByte(out, r.y1 - lastY);
          lastX = r.x0;
          lastY = r.y0;
          break;
        }
        [[fallthrough]];
      case Record::kVector:
        // x0's high byte sits where a reader looks for the kind, and x0 alone is clamped to
        // 0..kMaxDot. The last point is kept as the reader will decode it: y0 is masked to its 16
        // bits.
        putWord(out, clampDot(r.x0));
        putWord(out, r.y0);
        putWord(out, r.x1);
        putWord(out, r.y1);
        lastX = clampDot(r.x0);
        lastY = r.y0 & 0xFFFF;
        break;
      case Record::kFill:
        // For fills, x1 is the leading byte kept from the file; it is 0 for fills built by
        // addFill.
        putByte(out, r.x1);
        putByte(out, kFill);
        putWord(out, r.x0);
        putWord(out, r.y0);
        break;
      case Record::kColor:
        putByte(out, r.x0);
        putByte(out, kColor);
        break;
      case Record::kUnknown:
        putByte(out, r.x0);
        break;
    }
  }
  // The end-of-file record is always written last, whether or not the file that was read had one.
  putByte(out, m_endByte);
  putByte(out, kEndOfFile);
  return out;
}

bool CadSlideFile::write(const std::wstring& file) {
  m_error.clear();
  const std::filesystem::path target = pathOf(file);
  // The data goes to a ".tmp" file first and is renamed over the target only after a full write
  // and flush, so a failed write leaves the target as it was.
  std::filesystem::path temp = target;
  temp += ".tmp";
  const std::string data = bytes();
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (out) out.write(data.data(), (std::streamsize)data.size());
    if (!out || !out.flush()) {
      std::error_code ec;
      // The error_code overloads keep failed cleanup from throwing; only m_error reports the
      // failure.
      std::filesystem::remove(temp, ec);
      m_error = L"无法写入幻灯片文件“" + file + L"”。";
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp, target, ec);
  if (ec) {
    std::filesystem::remove(temp, ec);
    m_error = L"无法写入幻灯片文件“" + file + L"”。";
    return false;
  }
  return true;
}
