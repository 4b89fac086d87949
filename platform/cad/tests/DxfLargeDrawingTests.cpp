#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "../src/dxf/DxfTags.h"
#include "CadTestUtil.h"
#include "cad/CadDxfReader.h"

using namespace cadtest;

namespace {

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A drawing large enough that the reader gives back the groups and the pages of the text it
// has read past several times over: a block of many entities, then model space, each entity
// with its own values and extended data.
void buildLarge(AcDbDatabase& db, int blockEntities, int modelEntities) {
  acdbHostApplicationServices()->setWorkingDatabase(&db);
  acdbRegApp(L"KTN_QUANTITY");
  AcDbObjectId blockId;
  {
    AcDbBlockTablePointer bt(&db, AcDb::kForWrite);
    auto* b = new AcDbBlockTableRecord();
    b->setName(L"大块");
    bt->add(blockId, b);
    b->close();
  }
  auto fill = [&](AcDbObjectId owner, int n, double z) {
    AcDbBlockTableRecordPointer space(owner, AcDb::kForWrite);
    for (int i = 0; i < n; ++i) {
      AcDbEntity* e = i % 2
                          ? static_cast<AcDbEntity*>(new AcDbCircle(AcGePoint3d(i, -i, z), AcGeVector3d::kZAxis, 1 + i))
                          : new AcDbLine(AcGePoint3d(i, i * 0.5, z), AcGePoint3d(i + 0.25, i * 3.0, z));
      AcDbObjectId id;
      space->appendAcDbEntity(id, e);
      resbuf* xd =
          acutBuildList(1001, L"KTN_QUANTITY", 1000, (L"构件" + std::to_wstring(i)).c_str(), 1040, i * 1.5, 1071, i, 0);
      e->setXData(xd);
      acutRelRb(xd);
      e->close();
    }
  };
  fill(blockId, blockEntities, 1);
  fill(db.modelSpaceId(), modelEntities, 0);
}

}  // namespace

TEST(DxfLargeDrawing, ReadPieceByPieceItComesBackWhole) {
  std::string dir = tempDir("dxf-large");
  {
    AcDbDatabase db;
    buildLarge(db, 20000, 40000);
    ASSERT_EQ(db.saveAs(wide(dir + "/large.dxf").c_str()), Acad::eOk);
  }
  const std::string written = slurp(dir + "/large.dxf");
  ASSERT_GT(written.size(), 8u << 20) << "the drawing must outgrow the steps the reader gives memory back in";

  AcDbDatabase back(false);
  ASSERT_EQ(back.readDwgFile(wide(dir + "/large.dxf").c_str()), Acad::eOk);
  // Values from the start, the middle and the end of model space read as written.
  AcDbBlockTableRecordPointer ms(back.modelSpaceId(), AcDb::kForRead);
  ASSERT_EQ(ms->entityIds().size(), 40000u);
  for (int i : {0, 1, 20001, 39998, 39999}) {
    SCOPED_TRACE(i);
    AcDbEntity* e = nullptr;
    ASSERT_EQ(acdbOpenAcDbEntity(e, ms->entityIds()[i], AcDb::kForRead), Acad::eOk);
    if (auto* l = AcDbLine::cast(e)) {
      EXPECT_EQ(l->endPoint(), AcGePoint3d(i + 0.25, i * 3.0, 0));
    } else {
      ASSERT_NE(AcDbCircle::cast(e), nullptr);
      EXPECT_DOUBLE_EQ(AcDbCircle::cast(e)->radius(), 1 + i);
    }
    resbuf* xd = e->xData(L"KTN_QUANTITY");
    ASSERT_NE(xd, nullptr);
    EXPECT_EQ(std::wstring(xd->rbnext->resval.rstring), L"构件" + std::to_wstring(i));
    EXPECT_EQ(xd->rbnext->rbnext->rbnext->resval.rlong, i);
    acutRelRb(xd);
    e->close();
  }
  ms.close();
  // Written again, it is the same text, block and all.
  ASSERT_EQ(back.saveAs(wide(dir + "/again.dxf").c_str()), Acad::eOk);
  EXPECT_TRUE(slurp(dir + "/again.dxf") == written);

  // Read from the file mapped, its pages given back as the reading goes on: the same again.
  AcDbDatabase mapped(false);
  CadDxfReader reader(&mapped);
  reader.setMostCopiedBytes(written.size() - 1);
  ASSERT_EQ(reader.readFile(wide(dir + "/large.dxf").c_str()), Acad::eOk);
  ASSERT_EQ(mapped.saveAs(wide(dir + "/mapped.dxf").c_str()), Acad::eOk);
  EXPECT_TRUE(slurp(dir + "/mapped.dxf") == written);
}

