// The host program loads an application over Sharedkit and draws a table from a script: the
// first corner, the cursor moving (the preview follows it), the second corner.
#include <gtest/gtest.h>

#include "CadHostRun.h"
#include "TestCommands.h"
#include "TestFiles.h"
#include "WebService.h"

#include "ProductData.h"
#include "RegistryManager.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <win/CodePage.h>

#include "cad/AcDbDatabase.h"
#include "cad/AcDbEntities.h"
#include "cad/AcDbSymbolTableRecordPointer.h"
#include "cad/AcDbStub.h"
#include "TestPaths.h"

TEST(SharedkitHostRun, ScriptDrawsATableWithItsPreview) {
  const cadtest::CadHostRun host("table", "sharedkit");
  const std::string d = host.dir();
  auto r = host.runScript(
      "ARX L SharedkitProbe.arx\n"
      "KTN_TABLEPROBE\n"
      "0,0\n"
      "move 35,25\n"
      "move 70,50\n"
      "70,50\n",
      "", {"-p", cadtest::CadHostRun::bin() + "/sharedkittest"});
  const std::string& out = r.transcript;
  ASSERT_EQ(r.status, 0) << out;
  int status = 0;
  EXPECT_NE(out.find("预览 70 条线"), std::string::npos) << out;
  EXPECT_NE(out.find("表格 71 个实体"), std::string::npos) << out;

  auto saved = host.readDrawing("out.dxf");
  ASSERT_TRUE(saved);
  AcDbDatabase& db = *saved;
  AcDbBlockTableRecordPointer ms(db.modelSpaceId(), AcDb::kForRead);
  ASSERT_EQ(ms.openStatus(), Acad::eOk);
  int lines = 0, texts = 0;
  double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
  for (const auto& id : ms->entityIds()) {
    if (auto* l = AcDbLine::cast(id.stub()->object)) {
      ++lines;
      for (const AcGePoint3d& p : {l->startPoint(), l->endPoint()}) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
      }
    } else if (auto* t = AcDbText::cast(id.stub()->object)) {
      ++texts;
      EXPECT_STREQ(t->textStringConst(), L"标题栏");
      EXPECT_NEAR(t->alignmentPoint().x, 35, 1e-9);
      EXPECT_NEAR(t->alignmentPoint().y, 45, 1e-9);
      EXPECT_NEAR(t->height(), 5, 1e-9);
    } else {
      ADD_FAILURE() << "unexpected entity";
    }
  }
  EXPECT_EQ(lines, 70);
  EXPECT_EQ(texts, 1);
  EXPECT_EQ(minX, 0);
  EXPECT_EQ(maxX, 70);
  EXPECT_EQ(minY, 0);
  EXPECT_EQ(maxY, 50);

  // An independent reader sees the same table.
  std::string py = ktntest::RunPython(
      "import ezdxf\n"
      "doc = ezdxf.readfile('" +
          d +
          "/out.dxf')\n"
          "msp = doc.modelspace()\n"
          "print('LINES', len(msp.query('LINE')))\n"
          "for t in msp.query('TEXT'):\n"
          "    p = t.dxf.align_point\n"
          "    print('TEXT', t.dxf.text, round(p[0], 6), round(p[1], 6), t.dxf.height)\n",
      &status);
  EXPECT_NE(py.find("LINES 70"), std::string::npos) << py;
  EXPECT_NE(py.find("TEXT 标题栏 35.0 45.0 5.0"), std::string::npos) << py;
}

// Loading the application starts the update thread: it finds a newer version and starts the
// download; unloading it mid-download stops the thread and leaves no thread behind.
TEST(SharedkitHostRun, UpdateThreadStartsAtLoadAndStopsAtUnload) {
  namespace fs = std::filesystem;
  const std::string bin = cadtest::CadHostRun::bin();
  const cadtest::CadHostRun host("update", "sharedkit");
  fs::path d = host.dir();
  fs::create_directories(d / "tmp");
  fs::create_directories(d / "content" / "update");
  const std::string installer(10240, 'x');
  ktntest::WriteAll(d / "content" / "update" / "setup.exe", installer);
  ktn::WebService web((d / "content").string());
  ASSERT_TRUE(web.Start());
  web.SetFault("/update/setup.exe", {ktn::Fault::StallAt, 4096, -1});
  ktntest::WriteAll(d / "content" / "update" / "UpdateInfo.xml",
                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<UpdateInfo><Product Code=\"Benchset\" "
                    "Name=\"Kestran Benchset 2.2\" Version=\"2.2.0\" URL=\"" +
                        web.Url("/update/setup.exe") + "\" MD5=\"00000000000000000000000000000000\"/></UpdateInfo>");
  host.copyIn(std::string(KTN_SOURCE_DIR) + "/samples/install");
  ktntest::WriteAll(
      d / "install" / "sys" / "ProductReg.ini",
      "[Update]\r\nUpdateURL=" + web.Url("/update/UpdateInfo.xml") + "\r\nLocalFileName=UpdateInfo.xml\r\n");
  {
    CRegistryManager reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.CreateKey(CProductData::GetProductKey()));
    ASSERT_TRUE(reg.WriteString(L"ProductName", L"Kestran Benchset"));
    ASSERT_TRUE(reg.WriteString(L"DisplayPath", CString(((d / "install").string() + "/").c_str())));
    ASSERT_TRUE(reg.WriteString(L"DisplayVersion", L"2.1"));
    ASSERT_TRUE(reg.WriteString(L"BuildVersion", L"0"));
  }
  cadtest::CadHostRun::Launch launch;
  launch.environment["TMPDIR"] = (d / "tmp").string();
#if defined(__SANITIZE_ADDRESS__)
#define KTN_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KTN_LEAK_CHECKED 1
#endif
#endif
#ifdef KTN_LEAK_CHECKED
  // The libraries' objects that live as long as the process are reached only
  // from the libraries' own data; once unloaded, the leak checker would count
  // them as lost. Under it the shared library stays mapped after the unload.
  launch.environment["LD_PRELOAD"] = bin + "/libSharedkit.so";
#endif
  auto r = host.run({"-p", bin + "/sharedkittest", "-s",
                     host.write("run.scr", "ARX L SharedkitProbe.arx\n"
                                           "KTN_UPDATEWAIT\n"
                                           "ARX U SharedkitProbe.arx\n")},
                    launch);
  const std::string& out = r.transcript;
  ASSERT_EQ(r.status, 0) << out;
  EXPECT_NE(out.find("升级线程 1"), std::string::npos) << out;
  EXPECT_NE(out.find("已卸载"), std::string::npos) << out;
  EXPECT_EQ(web.CountRequests("/update/setup.exe"), 1) << out;
  // The threads while the installer comes in include the update thread and its download's
  // worker; both are gone after the unload.
  auto number = [&](const std::string& before) {
    size_t p = out.find(before);
    return p == std::string::npos ? -1 : std::atoi(out.c_str() + p + before.size());
  };
  const int downloading = number("下载时 "), afterUnload = number("卸载后 ");
  ASSERT_GT(afterUnload, 0) << out;
  EXPECT_LE(afterUnload, downloading - 2) << out;
  EXPECT_FALSE(fs::exists(d / "tmp" / "Kestran" / "Kestran Benchset 2.2 v2.2.0.exe"));
  web.Stop();
}
