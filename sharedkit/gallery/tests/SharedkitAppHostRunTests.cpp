// The shared application inside cadhost, driven by scripts over drawings the tests make: its
// commands registered at load, the notices, the gallery commands' notice, block rescaling,
// the two table commands and what a cancel leaves.
#include <gtest/gtest.h>

#include <win/CodePage.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <vector>

#include "CadHostRun.h"
#include "CadTestUtil.h"
#include "ProductData.h"
#include "RegistryManager.h"
#include "cad/AcDbDatabase.h"
#include "cad/AcDbEntities.h"
#include "cad/AcDbStub.h"
#include "cad/AcDbSymbolTablePointer.h"
#include "cad/AcDbSymbolTableRecordPointer.h"

namespace {

// A drawing made here and saved into the run's folder as in.dxf.
std::string saveDrawing(const cadtest::CadHostRun& host, AcDbDatabase& db) {
  const std::string file = host.path("in.dxf");
  EXPECT_EQ(db.saveAs(cadtest::wide(file).c_str()), Acad::eOk);
  return file;
}

AcDbObjectId box(AcDbDatabase& db, const wchar_t* name, double w, double h) {
  return cadtest::makeBlock(db, name,
                            {new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(w, 0, 0)),
                             new AcDbLine(AcGePoint3d(w, 0, 0), AcGePoint3d(w, h, 0)),
                             new AcDbLine(AcGePoint3d(w, h, 0), AcGePoint3d(0, h, 0)),
                             new AcDbLine(AcGePoint3d(0, h, 0), AcGePoint3d(0, 0, 0))});
}

AcDbObjectId place(AcDbDatabase& db, AcDbObjectId block, AcGePoint3d at, double sx, double sy) {
  auto* ref = new AcDbBlockReference(at, block);
  ref->setScaleFactors(AcGeVector3d(sx, sy, 1));
  return cadtest::add(db, ref);
}

// The model-space entities of the saved drawing by kind name.
std::map<std::string, int> kinds(AcDbDatabase& db) {
  std::map<std::string, int> out;
  AcDbBlockTableRecordPointer ms(db.modelSpaceId(), AcDb::kForRead);
  for (const auto& id : ms->entityIds())
    if (!id.isErased()) ++out[CodePage::ToUtf8(id.stub()->object->isA()->name())];
  return out;
}

// The block references of the saved drawing, by insertion x.
std::map<int, AcDbBlockReference*> referencesByX(AcDbDatabase& db) {
  std::map<int, AcDbBlockReference*> out;
  AcDbBlockTableRecordPointer ms(db.modelSpaceId(), AcDb::kForRead);
  for (const auto& id : ms->entityIds())
    if (auto* r = AcDbBlockReference::cast(id.stub()->object)) out[(int)std::lround(r->position().x)] = r;
  return out;
}

bool has(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

// The folder as the product's install folder in the registry store the host reads.
void registerInstall(const std::string& folder) {
  std::filesystem::create_directories(folder);
  CRegistryManager reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(reg.CreateKey(CProductData::GetProductKey()));
  std::wstring path = cadtest::wide(folder + "/");
  std::replace(path.begin(), path.end(), L'/', L'\\');
  ASSERT_TRUE(reg.WriteString(L"DisplayPath", path.c_str()));
}

// A new empty folder of the run: the working folder the host starts in.
std::string emptyFolder(const cadtest::CadHostRun& host, const std::string& name) {
  const std::string folder = host.path(name);
  std::filesystem::create_directories(folder);
  return folder;
}

}  // namespace

