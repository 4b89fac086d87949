/*
 * Finds groups of loose entities that repeat a sample (m_originIds) among candidates (m_destIds)
 * and replaces each group with a reference to a new block built from the sample.
 * subTransformToBlock seeds a group from the pool's first entity and its filtered neighbours, and
 * GetBlockInfo pairs the group one for one with the sample. OrderObjByInsert and IsLikeArray then
 * compare the angular rings of offsets around both centres to get rotation and mirroring. A sample
 * that is one block reference is handled apart: like references are gathered and repointed to the
 * new block. Tolerances come from m_combineInfo's precision through one static AcGeTol.
 */
#include "CCombineExplodedBlock.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <unordered_set>

#include "AcDbUtils.h"
#include "AcGeUtils.h"
#include "AcUiUtils.h"
#include "AutoFreePointer.h"
#include "AutoResbuf.h"
#include "CCADDocLocker.h"
#include "CCadView.h"
#include "LayerManager.h"
#include "MathUtils.h"
#include "NearPointIndex.h"
#include "cad/AcDbHostApplicationServices.h"
#include "cad/AcDbObjectPointer.h"
#include "cad/AcDbSymbolTableRecordPointer.h"
#include "cad/AcEd.h"

// Offsets shorter than this count as zero, angles closer than it (in radians) tie in SortByAngle,
// and twenty times it is the overlap distance.
double CCombineExplodedBlock::s_dDistSnap = 0.1;
// Says whether texts help place the centre and give offsets; when it is off, texts are still
// paired but not positioned.
bool CCombineExplodedBlock::s_bCaseTextPos = false;

namespace {
const TCHAR* const kProgressText = _T("分析图块...");

bool IsOn(int value) { return value == 1; }

// Wraps walk positions into 0..n-1, negative ones too: PositiveMod(-1, 4) is 3.
int PositiveMod(int value, int n) { return ((value % n) + n) % n; }

// The anticlockwise turn about Z from a to b in [0, 2 pi), measured in the XY plane; exact to
// the last digits where the cosine alone would lose half of them near 0 and pi.
double TurnAboutZ(const AcGeVector3d& a, const AcGeVector3d& b) {
  // This is atan2 of the cross and dot products: a = (1,0) and b = (0,-1) give -pi/2, which is
  // returned as 3pi/2.
  double angle = std::atan2(a.x * b.y - a.y * b.x, a.x * b.x + a.y * b.y);
  return angle < 0 ? angle + 2 * M_PI : angle;
}

// The extents a sample or a group is measured by: a block reference's best fit under the
// identity matrix, every other entity's geometric extents.
Acad::ErrorStatus ExtentsOf(const AcDbEntity* ent, AcDbExtents& extents) {
  if (const AcDbBlockReference* ref = AcDbBlockReference::cast(ent)) return ref->getGeomExtents(extents);
  return ent->getGeomExtents(extents);
}

AcGePoint3d MidOf(const AcDbExtents& extents) { return AcGeUtils::GetMidPoint(extents.minPoint(), extents.maxPoint()); }

// The length of the diagonal of a box in the XY plane.
double DiagonalXY(const AcDbExtents& extents) {
  AcGeVector3d d = extents.maxPoint() - extents.minPoint();
  d.z = 0;
  return d.length();
}

CString LayerNameOf(const AcDbEntity* ent) {
  // The layer name is freed with acutDelString when name goes out of scope.
  AutoFreePointer<ACHAR> name(ent->layer(), acutDelString);
  return name.get() ? CString(name.get()) : CString();
}

// Whether two texts of the host are the same, byte for byte.
bool SameText(const AcDbText* a, const AcDbText* b) {
  AutoFreePointer<ACHAR> ta(a->textString(), acutDelString), tb(b->textString(), acutDelString);
  // Two missing strings count as the same; one missing and one present count as different.
  if (!ta.get() || !tb.get()) return ta.get() == tb.get();
  return std::wcscmp(ta.get(), tb.get()) == 0;
}

bool CurveLength(const AcDbCurve* curve, double& length) {
  double end = 0;
  return curve->getEndParam(end) == Acad::eOk && curve->getDistAtParam(end, length) == Acad::eOk;
}

void PutMessage(TCHAR* buffer, const CString& text) {
  if (!buffer) return;
  // The text is cut to kMessageSize - 1 characters and always terminated; a null buffer gets
  // nothing.
  std::wcsncpy(buffer, text, CCombineExplodedBlock::kMessageSize - 1);
  buffer[CCombineExplodedBlock::kMessageSize - 1] = 0;
}

// The status bar's progress meter for a scope.
class ProgressMeter {
 public:
  // The meter shows while the object lives, and the destructor restores the status bar on every
  // exit, breaks and early returns included.
  ProgressMeter(const TCHAR* label, int maxPos) { acedSetStatusBarProgressMeter(label, 0, maxPos); }
  ProgressMeter(const ProgressMeter&) = delete;
  ProgressMeter& operator=(const ProgressMeter&) = delete;
  ~ProgressMeter() { acedRestoreStatusBar(); }
  void SetPos(int pos) { acedSetStatusBarProgressMeterPos(pos); }
};

// A new record that nothing refers to is not left in the drawing.
void EraseRecord(AcDbObjectId recordId) {
  // Null, invalid and already erased ids are passed over.
  if (recordId.isNull() || !recordId.isValid() || recordId.isErased()) return;
  AcDbBlockTableRecordPointer rec(recordId, AcDb::kForWrite);
  if (rec.openStatus() == Acad::eOk) rec->erase(true);
}

// Whether a placement can be carried by a block reference: its axes at right angles and of
// some length (no shear).
bool IsReferencePlacement(const AcGeMatrix3d& m) {
  AcGePoint3d o;
  AcGeVector3d x, y, z;
  m.getCoordSystem(o, x, y, z);
  double lx = x.length(), ly = y.length(), lz = z.length();
  // The tolerance scales with the axis lengths, so the test bounds the cosine between two axes by
  // 1e-9 at any scale.
  if (lx < 1e-12 || ly < 1e-12 || lz < 1e-12) return false;
  const double tol = 1e-9;
  return std::fabs(x.dotProduct(y)) <= tol * lx * ly && std::fabs(x.dotProduct(z)) <= tol * lx * lz &&
         std::fabs(y.dotProduct(z)) <= tol * ly * lz;
}
}  // namespace

