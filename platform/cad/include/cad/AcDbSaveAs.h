#pragma once
// Saving a drawing in a named drawing format.
#include "CadApi.h"
#include "AcadErrors.h"

class AcDbDatabase;

// Saves the drawing in the 2000 drawing format, the host's own (see AcDbDatabase::saveAs).
// eInvalidInput for a null drawing or name.
KTN_CAD_API Acad::ErrorStatus acdbSaveAs2000(AcDbDatabase* db, const ACHAR* fileName);
