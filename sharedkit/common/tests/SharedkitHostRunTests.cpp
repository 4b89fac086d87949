// The host program loads an application over Sharedkit and draws a table from a script: the
// first corner, the cursor moving (the preview follows it), the second corner.
#include <gtest/gtest.h>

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
  std::string bin = std::string(KTN_BINARY_DIR) + "/bin";
  std::string d = std::string(KTN_BINARY_DIR) + "/test-tmp/sharedkit-table";
  ASSERT_EQ(std::system(("rm -rf '" + d + "' && mkdir -p '" + d + "/registry'").c_str()), 0);
  setenv("KTN_REGISTRY_DIR", (d + "/registry").c_str(), 1);
  std::ofstream(d + "/run.scr") << "ARX L SharedkitProbe.arx\n"
                                   "KTN_TABLEPROBE\n"
                                   "0,0\n"
                                   "move 35,25\n"
                                   "move 70,50\n"
                                   "70,50\n";
  std::string cmd =
      bin + "/cadhost -p " + bin + "/sharedkittest -s " + d + "/run.scr -o " + d + "/out.dxf </dev/null 2>&1";
  int status = 0;
  std::string out = ktntest::RunCommand(cmd, &status);
  ASSERT_EQ(status, 0) << out;
  EXPECT_NE(out.find("预览 70 条线"), std::string::npos) << out;
  EXPECT_NE(out.find("表格 71 个实体"), std::string::npos) << out;

  AcDbDatabase db(false);
  ASSERT_EQ(db.readDwgFile(CodePage::FromUtf8(d + "/out.dxf").c_str()), Acad::eOk);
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
  std::string bin = std::string(KTN_BINARY_DIR) + "/bin";
  fs::path d = fs::path(KTN_BINARY_DIR) / "test-tmp" / "sharedkit-update";
  fs::remove_all(d);
  fs::create_directories(d / "registry");
  fs::create_directories(d / "tmp");
  fs::create_directories(d / "content" / "update");
  setenv("KTN_REGISTRY_DIR", (d / "registry").c_str(), 1);
  const std::string installer(10240, 'x');
  ktntest::WriteAll(d / "content" / "update" / "setup.exe", installer);
  ktn::WebService web((d / "content").string());
  ASSERT_TRUE(web.Start());
  web.SetFault("/update/setup.exe", {ktn::Fault::StallAt, 4096, -1});
  ktntest::WriteAll(d / "content" / "update" / "UpdateInfo.xml",
                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<UpdateInfo><Product Code=\"Benchset\" "
                    "Name=\"Kestran Benchset 2.2\" Version=\"2.2.0\" URL=\"" +
                        web.Url("/update/setup.exe") + "\" MD5=\"00000000000000000000000000000000\"/></UpdateInfo>");
  fs::copy(fs::path(KTN_SOURCE_DIR) / "samples" / "install", d / "install", fs::copy_options::recursive);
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
  std::ofstream((d / "run.scr").string()) << "ARX L SharedkitProbe.arx\n"
                                             "KTN_UPDATEWAIT\n"
                                             "ARX U SharedkitProbe.arx\n";
  std::string preload;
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
  preload = "LD_PRELOAD=" + bin + "/libSharedkit.so ";
#endif
  std::string cmd = preload + "TMPDIR='" + (d / "tmp").string() + "' " + bin + "/cadhost -p " + bin +
                    "/sharedkittest -s " + (d / "run.scr").string() + " </dev/null 2>&1";
  int status = 0;
  std::string out = ktntest::RunCommand(cmd, &status);
  ASSERT_EQ(status, 0) << out;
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