bool CCombineExplodedBlock::TagEntInfo::operator==(const TagEntInfo& other) const {
  return strDxfName == other.strDxfName && strLayer == other.strLayer && nColorIndex == other.nColorIndex;
}

CCombineExplodedBlock::CCombineExplodedBlock() : m_combineInfo(1, 1, 1, 0, 0) {}

CCombineExplodedBlock::CCombineExplodedBlock(const CCombineExplodedBlock& other) = default;

CCombineExplodedBlock& CCombineExplodedBlock::operator=(const CCombineExplodedBlock& other) = default;

CCombineExplodedBlock::~CCombineExplodedBlock() = default;

// ---- tolerances

const AcGeTol& CCombineExplodedBlock::GetTol() const {
  // One record is shared by every instance, and each call rewrites it, so the returned reference
  // carries the last caller's precision. Precision 2 gives equal point 20 and equal vector 0.2.
  static AcGeTol s_tol;
  // A precision below 0 is treated as 0: a negative tolerance would mean "the default" to
  // the comparisons that take one.
  double prec = std::max(0, m_combineInfo.GetPrec());
  s_tol.setEqualPoint(10.0 * prec);
  s_tol.setEqualVector(0.1 * prec);
  return s_tol;
}

double CCombineExplodedBlock::GetEqualPoint() const { return GetTol().equalPoint(); }

double CCombineExplodedBlock::GetEqualVector() const { return GetTol().equalVector(); }

double CCombineExplodedBlock::GetBlkRefOverlapPrec() {
  // Set once, on the first call, from s_dDistSnap at that moment: 2.0 with the default 0.1. Later
  // changes to s_dDistSnap leave it as it is.
  static const double s_overlap = s_dDistSnap * 20;
  return s_overlap;
}

// ---- block-reference mode

bool CCombineExplodedBlock::OriginIdArrayIsBlkRef() const {
  // Block-reference mode needs exactly one origin id, and it must open as a block reference.
  if (m_originIds.length() != 1) return false;
  AcDbObjectPointer<AcDbBlockReference> ref(m_originIds[0], AcDb::kForRead);
  return ref.openStatus() == Acad::eOk;
}

