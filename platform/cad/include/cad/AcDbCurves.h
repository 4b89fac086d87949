#pragma once
// Line, arc, circle, lightweight polyline and 2D polyline.
#include "AcDb2dPolyline.h"
#include "AcDbArc.h"
#include "AcDbCircle.h"
#include "AcDbLine.h"
#include "AcDbPolyline.h"
