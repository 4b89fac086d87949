// A command of an application that throws in the middle of a script: the host reports it with
// the command's name, takes back what the command drew, runs the rest of the script and ends
// with the status of a script that met errors (4).
#include <gtest/gtest.h>

#include "CadHostRun.h"
#include "cad/AcDbDatabase.h"
#include "cad/AcDbEntities.h"
#include "cad/AcDbStub.h"
#include "cad/AcDbSymbolTablePointer.h"
#include "cad/AcDbSymbolTableRecordPointer.h"

using cadtest::CadHostRun;

TEST(CadHostCommandFailure, TheHostRunsOnAndTheDrawingIsAsBeforeTheCommand) {
  const CadHostRun host("command-throws");
  struct Case {
    const char* answer;
    const char* what;
  } cases[] = {{"1", "图层表已锁定"}, {"7", "未知异常"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string before = host.path(std::string("before-") + c.answer + ".dxf");
    const std::string after = host.path(std::string("after-") + c.answer + ".dxf");
    auto r = host.run({"-p", CadHostRun::bin() + "/cadtest", "-l", "CadTestAppA.arx", "-s",
                       host.write("run.scr", "LINE 0,0 10,0\n\nSAVEAS " + before + "\nTHROWA " + c.answer +
                                                 "\nSAVEAS " + after + "\nHELLOA\nCIRCLE 0,0 5\n"),
                       "-o", host.path("out.dxf")});
    EXPECT_EQ(r.status, 4) << r.transcript;
    EXPECT_EQ(r.signal, 0) << r.transcript;
    EXPECT_NE(r.out.find("DREW A"), std::string::npos) << "the command ran up to its throw\n" << r.transcript;
    EXPECT_NE(r.err.find(std::string("; 错误: 命令 THROWA 异常终止: ") + c.what), std::string::npos) << r.transcript;
    EXPECT_NE(r.out.find("HELLO A"), std::string::npos) << "the next command ran\n" << r.transcript;
    EXPECT_EQ(r.out.find("; 错误"), std::string::npos) << "the error is on standard error only";
    ASSERT_FALSE(host.read(before).empty()) << r.transcript;
    EXPECT_EQ(host.read(after), host.read(before)) << "the drawing after the command is the drawing before it";
    // The drawing saved at the end: the first line and the circle, no trace of the command.
    auto db = host.readDrawing("out.dxf");
    ASSERT_TRUE(db) << r.transcript;
    AcDbBlockTableRecordPointer ms(db->modelSpaceId(), AcDb::kForRead);
    std::vector<std::wstring> kinds;
    for (const auto& id : ms->entityIds())
      if (!id.isErased()) kinds.push_back(id.stub()->object->isA()->name());
    EXPECT_EQ(kinds, (std::vector<std::wstring>{L"AcDbLine", L"AcDbCircle"}));
    AcDbLayerTablePointer layers(db.get(), AcDb::kForRead);
    EXPECT_FALSE(layers->has(L"半途层"));
  }
}
