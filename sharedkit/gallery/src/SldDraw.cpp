#include "SldDraw.h"

#include <win/AciPalette.h>
#include <win/File.h>
#include <ui/WinUser.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr size_t kHeaderSize = 31;
constexpr unsigned char kOffsetVector = 0xFB, kEndOfFile = 0xFC, kFillVertex = 0xFD, kCommonEndpoint = 0xFE,
                        kNewColor = 0xFF;

int Word(const unsigned char* p) { return p[0] | (p[1] << 8); }
int SignedByte(unsigned char b) { return (signed char)b; }

// The length of the record at the offset, 0 for the end-of-file record.
size_t RecordLength(unsigned char kind) {
  if (kind < 0x80) return 8;
  if (kind == kOffsetVector) return 5;
  if (kind == kEndOfFile) return 0;
  if (kind == kFillVertex) return 6;
  if (kind == kCommonEndpoint) return 3;
  if (kind == kNewColor) return 2;
  return 1;
}

// True when every record up to the end-of-file record (or the end of the file) lies inside it.
bool RecordsFit(const unsigned char* data, size_t size) {
  size_t at = kHeaderSize;
  while (at < size) {
    if (at + 2 > size) return false;  // not even the kind byte
    size_t length = RecordLength(data[at + 1]);
    if (length == 0) return true;
    // A one-byte record needs its kind byte, which is the next byte of the file.
    if (at + (length < 2 ? 2 : length) > size) return false;
    at += length;
  }
  return true;
}

// Where slide dots go on the device.
struct Mapping {
  double sx = 1, sy = 1;
  int x0 = 0;   // device x of the slide's x 0
  int yBase = 0;  // device y of the slide's y 0
  POINT map(int x, int y) const {
    // Rounded, so that the highest dot lands on the last pixel and the margins match.
    return POINT{x0 + (int)std::lround(x * sx), yBase - (int)std::lround(y * sy)};
  }
};

class SlidePainter {
 public:
  SlidePainter(HDC dc, const Mapping& m) : m_dc(dc), m_map(m) {
    m_pen = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    m_brush = CreateSolidBrush(RGB(255, 255, 255));
    m_oldPen = SelectObject(dc, m_pen);
    m_oldBrush = SelectObject(dc, m_brush);
  }
  ~SlidePainter() {
    SelectObject(m_dc, m_oldPen);
    SelectObject(m_dc, m_oldBrush);
    DeleteObject(m_pen);
    DeleteObject(m_brush);
  }

  void line(int x0, int y0, int x1, int y1) {
    POINT a = m_map.map(x0, y0), b = m_map.map(x1, y1);
    MoveToEx(m_dc, a.x, a.y, nullptr);
    LineTo(m_dc, b.x, b.y);
    // The pen leaves the last pixel out; a dot is a pixel.
    SetPixel(m_dc, b.x, b.y, m_color);
  }
  void color(int index) {
    COLORREF c = SldDraw::GetAciColor(index);
    if (c == (COLORREF)-1) return;
    m_color = c;
    HPEN pen = CreatePen(PS_SOLID, 1, c);
    HBRUSH brush = CreateSolidBrush(c);
    SelectObject(m_dc, pen);
    SelectObject(m_dc, brush);
    DeleteObject(m_pen);
    DeleteObject(m_brush);
    m_pen = pen;
    m_brush = brush;
  }
  void addVertex(int x, int y) {
    m_pending = true;
    // A fill list longer than any slide needs is cut: the rest of the polygon is left out.
    if (m_vertices.size() < (size_t)kSldMaxFillVertices) m_vertices.emplace_back(x, y);
  }
  // Draws the pending polygons: a vertex with any of the bits 0xF000 in its y closes the polygon
  // gathered so far.
  void flushFills() {
    if (!m_pending) return;
    std::vector<POINT> polygon;
    auto close = [&]() {
      if (polygon.size() >= 3) {
        RECT box{polygon[0].x, polygon[0].y, polygon[0].x, polygon[0].y};
        for (const POINT& p : polygon) {
          box.left = std::min(box.left, p.x);
          box.right = std::max(box.right, p.x);
          box.top = std::min(box.top, p.y);
          box.bottom = std::max(box.bottom, p.y);
        }
        if (box.right > box.left && box.bottom > box.top) Polygon(m_dc, polygon.data(), (int)polygon.size());
      }
      polygon.clear();
    };
    for (const auto& [x, y] : m_vertices) {
      if (y & 0xF000) {
        close();
        continue;
      }
      polygon.push_back(m_map.map(x, y));
    }
    close();
    m_vertices.clear();
    m_pending = false;
  }

 private:
  HDC m_dc;
  Mapping m_map;
  HPEN m_pen = nullptr;
  HBRUSH m_brush = nullptr;
  HGDIOBJ m_oldPen = nullptr, m_oldBrush = nullptr;
  COLORREF m_color = RGB(255, 255, 255);
  std::vector<std::pair<int, int>> m_vertices;
  bool m_pending = false;
};

}  // namespace

