// A new entity added to a drawing takes the drawing's current settings for what its maker left unset.
#include <functional>

#include "CadHostFixture.h"

using namespace cadtest;

// The current layer, line type and colour index 3 set below are what a line with nothing set must
// end up with in the cases that follow.
TEST_F(CadHostTest, AppendingKeepsWhatTheCallerSetAndFillsTheRest) {
  AcDbObjectId wall = addLayer(*db, L"墙");
  AcDbObjectId dashed;
  {
    AcDbLinetypeTablePointer t(db, AcDb::kForWrite);
    auto* r = new AcDbLinetypeTableRecord();
    r->setName(L"DASHED");
    ASSERT_EQ(t->add(dashed, r), Acad::eOk);
    r->close();
  }
  ASSERT_EQ(db->setClayer(wall), Acad::eOk);
  ASSERT_EQ(db->setCeltype(dashed), Acad::eOk);
  AcCmColor green;
  green.setColorIndex(3);
  db->setCecolor(green);
  AcDbDatabase other;  // a layer of another drawing is no layer of this one

  // Each case names what its maker set, then the layer, line type and colour index expected after
  // appending; 3 is the current colour.
  struct Case {
    const char* what;
    std::function<void(AcDbEntity*)> set;
    AcDbObjectId layer, linetype;
    int color;
  } cases[] = {
      {"nothing set", [](AcDbEntity*) {}, wall, dashed, 3},
      {"colour 1", [](AcDbEntity* e) { e->setColorIndex(1); }, wall, dashed, 1},
      {"colour by layer, given", [](AcDbEntity* e) { e->setColorIndex(256); }, wall, dashed, 256},
      {"layer 0", [&](AcDbEntity* e) { e->setLayer(db->layerZero()); }, db->layerZero(), dashed, 3},
      {"line type by layer", [&](AcDbEntity* e) { e->setLinetype(db->byLayerLinetype()); }, wall, db->byLayerLinetype(),
       3},
      {"layer of another drawing, colour 5",
       [&](AcDbEntity* e) {
         // A layer id from other is no layer here, so appending replaces it with the current layer
         // while colour 5 stays.
         e->setLayer(other.layerZero());
         e->setColorIndex(5);
       },
       wall, dashed, 5},
      {"all from another entity",
       [&](AcDbEntity* e) {
         AcDbLine model;
         model.setLayer(db->layerZero());
         model.setColorIndex(2);
         model.setLinetype(db->continuousLinetype());
         e->setPropertiesFrom(&model);
       },
       db->layerZero(), db->continuousLinetype(), 2},
  };
  // Each case gets a fresh line, set up before add so the defaults meet only what was left unset,
  // then reopened for reading to check.
  for (const auto& c : cases) {
    auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
    c.set(line);
    AcDbObjectId id = add(*db, line);
    AcDbObjectPointer<AcDbEntity> e(id, AcDb::kForRead);
    ASSERT_EQ(e.openStatus(), Acad::eOk) << c.what;
    EXPECT_EQ(e->layerId(), c.layer) << c.what;
    EXPECT_EQ(e->linetypeId(), c.linetype) << c.what;
    EXPECT_EQ(e->colorIndex(), c.color) << c.what;
  }

  // Asked for, the defaults replace everything.
  AcDbLine asked;
  asked.setColorIndex(1);
  // Unlike add, this overwrites the colour 1 given just before.
  asked.setDatabaseDefaults(db);
  EXPECT_EQ(asked.colorIndex(), 3);
  EXPECT_EQ(asked.layerId(), wall);
  // The host's own commands draw with the current settings.
  script(L"LINE 0,0 5,5\n\n");
  AcDbObjectId last;
  {
    AcDbBlockTableRecordPointer ms(db->modelSpaceId(), AcDb::kForRead);
    // The last id in model space is the line that the script's LINE command just drew.
    last = ms->entityIds().back();
  }
  AcDbObjectPointer<AcDbEntity> drawn(last, AcDb::kForRead);
  EXPECT_EQ(drawn->colorIndex(), 3);
  EXPECT_EQ(drawn->layerId(), wall);
}
