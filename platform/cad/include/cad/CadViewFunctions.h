#pragma once
// The current view as applications change it, and conversions between the coordinate systems.
#include "CadApi.h"
#include "AcadErrors.h"
#include "AcResbuf.h"
#include "AdsCodes.h"

class AcDbViewTableRecord;
class AcDbViewport;

// Makes a view the current one. With a paper-space viewport the viewport's own view centre and
// height take it; without one, the current viewport's view (fitted to the screen, see CadView).
// eInvalidInput (nothing changed) for a null or unusable view.
KTN_CAD_API Acad::ErrorStatus acedSetCurrentView(AcDbViewTableRecord* view, AcDbViewport* viewport);

// Converts a point (or, with disp non-zero, a displacement) between coordinate systems, each
// given as RTSHORT 0 world, 1 current UCS, 2 display of the current viewport, or as RT3DPOINT the
// normal of an object coordinate system. RTNORM, else RTERROR (nothing written) for another code,
// a zero normal or a null argument.
KTN_CAD_API int acedTrans(const ads_point pt, const resbuf* from, const resbuf* to, int disp, ads_point result);
