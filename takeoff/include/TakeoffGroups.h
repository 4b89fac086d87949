// Take-off groups: every take-off result is one group of entities carrying the same group
// number. The group counter is kept above every group of the drawing (the rescan), the user
// walks through the groups, and the point-by-point commands place markers: a circle with a text,
// grouped. Host main thread only; everything acts on the working drawing.
#pragma once

#include <win/Platform.h>

#include <vector>

#include "TakeoffDuplicates.h"
#include "cad/AcDbObjectId.h"
#include "cad/AcGePoint3d.h"

namespace TakeoffGroups {

enum Direction { kPrevious, kNext };

// When the rescan flag is set: the navigation position becomes none, the counter is raised above
// every group number in model space and the flag is cleared. A failed model-space query returns
// its status and leaves the flag set.
AFX_EXT_CLASS Acad::ErrorStatus Rescan();

// Chooses the previous or next group (the first one when none was chosen, when stepping back
// from the first or on from the last): its entities and a message with the description of its
// first entity. Without any group the message asks for components first and no ids are given.
AFX_EXT_CLASS Acad::ErrorStatus Navigate(Direction direction, AcDbObjectIdArray& ids, CString& message);

// A circle of radius 100 with the panel's component name, both point components, grouped.
AFX_EXT_CLASS Acad::ErrorStatus PlacePointMarker(const AcGePoint3d& point, AcDbObjectIdArray& ids);
// A circle of radius 50 with "H=<elevation>", both line components, grouped.
AFX_EXT_CLASS Acad::ErrorStatus PlaceVerticalLineMarker(const AcGePoint3d& point, double elevation,
                                                        AcDbObjectIdArray& ids);
// A text with the panel's component name at the top right of each entity, grouped with it; the
// texts' ids are added to the out array.
AFX_EXT_CLASS Acad::ErrorStatus LabelEntities(const AcDbObjectIdArray& entityIds, AcDbObjectIdArray& ids);
// The same for entities whose places were read already (TakeoffDuplicates::ReadPlace): their
// extents are not read again.
AFX_EXT_CLASS Acad::ErrorStatus LabelEntities(const std::vector<TakeoffDuplicates::Place>& places,
                                              AcDbObjectIdArray& ids);

// The text height for a box whose top lies `height` above its middle: flat boxes get the
// height of the module's texts.
AFX_EXT_CLASS double LabelHeight(double height);

}  // namespace TakeoffGroups
