#include "DxfHatchBoundary.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "DxfCode.h"
#include "DxfGeometry.h"
#include "DxfValue.h"

using namespace DxfCode;
using DxfGeometry::deg;
using DxfGeometry::rad;

namespace {
enum : int { kLoopCount = 91, kLoopType = 92, kCount = 93, kEdgeType = 72, kHasBulge = 72, kIsClosed = 73 };
enum : int { kBulge = 42, kRadius = 40, kRatio = 40, kKnot = 40, kWeight = 42, kCounterClockwise = 73 };
enum : int { kDegree = 94, kRational = 73, kPeriodic = 74, kKnotCount = 95, kControlCount = 96 };
enum : int { kFitCount = 97, kSourceCount = 97, kSource = kSoftPointer };
enum : int { kStartTangent = 12, kEndTangent = 13 };

// The codes a boundary's groups have; the first group of another code after the loop count
// ends the boundary.
bool boundaryCode(int c) {
  switch (c) {
    case 10:
    case 20:
    case 11:
    case 21:
    case 12:
    case 22:
    case 13:
    case 23:
    case 40:
    case 42:
    case 50:
    case 51:
    case 72:
    case 73:
    case 74:
    case 92:
    case 93:
    case 94:
    case 95:
    case 96:
    case 97:
    case 330:
      return true;
    default:
      return false;
  }
}

// The own groups [first, last) of the record's boundary, from its loop count on.
struct Range {
  size_t first = 0, last = 0;
};
Range boundaryOf(const DxfOwnTags& tags) {
  Range b;
  size_t k = 0;
  while (k < tags.size() && tags[k].code != kLoopCount) ++k;
  if (k == tags.size()) return b;
  b.first = k++;
  while (k < tags.size() && boundaryCode(tags[k].code)) ++k;
  b.last = k;
  return b;
}

AcGePoint2d point(const DxfRecord& r, const DxfTag* t, const DxfTag* end) {
  AcGePoint2d p(r.realOf(*t), 0);
  if (t + 1 < end && t[1].code == t->code + kY) p.y = r.realOf(t[1]);
  return p;
}

// One edge from its type group on, up to (not with) end.
AcDbHatch::Edge readEdge(const DxfRecord& r, const DxfTag* t, const DxfTag* end) {
  AcDbHatch::Edge e;
  // A type that names no edge is held as none (0): the loop is then refused whole, as before,
  // without a number the edge types cannot hold put in one.
  const long long type = r.integerOf(*t);
  e.type = type >= AcDbHatch::kLine && type <= AcDbHatch::kSpline ? static_cast<AcDbHatch::HatchEdgeType>(type)
                                                                   : static_cast<AcDbHatch::HatchEdgeType>(0);
  double start = 0, stop = 0;
  for (++t; t < end; ++t) {
    switch (t->code) {
      case kPoint:
        if (e.type == AcDbHatch::kLine)
          e.start = point(r, t, end);
        else if (e.type == AcDbHatch::kSpline)
          e.controlPoints.append(point(r, t, end));
        else
          e.center = point(r, t, end);
        break;
      case kPoint2:
        if (e.type == AcDbHatch::kLine)
          e.end = point(r, t, end);
        else if (e.type == AcDbHatch::kEllArc)
          e.majorAxis = point(r, t, end) - AcGePoint2d();
        else if (e.type == AcDbHatch::kSpline)
          e.fitPoints.append(point(r, t, end));
        break;
      case kStartTangent:
      case kEndTangent:
        (t->code == kStartTangent ? e.startTangent : e.endTangent) = point(r, t, end) - AcGePoint2d();
        e.hasTangents = true;
        break;
      case 40:
        if (e.type == AcDbHatch::kCirArc) e.radius = r.realOf(*t);
        if (e.type == AcDbHatch::kEllArc) e.minorRatio = r.realOf(*t);
        if (e.type == AcDbHatch::kSpline) e.knots.append(r.realOf(*t));
        break;
      case kWeight:
        e.weights.append(r.realOf(*t));
        break;
      case kAngle:
        start = r.realOf(*t);
        break;
      case kAngle2:
        stop = r.realOf(*t);
        break;
      case 73:
        if (e.type == AcDbHatch::kSpline)
          e.rational = r.integerOf(*t) != 0;
        else
          e.ccw = r.integerOf(*t) != 0;
        break;
      case kPeriodic:
        e.periodic = r.integerOf(*t) != 0;
        break;
      case kDegree:
        e.degree = (int)r.integerOf(*t);
        break;
      default:
        break;
    }
  }
  e.startAngle = rad(start);
  e.endAngle = rad(stop);
  return e;
}

void writeEdge(DxfTagWriter& w, const AcDbHatch::Edge& e) {
  w.integer(kEdgeType, e.type);
  auto pt = [&w](int code, const AcGePoint2d& p) {
    w.real(code, p.x);
    w.real(code + kY, p.y);
  };
  switch (e.type) {
    case AcDbHatch::kLine:
      pt(kPoint, e.start);
      pt(kPoint2, e.end);
      break;
    case AcDbHatch::kCirArc:
    case AcDbHatch::kEllArc:
      pt(kPoint, e.center);
      if (e.type == AcDbHatch::kEllArc) pt(kPoint2, AcGePoint2d() + e.majorAxis);
      w.real(40, e.type == AcDbHatch::kEllArc ? e.minorRatio : e.radius);
      w.real(kAngle, deg(e.startAngle));
      w.real(kAngle2, deg(e.endAngle));
      w.integer(kCounterClockwise, e.ccw ? 1 : 0);
      break;
    case AcDbHatch::kSpline:
      w.integer(kDegree, e.degree);
      w.integer(kRational, e.rational ? 1 : 0);
      w.integer(kPeriodic, e.periodic ? 1 : 0);
      w.integer(kKnotCount, e.knots.length());
      w.integer(kControlCount, e.controlPoints.length());
      for (int i = 0; i < e.knots.length(); ++i) w.real(kKnot, e.knots[i]);
      for (int i = 0; i < e.controlPoints.length(); ++i) {
        pt(kPoint, e.controlPoints[i]);
        if (e.rational) w.real(kWeight, i < e.weights.length() ? e.weights[i] : 1);
      }
      if (e.fitPoints.length() > 0 || e.hasTangents) {
        w.integer(kFitCount, e.fitPoints.length());
        for (int i = 0; i < e.fitPoints.length(); ++i) pt(kPoint2, e.fitPoints[i]);
        if (e.hasTangents) {
          pt(kStartTangent, AcGePoint2d() + e.startTangent);
          pt(kEndTangent, AcGePoint2d() + e.endTangent);
        }
      }
      break;
  }
}

// The loop as the host writes it from what was made of it: its groups, a piece at a time (the
// type and count, each edge or vertex, the sources), each piece handed to piece() once written;
// writing stops when piece() answers false.
template <typename Piece>
bool writeModel(DxfTagWriter& w, const AcDbHatch::Loop& l, const Piece& piece) {
  if (!l.edges.empty()) {
    w.integer(kLoopType, l.type & ~AcDbHatch::kPolyline);
    w.integer(kCount, (long long)l.edges.size());
    if (!piece()) return false;
    for (size_t i = 0; i < l.edges.size(); ++i) {
      if (l.edges.typeAt(i) == AcDbHatch::kLine) {
        // A line straight from the packed numbers.
        const double* v = l.edges.lineAt(i);
        w.integer(kEdgeType, AcDbHatch::kLine);
        w.real(kPoint, v[0]);
        w.real(kPoint + kY, v[1]);
        w.real(kPoint2, v[2]);
        w.real(kPoint2 + kY, v[3]);
      } else {
        writeEdge(w, l.edges[i]);
      }
      if (!piece()) return false;
    }
  } else {
    w.integer(kLoopType, l.type | AcDbHatch::kPolyline);
    bool bulges = false;
    for (int i = 0; i < l.bulges.length(); ++i) bulges |= l.bulges[i] != 0;
    w.integer(kHasBulge, bulges ? 1 : 0);
    w.integer(kIsClosed, l.open ? 0 : 1);
    w.integer(kCount, l.vertices.length());
    if (!piece()) return false;
    for (int i = 0; i < l.vertices.length(); ++i) {
      w.real(kPoint, l.vertices[i].x);
      w.real(kPoint + kY, l.vertices[i].y);
      if (bulges) w.real(kBulge, i < l.bulges.length() ? l.bulges[i] : 0);
      if (!piece()) return false;
    }
  }
  w.integer(kSourceCount, (long long)l.sources.size());
  for (AcDbHandle s : l.sources) w.handle(kSource, s);
  return piece();
}

// Whether the loop written from what was made of it gives the groups [t, end) as they stand,
// value for value: then they need not be held.
bool writtenAsRead(const DxfRecord& r, const AcDbHatch::Loop& l, const DxfTag* t, const DxfTag* end) {
  std::string piece;
  DxfTagWriter w(piece);
  return writeModel(w, l, [&] {
    // The piece's groups: a code line (right-aligned), then its value line.
    size_t p = 0;
    while (p < piece.size()) {
      size_t e = piece.find('\n', p);
      size_t ve = e == std::string::npos ? e : piece.find('\n', e + 1);
      if (ve == std::string::npos || t == end) return false;
      int code = 0;
      for (size_t k = p; k < e; ++k)
        if (piece[k] != ' ') code = code * 10 + (piece[k] - '0');
      if (code != t->code || std::string_view(piece.data() + e + 1, ve - e - 1) != r.valueOf(*t)) return false;
      ++t;
      p = ve + 1;
    }
    piece.clear();
    return true;
  }) && t == end;
}

// The loop from its type group t to end.
AcDbHatch::Loop readLoop(const DxfRecord& r, const DxfTag* t, const DxfTag* end) {
  AcDbHatch::Loop l;
  l.type = (int)r.integerOf(*t);
  // Whether the groups agree with the counts they give: a loop whose do not is written from
  // what was made of it.
  bool whole = true;
  // The entities it came from close the loop: their count, then their handles.
  const DxfTag* sources = end;
  while (sources > t + 1 && sources[-1].code == kSource) --sources;
  if (sources > t + 1 && sources[-1].code == kSourceCount) {
    for (const DxfTag* p = sources; p < end; ++p) l.sources.push_back(DxfValue::handle(r.valueOf(*p)));
    --sources;
  } else {
    sources = end;
  }
  const DxfTag* p = t + 1;
  if (l.type & AcDbHatch::kPolyline) {
    bool hasBulge = false;
    long long count = 0;
    for (; p < sources; ++p) {
      if (p->code == kHasBulge) hasBulge = r.integerOf(*p) != 0;
      if (p->code == kIsClosed) l.open = r.integerOf(*p) == 0;
      if (p->code == kCount) {
        count = r.integerOf(*p);
        ++p;
        break;
      }
    }
    // A vertex starts with its x; the count of a damaged file may claim more than follow.
    const int room = (int)std::min<long long>(std::max<long long>(count, 0), sources - p);
    l.vertices.setPhysicalLength(room);
    l.bulges.setPhysicalLength(room);
    for (long long c = 0; c < count && p < sources && p->code == kPoint; ++c) {
      l.vertices.append(point(r, p, sources));
      p += p + 1 < sources && p[1].code == kPoint + kY ? 2 : 1;
      double b = 0;
      if (hasBulge && p < sources && p->code == kBulge) b = r.realOf(*p++);
      l.bulges.append(b);
    }
    whole = count == l.vertices.length() && p == sources;
  } else {
    long long count = -1;
    // The edges, each from its type group to the next.
    for (; p < sources && p->code != kEdgeType; ++p)
      if (p->code == kCount) count = r.integerOf(*p);
    // Room for them without spare: an edge holds at most a number for each of its groups.
    size_t edges = 0;
    for (const DxfTag* q = p; q < sources; ++q) edges += q->code == kEdgeType;
    l.edges.reserve(edges, (size_t)(sources - p) - edges);
    while (p < sources) {
      const DxfTag* next = p + 1;
      while (next < sources && next->code != kEdgeType) ++next;
      l.edges.push_back(readEdge(r, p, next));
      p = next;
    }
    whole = count == (long long)l.edges.size();
  }
  // The groups as they came, unless the loop writes them the same. A value no other program
  // would write as it stands is not held: the loop is then written from what was made of it.
  if (whole && !writtenAsRead(r, l, t, end)) {
    size_t bytes = 0;
    for (const DxfTag* q = t; q < end; ++q) bytes += r.valueOf(*q).size() + 1;
    l.asRead.reserve((size_t)(end - t), bytes);
    for (const DxfTag* q = t; q < end; ++q)
      if (!l.asRead.append(q->code, r.valueOf(*q))) break;
  }
  return l;
}

void writeLoop(DxfTagWriter& w, const AcDbHatch::Loop& l) {
  if (!l.asRead.empty()) {
    for (const auto& [code, value] : l.asRead) w.str(code, value);
    return;
  }
  writeModel(w, l, [] { return true; });
}

}  // namespace

