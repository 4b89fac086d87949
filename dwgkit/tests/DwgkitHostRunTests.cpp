// The host program runs a script that loads Dwgkit.arx by bare name along the support path.
#include <gtest/gtest.h>

#include "TestCommands.h"

#include <cstdio>
#include <fstream>
#include <win/CodePage.h>

#include "cad/AcDbDatabase.h"
#include "cad/AcDbEntities.h"
#include "cad/AcDbSymbolTableRecordPointer.h"

TEST(DwgkitHostRun, ScriptLoadsDwgkitRunsItsCommandsAndSelects) {
  std::string bin = std::string(KTN_BINARY_DIR) + "/bin";
  std::string d = std::string(KTN_BINARY_DIR) + "/test-tmp/dwgkit-host";
  ASSERT_EQ(std::system(("rm -rf '" + d + "' && mkdir -p '" + d + "/registry'").c_str()), 0);
  setenv("KTN_REGISTRY_DIR", (d + "/registry").c_str(), 1);
  std::ofstream(d + "/run.scr") << "ARX L dwgkit.arx\n"
                                   "ARX L DwgkitProbe.arx\n"
                                   "Dwgkit\n"
                                   "ADSTest\n"
                                   "-LAYER M 墙体\n\n"
                                   "LINE 0,0 100,0\n\n"
                                   "LINE 0,50 100,50\n\n"
                                   "-LAYER S 0\n\n"
                                   "LINE 0,100 100,100\n\n"
                                   // Enter selects nothing and is asked again; ALL then
                                   // picks the walls through the command's filter.
                                   "KTN_PICKWALLS\n\n"
                                   "ALL\n\n"
                                   "KTN_PICKMODE 50,100 m\n";
  std::string cmd =
      bin + "/cadhost -p " + bin + "/dwgkittest -s " + d + "/run.scr -o " + d + "/out.dxf </dev/null 2>&1";
  int status = 0;
  std::string out = ktntest::RunCommand(cmd, &status);
  ASSERT_EQ(status, 0) << out;
  EXPECT_NE(out.find("\nDwgkit loaded."), std::string::npos) << out;
  EXPECT_NE(out.find("\nADS=16"), std::string::npos) << out;
  EXPECT_NE(out.find("没有选中对象,请重选!"), std::string::npos) << out;
  EXPECT_NE(out.find("墙线 2 条"), std::string::npos) << "the filter kept the lines on 墙体\n" << out;
  EXPECT_NE(out.find("关键字 Match，已选 1 个"), std::string::npos) << out;

  AcDbDatabase db(false);
  ASSERT_EQ(db.readDwgFile(CodePage::FromUtf8(d + "/out.dxf").c_str()), Acad::eOk);
  AcDbBlockTableRecordPointer ms(db.modelSpaceId(), AcDb::kForRead);
  ASSERT_EQ(ms.openStatus(), Acad::eOk);
  int red = 0, other = 0;
  for (const auto& id : ms->entityIds()) {
    auto* l = AcDbLine::cast(id.stub()->object);
    ASSERT_NE(l, nullptr);
    ACHAR* layer = l->layer();
    if (l->colorIndex() == 1) {
      ++red;
      EXPECT_STREQ(layer, L"墙体");
    } else {
      ++other;
      EXPECT_STREQ(layer, L"0");
    }
    acad_free(layer);
  }
  ms.close();
  EXPECT_EQ(red, 2);
  EXPECT_EQ(other, 1);
}
