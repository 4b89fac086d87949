#include "cad/AcDbObjectId.h"

const AcDbObjectId AcDbObjectId::kNull;
