#include "cad/AcDbHatchEdges.h"

#include <algorithm>
#include <cstring>

// The numbers of each kind, in their order:
//   line            start x, y, end x, y
//   circular arc    centre x, y, radius, start and end angle
//   elliptic arc    centre x, y, major axis x, y, minor ratio, start and end angle
//   spline          degree, the counts of knots, control points, weights and fit points, then
//                   the knots, the control points (x, y), the weights, the fit points (x, y)
//                   and, with tangents, the start and end tangent (x, y)
// A spline's degree and counts are whole numbers far below 2^53: a double holds them exactly.

AcDbHatchEdges::AcDbHatchEdges(const std::vector<AcDbHatchEdge>& edges) { *this = edges; }

AcDbHatchEdges& AcDbHatchEdges::operator=(const std::vector<AcDbHatchEdge>& edges) {
  clear();
  for (const auto& e : edges) push_back(e);
  return *this;
}

void AcDbHatchEdges::clear() {
  m_kinds.clear();
  m_first.clear();
  m_numbers.clear();
}

void AcDbHatchEdges::reserve(size_t edges, size_t numbers) {
  m_kinds.reserve(edges);
  m_first.reserve(edges);
  m_numbers.reserve(numbers);
}

void AcDbHatchEdges::push_back(const AcDbHatchEdge& e) {
  uint8_t kind = static_cast<uint8_t>(e.type) & kTypeMask;
  m_first.push_back(m_numbers.size());
  auto put = [this](double v) { m_numbers.push_back(v); };
  auto points = [&put](const AcGePoint2dArray& pts) {
    for (int i = 0; i < pts.length(); ++i) {
      put(pts[i].x);
      put(pts[i].y);
    }
  };
  switch (e.type) {
    case AcDbHatchEdge::kLine:
      put(e.start.x), put(e.start.y), put(e.end.x), put(e.end.y);
      break;
    case AcDbHatchEdge::kCirArc:
      put(e.center.x), put(e.center.y), put(e.radius), put(e.startAngle), put(e.endAngle);
      if (e.ccw) kind |= kCcw;
      break;
    case AcDbHatchEdge::kEllArc:
      put(e.center.x), put(e.center.y), put(e.majorAxis.x), put(e.majorAxis.y), put(e.minorRatio);
      put(e.startAngle), put(e.endAngle);
      if (e.ccw) kind |= kCcw;
      break;
    case AcDbHatchEdge::kSpline:
      put(e.degree), put(e.knots.length()), put(e.controlPoints.length()), put(e.weights.length());
      put(e.fitPoints.length());
      for (int i = 0; i < e.knots.length(); ++i) put(e.knots[i]);
      points(e.controlPoints);
      for (int i = 0; i < e.weights.length(); ++i) put(e.weights[i]);
      points(e.fitPoints);
      if (e.hasTangents) {
        put(e.startTangent.x), put(e.startTangent.y), put(e.endTangent.x), put(e.endTangent.y);
        kind |= kTangents;
      }
      if (e.rational) kind |= kRational;
      if (e.periodic) kind |= kPeriodic;
      break;
    default:
      // A kind that names no edge holds no numbers (the hatch refuses such a loop).
      kind = 0;
      break;
  }
  m_kinds.push_back(kind);
}

AcDbHatchEdge AcDbHatchEdges::operator[](size_t i) const {
  AcDbHatchEdge e;
  const uint8_t kind = m_kinds[i];
  e.type = static_cast<AcDbHatchEdge::Type>(kind & kTypeMask);
  const double* v = m_numbers.data() + m_first[i];
  switch (e.type) {
    case AcDbHatchEdge::kLine:
      e.start = AcGePoint2d(v[0], v[1]);
      e.end = AcGePoint2d(v[2], v[3]);
      break;
    case AcDbHatchEdge::kCirArc:
      e.center = AcGePoint2d(v[0], v[1]);
      e.radius = v[2];
      e.startAngle = v[3];
      e.endAngle = v[4];
      e.ccw = (kind & kCcw) != 0;
      break;
    case AcDbHatchEdge::kEllArc:
      e.center = AcGePoint2d(v[0], v[1]);
      e.majorAxis = AcGeVector2d(v[2], v[3]);
      e.minorRatio = v[4];
      e.startAngle = v[5];
      e.endAngle = v[6];
      e.ccw = (kind & kCcw) != 0;
      break;
    case AcDbHatchEdge::kSpline: {
      e.degree = static_cast<int>(v[0]);
      const int knots = static_cast<int>(v[1]), control = static_cast<int>(v[2]), weights = static_cast<int>(v[3]),
                fit = static_cast<int>(v[4]);
      v += 5;
      e.knots.setPhysicalLength(knots);
      for (int k = 0; k < knots; ++k) e.knots.append(*v++);
      e.controlPoints.setPhysicalLength(control);
      for (int k = 0; k < control; ++k, v += 2) e.controlPoints.append(AcGePoint2d(v[0], v[1]));
      e.weights.setPhysicalLength(weights);
      for (int k = 0; k < weights; ++k) e.weights.append(*v++);
      e.fitPoints.setPhysicalLength(fit);
      for (int k = 0; k < fit; ++k, v += 2) e.fitPoints.append(AcGePoint2d(v[0], v[1]));
      e.hasTangents = (kind & kTangents) != 0;
      if (e.hasTangents) {
        e.startTangent = AcGeVector2d(v[0], v[1]);
        e.endTangent = AcGeVector2d(v[2], v[3]);
      }
      e.rational = (kind & kRational) != 0;
      e.periodic = (kind & kPeriodic) != 0;
      break;
    }
    default:
      break;
  }
  return e;
}

std::vector<AcDbHatchEdge> AcDbHatchEdges::toVector() const {
  std::vector<AcDbHatchEdge> out;
  out.reserve(size());
  for (size_t i = 0; i < size(); ++i) out.push_back((*this)[i]);
  return out;
}

bool AcDbHatchEdges::operator==(const AcDbHatchEdges& o) const {
  // The numbers bit for bit: an edge read twice from the same groups compares equal.
  return m_kinds == o.m_kinds && m_first == o.m_first && m_numbers.size() == o.m_numbers.size() &&
         (m_numbers.empty() ||
          std::memcmp(m_numbers.data(), o.m_numbers.data(), m_numbers.size() * sizeof(double)) == 0);
}

size_t AcDbHatchEdges::bytes() const {
  return m_kinds.capacity() * sizeof(uint8_t) + m_first.capacity() * sizeof(uint64_t) +
         m_numbers.capacity() * sizeof(double);
}