int CCombineExplodedBlock::GetMatchedBlkRefArray(AcDbObjectIdArray& ids) const {
  ids.setLogicalLength(0);
  if (m_originIds.isEmpty()) return 0;
  AcDbObjectId blockId, layerId;
  Adesk::UInt16 color = 0;
  double rotation = 0;
  bool mirrored = false;
  {
    // The origin's traits are read in a scope of their own, so the origin is closed again before
    // the candidates are opened.
    AcDbObjectPointer<AcDbBlockReference> origin(m_originIds[0], AcDb::kForRead);
    if (origin.openStatus() != Acad::eOk) return 0;
    blockId = origin->blockTableRecord();
    layerId = origin->layerId();
    color = origin->colorIndex();
    rotation = origin->rotation();
    mirrored = AcGeUtils::IsMirrorMatrix(origin->blockTransform());
  }

  std::vector<std::pair<AcDbObjectId, AcGePoint3d>> candidates;
  candidates.reserve(static_cast<size_t>(m_destIds.length()));
  {
    ProgressMeter meter(kProgressText, m_destIds.length());
    for (int i = 0; i < m_destIds.length(); ++i) {
      meter.SetPos(i);
      AcDbObjectPointer<AcDbBlockReference> ref(m_destIds[i], AcDb::kForRead);
      if (ref.openStatus() != Acad::eOk) continue;
      // The same block is always required. Layer, colour, rotation and mirroring are compared only
      // when their switch is 1, and rotation is compared within the equal-vector tolerance.
      if (ref->blockTableRecord() != blockId) continue;
      if (IsOn(m_combineInfo.GetCaseLayer()) && ref->layerId() != layerId) continue;
      if (IsOn(m_combineInfo.GetCaseColor()) && ref->colorIndex() != color) continue;
      if (IsOn(m_combineInfo.GetCaseRotate()) && !MathUtils::IsDoubleEQ(rotation, ref->rotation(), GetEqualVector()))
        continue;
      if (IsOn(m_combineInfo.GetCaseMirror()) && AcGeUtils::IsMirrorMatrix(ref->blockTransform()) != mirrored) continue;
      candidates.emplace_back(m_destIds[i], ref->position());
    }
  }

  // References drawn on top of one another count once, unless the caller keeps them.
  const double overlap = m_bKeepOverlapping ? 0.0 : GetBlkRefOverlapPrec();
  CNearPointIndex kept(overlap);
  kept.Reserve(static_cast<int>(candidates.size()));
  // A reference named twice at a finite place is passed over the second time as near itself;
  // only without a distance, or far beyond numbers, is it looked for among those taken.
  std::unordered_set<AcDbObjectId> taken;
  for (const auto& [id, position] : candidates) {
    // A candidate whose position the index finds among those kept is skipped; otherwise its
    // position is kept for later candidates.
    if (kept.FindFirst(position) >= 0) continue;
    kept.Add(position);
    const bool nearItself =
        overlap > 0 && std::isfinite(position.x) && std::isfinite(position.y) && std::isfinite(position.z);
    if (nearItself || taken.insert(id).second) ids.append(id);
  }
  return ids.length();
}

int CCombineExplodedBlock::RepointBlkRefs(const AcDbObjectIdArray& likeIds) const {
  // Each reference keeps its own placement: the new block holds the origin reference's
  // geometry as drawn, so a reference placed by T shows it through T x T_origin^-1.
  AcGeMatrix3d toOriginBlock;
  {
    AcDbObjectPointer<AcDbBlockReference> origin(m_originIds[0], AcDb::kForRead);
    if (origin.openStatus() != Acad::eOk) return 0;
    AcGeMatrix3d placement = origin->blockTransform();
    // A sheared origin placement cannot be inverted into a reference placement, so no block is
    // made.
    if (!IsReferencePlacement(placement)) return 0;
    toOriginBlock = placement.inverse();
  }
  AcDbObjectId recordId;
  if (CreateBlkTblRcd(recordId) != Acad::eOk) return 0;

  int repointed = 0;
  for (const AcDbObjectId& id : likeIds) {
    AcDbObjectPointer<AcDbBlockReference> ref(id, AcDb::kForWrite);
    if (ref.openStatus() != Acad::eOk) continue;
    // T x T_origin^-1 carries the origin's geometry onto each reference: if the origin is moved by
    // (10,0) and the reference by (30,5), the placement moves by (20,5).
    AcGeMatrix3d placement = ref->blockTransform() * toOriginBlock;
    if (!IsReferencePlacement(placement)) continue;
    AcDbObjectId oldBlock = ref->blockTableRecord();
    if (ref->setBlockTableRecord(recordId) != Acad::eOk) continue;
    // If the reference refuses the transform, its old block is put back, so it is left as found
    // and not counted.
    if (ref->setBlockTransform(placement) != Acad::eOk) {
      ref->setBlockTableRecord(oldBlock);
      continue;
    }
    ++repointed;
  }
  // A new block that nothing uses is erased again.
  if (repointed == 0) EraseRecord(recordId);
  return repointed;
}

// ---- describing a sample

void CCombineExplodedBlock::SortAppend(std::vector<TagEntInfo>& kinds, const TagEntInfo& kind) {
  if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) kinds.push_back(kind);
}

