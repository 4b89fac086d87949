#pragma once
// The host in this process with the layer tools' commands registered and a drawing ezdxf made
// opened; the drawing saved and read back by ezdxf; every object of the drawing checked closed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <ui/Modal.h>
#include <ui/WinApp.h>

#include "CadHostFixture.h"
#include "HostCommandRegistration.h"
#include "StrataCommandTable.h"
#include "TestCommands.h"
#include "TestPaths.h"
#include "cad/AcDbStub.h"

namespace stratatest {

// The application object whose profile keeps the dialogs' placement; made on first use.
inline CWinApp& ProfileApp() {
  static CWinApp app(L"StrataTests");
  return app;
}

class StrataHostTest : public CadHostTest {
 protected:
  void SetUp() override {
    CadHostTest::SetUp();
    ProfileApp();
    m_dir = std::string(KTN_BINARY_DIR) + "/test-tmp/strata/" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(m_dir);
    std::filesystem::create_directories(m_dir);
    ASSERT_TRUE(m_commands.Register(StrataCommandTable::Get()));
  }
  void TearDown() override {
    ktn::ui::SetModalResponder(nullptr);
    m_commands.Unregister();
    CadHostTest::TearDown();
  }

  std::string Path(const std::string& file) const { return m_dir + "/" + file; }

  // Runs python with a new drawing `doc` that the lines fill, then opens it as the working drawing.
  void OpenDrawing(const std::string& lines) {
    int status = 0;
    const std::string out = ktntest::RunPython("import ezdxf\ndoc = ezdxf.new('R2013', setup=True)\n" + lines + "doc.saveas('" +
                                                   Path("in.dxf") + "')\n",
                                               &status);
    ASSERT_EQ(status, 0) << out;
    ASSERT_EQ(CadHost::instance().openDrawing(cadtest::wide(Path("in.dxf"))), Acad::eOk);
    db = acdbHostApplicationServices()->workingDatabase();
  }

  // Saves the working drawing and runs python with it open as `doc`; gives what python printed.
  std::string ReadSaved(const std::string& lines, const std::string& file = "out.dxf") {
    EXPECT_EQ(Acad::eOk, db->saveAs(cadtest::wide(Path(file)).c_str()));
    int status = 0;
    const std::string out =
        ktntest::RunPython("import ezdxf\ndoc = ezdxf.readfile('" + Path(file) + "')\n" + lines, &status);
    EXPECT_EQ(status, 0) << out;
    return out;
  }

  // The objects of the working drawing still open (none when every command closed what it opened).
  int OpenObjects() const {
    int open = 0;
    db->forEachSlot([&](AcDbStub* s) {
      if (s->readers > 0 || s->writer) ++open;
    });
    return open;
  }

  // python lines printing every layer a live entity names that the layer table does not hold.
  static std::string MissingLayers() {
    return "missing = sorted({e.dxf.layer for e in doc.entitydb.values()\n"
           "                  if e.dxf.hasattr('layer') and e.dxf.layer not in doc.layers})\n"
           "print('MISSING', missing)\n";
  }

 private:
  std::string m_dir;
  CHostCommandRegistration m_commands;
};

}  // namespace stratatest