TEST(SharedkitAppHostRun, CommandsAreThereAfterLoadAndGoneAfterUnload) {
  const cadtest::CadHostRun host("app-commands", "sharedkitgallery");
  registerInstall(host.path("install"));
  cadtest::CadHostRun::Launch launch;
  launch.folder = emptyFolder(host, "work");
  auto r = host.runScript(
      "ARX L Sharedkit.arx\n"
      "KTN_JZB\nKTN_JGB\nKTN_ZSB\nKTN_AZB\nKTN_SZB\n"
      "KTN_YL\nKTN_JZ\nKTN_DT\n"
      "ARX U Sharedkit.arx\n"
      "KTN_JZB\n",
      launch);
  const std::string& out = r.transcript;
  // The host's status tells of the unknown command at the end.
  EXPECT_NE(r.status, -1) << out;
  EXPECT_TRUE(has(out, "未知命令“KTN_JZB”")) << out;
  for (const char* notice : {"Kestran-Benchset 建筑统计表.", "Kestran-Benchset 结构统计表.", "Kestran-Benchset 装饰统计表.",
                             "Kestran-Benchset 安装统计表.", "Kestran-Benchset 市政统计表."})
    EXPECT_TRUE(has(out, notice)) << notice << "\n" << out;
  // The gallery commands open the gallery manager on their specialty's gallery, below the
  // install folder.
  EXPECT_TRUE(has(out, "[dialog] \"园林图库\"")) << out;
  EXPECT_TRUE(has(out, "[dialog] \"建筑图库\"")) << out;
  EXPECT_TRUE(std::filesystem::is_directory(host.path("install/Gallery/园林")));
  EXPECT_TRUE(std::filesystem::is_directory(host.path("install/Gallery/建筑")));
  // The export command opens the export dialog.
  EXPECT_TRUE(has(out, "[dialog] \"导出图库信息\"")) << out;
  // After the unload the command is unknown to the host.
  const size_t unload = out.find("Sharedkit.arx 已卸载");
  ASSERT_NE(unload, std::string::npos) << out;
  EXPECT_FALSE(has(out.substr(unload), "Kestran-Benchset 建筑统计表.")) << out;
  EXPECT_TRUE(std::filesystem::is_empty(launch.folder)) << "nothing made in the working folder";
}

// Without a registered install folder the gallery has no place: each gallery command says so and
// the manager does not open; nothing is made in the working folder the host runs in.
TEST(SharedkitAppHostRun, WithoutAnInstallFolderTheGalleryCommandsSayWhyAndMakeNothing) {
  const cadtest::CadHostRun host("app-no-install", "sharedkitgallery");
  cadtest::CadHostRun::Launch launch;
  launch.folder = emptyFolder(host, "work");
  auto r = host.runScript("ARX L Sharedkit.arx\nKTN_YL\nKTN_JZ\n", launch);
  const std::string& out = r.transcript;
  EXPECT_EQ(r.status, 0) << out;
  for (const char* gallery : {"园林图库", "建筑图库"}) {
    SCOPED_TRACE(gallery);
    EXPECT_TRUE(has(out, std::string("找不到 Kestran 的安装目录 (卸载项没有 DisplayPath), 无法打开") + gallery)) << out;
    EXPECT_FALSE(has(out, std::string("[dialog] \"") + gallery)) << out;
  }
  std::vector<std::string> made;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(launch.folder))
    made.push_back(entry.path().string());
  EXPECT_TRUE(made.empty()) << made.front();
}

TEST(SharedkitAppHostRun, RescalingMatchesTheReferenceAndKeepsMirroring) {
  const cadtest::CadHostRun host("app-rescale", "sharedkitgallery");
  AcDbDatabase db;
  AcDbObjectId b = box(db, L"框", 10, 10);
  AcDbObjectId flat = cadtest::makeBlock(db, L"线", {new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0))});
  place(db, b, AcGePoint3d(0, 0, 0), 1, 1);       // the reference, 10 x 10
  place(db, b, AcGePoint3d(100, 0, 0), 2, 2);     // twice as large: halved
  place(db, b, AcGePoint3d(200, 0, 0), -2, 2);    // twice as large, mirrored: stays mirrored
  place(db, b, AcGePoint3d(300, 0, 0), 0.5, 0.5); // half as large: doubled
  place(db, flat, AcGePoint3d(400, 0, 0), 1, 1);  // no height: left as it is
  auto r = host.runScript(
      "ARX L Sharedkit.arx\n"
      "KTN_TZTK\n"
      "5,0\n"          // the reference, by a point on its bottom edge
      "ALL\n\n",       // every reference, the reference itself among them
      saveDrawing(host, db));
  ASSERT_EQ(r.status, 0) << r.transcript;
  auto saved = host.readDrawing("out.dxf");
  ASSERT_TRUE(saved);
  auto refs = referencesByX(*saved);
  ASSERT_EQ(refs.size(), 5u);
  struct Want {
    int x;
    double sx, sy;
  } want[] = {{0, 1, 1}, {100, 1, 1}, {200, -1, 1}, {300, 1, 1}, {400, 1, 1}};
  for (const Want& w : want) {
    SCOPED_TRACE(w.x);
    AcGeVector3d s = refs[w.x]->scaleFactors();
    EXPECT_NEAR(s.x, w.sx, 1e-9);
    EXPECT_NEAR(s.y, w.sy, 1e-9);
    EXPECT_TRUE(std::isfinite(s.x) && std::isfinite(s.y));
    EXPECT_NEAR(s.z, 1, 1e-9);
  }
  EXPECT_TRUE(has(r.transcript, "1 个块参照没有宽度或高度，未调整。")) << r.transcript;
}

