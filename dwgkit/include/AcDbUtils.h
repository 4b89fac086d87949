// Free functions over the host's drawing database: selection and pick-first, highlighting,
// visibility, redrawing, erasing, adding entities and creating objects.
#pragma once

#include <functional>

#include <win/Platform.h>

#include "cad/AcApDocManager.h"
#include "cad/AcDbEntities.h"
#include "cad/AcEd.h"

namespace AcDbUtils {

AFX_EXT_CLASS bool Select(AcDbObjectId id);
AFX_EXT_CLASS bool Select(const AcDbObjectIdArray& ids);
AFX_EXT_CLASS bool AsAdsName(const AcDbObjectIdArray& ids, ads_name ss);
AFX_EXT_CLASS bool AsObjIdArray(const ads_name ss, AcDbObjectIdArray& ids);
AFX_EXT_CLASS bool GetPickSetIds(AcDbObjectIdArray& ids);

AFX_EXT_CLASS bool Highlight(AcDbObjectId id, const AcDbFullSubentPath& path = AcDbFullSubentPath(),
                             int highlightAll = 0);
AFX_EXT_CLASS bool Highlight(const AcDbObjectIdArray& ids, const AcDbFullSubentPath& path = AcDbFullSubentPath(),
                             int highlightAll = 0);
AFX_EXT_CLASS bool UnHighlight(AcDbObjectId id, const AcDbFullSubentPath& path = AcDbFullSubentPath(),
                               int highlightAll = 0);
AFX_EXT_CLASS bool UnHighlight(const AcDbObjectIdArray& ids, const AcDbFullSubentPath& path = AcDbFullSubentPath(),
                               int highlightAll = 0);
AFX_EXT_CLASS bool Visible(AcDbObjectId id, bool visible);
AFX_EXT_CLASS bool IsVisible(AcDbObjectId id, bool& visible);
AFX_EXT_CLASS bool Redraw(AcDbObjectId id);
AFX_EXT_CLASS bool Redraw(const AcDbObjectIdArray& ids);
AFX_EXT_CLASS bool FlushAcadGraphicsQueue();

AFX_EXT_CLASS bool Erase(AcDbObjectId id);
AFX_EXT_CLASS int Erase(const AcDbObjectIdArray& ids);

AFX_EXT_CLASS Acad::ErrorStatus Append(AcDbEntity* ent, AcDbObjectId& newId, AcDbDatabase* db = nullptr);
AFX_EXT_CLASS AcDbBlockTableRecord* OpenCurrentSpaceBlock(AcDb::OpenMode mode, AcDbDatabase* db);
AFX_EXT_CLASS AcDbObjectId GetCurrentSpaceBlockId(AcDbDatabase* db);
AFX_EXT_CLASS Acad::ErrorStatus AddToCurrentSpace(AcDbEntity* ent, AcDbDatabase* db);
AFX_EXT_CLASS Acad::ErrorStatus AddToCurrentSpace(AcDbEntity* ent);
AFX_EXT_CLASS Acad::ErrorStatus AddToCurrentSpaceAndClose(AcDbEntity* ent, AcDbDatabase* db);
AFX_EXT_CLASS Acad::ErrorStatus AddToCurrentSpaceAndClose(AcDbEntity* ent);
AFX_EXT_CLASS Acad::ErrorStatus AddToCurrentSpaceAndClose(const AcDbVoidPtrArray& ents, AcDbObjectIdArray& newIds);

AFX_EXT_CLASS AcDbBlockReference* CreateBlockReference(AcDbObjectId blockId, const AcGeMatrix3d& xform);
AFX_EXT_CLASS AcDbBlockReference* CreateBlockReference(AcDbObjectId blockId, const AcGePoint3d& position,
                                                       double rotation);
AFX_EXT_CLASS AcDbPolyline* CreatePline(const AcDbExtents& ext);
AFX_EXT_CLASS AcRxObject* CreateClass(LPCTSTR className);

// Layers, line types and handles. Layer look-ups include erased records: a caller that opens
// such an id is refused with eWasErased. A handle list is the handle text of each entity
// followed by "|" ("25|30|144|"), valid in the drawing that wrote it.
AFX_EXT_CLASS AcDbObjectId GetLayerIdByLayerName(LPCTSTR layerName, AcDbDatabase* db = nullptr);
AFX_EXT_CLASS bool GetLayerIdByEntId(AcDbObjectId entityId, AcDbObjectId& layerId);
AFX_EXT_CLASS int GetLayerIdsByEntIds(const AcDbObjectIdArray& entityIds, AcDbObjectIdArray& layerIds);
AFX_EXT_CLASS bool TurnOffLayer(const AcDbObjectIdArray& layerIds);
AFX_EXT_CLASS bool TurnOnLayer(const AcDbObjectIdArray& layerIds);
AFX_EXT_CLASS bool TurnOffLayer(const AcDbObjectIdArray& entityIds, AcDbObjectIdArray& layerIds);
AFX_EXT_CLASS bool TurnOffLayer(AcDbObjectId entityId, AcDbObjectId& layerId);
AFX_EXT_CLASS bool RemoveAllEntitiesOnLayer(const CString& layerName, AcDbDatabase* db = nullptr);
AFX_EXT_CLASS Acad::ErrorStatus GetLineTypeId(LPCTSTR name, AcDbObjectId& id, AcDbDatabase* db = nullptr);
AFX_EXT_CLASS CString GetStrHandle(AcDbObjectId id);
AFX_EXT_CLASS CString GetStrHandle(AcDbObject* obj);
AFX_EXT_CLASS bool TransformObjIdArrayToHandleList(const AcDbObjectIdArray& ids, CString& list);
AFX_EXT_CLASS bool TransformObjIdToHandleList(AcDbObjectId id, CString& list);
AFX_EXT_CLASS int TransformHandleListToObjIdArray(LPCTSTR list, AcDbObjectIdArray& ids);

// The last diagnostic line ("!file@line: status"), printed or not.
AFX_EXT_CLASS CString LastDiagnostic();

// Block table records, block references, groups and model-space queries.
AFX_EXT_CLASS Acad::ErrorStatus GetBlkTblRcdId(LPCTSTR blockName, AcDbObjectId& id, AcDbDatabase* db = nullptr);
AFX_EXT_CLASS Acad::ErrorStatus GetBlkTblRcdName(AcDbObjectId recordId, CString& name);
AFX_EXT_CLASS Acad::ErrorStatus DefineNewBlockRecord(LPCTSTR blockName, AcDbBlockTableRecord*& record,
                                                     AcDbObjectId& recordId, AcDbDatabase* db = nullptr);
AFX_EXT_CLASS Acad::ErrorStatus CreateBlockRecord(const AcDbObjectIdArray& entityIds, const AcGePoint3d& basePoint,
                                                  LPCTSTR blockName, AcDbObjectId& recordId,
                                                  AcDbDatabase* db = nullptr);
AFX_EXT_CLASS Acad::ErrorStatus SetBlkTblRcdLayer(AcDbObjectId recordId, AcDbObjectId layerId, int nested, bool flag);
AFX_EXT_CLASS Acad::ErrorStatus SetBlkTblRcdLayer(AcDbObjectId recordId, LPCTSTR layerName, int nested, bool flag);
AFX_EXT_CLASS Acad::ErrorStatus SetBlkTblRcdColorIndex(AcDbObjectId recordId, Adesk::UInt16 colorIndex, int nested);
AFX_EXT_CLASS Acad::ErrorStatus SetBlkTblRcdColor(AcDbObjectId recordId, const AcCmColor& color, int nested);
AFX_EXT_CLASS Acad::ErrorStatus ExplodeBlock(AcDbVoidPtrArray& objects);
AFX_EXT_CLASS Acad::ErrorStatus ExplodeBlock(AcDbBlockReference* reference, AcDbVoidPtrArray& pieces);
AFX_EXT_CLASS Acad::ErrorStatus ExplodeBlock(AcDbObjectId referenceId, AcDbObjectIdArray& newIds, bool eraseReference,
                                             AcDbDatabase* db = nullptr);
AFX_EXT_CLASS Acad::ErrorStatus ExplodeBlock(AcDbDatabase* db, bool eraseReference);
// The slide and block files of AcUiUtils (the name without its extension).
AFX_EXT_CLASS bool CreateSlide(CString name, AcGePoint3d corner1, AcGePoint3d corner2);
AFX_EXT_CLASS bool CreateBlock(CString name, AcGePoint3d basePoint, AcDbObjectIdArray ids);
AFX_EXT_CLASS Acad::ErrorStatus CreateGroup(const AcDbObjectIdArray& entityIds, LPCTSTR groupName,
                                            AcDbObjectId& groupId, AcDbDatabase* db = nullptr);
AFX_EXT_CLASS Acad::ErrorStatus GetEntitiesInModelSpaceByType(AcRxClass* cls, AcDbObjectIdArray& ids,
                                                              AcDbDatabase* db = nullptr);
AFX_EXT_CLASS Acad::ErrorStatus GetEntitiesInModelSpaceByLayer(LPCTSTR layerName, AcDbObjectIdArray& ids,
                                                               AcDbDatabase* db = nullptr);
// Shows every live model-space entity, open for read, to `visit` in drawing order: one open
// per entity for a pass that reads them all.
AFX_EXT_CLASS Acad::ErrorStatus VisitEntitiesInModelSpace(const std::function<void(const AcDbEntity*)>& visit,
                                                          AcDbDatabase* db = nullptr);

}  // namespace AcDbUtils