void CCombineExplodedBlock::GetEntsInfo(const AcDbObjectIdArray& ids, std::vector<TagEntInfo>& kinds,
                                        AcDbExtents& extents, resbuf*& filter) const {
  kinds.clear();
  extents = AcDbExtents();
  for (const AcDbObjectId& id : ids) {
    AcDbObjectPointer<AcDbEntity> ent(id, AcDb::kForRead);
    if (ent.openStatus() != Acad::eOk) continue;
    TagEntInfo kind;
    kind.strDxfName = ent->isA()->dxfName();
    kind.strLayer = LayerNameOf(ent.object());
    kind.nColorIndex = ent->colorIndex();
    SortAppend(kinds, kind);
    AcDbExtents box;
    if (ExtentsOf(ent.object(), box) == Acad::eOk) extents.addExt(box);
  }

  // The caller owns the chain. For one kind with both switches on, it reads -4 <OR, -4 <AND, 0
  // name, 8 layer pattern, 62 colour, -4 AND>, -4 OR>.
  filter = acutBuildList(-4, _T("<OR"), 0);
  for (const TagEntInfo& kind : kinds) {
    AcUiUtils::AppendRb(filter, acutBuildList(-4, _T("<AND"), RTDXF0, (LPCTSTR)kind.strDxfName, 0));
    // A selection filter reads the layer as a wild-card pattern: the sample's one layer is
    // meant, whatever characters its name holds.
    if (IsOn(m_combineInfo.GetCaseLayer()))
      AcUiUtils::AppendRb(filter, acutBuildList(8, (LPCTSTR)CLayerManager::EscapeWildCards(kind.strLayer), 0));
    if (IsOn(m_combineInfo.GetCaseColor())) AcUiUtils::AppendRb(filter, acutBuildList(62, (int)kind.nColorIndex, 0));
    AcUiUtils::AppendRb(filter, acutBuildList(-4, _T("AND>"), 0));
  }
  AcUiUtils::AppendRb(filter, acutBuildList(-4, _T("OR>"), 0));
}

bool CCombineExplodedBlock::GetRbFilter(const AcDbObjectIdArray& sampleIds, resbuf*& filter) const {
  std::vector<TagEntInfo> kinds;
  AcDbExtents extents;
  // Kinds and extents are dropped, and the call reports true even when no sample entity opens.
  GetEntsInfo(sampleIds, kinds, extents, filter);
  return true;
}

// ---- centre and angular order

void CCombineExplodedBlock::SortByAngle(std::vector<OffsetEntry>& entries, const OffsetEntry& entry) {
  const AcGeVector3d& v = entry.first;
  // Zero offsets have no angle, so they go last in arrival order; every entry with a direction is
  // put ahead of them.
  if (v.isZeroLength()) {
    entries.push_back(entry);
    return;
  }
  double theta = AcGeVector3d::kXAxis.angleTo(v, AcGeVector3d::kZAxis);
  for (auto it = entries.begin(); it != entries.end(); ++it) {
    const AcGeVector3d& w = it->first;
    bool before = false;
    if (w.isZeroLength()) {
      before = true;
    } else {
      double phi = AcGeVector3d::kXAxis.angleTo(w, AcGeVector3d::kZAxis);
      // Entries run in ascending anticlockwise angle from X. Angles within s_dDistSnap tie, and
      // the shorter offset comes first: 0.50 rad of length 3 goes before 0.55 rad of length 5.
      before = std::fabs(phi - theta) < s_dDistSnap ? w.length() > v.length() : phi > theta;
    }
    if (before) {
      entries.insert(it, entry);
      return;
    }
  }
  entries.push_back(entry);
}

