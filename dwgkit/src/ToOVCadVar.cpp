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
  writeInt(L"CMDECHO", 0);
  writeInt(L"BLIPMODE", 0);
  writeInt(L"ANGDIR", 0);
  writeInt(L"EDGEMODE", 0);
  writeReal(L"ANGBASE", 0.0);
  writeReal(L"SNAPANG", 0.0);
  writeReal(L"THICKNESS", 0.0);
  writeReal(L"ELEVATION", 0.0);
  writeText(L"CELTYPE", L"BYLAYER");
  writeText(L"CECOLOR", L"BYLAYER");
  m_bWorking = true;
}
