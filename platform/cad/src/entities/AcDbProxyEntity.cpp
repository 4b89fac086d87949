/*
 * Gives an entity kept from a DXF proxy a box to draw and select. The box comes from the graphics
 * kept with its groups: hex text in 310 groups is decoded to bytes, then read as a little-endian
 * header followed by a run of sized commands. Each command is bounded so that reads never cross
 * into the next one. An extents command settles the box at once; otherwise the box grows over the
 * circles, arcs and point lists the commands draw. Drawing and selection both use this box.
 */
#include "cad/AcDbProxyEntity.h"
#include "cad/CadKeptGroups.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <win/CodePage.h>

#include "view/AcDbEntityDraw.h"
#include "selection/CadSelectionOutline.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbProxyEntity, AcDbEntity, L"ACAD_PROXY_ENTITY")

std::wstring AcDbProxyEntity::originalDxfName() const {
  const CadKeptGroups* k = keptGroups();
  // Empty when no groups were kept.
  return k ? CodePage::FromUtf8(k->type) : std::wstring();
}

namespace {

// The kept graphics: the binary groups that follow the graphics' size.
std::string keptGraphics(const CadKeptGroups& k) {
  std::string bytes;
  size_t i = 0;
  while (i < k.groups.size() && k.groups[i].code != 92 && k.groups[i].code != 160) ++i;
  // Only the 310 groups directly after it count, and the first group with any other code ends the
  // graphics.
  for (++i; i < k.groups.size() && k.groups[i].code == 310; ++i) {
    const std::wstring& hex = k.groups[i].value;
    auto nibble = [](wchar_t c) {
      return c >= L'0' && c <= L'9'   ? c - L'0'
             : c >= L'A' && c <= L'F' ? c - L'A' + 10
             : c >= L'a' && c <= L'f' ? c - L'a' + 10
                                      : -1;
    };
    // A lone last character in an odd-length value is left out.
    for (size_t j = 0; j + 1 < hex.size(); j += 2) {
      int hi = nibble(hex[j]), lo = nibble(hex[j + 1]);
      // One bad hex digit makes the whole result empty, so partial graphics are never read.
      if (hi < 0 || lo < 0) return std::string();
      bytes += (char)(hi * 16 + lo);
    }
  }
  return bytes;
}

// Little-endian reads within the graphics; false past their end.
struct Cursor {
  const std::string& b;
  size_t at, end;
  bool int32(int32_t& v) {
    // Checked against end rather than the buffer size, so a command's reads stay inside that
    // command.
    if (at + 4 > end) return false;
    uint32_t u = 0;
    for (int k = 3; k >= 0; --k) u = u << 8 | (unsigned char)b[at + k];
    v = (int32_t)u;
    at += 4;
    return true;
  }
  bool real(double& v) {
    if (at + 8 > end) return false;
    uint64_t u = 0;
    for (int k = 7; k >= 0; --k) u = u << 8 | (unsigned char)b[at + k];
    std::memcpy(&v, &u, 8);
    at += 8;
    // A non-finite number counts as a failed read, though the cursor still moves past it.
    return std::isfinite(v);
  }
  bool point(AcGePoint3d& p) { return real(p.x) && real(p.y) && real(p.z); }
};

enum : int32_t { kExtents = 1, kCircle = 2, kCircle3P = 3, kArc = 4, kArc3P = 5, kPolyline = 6, kPolygon = 7 };

}  // namespace

Acad::ErrorStatus AcDbProxyEntity::getGeomExtents(AcDbExtents& e) const {
  e = AcDbExtents();
  const CadKeptGroups* k = keptGroups();
  std::string g = k ? keptGraphics(*k) : std::string();
  // The whole size and the number of commands, then each command: its size (with its own
  // eight bytes), its type and what it draws.
  Cursor head{g, 0, g.size()};
  int32_t total = 0, commands = 0;
  // Fewer than eight bytes means there are no graphics to read.
  if (!head.int32(total) || !head.int32(commands)) return Acad::eInvalidExtents;
  AcDbExtents drawn;
  size_t at = head.at;
  // Stops after the stated number of commands, or when no eight-byte command header is left.
  for (int32_t n = 0; n < commands && at + 8 <= g.size(); ++n) {
    Cursor c{g, at, g.size()};
    int32_t size = 0, type = 0;
    c.int32(size);
    c.int32(type);
    // A size below eight, or one running past the buffer, ends the walk. Otherwise c.end keeps
    // this command's reads inside its own bytes. For example, a 40-byte circle command holds its
    // 8-byte header, a 24-byte centre and an 8-byte radius.
    if (size < 8 || (size_t)size > g.size() - at) break;
    c.end = at + (size_t)size;
    at += (size_t)size;
    AcGePoint3d p, q;
    double r = 0;
    switch (type) {
      case kExtents:
        if (c.point(p) && c.point(q)) {
          e.addPoint(p);
          e.addPoint(q);
          // An extents command replaces whatever the earlier commands had gathered.
          return Acad::eOk;
        }
        break;
      case kCircle:
      case kArc:
        // The whole circle: an arc's box lies within it.
        if (c.point(p) && c.real(r)) {
          // The box is a cube of side 2r around the centre, so a 3D circle at any tilt fits inside
          // it.
          r = std::fabs(r);
          drawn.addPoint(AcGePoint3d(p.x - r, p.y - r, p.z - r));
          drawn.addPoint(AcGePoint3d(p.x + r, p.y + r, p.z + r));
        }
        break;
      case kCircle3P:
      case kArc3P:
        // Only the three points go in, not the curve through them.
        for (int i = 0; i < 3 && c.point(p); ++i) drawn.addPoint(p);
        break;
      case kPolyline:
      case kPolygon: {
        int32_t count = 0;
        if (c.int32(count))
          for (int32_t i = 0; i < count && c.point(p); ++i) drawn.addPoint(p);
        break;
      }
      default:
        break;
    }
  }
  e = drawn;
  // If nothing was drawn, the box stays invalid.
  return e.isValid() ? Acad::eOk : Acad::eInvalidExtents;
}

// The host has no graphics of its own for it: the box of its extents.
Adesk::Boolean AcDbProxyEntity::subWorldDraw(AcGiWorldDraw* wd) {
  EntityDraw::drawExtentsBox(this, wd);
  return true;
}

void AcDbProxyEntity::addSelectionOutline(const CadSelectionOutline& outline, const AcGeMatrix3d& m, AcDbObjectId, int,
                                  CadSelectionShape& out) const {
  outline.addExtents(this, m, out);
}
