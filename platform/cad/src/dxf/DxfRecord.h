#pragma once
// One record of a drawing (an entity, a table record, an object) as its reader splits it: the
// tags every record may carry (handle, owner, layer, colour, extended data...) taken out, and
// the kind's own tags kept in their order, with lookups by group code.
#include <string>
#include <string_view>
#include <vector>

#include "DxfOwnTags.h"
#include "DxfCode.h"
#include "DxfTags.h"
#include "DxfTextDecoder.h"
#include "DxfValue.h"
#include "cad/AcGeVector3d.h"
#include "cad/CadRbChain.h"

class DxfRecord {
 public:
  DxfRecord(const DxfTags& tags, const DxfTextDecoder& decoder, std::string_view type)
      : m_tags(&tags), m_decoder(&decoder), m_type(type) {}

  // The tags every record may carry.
  struct Common {
    // The record's type, and its handle as the drawing gave it (empty when none).
    std::string_view type, handleText;
    AcDbHandle handle;
    AcDbObjectId owner, xdict;
    // The layer's name decoded, held by the reader (records name few layers); null when none.
    const std::wstring* layer = nullptr;
    std::wstring linetype;
    int color = 256, lineweight = -1;
    double ltscale = 1;
    bool invisible = false, paper = false;
    // Handed over to the object when it is stored.
    mutable CadRbChain xdata;
    std::vector<AcDbHandle> reactors;
    // A true colour 0xRRGGBB (-1 for none) and whether a colour name or a transparency came:
    // none of them fits a drawing of the version the host writes.
    long trueColor = -1;
    bool colorName = false, transparency = false;
  };
  Common common;

  std::string_view type() const { return m_type; }
  const DxfOwnTags& tags() const { return m_own; }
  DxfOwnTags& tags() { return m_own; }
  int code(size_t k) const { return m_own[k].code; }
  std::string_view value(size_t k) const { return m_tags->valueOf(m_own[k]); }
  std::string_view valueOf(const DxfTag& t) const { return m_tags->valueOf(t); }
  double realOf(const DxfTag& t) const { return DxfValue::real(valueOf(t)); }
  long long integerOf(const DxfTag& t) const { return DxfValue::integer(valueOf(t)); }
  std::wstring textOf(const DxfTag& t) const { return m_decoder->decode(valueOf(t)); }

  bool has(int code) const { return find(code) != nullptr; }
  // The first own tag of the code; null when none.
  const DxfTag* find(int code) const {
    for (const auto& t : m_own)
      if (t.code == code) return &t;
    return nullptr;
  }
  // The first value of the code, or the default.
  double real(int code, double dflt = 0) const;
  long long integer(int code, long long dflt = 0) const;
  std::wstring text(int code) const;
  // A point from its x, y and z codes (the last of each), over the default.
  AcGePoint3d point(int code, const AcGePoint3d& dflt = AcGePoint3d()) const;
  // The extrusion direction, unit length (the z axis when absent or null).
  AcGeVector3d normal() const { return unitNormal(point(DxfCode::kNormal, AcGePoint3d(0, 0, 1))); }
  static AcGeVector3d unitNormal(const AcGePoint3d& p) {
    AcGeVector3d n(p.x, p.y, p.z);
    return n.isZeroLength() ? AcGeVector3d::kZAxis : n.normal();
  }
  // For a kind's reader that takes its values in one pass over the own tags: sets the
  // coordinate of p that tag t gives when t is one of the point's codes (x, y, z from code);
  // the last of each stands, as point() gives it.
  bool takeCoordinate(const DxfTag& t, int code, AcGePoint3d& p) const {
    const int axis = t.code - code;
    if (axis == 0)
      p.x = realOf(t);
    else if (axis == DxfCode::kY)
      p.y = realOf(t);
    else if (axis == DxfCode::kZ)
      p.z = realOf(t);
    else
      return false;
    return true;
  }
  // The same for a value of which the first stands, as real() gives it.
  void takeFirst(const DxfTag& t, double& v, bool& taken) const {
    if (taken) return;
    v = realOf(t);
    taken = true;
  }

  // Subclass markers: the one in force for own tag k (empty before the first).
  // name: the marker's value, blanks around it left out.
  void markSubclass(std::string_view name) {
    if (m_markerCount < kMaxMarkers) m_markers[m_markerCount++] = {(uint32_t)m_own.size(), name};
  }
  std::string_view subclassOf(size_t k) const;
  std::string_view subclassOf(const DxfTag& t) const { return subclassOf((size_t)(&t - m_own.data())); }
  // subclassOf for own tags asked in order, each marker passed once.
  class SubclassCursor {
   public:
    explicit SubclassCursor(const DxfRecord& r) : m_record(r) {}
    std::string_view at(size_t k) {
      while (m_next < m_record.m_markerCount && m_record.m_markers[m_next].ownIndex <= k)
        m_name = m_record.m_markers[m_next++].name;
      return m_name;
    }

   private:
    const DxfRecord& m_record;
    int m_next = 0;
    std::string_view m_name;
  };

 private:
  const DxfTags* m_tags;
  const DxfTextDecoder* m_decoder;
  std::string_view m_type;
  DxfOwnTags m_own;
  // Records rarely hold more than four subclasses; any after the last kept count as the last.
  static constexpr int kMaxMarkers = 8;
  struct Marker {
    uint32_t ownIndex;
    std::string_view name;  // the subclass marker's value, blanks around it left out
  };
  Marker m_markers[kMaxMarkers];
  int m_markerCount = 0;
};
