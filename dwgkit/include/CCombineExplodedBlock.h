// Turns loose entities back into block references. The origin ids name a sample: either the
// entities of one exploded symbol, or exactly one block reference. The destination ids are the
// entities to search (they may hold the sample itself).
//
// With an exploded sample, a new block is defined from the sample with its base point at the
// insertion point; every group of destination entities with the sample's make-up and shape
// (turned, and also mirrored) is found and, on request, replaced by a reference of that block.
// With a block reference as the sample, the references of the same block that agree with it in
// layer, colour, rotation and mirroring are found and, on request, re-pointed to a new block
// made from the sample, each keeping its own placement.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <win/Platform.h>

#include "CCombineInfo.h"
#include "cad/AcDbEntities.h"
#include "cad/AcDbExtents.h"
#include "cad/AcGeTol.h"
#include "cad/AcResbuf.h"

using AcGeVector3dArray = AcArray<AcGeVector3d>;

class AFX_EXT_CLASS CCombineExplodedBlock {
 public:
  // One kind of sample entity: its class's DXF name, its layer and its colour index.
  struct AFX_EXT_CLASS TagEntInfo {
    CString strDxfName;
    CString strLayer;
    Adesk::UInt16 nColorIndex = 0;
    bool operator==(const TagEntInfo& other) const;
    bool operator!=(const TagEntInfo& other) const { return !(*this == other); }
  };

  // Angle tie of the angular order (radians), the shortest offset that counts, and, times 20,
  // the distance within which a new reference overlaps an earlier one.
  static double s_dDistSnap;
  // When true, texts take part in the centre and the angular order like other entities.
  static bool s_bCaseTextPos;
  // The size of the caller's message buffer.
  static constexpr int kMessageSize = 260;

  CCombineExplodedBlock();
  CCombineExplodedBlock(const CCombineExplodedBlock& other);
  CCombineExplodedBlock& operator=(const CCombineExplodedBlock& other);
  virtual ~CCombineExplodedBlock();

  const CCombineInfo& GetCombineInfo() const { return m_combineInfo; }
  void SetCombineInfo(const CCombineInfo& info) { m_combineInfo = info; }
  // When on, like references (found or made) that stand within the overlap distance of one
  // taken before are kept too (each id still once), for a caller that reports such stacks
  // itself; off (the default), they count once.
  void SetKeepOverlapping(bool keep) { m_bKeepOverlapping = keep; }
  const AcDbObjectIdArray& GetOriginArray() const { return m_originIds; }
  void SetOriginArray(const AcDbObjectIdArray& ids) { m_originIds = ids; }
  const AcGePoint3d& GetInsertPt() const { return m_insertPt; }
  void SetInsertPt(const AcGePoint3d& pt) { m_insertPt = pt; }
  const Adesk::UInt16& GetBlkRefColor() const { return m_nBlkRefColor; }
  void SetBlkRefColor(Adesk::UInt16 color) { m_nBlkRefColor = color; }
  const AcDbObjectIdArray& GetDestArray() const { return m_destIds; }
  void SetDestArray(const AcDbObjectIdArray& ids) { m_destIds = ids; }
  const CString& GetBlkTblRcdName() const { return m_strBlkTblRcdName; }
  void SetBlkTblRcdName(LPCTSTR name) { m_strBlkTblRcdName = name ? name : _T(""); }

  // True when the origin ids hold exactly one id and it opens as a block reference.
  bool OriginIdArrayIsBlkRef() const;
  // Fills ids with what matches, changing nothing in the drawing: the like references, or the
  // entities of every matched group. Answers the count.
  int CalcMatchedIdArray(AcDbObjectIdArray& ids) const;
  // Re-points the like references, or replaces every matched group by a new reference (given
  // in ids) and erases the group. message, when given, holds kMessageSize characters and
  // receives what happened. Answers the count of ids.
  int TransformToBlock(AcDbObjectIdArray& ids, TCHAR* message = nullptr) const;
  // The selection filter of the kinds of a sample's entities (the caller frees the chain);
  // always true.
  bool GetRbFilter(const AcDbObjectIdArray& sampleIds, resbuf*& filter) const;

 private:
  // An offset from a centre and the entity it belongs to.
  using OffsetEntry = std::pair<AcGeVector3d, AcDbObjectId>;
  // How pairing a group with the sample ended.
  enum class Pairing { kMatched, kUnlike, kBroken };

  // The matching tolerances of the current precision.
  const AcGeTol& GetTol() const;
  double GetEqualPoint() const;
  double GetEqualVector() const;
  static double GetBlkRefOverlapPrec();

  int GetMatchedBlkRefArray(AcDbObjectIdArray& ids) const;
  // Of the entities that the filter admits around the seed, those that lie with the seed in a
  // box whose diagonal is at most 1.5 x (tolerance + sample size).
  static int GetClosestEnts(AcDbEntity* seed, resbuf* filter, double tolerance, double sampleSize,
                            AcDbObjectIdArray& ids);
  // The kinds of the sample's entities, its extents and its selection filter.
  void GetEntsInfo(const AcDbObjectIdArray& ids, std::vector<TagEntInfo>& kinds, AcDbExtents& extents,
                   resbuf*& filter) const;
  static void SortAppend(std::vector<TagEntInfo>& kinds, const TagEntInfo& kind);
  static void SortByAngle(std::vector<OffsetEntry>& entries, const OffsetEntry& entry);
  // Puts ids in angular order about their centre and gives the offsets that count. False, and
  // nothing changed, when no entity gives the centre a place.
  bool OrderObjByInsert(AcDbObjectIdArray& ids, AcGeVector3dArray& offsets, AcGePoint3d& centre) const;
  // Whether the offsets b are those of a turned (or mirrored and turned) copy of a; rotation
  // and scale then say how.
  bool IsLikeArray(const AcGeVector3dArray& a, const AcGeVector3dArray& b, double& rotation, AcGeVector3d& scale) const;
  Pairing GetBlockInfo(AcDbObjectIdArray& group, const AcDbObjectIdArray& sample,
                       const AcGeVector3dArray& sampleOffsets, double& rotation, AcGeVector3d& scale,
                       AcGePoint3d& insertPt) const;
  // The block-table record of the new block; the name given when it is free.
  Acad::ErrorStatus CreateBlkTblRcd(AcDbObjectId& recordId) const;
  // The search: the new references (not in the drawing, the caller's to delete or add) and
  // the entities of the matched groups; on request the group each reference replaces.
  int subTransformToBlock(std::vector<AcDbBlockReference*>& refs, AcDbObjectIdArray& matched, AcDbObjectId& recordId,
                          TCHAR* message, std::vector<AcDbObjectIdArray>* groups = nullptr) const;
  // The search with the new references added to model space, overlapping ones left out.
  int subTransformToBlock(AcDbObjectIdArray& ids, AcDbObjectIdArray& matched, AcDbObjectId& recordId,
                          TCHAR* message) const;
  // Re-points the like references to a new block made from the origin reference.
  int RepointBlkRefs(const AcDbObjectIdArray& likeIds) const;

  CCombineInfo m_combineInfo;
  AcDbObjectIdArray m_originIds;
  AcGePoint3d m_insertPt;
  Adesk::UInt16 m_nBlkRefColor = 6;
  AcDbObjectIdArray m_destIds;
  CString m_strBlkTblRcdName;
  bool m_bKeepOverlapping = false;
};
