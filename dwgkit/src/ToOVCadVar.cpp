#include "ToOVCadVar.h"

namespace {
ACHAR g_varText[1024];
toOVCadVar* g_pOVCadVar = nullptr;
}  // namespace

ACHAR* DwgkitVarTextBuffer() { return g_varText; }

toOVCadVar* GetOVCadVar() { return g_pOVCadVar; }
void SetOVCadVar(toOVCadVar* p) { g_pOVCadVar = p; }

void toOVCadVar::capture() { cadVar<toOVCadVar>::capture(); }

void toOVCadVar::restore() {
  cadVar<toOVCadVar>::restore();
  m_bWorking = false;
}

void toOVCadVar::applyWorkingValues() {
  writeVar(L"CMDECHO", 0);
  writeVar(L"BLIPMODE", 0);
  writeVar(L"ANGDIR", 0);
  writeVar(L"EDGEMODE", 0);
  writeVar(L"ANGBASE", 0.0);
  writeVar(L"SNAPANG", 0.0);
  writeVar(L"THICKNESS", 0.0);
  writeVar(L"ELEVATION", 0.0);
  writeVar(L"CELTYPE", L"BYLAYER");
  writeVar(L"CECOLOR", L"BYLAYER");
  m_bWorking = true;
}
