#pragma once
// The current user coordinate system (UCS) of the working drawing, and conversions between it
// and world coordinates.
#include "CadApi.h"
#include "AcDbDatabase.h"
#include "AdsCodes.h"

// The UCS to world transform of a drawing (the working drawing when null); false without one.
KTN_CAD_API bool acdbUcsMatrix(AcGeMatrix3d& ucsToWorld, AcDbDatabase* db = nullptr);
// A point (or, with vec, a displacement: no origin shift) from the current UCS to world
// coordinates, and back; false without a working drawing. p and q may be the same array.
KTN_CAD_API bool acdbUcs2Wcs(const ads_point p, ads_point q, bool vec);
KTN_CAD_API bool acdbWcs2Ucs(const ads_point p, ads_point q, bool vec);
// The current UCS as its UCS to world transform; setting it takes the transform's origin and
// its X and Y axes (eInvalidInput when they are not at right angles, eNoDatabase without a
// working drawing).
KTN_CAD_API Acad::ErrorStatus acedGetCurrentUCS(AcGeMatrix3d& ucsToWorld);
KTN_CAD_API Acad::ErrorStatus acedSetCurrentUCS(const AcGeMatrix3d& ucsToWorld);
