#pragma once
// Point, texts, block references with attributes, hatch, region, dimensions, 2D solid, viewport,
// and the curves.
#include "AcDbAlignedDimension.h"
#include "AcDbAttribute.h"
#include "AcDbAttributeDefinition.h"
#include "AcDbBlockReference.h"
#include "AcDbCurves.h"
#include "AcDbDimension.h"
#include "AcDbHatch.h"
#include "AcDbMText.h"
#include "AcDbObjectIterator.h"
#include "AcDbPoint.h"
#include "AcDbRegion.h"
#include "AcDbRotatedDimension.h"
#include "AcDbSolid.h"
#include "AcDbText.h"
#include "AcDbViewport.h"
