#pragma once
// The graphics interface: draw contexts, their geometry and traits, drawables.
#include "AcGiCommonDraw.h"
#include "AcGiDrawable.h"
#include "AcGiGeometry.h"
#include "AcGiSubEntityTraits.h"
#include "AcGiViewportDraw.h"
#include "AcGiViewportGeometry.h"
#include "AcGiWorldDraw.h"
#include "AcGiWorldGeometry.h"
