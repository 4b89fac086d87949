#include "ToOVCadVar.h"

namespace {
ACHAR g_varText[1024];
toOVCadVar* g_pOVCadVar = nullptr;
}  // namespace

ACHAR* DwgkitVarTextBuffer() { return g_varText; }

toOVCadVar* GetOVCadVar() { return g_pOVCadVar; }
void SetOVCadVar(toOVCadVar* p) { g_pOVCadVar = p; }

void toOVCadVar::capture() {
  if (!m_bWorking) {
    cadVar<toOVCadVar>::capture();
    return;
  }
  // Captured anew; a variable that still holds the working value set here keeps the value
  // captured before, which is the user's, while one the user changed since is taken as it is now.
  const cadVar<toOVCadVar> before = *this;
  cadVar<toOVCadVar>::capture();
  auto keep = [](auto& field, const auto& earlier, const auto& working) {
    if (field == working) field = earlier;
  };
  auto keepText = [](CString& field, const CString& earlier) {
    if (field.CompareNoCase(L"BYLAYER") == 0) field = earlier;
  };
  keep(m_nCmdEcho, before.m_nCmdEcho, 0);
  keep(m_nBlipMode, before.m_nBlipMode, 0);
  keep(m_nAngDir, before.m_nAngDir, 0);
  keep(m_nEdgeMode, before.m_nEdgeMode, 0);
  keep(m_dAngBase, before.m_dAngBase, 0.0);
  keep(m_dSnapAng, before.m_dSnapAng, 0.0);
  keep(m_dThickness, before.m_dThickness, 0.0);
  keep(m_dElevation, before.m_dElevation, 0.0);
  keepText(m_strCeLtype, before.m_strCeLtype);
  keepText(m_strCeColor, before.m_strCeColor);
}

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
