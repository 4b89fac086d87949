#pragma once
// A host with one new drawing, the command line captured, input from the test.
#include <gtest/gtest.h>

#include "CadTestUtil.h"
#include "cad/AcEd.h"
#include "cad/AcRxDynamicLinker.h"
#include "cad/CadHost.h"
#include "cad/CadHostWindows.h"
#include "TestPaths.h"

namespace cadtest {
// The members of a selection set, in its order.
inline std::vector<AcDbObjectId> selectionMembers(const ads_name ss) {
  std::vector<AcDbObjectId> out;
  Adesk::Int32 n = 0;
  acedSSLength(ss, &n);
  for (Adesk::Int32 i = 0; i < n; ++i) {
    ads_name en;
    AcDbObjectId id;
    if (acedSSName(ss, i, en) == RTNORM && acdbGetObjectId(id, en) == Acad::eOk) out.push_back(id);
  }
  return out;
}
}  // namespace cadtest

class CadHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CadHost::instance().resetSession();
    acDocManager->closeAll();
    CadHostWindows::create();
    ASSERT_EQ(CadHost::instance().openDrawing(L""), Acad::eOk);
    db = acdbHostApplicationServices()->workingDatabase();
    CadHost::instance().supportPath().setFolders({cadtest::wide(std::string(KTN_BINARY_DIR) + "/bin/cadtest")});
  }
  void TearDown() override {
    acrxDynamicLinker->unloadAll();
    acDocManager->closeAll();
    CadHostWindows::destroy();
    CadHost::instance().resetSession();
  }
  // Runs a script to its end and gives the command line.
  std::wstring script(const std::wstring& text) {
    CadCommandLine& line = CadHost::instance().commandLine();
    line.clearTranscript();
    line.queueScript(text);
    CadHost::instance().commands().run();
    return line.transcript();
  }
  static bool contains(const std::wstring& s, const std::wstring& part) { return s.find(part) != std::wstring::npos; }
  AcDbDatabase* db = nullptr;
};