namespace DxfHatchBoundary {

void read(const DxfRecord& r, AcDbHatch* h) {
  const auto& tags = r.tags();
  Range b = boundaryOf(tags);
  const DxfTag* p = tags.data() + b.first;
  const DxfTag* end = tags.data() + b.last;
  while (p < end && p->code != kLoopType) ++p;
  while (p < end) {
    const DxfTag* next = p + 1;
    while (next < end && next->code != kLoopType) ++next;
    // A loop of numbers that are no numbers, or of nothing to follow, is left out.
    h->appendLoop(readLoop(r, p, next));
    p = next;
  }
}

size_t groupsFrom(const DxfRecord& r, size_t k) {
  const auto& tags = r.tags();
  if (k >= tags.size() || tags[k].code != kLoopCount) return 0;
  Range b = boundaryOf(tags);
  return b.first == k ? b.last - b.first : 0;
}

size_t sizeBound(const AcDbHatch& h) {
  // A group's code line takes at most 8 bytes and a number's value at most 26 (the shortest
  // form of a double, ".0" and the line break); an edge has at most 8 groups besides its numbers.
  constexpr size_t kCode = 8, kGroup = kCode + 26;
  size_t bytes = kGroup;
  for (const auto& l : h.loops()) {
    // What the groups and the edges hold bounds what they write (their bytes count spare room).
    if (!l.asRead.empty()) {
      bytes += l.asRead.size() * kCode + l.asRead.bytes();
      continue;
    }
    size_t groups = 8 + l.sources.size() + l.edges.bytes() / sizeof(double) + 8 * l.edges.size() +
                    3 * (size_t)l.vertices.length();
    bytes += groups * kGroup;
  }
  return bytes;
}

void write(DxfTagWriter& w, const AcDbHatch& h) {
  w.integer(kLoopCount, h.numLoops());
  for (const auto& l : h.loops()) writeLoop(w, l);
}

}  // namespace DxfHatchBoundary
