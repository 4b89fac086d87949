#pragma once
// A host with one new drawing, the command line captured, input from the test.
#include <gtest/gtest.h>

#include "CadTestUtil.h"
#include "cad/AcRxDynamicLinker.h"
#include "cad/CadHost.h"
#include "cad/CadHostWindows.h"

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