namespace SldDraw {

COLORREF GetAciColor(int nIndex) { return ktn::aci::Color(nIndex); }

int DrawSldBytesToDC(const SldDrawParams& params, const unsigned char* data, size_t size) {
  if (size < kHeaderSize || !data) return SLD_BAD_FILE;
  const int slideWidth = Word(data + 19), slideHeight = Word(data + 21);
  if (slideWidth == 0 || slideHeight == 0) return SLD_NO_EXTENT;
  if (!RecordsFit(data, size)) return SLD_BAD_FILE;

  RECT rc;
  rc.left = (params.nFlags & SLD_XOFFSET) ? params.nXOffset : 0;
  rc.top = (params.nFlags & SLD_YOFFSET) ? params.nYOffset : 0;
  rc.right = params.nWidth - rc.left;
  rc.bottom = params.nHeight - rc.top;
  if (params.nFlags & SLD_INNERRECT) {
    rc.right -= 1;
    rc.bottom -= 1;
  }
  if (rc.right <= rc.left || rc.bottom <= rc.top) return SLD_OK;  // no room: nothing to draw

  HDC dc = params.hDC;
  if (!(params.nFlags & SLD_NOBACKGROUND)) {
    HBRUSH background = CreateSolidBrush((params.nFlags & SLD_BKCOLOR) ? params.crBackground : RGB(0, 0, 0));
    FillRect(dc, &rc, background);
    DeleteObject(background);
  }
  if (params.nFlags & SLD_SUNKEN) {
    RECT edge = rc;  // drawn on a copy: the rectangle shrinks by the edge's width once
    DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT);
    InflateRect(&rc, -2, -2);
    if (rc.right <= rc.left || rc.bottom <= rc.top) return SLD_OK;
  }
  const int w = rc.right - rc.left, h = rc.bottom - rc.top;

  // The header's words are the slide's highest dots: dot 0 goes to the rectangle's first pixel
  // and the highest dot to its last, so nothing lands outside it.
  Mapping m;
  m.sx = (double)(w - 1) / slideWidth;
  m.sy = (double)(h - 1) / slideHeight;
  m.x0 = rc.left;
  m.yBase = rc.top + h - 1;
  if (!(params.nFlags & SLD_STRETCH)) {
    // The proportions stay: the smaller factor fits the slide both ways, and the picture is
    // centred in the direction it does not fill.
    double s = std::min(m.sx, m.sy);
    m.sx = m.sy = s;
    m.x0 += (int)std::lround((w - 1 - slideWidth * s) / 2);
    m.yBase -= (int)std::lround((h - 1 - slideHeight * s) / 2);
  }

  SlidePainter painter(dc, m);
  int lastX = 0, lastY = 0;
  size_t at = kHeaderSize;
  while (at + 2 <= size) {
    const unsigned char* r = data + at;
    const unsigned char kind = r[1];
    if (kind != kFillVertex) painter.flushFills();
    if (kind == kEndOfFile) break;
    if (kind < 0x80) {
      int x0 = Word(r), y0 = Word(r + 2), x1 = Word(r + 4), y1 = Word(r + 6);
      painter.line(x0, y0, x1, y1);
      lastX = x0;
      lastY = y0;
    } else if (kind == kOffsetVector) {
      int x0 = lastX + SignedByte(r[0]), y0 = lastY + SignedByte(r[2]);
      int x1 = lastX + SignedByte(r[3]), y1 = lastY + SignedByte(r[4]);
      painter.line(x0, y0, x1, y1);
      lastX = x0;
      lastY = y0;
    } else if (kind == kFillVertex) {
      painter.addVertex(Word(r + 2), Word(r + 4));
    } else if (kind == kCommonEndpoint) {
      int x1 = lastX + SignedByte(r[0]), y1 = lastY + SignedByte(r[2]);
      painter.line(lastX, lastY, x1, y1);
      lastX = x1;
      lastY = y1;
    } else if (kind == kNewColor) {
      painter.color(r[0]);
    }
    at += RecordLength(kind);
  }
  painter.flushFills();
  return SLD_OK;
}

int DrawSldToDC(const SldDrawParams& params) {
  CFile file;
  if (!file.Open(params.strSldFile, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary)) return SLD_NO_FILE;
  ULONGLONG length = 0;
  try {
    length = file.GetLength();
  } catch (...) {
    return SLD_NO_SIZE;
  }
  // A slide is a few hundred kilobytes at most; a file far larger is no slide of ours.
  if (length > 64u * 1024 * 1024) return SLD_BAD_FILE;
  std::vector<unsigned char> data((size_t)length);
  UINT read = data.empty() ? 0 : file.Read(data.data(), (UINT)data.size());
  data.resize(read);
  return DrawSldBytesToDC(params, data.data(), data.size());
}

HBITMAP CreateBitmapFromSld(int nWidth, int nHeight, LPCTSTR lpszSldFile, LPCTSTR lpszCaption) {
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, nWidth, nHeight);
  HGDIOBJ old = SelectObject(memory, bitmap);
  RECT all{0, 0, nWidth, nHeight};
  FillRect(memory, &all, (HBRUSH)GetStockObject(BLACK_BRUSH));

  SldDrawParams params;
  params.hDC = memory;
  params.nXOffset = 2;
  params.nYOffset = 2;
  params.nWidth = nWidth;
  params.nHeight = nHeight;
  params.strSldFile = lpszSldFile ? lpszSldFile : _T("");
  params.nFlags = SLD_XOFFSET | SLD_YOFFSET;
  DrawSldToDC(params);

  if (lpszCaption && lpszCaption[0]) {
    SetBkMode(memory, TRANSPARENT);
    SetTextAlign(memory, TA_CENTER | TA_BASELINE);
    SetTextColor(memory, RGB(255, 0, 0));
    TextOutW(memory, nWidth / 2, nHeight / 2, lpszCaption, (int)wcslen(lpszCaption));
  }
  SelectObject(memory, old);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return bitmap;
}

}  // namespace SldDraw
