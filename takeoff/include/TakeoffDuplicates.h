// Block references that stand on top of each other when blocks are counted: each place where
// more than one stands is marked on the layer "KTN_QUANTITY_ERROR" with a cross over the
// members' extents and the text "%d个重复" with the number of extra members.
#pragma once

#include <vector>

#include <win/Platform.h>

#include "cad/AcDbExtents.h"
#include "cad/AcDbObjectId.h"
#include "cad/AcGePoint3d.h"

namespace TakeoffDuplicates {

// The layer of the marks, made with colour index 1 when missing.
AFX_EXT_CLASS LPCTSTR LayerName();

// Entities at one place.
struct Cluster {
  AcGePoint3d position;  // of the first member: its insertion point, else the middle of its extents
  AcDbExtents extents;   // of all members
  int count = 0;
};

// Two positions less than this apart are one place.
constexpr double kSamePlace = 1.0;

// Where an entity stands and what it covers.
struct Place {
  AcDbObjectId id;
  AcGePoint3d position;  // a block reference's insertion point, else the middle of its extents
  AcDbExtents extents;
};

// The entity's place; false when it cannot be read or has no extents.
AFX_EXT_CLASS bool ReadPlace(AcDbObjectId id, Place& place);
// The places of the entities that have one, in their order.
AFX_EXT_CLASS std::vector<Place> ReadPlaces(const AcDbObjectIdArray& ids);

// Clusters the entities: each joins the first cluster (in the order the clusters were made)
// whose position lies less than kSamePlace from its own, or makes a new one. Entities that
// cannot be read or have no extents are skipped. The clusters come ordered by x, then y.
AFX_EXT_CLASS std::vector<Cluster> MakeClusters(const AcDbObjectIdArray& ids);
// The same from places already read: the entities' extents are not read again.
AFX_EXT_CLASS std::vector<Cluster> MakeClusters(const std::vector<Place>& places);

// Marks every cluster of more than one entity; the marks' ids go to the out array and the
// number of extra members to the count. The layer manager's status when the layer cannot be
// made or coloured (nothing drawn).
AFX_EXT_CLASS Acad::ErrorStatus Find(const AcDbObjectIdArray& ids, AcDbObjectIdArray& markIds, int& extra);
AFX_EXT_CLASS Acad::ErrorStatus Find(const std::vector<Place>& places, AcDbObjectIdArray& markIds, int& extra);

}  // namespace TakeoffDuplicates
