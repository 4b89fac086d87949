// Free functions over the host's drawing database: selection and pick-first, highlighting,
// visibility, redrawing, erasing, adding entities and creating objects.
#pragma once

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
AFX_EXT_CLASS Acad::ErrorStatus CreateGroup(const AcDbObjectIdArray& entityIds, LPCTSTR groupName,
                                            AcDbObjectId& groupId, AcDbDatabase* db = nullptr);
AFX_EXT_CLASS Acad::ErrorStatus GetEntitiesInModelSpaceByType(AcRxClass* cls, AcDbObjectIdArray& ids,
                                                              AcDbDatabase* db = nullptr);
AFX_EXT_CLASS Acad::ErrorStatus GetEntitiesInModelSpaceByLayer(LPCTSTR layerName, AcDbObjectIdArray& ids,
                                                               AcDbDatabase* db = nullptr);

// Geometric queries on entities. A query that opens objects closes them, and deletes the
// temporaries it makes, on every path.
//
// The ids of the entities of the current space that cross the square of half side `distance`
// around the centre of the entity's extents and pass the filter chain (which may be null): the
// entity itself is among them when it lies there. `ids` is cleared first; the result is their
// number (0 for a null entity or one without extents).
AFX_EXT_CLASS int GetClosestEntities(AcDbEntity* ent, const resbuf* filter, double distance, AcDbObjectIdArray& ids);

}  // namespace AcDbUtils
