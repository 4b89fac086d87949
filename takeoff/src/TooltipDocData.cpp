#include "TooltipDocData.h"

namespace {
// Attached while the module's statics live.
CTooltipDataManager<CTooltipDocData> g_docData;
}  // namespace

CTooltipDocData::~CTooltipDocData() = default;

CTooltipDataManager<CTooltipDocData>& TooltipDocData() { return g_docData; }
