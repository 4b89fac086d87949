// The working-environment snapshot captured anew at each undo mark.
#include "AcUiUtils.h"
#include "DwgkitFixture.h"
#include "ToOVCadVar.h"

using namespace AcUiUtils;

namespace {
void setText(const wchar_t* name, const wchar_t* value) {
  resbuf rb = {nullptr, RTSTR, {}};
  rb.resval.rstring = const_cast<ACHAR*>(value);
  acedSetVar(name, &rb);
}
}  // namespace

TEST_F(DwgkitTest, Set1PutsBackWhatTheUserHadBeforeTheLatestMark) {
  script(L"-LAYER M 甲\n\n-LAYER M 乙\nS 甲\n\n");
  SetCADVar(L"FILLETRAD", 2.0);
  SetCADVar(L"THICKNESS", 2.5);
  SetCADVar(L"ELEVATION", 1.0);
  setText(L"CECOLOR", L"3");
  UndoM();
  // Between two marks the user changes some variables, some of them from their working values.
  SetCADVar(L"FILLETRAD", 7.5);
  SetCADVar(L"THICKNESS", 4.0);
  setText(L"CECOLOR", L"5");
  SetCADVar(L"CLAYER", L"乙");
  UndoM();
  EXPECT_EQ(GetCADDblVar(L"THICKNESS"), 0.0) << "the working values are in force again";
  Set1();
  struct Case {
    const wchar_t* name;
    double expected;
  } cases[] = {
      {L"FILLETRAD", 7.5},  // changed by the user: the latest value
      {L"THICKNESS", 4.0},  // changed from its working value: the latest value
      {L"ELEVATION", 1.0},  // still at its working value: the user's value from before
  };
  for (const auto& c : cases) EXPECT_EQ(GetCADDblVar(c.name), c.expected) << std::wstring(c.name).size();
  EXPECT_EQ(GetCADStrVar(L"CECOLOR"), CString(L"5"));
  EXPECT_EQ(GetCADStrVar(L"CLAYER"), CString(L"PP-COM")) << "Set1 ends on the library's layer";
  EXPECT_EQ(GetOVCadVar()->m_strCLayer, CString(L"乙")) << "the layer captured at the latest mark";
  EXPECT_FALSE(GetOVCadVar()->IsWorking());

  // After Set1 a new mark captures everything as it is.
  SetCADVar(L"ELEVATION", 0.0);
  UndoM();
  Set1();
  EXPECT_EQ(GetCADDblVar(L"ELEVATION"), 0.0);
}