bool CCombineExplodedBlock::OrderObjByInsert(AcDbObjectIdArray& ids, AcGeVector3dArray& offsets,
                                             AcGePoint3d& centre) const {
  AcDbExtents all;
  bool placed = false;
  for (const AcDbObjectId& id : ids) {
    AcDbObjectPointer<AcDbEntity> ent(id, AcDb::kForRead);
    if (ent.openStatus() != Acad::eOk) continue;
    // Texts give no position unless s_bCaseTextPos is set. Lines count by their midpoint only, so
    // a long line does not stretch the box.
    if (AcDbText::cast(ent.object()) && !s_bCaseTextPos) continue;
    AcDbExtents box;
    if (ExtentsOf(ent.object(), box) != Acad::eOk) continue;
    if (AcDbLine::cast(ent.object()))
      all.addPoint(MidOf(box));
    else
      all.addExt(box);
    placed = true;
  }
  // Texts alone, or nothing that opens, give no centre to measure from.
  if (!placed) return false;
  centre = MidOf(all);
  // The centre is flattened to z = 0, as every offset is.
  centre.z = 0;

  const bool single = ids.length() == 1;
  std::vector<OffsetEntry> entries;
  for (const AcDbObjectId& id : ids) {
    AcDbObjectPointer<AcDbEntity> ent(id, AcDb::kForRead);
    if (ent.openStatus() != Acad::eOk) continue;
    AcDbExtents box;
    bool boxed = ExtentsOf(ent.object(), box) == Acad::eOk;
    AcGeVector3d offset;
    if (boxed && (s_bCaseTextPos || !AcDbText::cast(ent.object()))) {
      offset = MidOf(box) - centre;
      offset.z = 0;
    }
    // Offsets under s_dDistSnap are zeroed. A lone entity still gets a direction from its curve's
    // first derivative at parameter 0 or from its box diagonal; in a group, a block reference at
    // the centre points along its rotation.
    if (offset.length() < s_dDistSnap) {
      offset = AcGeVector3d();
      if (single) {
        AcGeVector3d deriv;
        if (const AcDbCurve* curve = AcDbCurve::cast(ent.object())) {
          if (curve->getFirstDeriv(0.0, deriv) == Acad::eOk) offset = deriv;
        } else if (boxed) {
          offset = box.maxPoint() - box.minPoint();
        }
      } else if (const AcDbBlockReference* ref = AcDbBlockReference::cast(ent.object())) {
        offset = AcGeVector3d::kXAxis.rotateBy(ref->rotation(), AcGeVector3d::kZAxis);
      }
    }
    SortByAngle(entries, OffsetEntry(offset, id));
  }

  ids.setLogicalLength(0);
  offsets.setLogicalLength(0);
  for (const OffsetEntry& entry : entries) {
    ids.append(entry.second);
    // ids keeps every entity but offsets keeps only those longer than s_dDistSnap, so the two
    // arrays may differ in length.
    if (entry.first.length() > s_dDistSnap) offsets.append(entry.first);
  }
  return true;
}

// ---- shape test and pairing

bool CCombineExplodedBlock::IsLikeArray(const AcGeVector3dArray& a, const AcGeVector3dArray& b, double& rotation,
                                        AcGeVector3d& scale) const {
  const int n = a.length();
  if (b.length() != n) return false;
  // Nothing to turn: every offset dropped out (all entities at the centre).
  if (n == 0) {
    rotation = 0;
    return true;
  }
  const double eqVector = GetEqualVector(), eqPoint = GetEqualPoint();
  // i counts consecutive A offsets that agree with B from walk position k on, by angle to the next
  // offset and by length. k runs forward from 0 to 2n, two laps of B, then backward from -1 to -2n
  // for the mirrored order.
  int i = 0, k = 0;
  int last = 0;  // the walk position at which A[n - 1] agreed
  bool forward = true;
  for (;;) {
    double a1 = a[i].angleTo(a[(i + 1) % n]);
    const AcGeVector3d& bk = b[PositiveMod(k, n)];
    int next = k >= 0 ? k + 1 : k - 1;
    double a2 = bk.angleTo(b[PositiveMod(next, n)]);
    if (std::fabs(a1 - a2) <= eqVector && std::fabs(a[i].length() - bk.length()) <= eqPoint) {
      ++i;
    } else {
      i = 0;
    }
    // Worked case with n = 3: a forward run that completes at k = 4 gives s = (4 - 2) mod 3 = 2,
    // so B[2] belongs to A[0].
    if (i == n) {
      last = k;
      forward = k >= 0;
      break;
    }
    if (k >= 0) {
      if (++k > 2 * n) k = -1;  // on to the mirrored direction
    } else if (-(--k) > 2 * n) {
      return false;
    }
  }
  // The group vector that belongs to A[0].
  const int s = PositiveMod(forward ? last - (n - 1) : last + (n - 1), n);
  // The rotation is the anticlockwise turn about Z that carries the sample onto the group; a
  // mirrored group is mirrored in X first.
  if (forward) {
    rotation = TurnAboutZ(a[0], b[s]);
  } else {
    // scale is both read and written: a mirrored match flips its x, so (1,1,1) becomes (-1,1,1).
    scale.x = -scale.x;
    AcGeVector3d mirroredA0(-a[0].x, a[0].y, 0);
    rotation = TurnAboutZ(mirroredA0, b[s]);
  }
  return true;
}

