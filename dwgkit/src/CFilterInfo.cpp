#include "CFilterInfo.h"

// Out of line, so the class's virtual table lives in this library.
CFilterInfo::~CFilterInfo() = default;
