/*
 * Converts a REGION to and from an outline written as text lines: one KTNLOOP line for each loop,
 * holding its type and x, y, bulge triples, and one KTNPLANE line with the normal and elevation.
 * read ignores text lines without either prefix, so a region holding a modeller's data gets no
 * loops.
 */
#include "DxfRegion.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "DxfCode.h"
#include "DxfDrawingWriter.h"
#include "cad/AcDbEntities.h"

using namespace DxfCode;

namespace {
enum : int { kVersion = 70 };
}

AcDbEntity* DxfRegion::read(DxfDrawingReader&, const DxfRecord& r) const {
  auto* g = new AcDbRegion();
  for (const auto& t : r.tags()) {
    if (t.code != kText) continue;
    std::string line(DxfValue::trim(r.valueOf(t)));
    // Example: "KTNLOOP 1 0 0 0 10 0 0.5" gives type 1 with (0,0) bulge 0 and (10,0) bulge 0.5.
    // Parsing stops at the first x that strtod cannot read.
    if (line.rfind("KTNLOOP", 0) == 0) {
      AcDbHatch::Loop l;
      const char* p = line.c_str() + 7;
      char* endp;
      l.type = (int)std::strtol(p, &endp, 10);
      p = endp;
      while (true) {
        double x = std::strtod(p, &endp);
        if (endp == p) break;
        p = endp;
        double y = std::strtod(p, &endp);
        p = endp;
        double b = std::strtod(p, &endp);
        p = endp;
        l.vertices.append(AcGePoint2d(x, y));
        l.bulges.append(b);
      }
      g->loops().push_back(l);
    } else if (line.rfind("KTNPLANE", 0) == 0) {
      // Values sscanf cannot read keep these defaults: the z axis and elevation 0.
      double a[4] = {0, 0, 1, 0};
      std::sscanf(line.c_str() + 8, "%lf %lf %lf %lf", &a[0], &a[1], &a[2], &a[3]);
      g->setNormal(AcGeVector3d(a[0], a[1], a[2]));
      g->setElevation(a[3]);
    }
  }
  return g;
}

void DxfRegion::write(DxfDrawingWriter& out, const AcDbEntity* e, AcDbObjectId id, bool paper) const {
  auto* rg = static_cast<const AcDbRegion*>(e);
  DxfTagWriter& w = out.tags();
  out.entityStart("REGION", e, paper, id.handle(), e->ownerId());
  w.str(kSubclass, "AcDbModelerGeometry");
  w.integer(kVersion, 1);
  // The outline in a form of our own, one line per vertex group.
  for (const auto& l : rg->loops()) {
    std::wstring line = L"KTNLOOP " + std::to_wstring(l.type);
    for (int i = 0; i < l.vertices.length(); ++i) {
      char buf[96];
      // %.17g carries each double exactly through a write and a read; a missing bulge goes out as
      // 0.
      std::snprintf(buf, sizeof buf, " %.17g %.17g %.17g", l.vertices[i].x, l.vertices[i].y,
                    i < l.bulges.length() ? l.bulges[i] : 0.0);
      for (char* q = buf; *q; ++q) line += (wchar_t)*q;
    }
    w.str(kText, line);
  }
  // A region read from another program holds its own data (kept); it has no outline here.
  if (rg->loops().empty()) return;
  char buf[160];
  AcGeVector3d n = rg->normal();
  std::snprintf(buf, sizeof buf, "KTNPLANE %.17g %.17g %.17g %.17g", n.x, n.y, n.z, rg->elevation());
  w.str(kText, buf);
}

// Code 70 is the version group that write emits as 1.
bool DxfRegion::models(const DxfRecord& r, const DxfTag& t) const {
  // Only the outline lines the host writes; a modeller's own data is kept as it came.
  return t.code == 70 || (t.code == kText && r.valueOf(t).substr(0, 3) == "KTN");
}