namespace {
// Whether a group entity stands for a sample entity.
bool IsPairOf(const AcDbEntity* sample, const AcDbEntity* ent, const CCombineInfo& info, double eqPoint) {
  // Class and linetype must always match; colour and layer must match only when switched on. From
  // here on ent has the sample's class, so the casts below succeed.
  if (sample->isA() != ent->isA()) return false;
  if (sample->linetypeId() != ent->linetypeId()) return false;
  if (IsOn(info.GetCaseColor()) && sample->colorIndex() != ent->colorIndex()) return false;
  if (IsOn(info.GetCaseLayer()) && sample->layerId() != ent->layerId()) return false;
  if (const AcDbText* st = AcDbText::cast(sample)) return SameText(st, AcDbText::cast(ent));
  // Circles are tested before other curves, by radius within eqPoint.
  if (const AcDbCircle* sc = AcDbCircle::cast(sample))
    return std::fabs(sc->radius() - AcDbCircle::cast(ent)->radius()) <= eqPoint;
  if (const AcDbCurve* scv = AcDbCurve::cast(sample)) {
    double ls = 0, le = 0;
    if (!CurveLength(scv, ls) || !CurveLength(AcDbCurve::cast(ent), le)) return false;
    return std::fabs(ls - le) <= eqPoint;
  }
  if (const AcDbBlockReference* sr = AcDbBlockReference::cast(sample))
    return sr->blockTableRecord() == AcDbBlockReference::cast(ent)->blockTableRecord();
  return true;
}
}  // namespace

CCombineExplodedBlock::Pairing CCombineExplodedBlock::GetBlockInfo(AcDbObjectIdArray& group,
                                                                   const AcDbObjectIdArray& sample,
                                                                   const AcGeVector3dArray& sampleOffsets,
                                                                   double& rotation, AcGeVector3d& scale,
                                                                   AcGePoint3d& insertPt) const {
  const int g = group.length();
  const double eqPoint = GetEqualPoint();
  // Each pass starts every search at a different place in what remains, (pass + j) mod left, so a
  // greedy choice that fails the shape test can be tried another way. A sample entity with no
  // partner ends all passes at once.
  for (int pass = 0; pass < g; ++pass) {
    AcDbObjectIdArray remaining = group, paired;
    for (const AcDbObjectId& sampleId : sample) {
      // acedUsrBrk lets the user stop the search, and kBroken makes the caller stop its whole
      // loop.
      if (acedUsrBrk()) return Pairing::kBroken;
      AcDbObjectPointer<AcDbEntity> sampleEnt(sampleId, AcDb::kForRead, true);
      if (sampleEnt.openStatus() != Acad::eOk) return Pairing::kUnlike;
      const int left = remaining.length();
      int found = -1;
      for (int j = 0; j < left && found < 0; ++j) {
        if (acedUsrBrk()) return Pairing::kBroken;
        int at = (pass + j) % left;
        AcDbObjectPointer<AcDbEntity> ent(remaining[at], AcDb::kForRead, true);
        if (ent.openStatus() != Acad::eOk) continue;
        if (IsPairOf(sampleEnt.object(), ent.object(), m_combineInfo, eqPoint)) found = at;
      }
      if (found < 0) return Pairing::kUnlike;
      paired.append(remaining[found]);
      remaining.removeAt(found);
    }

    AcGeVector3dArray offsets;
    AcGePoint3d centre;
    if (!OrderObjByInsert(paired, offsets, centre)) continue;
    double rot = 0;
    AcGeVector3d sc(1, 1, 1);
    // On a match, group is narrowed to the paired ids in angular order, and their centre becomes
    // the insertion point.
    if (!IsLikeArray(sampleOffsets, offsets, rot, sc)) continue;
    insertPt = centre;
    group = paired;
    rotation = rot;
    scale = sc;
    return Pairing::kMatched;
  }
  return Pairing::kUnlike;
}

// ---- the new block

Acad::ErrorStatus CCombineExplodedBlock::CreateBlkTblRcd(AcDbObjectId& recordId) const {
  if (m_originIds.isEmpty()) return Acad::eInvalidInput;
  auto taken = [](const CString& name) {
    AcDbObjectId id;
    return AcDbUtils::GetBlkTblRcdId(name, id) == Acad::eOk && id.isValid();
  };
  CString name = m_strBlkTblRcdName;
  if (taken(name)) {
    // A block of that name is the user's: the new one never redefines it, nor an earlier
    // run's block of the longer name.
    CString base = name + _T("_temp");
    name = base;
    // On a name clash, A taken leads to A_temp, then A_temp2, A_temp3 and so on until a name is
    // free.
    for (int n = 2; taken(name); ++n) name.Format(_T("%s%d"), (LPCTSTR)base, n);
  }
  Acad::ErrorStatus es = AcDbUtils::CreateBlockRecord(m_originIds, m_insertPt, name, recordId);
  if (es != Acad::eOk) return es;
  AcDbBlockTableRecordPointer rec(recordId, AcDb::kForWrite);
  if (rec.openStatus() != Acad::eOk) return rec.openStatus();
  // The record's origin is m_insertPt, so a reference's insertion point stands where m_insertPt
  // stood beside the sample.
  return rec->setOrigin(m_insertPt);
}

// ---- the search