TEST(SharedkitAppHostRun, TablesAreDrawnBetweenTwoCornersAndNothingStaysAfterACancel) {
  const cadtest::CadHostRun host("app-table", "sharedkitgallery");
  AcDbDatabase db;
  cadtest::add(db, new AcDbCircle(AcGePoint3d(500, 500, 0), AcGeVector3d::kZAxis, 1));
  auto r = host.runScript(
      "ARX L Sharedkit.arx\n"
      "KTN_BG\n0,0\n\x1b\n"     // cancelled at the second corner
      "KTN_BG\n0,0\n70,50\n",
      saveDrawing(host, db));
  ASSERT_EQ(r.status, 0) << r.transcript;
  auto saved = host.readDrawing("out.dxf");
  ASSERT_TRUE(saved);
  auto k = kinds(*saved);
  EXPECT_EQ(k["AcDbCircle"], 1);
  EXPECT_EQ(k["AcDbText"], 1) << "the title of the one table drawn";
  EXPECT_GT(k["AcDbLine"], 0);
}

TEST(SharedkitAppHostRun, ThePlantScheduleListsTheLandscapeBlocksPlaced) {
  {
    // No landscape block: the notice, and no point asked.
    const cadtest::CadHostRun host("app-schedule-none", "sharedkitgallery");
    AcDbDatabase db;
    place(db, box(db, L"KTN$BENCHSET$市政$井盖", 1, 1), AcGePoint3d(0, 0, 0), 1, 1);
    auto r = host.runScript("ARX L Sharedkit.arx\nKTN_YLB\n", saveDrawing(host, db));
    ASSERT_EQ(r.status, 0) << r.transcript;
    EXPECT_TRUE(has(r.transcript, "请先布置园林图块,再执行该命令.")) << r.transcript;
    EXPECT_FALSE(has(r.transcript, "指定表格的第一个角点")) << r.transcript;
  }
  const cadtest::CadHostRun host("app-schedule", "sharedkitgallery");
  AcDbDatabase db;
  AcDbObjectId ginkgo = box(db, L"KTN$BENCHSET$园林$乔木$银杏", 2, 2);
  AcDbObjectId pine = box(db, L"KTN$BENCHSET$园林$乔木$松10", 2, 2);
  AcDbObjectId pine2 = box(db, L"KTN$BENCHSET$园林$乔木$松2", 2, 2);
  place(db, ginkgo, AcGePoint3d(0, 0, 0), 1, 1);
  place(db, ginkgo, AcGePoint3d(10, 0, 0), 1, 1);
  place(db, pine, AcGePoint3d(20, 0, 0), 1, 1);
  place(db, pine2, AcGePoint3d(30, 0, 0), 1, 1);
  place(db, box(db, L"KTN$BENCHSET$园林", 2, 2), AcGePoint3d(40, 0, 0), 1, 1);  // no item: not counted
  auto r = host.runScript("ARX L Sharedkit.arx\nKTN_YLB\n100,100\n400,200\n", saveDrawing(host, db));
  ASSERT_EQ(r.status, 0) << r.transcript;
  auto saved = host.readDrawing("out.dxf");
  ASSERT_TRUE(saved);
  std::vector<std::wstring> texts;
  AcDbBlockTableRecordPointer ms(saved->modelSpaceId(), AcDb::kForRead);
  for (const auto& id : ms->entityIds())
    if (auto* t = AcDbText::cast(id.stub()->object)) texts.push_back(t->textStringConst());
  auto count = [&](const std::wstring& s) { return std::count(texts.begin(), texts.end(), s); };
  EXPECT_EQ(count(L"序号"), 1);
  EXPECT_EQ(count(L"备注"), 1);
  EXPECT_EQ(count(L"银杏"), 1);
  EXPECT_EQ(count(L"松2"), 1);
  EXPECT_EQ(count(L"松10"), 1);
  EXPECT_EQ(count(L"3"), 1) << "row numbers 1 to 3, the count of the ginkgo 2";
  EXPECT_EQ(count(L"4"), 0) << "three items, four rows";
  EXPECT_EQ(count(L"2"), 2) << "row 2 and the ginkgo's count";
  // The rows follow the items' natural order: 松2 before 松10.
  auto rowOf = [&](const std::wstring& s) {
    for (const auto& id : ms->entityIds())
      if (auto* t = AcDbText::cast(id.stub()->object))
        if (s == t->textStringConst()) return t->alignmentPoint().y;
    return 0.0;
  };
  EXPECT_GT(rowOf(L"松2"), rowOf(L"松10"));
}