// A drawing smaller than a large page is read from its file, the pages of its text and
// of its groups given back in small steps as the reader goes on: written again, it is the same.
TEST(DxfLargeDrawing, ASmallerOneGivenBackInSmallStepsComesBackWhole) {
  std::string dir = tempDir("dxf-small-steps");
  {
    AcDbDatabase db;
    buildLarge(db, 2500, 5000);
    ASSERT_EQ(db.saveAs(wide(dir + "/small.dxf").c_str()), Acad::eOk);
  }
  const std::string written = slurp(dir + "/small.dxf");
  ASSERT_GT(written.size(), 4 * (size_t(256) << 10)) << "the drawing must outgrow several of the small steps";
  ASSERT_LT(written.size(), size_t(2) << 20) << "the drawing must stay below a large page";

  AcDbDatabase back(false);
  ASSERT_EQ(back.readDwgFile(wide(dir + "/small.dxf").c_str()), Acad::eOk);
  ASSERT_EQ(back.saveAs(wide(dir + "/again.dxf").c_str()), Acad::eOk);
  EXPECT_TRUE(slurp(dir + "/again.dxf") == written);
}

// A table's count of records is a 16-bit group: a table of more records than it holds says the
// most it can, and every record is still written and read back.
TEST(DxfLargeDrawing, ATableOfMoreRecordsThanItsCountHoldsKeepsThemAll) {
  std::string dir = tempDir("dxf-large-table");
  constexpr int kLayers = 33000;
  {
    AcDbDatabase db;
    for (int i = 0; i < kLayers; ++i) ASSERT_FALSE(addLayer(db, (L"层" + std::to_wstring(i)).c_str()).isNull());
    ASSERT_EQ(db.saveAs(wide(dir + "/layers.dxf").c_str()), Acad::eOk);
  }
  const std::string written = slurp(dir + "/layers.dxf");
  size_t table = written.find("\nTABLE\n  2\nLAYER\n");
  ASSERT_NE(table, std::string::npos);
  size_t count = written.find("\n 70\n", table);
  ASSERT_NE(count, std::string::npos);
  EXPECT_EQ(std::stol(written.substr(count + 5, 12)), 32767);

  AcDbDatabase back(false);
  ASSERT_EQ(back.readDwgFile(wide(dir + "/layers.dxf").c_str()), Acad::eOk);
  AcDbLayerTablePointer layers(&back, AcDb::kForRead);
  EXPECT_TRUE(layers->has(L"层0"));
  EXPECT_TRUE(layers->has((L"层" + std::to_wstring(kLayers - 1)).c_str()));
  size_t n = 0;
  for (const auto& id : layers->recordIds()) n += id.isValid() && !id.isErased();
  EXPECT_EQ(n, static_cast<size_t>(kLayers) + 1);  // and layer 0
}

TEST(DxfLargeDrawing, WorkGivenBesideTheReadingRunsOnAThreadOfItsOwnOnlyForADrawingRead) {
  // A drawing cut on a thread of its own, as a large one is, and one refused by its first bytes.
  AcDbDatabase source;
  buildLarge(source, 10, 3000);
  const std::string path = tempDir("dxf-beside") + "/beside.dxf";
  ASSERT_EQ(source.saveAs(wide(path).c_str()), Acad::eOk);
  const std::string text = slurp(path);
  DxfTags::setCutAheadFrom(0);
  struct Ran {
    int times = 0;
    std::thread::id on;
  };
  auto read = [&](const std::string& bytes, Ran& ran) {
    CadDxfReader::setWorkBesideReading([&ran] {
      ++ran.times;
      ran.on = std::this_thread::get_id();
    });
    AcDbDatabase db(false);
    CadDxfReader reader(&db);
    const Acad::ErrorStatus es = reader.readString(bytes);
    CadDxfReader::finishWorkBesideReading();
    return es;
  };
  Ran whole, refused;
  EXPECT_EQ(read(text, whole), Acad::eOk);
  EXPECT_NE(read("AC1015" + std::string(100, '\0'), refused), Acad::eOk);
  DxfTags::setCutAheadFrom(DxfTags::kCutAheadFrom);
  EXPECT_EQ(whole.times, 1);
  EXPECT_NE(whole.on, std::this_thread::get_id());
  EXPECT_EQ(refused.times, 0) << "a drawing refused before it is cut starts nothing";
  // Taken by one reading, or dropped: the next starts none.
  Ran after;
  CadDxfReader::setWorkBesideReading([&after] { ++after.times; });
  CadDxfReader::finishWorkBesideReading();
  AcDbDatabase db(false);
  CadDxfReader reader(&db);
  EXPECT_EQ(reader.readString(text), Acad::eOk);
  CadDxfReader::finishWorkBesideReading();
  EXPECT_EQ(after.times, 0);
}