int CCombineExplodedBlock::GetClosestEnts(AcDbEntity* seed, resbuf* filter, double tolerance, double sampleSize,
                                          AcDbObjectIdArray& ids) {
  ids.setLogicalLength(0);
  AcDbExtents seedBox;
  if (ExtentsOf(seed, seedBox) != Acad::eOk) return 0;
  AcDbObjectIdArray near;
  // The call passes tolerance plus half the sample's size as its distance. A neighbour is kept
  // only if the plan box it shares with the seed spans at most 1.5 x (tolerance + size): tolerance
  // 1 and size 10 give 6 and a limit of 16.5.
  AcDbUtils::GetClosestEntities(seed, filter, tolerance + 0.5 * sampleSize, near);
  const double limit = 1.5 * (tolerance + sampleSize);
  for (const AcDbObjectId& id : near) {
    AcDbObjectPointer<AcDbEntity> ent(id, AcDb::kForRead);
    if (ent.openStatus() != Acad::eOk) continue;
    AcDbExtents box;
    if (ExtentsOf(ent.object(), box) != Acad::eOk) continue;
    box.addExt(seedBox);
    if (DiagonalXY(box) <= limit) ids.append(id);
  }
  return ids.length();
}

int CCombineExplodedBlock::subTransformToBlock(std::vector<AcDbBlockReference*>& refs, AcDbObjectIdArray& matched,
                                               AcDbObjectId& recordId, TCHAR* message,
                                               std::vector<AcDbObjectIdArray>* groups) const {
  // Outputs are reset first. The references in refs are new and outside the database, and the
  // caller appends or deletes them.
  refs.clear();
  matched.setLogicalLength(0);
  if (groups) groups->clear();
  recordId = AcDbObjectId();
  AcDbObjectIdArray sample = m_originIds, pool = m_destIds;
  if (pool.length() < sample.length()) {
    PutMessage(message, _T("样本的实体个数大于需要匹配的个数！"));
    return 0;
  }

  std::vector<TagEntInfo> kinds;
  AcDbExtents sampleBox;
  resbuf* chain = nullptr;
  GetEntsInfo(sample, kinds, sampleBox, chain);
  AutoResbuf filter(chain);
  const double sampleSize = kinds.empty() ? 0.0 : DiagonalXY(sampleBox);
  const AcDbObjectIdArray sampleIds = sample;
  AcGeVector3dArray sampleOffsets;
  AcGePoint3d sampleCentre;
  // A sample of texts alone, or of nothing that opens, stops here; an empty sample goes on.
  if (!OrderObjByInsert(sample, sampleOffsets, sampleCentre) && !sample.isEmpty()) {
    PutMessage(message, _T("样本中没有可定位的实体！"));
    return 0;
  }
  // This is where the base point lies from the sample's centre; it is carried over to each group
  // below.
  const AcGeVector3d refOffset = m_insertPt - sampleCentre;

  // The record is made up front, and the callers erase it when nothing uses it.
  if (CreateBlkTblRcd(recordId) != Acad::eOk) {
    recordId = AcDbObjectId();
    PutMessage(message, _T("创建块表记录失败！"));
    return 0;
  }

  const double eqPoint = GetEqualPoint();
  {
    // The crossing selections see what the user would see: the pool on screen.
    CCadView view(pool, 0, 1);
    ProgressMeter meter(kProgressText, pool.length());
    const int total = pool.length();
    while (!pool.isEmpty()) {
      if (acedUsrBrk()) break;
      meter.SetPos(total - pool.length());
      AcDbObjectIdArray group;
      {
        // The pool's first entity seeds each round and is removed afterwards, matched or not, so
        // the loop always shrinks the pool.
        AcDbObjectPointer<AcDbEntity> seed(pool[0], AcDb::kForRead);
        if (seed.openStatus() != Acad::eOk) {
          pool.removeAt(0);
          continue;
        }
        // When exactly as many entities remain as the sample holds, they form the group.
        if (pool.length() == sample.length()) {
          group = pool;
        } else {
          AcDbObjectIdArray near;
          GetClosestEnts(seed.object(), filter, eqPoint, sampleSize, near);
          // Only what the caller asked to search is grouped: an entity outside the pool is
          // not the caller's to replace, and one matched already is not matched twice.
          for (const AcDbObjectId& id : near)
            if (pool.contains(id) && !group.contains(id)) group.append(id);
        }
      }
      pool.removeAt(0);
      if (group.length() < sample.length()) continue;
      // A group that touches the sample is replaced by the sample itself, so the sample matches
      // itself and is converted like the rest.
      for (const AcDbObjectId& id : group) {
        if (sampleIds.contains(id)) {
          group = sample;
          break;
        }
      }

      double rotation = 0;
      AcGeVector3d scale(1, 1, 1);
      AcGePoint3d insertPt;
      Pairing pairing = GetBlockInfo(group, sample, sampleOffsets, rotation, scale, insertPt);
      // A user break stops the search, and the references made so far are still returned.
      if (pairing == Pairing::kBroken) break;
      if (pairing != Pairing::kMatched) continue;

      std::vector<int> positions;
      for (const AcDbObjectId& id : group) {
        matched.append(id);
        int at = -1;
        if (pool.find(id, at)) positions.push_back(at);
      }
      // Removing from the highest index down keeps the lower indices valid.
      std::sort(positions.rbegin(), positions.rend());
      for (int at : positions) pool.removeAt(at);

      auto* ref = new AcDbBlockReference(insertPt, recordId);
      ref->setColorIndex(m_nBlkRefColor, true);
      ref->setScaleFactors(scale);
      ref->setRotation(rotation);
      // The sample's centre lies at the group's centre; the base point keeps its place beside
      // it, mirrored and turned with the group.
      AcGeVector3d offset = refOffset;
      offset.x *= scale.x < 0 ? -1 : 1;
      // Worked case: m_insertPt (0,0) and sample centre (5,0) give refOffset (-5,0). A group
      // centred at (100,100) and turned by pi/2 gets offset (0,-5) and is inserted at (100,95).
      ref->transformBy(AcGeMatrix3d::translation(offset.rotateBy(rotation, AcGeVector3d::kZAxis)));
      refs.push_back(ref);
      if (groups) groups->push_back(group);
    }
  }
  CString done;
  done.Format(_T("成功匹配到 %d 个图块！"), (int)refs.size());
  PutMessage(message, done);
  return (int)refs.size();
}

