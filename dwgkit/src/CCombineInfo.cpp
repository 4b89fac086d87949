#include "CCombineInfo.h"

// Out of line, so the class's virtual table lives in this library.
CCombineInfo::~CCombineInfo() = default;