namespace OV {
// Where a curve lies against a block reference and the box around it.
enum PositionRelation {
  kPosError = -1,       // the box or the curve's end points could not be had
  kPosApart = 0,        // no contact, and not both ends in the box
  kPosCross = 1,        // contact, neither end in the box
  kPosStartInside = 2,  // contact, only the start point in the box
  kPosEndInside = 3,    // contact, only the end point in the box
  kPosInside = 4,       // both end points in the box
};
}  // namespace OV

namespace AcDbUtils {

// Geometric queries on entities. A query that opens objects closes them, and deletes the
// temporaries it makes, on every path; none of them changes the entities it measures.

// The rectangle of an entity turned with it: the caller fills the last four fields.
struct bEntityRectStruct {
  AcGePoint2d ptLeftBottom;  // corners of the unturned box, turned by the entity's rotation about the pivot
  AcGePoint2d ptRightBottom;
  AcGePoint2d ptLeftTop;
  AcGePoint2d ptRightTop;
  AcGePoint2d ptCenter;  // centre of the unturned box, turned likewise
  AcGePoint2d ptExtMin;  // the axis-aligned box of the entity as it lies
  AcGePoint2d ptExtMax;
  int nFlags = 0;       // bit value 2: every point but the pivot shifted up by dOffsetY
  double dOffsetX = 0;  // kept for bit value 1, which shifts nothing
  double dOffsetY = 0;
  bool bCenterPivot = false;  // turn about the centre of the unturned box, else about the base point
};

// Block coordinates to world coordinates for the reference's block.
AFX_EXT_CLASS AcGeMatrix3d GetBlockTransform(AcDbBlockReference* ref);
// The entity's colour index; 0 when it cannot be opened.
AFX_EXT_CLASS Adesk::UInt16 GetColorIndex(AcDbObjectId id);
// Where two entities meet, less a point either reports among its meetings with itself (once
// each); the points replace `points`. The number of points; -1 (points untouched) on failure.
AFX_EXT_CLASS int IntersectWith(AcDbEntity* first, AcDbEntity* second, AcDb::Intersect type, AcGePoint3dArray& points);
AFX_EXT_CLASS int IntersectWith(AcDbObjectId first, AcDbObjectId second, AcDb::Intersect type,
                                AcGePoint3dArray& points);
// Where the entities of the reference's block, placed as the reference places them (nested
// references as one entity each), meet `other`, appended to `points`; with a plane, as seen
// along its normal. A failed record open's status, else that of the last entity that did not open.
AFX_EXT_CLASS Acad::ErrorStatus IntersectBlockReference(AcDbBlockReference* ref, AcDbEntity* other,
                                                        AcDb::Intersect type, AcGePoint3dArray& points,
                                                        int thisGsMarker, int otherGsMarker);
AFX_EXT_CLASS Acad::ErrorStatus IntersectBlockReference(AcDbBlockReference* ref, AcDbEntity* other,
                                                        AcDb::Intersect type, const AcGePlane& plane,
                                                        AcGePoint3dArray& points, int thisGsMarker, int otherGsMarker);
// Where a point lies against a closed polyline, taken at the height of the (flat) polyline:
// 1 on the boundary (within 0.1), 2 inside, 3 outside; 0 for no polyline. The point forms
// answer 0 when the point's z is not that of every vertex (of both corners of the box).
AFX_EXT_CLASS int PtIsInsideClosePline(const AcGePoint2d& pt, AcDbPolyline* pline);
AFX_EXT_CLASS int PtIsInsideClosePline(const AcGePoint3d& pt, const AcGePoint3dArray& vertices);
AFX_EXT_CLASS int PtIsInsideClosePline(const AcGePoint3d& pt, const AcDbExtents& box);
//
// The ids of the entities of the current space that cross the square of half side `distance`
// around the centre of the entity's extents and pass the filter chain (which may be null): the
// entity itself is among them when it lies there. `ids` is cleared first; the result is their
// number (0 for a null entity or one without extents).
AFX_EXT_CLASS int GetClosestEntities(AcDbEntity* ent, const resbuf* filter, double distance, AcDbObjectIdArray& ids);
AFX_EXT_CLASS OV::PositionRelation GetPosRelationBetweenCurveAndBlkRef(AcDbCurve* curve, AcDbBlockReference* ref);
// Whether the direction from the curve's closest point to `point`, turned a quarter about the
// normal by the host's perpendicular, runs along the curve there.
AFX_EXT_CLASS bool IsLeftOfCurve(AcDbCurve* curve, const AcGePoint3d& point);
// Whether the reference's position is strictly nearer the curve's start point than its end point.
AFX_EXT_CLASS bool IsClosestByStartPt(AcDbCurve* curve, AcDbBlockReference* ref);
AFX_EXT_CLASS bool IsClosestByStartPt(AcDbObjectId curveId, AcDbObjectId refId);
// Fills the rectangle of a block reference, text, multi-line text, attribute (definition) or
// rotated dimension, measured on a copy; false for a null record or another kind.
AFX_EXT_CLASS bool GetBEntityRect(AcDbObjectId id, bEntityRectStruct* rect);
// Cuts a curve at the points (their closest points on it) into new curves the caller owns, the
// curve erased afterwards when asked. False, nothing erased, when the id is no curve, there are
// no points or the cut fails.
AFX_EXT_CLASS bool Break(AcDbObjectId curveId, const AcGePoint3dArray& points, AcDbVoidPtrArray& pieces,
                         bool eraseCurve);
// The same with the pieces added to model space (their ids in newIds) or deleted. The curve is
// erased only once every piece is in the drawing; erasing without adding the pieces is refused.
AFX_EXT_CLASS bool Break(AcDbObjectId curveId, const AcGePoint3dArray& points, bool eraseCurve,
                         AcDbObjectIdArray& newIds, bool addPieces);

}  // namespace AcDbUtils