int CCombineExplodedBlock::subTransformToBlock(AcDbObjectIdArray& ids, AcDbObjectIdArray& matched,
                                               AcDbObjectId& recordId, TCHAR* message) const {
  ids.setLogicalLength(0);
  std::vector<AcDbBlockReference*> refs;
  std::vector<AcDbObjectIdArray> groups;
  // The references come back unplaced, and each is either appended here or deleted.
  subTransformToBlock(refs, matched, recordId, message, &groups);
  CNearPointIndex kept(GetBlkRefOverlapPrec());
  for (size_t i = 0; i < refs.size(); ++i) {
    AcDbBlockReference* ref = refs[i];
    AcGePoint3d position = ref->position();
    // Unless overlapping references are kept, a reference within the overlap distance of one
    // already appended is deleted, and its group stays in matched.
    if (!m_bKeepOverlapping && kept.FindFirst(position) >= 0) {
      delete ref;
      continue;
    }
    AcDbObjectId id;
    if (AcDbUtils::Append(ref, id) != Acad::eOk) {
      // Nothing stands in for the group: it is not the caller's to erase.
      for (const AcDbObjectId& lost : groups[i]) matched.remove(lost);
      delete ref;
      continue;
    }
    // The reference is closed, not deleted, because the database owns it now.
    ref->close();
    kept.Add(position);
    ids.append(id);
  }
  return ids.length();
}

// ---- the public operations

int CCombineExplodedBlock::TransformToBlock(AcDbObjectIdArray& ids, TCHAR* message) const {
  // Locks the working database's document for the whole operation.
  CCADDocLocker lock(acdbHostApplicationServices()->workingDatabase(), AcAxDocLock::kNormal);
  ids.setLogicalLength(0);
  if (OriginIdArrayIsBlkRef()) {
    GetMatchedBlkRefArray(ids);
    // In block-reference mode, the matched references themselves are repointed and nothing is
    // erased; the count is of references matched, not of those repointed.
    if (!ids.isEmpty()) RepointBlkRefs(ids);
    return ids.length();
  }
  AcDbObjectIdArray matched;
  AcDbObjectId recordId;
  subTransformToBlock(ids, matched, recordId, message);
  // Every entity left in matched is erased from the drawing.
  AcDbUtils::Erase(matched);
  if (ids.isEmpty()) EraseRecord(recordId);
  return ids.length();
}

int CCombineExplodedBlock::CalcMatchedIdArray(AcDbObjectIdArray& ids) const {
  CCADDocLocker lock(acdbHostApplicationServices()->workingDatabase(), AcAxDocLock::kNormal);
  ids.setLogicalLength(0);
  // This call only counts: the references it builds are deleted unplaced and the new record is
  // erased, so no block made here stays in the drawing.
  if (OriginIdArrayIsBlkRef()) return GetMatchedBlkRefArray(ids);
  std::vector<AcDbBlockReference*> refs;
  AcDbObjectId recordId;
  TCHAR message[kMessageSize] = {};
  subTransformToBlock(refs, ids, recordId, message);
  for (AcDbBlockReference* ref : refs) delete ref;
  EraseRecord(recordId);
  return ids.length();
}
