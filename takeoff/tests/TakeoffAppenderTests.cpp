// The appender of one command's components against TakeoffResult::Append, which looks the
// component layer up for every entity.
#include <functional>
#include <string>

#include "AcDbUtils.h"
#include "TakeoffAppender.h"
#include "TakeoffFixture.h"
#include "TakeoffResult.h"
#include "cad/AcDbEntities.h"
#include "cad/AcDbLayerTableRecord.h"
#include "cad/AcDbLinetypeTableRecord.h"
#include "cad/AcDbSymbolTablePointer.h"

namespace {

// What an append produced. On failure only es is filled in; on success it also holds the entity's
// layer, its width and its linetype. Values are compared field by field.
struct Placed {
  Acad::ErrorStatus es;
  std::wstring layer;
  double width = -1;  // -1: not a lightweight polyline
  AcDbObjectId linetype;
  bool operator==(const Placed& o) const {
    return es == o.es && layer == o.layer && width == o.width && linetype == o.linetype;
  }
};

// Prints the status, the layer's length and the width. The linetype is left out.
std::ostream& operator<<(std::ostream& os, const Placed& p) {
  return os << p.es << " layer of " << p.layer.size() << " characters, width " << p.width;
}

// Takes ownership of pEnt. A failed append leaves the entity outside the database, so it is
// deleted and only the status is kept. A placed entity is still open: its layer copy is freed with
// acad_free after it is read, and the entity is closed at the end.
Placed PlacedAs(Acad::ErrorStatus es, AcDbEntity* pEnt) {
  Placed p{es};
  if (es != Acad::eOk) {
    delete pEnt;
    return p;
  }
  ACHAR* layer = pEnt->layer();
  p.layer = layer;
  acad_free(layer);
  // The width stays -1 for every other entity type, so width also tells whether a polyline was
  // appended.
  if (auto* pline = AcDbPolyline::cast(pEnt)) pline->getConstantWidth(p.width);
  p.linetype = pEnt->linetypeId();
  pEnt->close();
  return p;
}

// A two-vertex lightweight polyline 1000 units long.
AcDbEntity* Pline() {
  auto* pline = new AcDbPolyline();
  pline->addVertexAt(0, AcGePoint2d(0, 0));
  pline->addVertexAt(1, AcGePoint2d(1000, 0));
  return pline;
}
AcDbEntity* Line() { return new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)); }
AcDbEntity* Text() {
  auto* text = new AcDbText();
  text->setTextString(L"M1021");
  return text;
}

}  // namespace

// For each component type and name, every maker builds two identical entities. One goes through
// TakeoffResult::Append, the reference, and one through the appender. The two results must match,
// including failures. Appending null must give eNotApplicable.
TEST_F(TakeoffTest, AppenderPlacesComponentsAsEachAppendDoes) {
  struct Case {
    KTN::CompType type;
    const wchar_t* name;
  } cases[] = {{KTN::CompTypeLine, L"外墙240"},
               {KTN::CompTypeLine, L"新墙*1"},
               {KTN::CompTypePoint, L"M1021"},
               {KTN::CompTypeArea, L"地面:地砖"},
               {KTN::CompTypeAll, L"x"}};
  // The drawing's current linetype is not ByLayer; one entity brings a linetype of its own.
  AcDbObjectId dashed, center;
  // Adds two linetypes and makes the dashed one current. The later check then shows that appended
  // entities take the current linetype, unless they carry their own, as the centred line does.
  for (auto [name, id] : {std::pair{L"虚线", &dashed}, std::pair{L"CENTER", &center}}) {
    AcDbLinetypeTablePointer table(db, AcDb::kForWrite);
    auto* record = new AcDbLinetypeTableRecord();
    record->setName(name);
    ASSERT_EQ(table->add(*id, record), Acad::eOk);
    record->close();
  }
  ASSERT_EQ(db->setCeltype(dashed), Acad::eOk);
  auto centred = [&center] {
    AcDbEntity* e = Line();
    e->setLinetype(center);
    return e;
  };
  // Each maker is paired with the linetype its appended entity must end up with.
  const std::pair<std::function<AcDbEntity*()>, AcDbObjectId> makers[] = {
      {Pline, dashed}, {Line, dashed}, {Text, dashed}, {Pline, dashed}, {centred, center}};
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.name).GetString());
    // The panel's name is set before the appender for that case is made.
    panel().SetCompName(c.name);
    CTakeoffAppender appender(c.type);
    for (const auto& [make, linetype] : makers) {
      AcDbEntity* plain = make();
      AcDbEntity* ours = make();
      AcDbObjectId plainId, ourId;
      // The reference result is taken first, from a separate entity, so the two appends do not
      // share an object.
      const Placed expected = PlacedAs(TakeoffResult::Append(c.type, plain, plainId), plain);
      EXPECT_EQ(PlacedAs(appender.Append(ours, ourId), ours), expected);
      // Checked only on success, since a failed Placed has a null linetype.
      if (expected.es == Acad::eOk) EXPECT_EQ(expected.linetype, linetype) << "the current one, or the entity's own";
    }
    AcDbObjectId id;
    EXPECT_EQ(appender.Append(nullptr, id), Acad::eNotApplicable);
  }
}

// The first appender creates the component layer. It is then renamed, as a user would. A new
// appender must make the component layer again under its own name and leave the renamed layer as a
// separate layer.
TEST_F(TakeoffTest, NextCommandsAppenderSeesTheLayerTheUserChanged) {
  panel().SetCompName(L"外墙240");
  const std::wstring layer = L"KTN_线构件_外墙240";
  {
    CTakeoffAppender appender(KTN::CompTypeLine);
    AcDbEntity* pline = Pline();
    AcDbObjectId id;
    ASSERT_EQ(PlacedAs(appender.Append(pline, id), pline).layer, layer);
  }
  // Between the commands the user renames the component layer and colours the new one.
  {
    // The record pointer closes the layer record at the end of this block, before the next
    // appender is built.
    AcDbObjectPointer<AcDbLayerTableRecord> r(AcDbUtils::GetLayerIdByLayerName(layer.c_str()), AcDb::kForWrite);
    ASSERT_EQ(r.openStatus(), Acad::eOk);
    ASSERT_EQ(r->setName(L"旧墙"), Acad::eOk);
  }
  CTakeoffAppender appender(KTN::CompTypeLine);
  // Two appends show that the remade layer is used on every append, not only the first.
  for (int i = 0; i < 2; ++i) {
    AcDbEntity* pline = Pline();
    AcDbObjectId id;
    const Placed placed = PlacedAs(appender.Append(pline, id), pline);
    EXPECT_EQ(placed.layer, layer) << "the component layer is made again";
    EXPECT_EQ(placed.width, 0.24);
  }
  EXPECT_FALSE(AcDbUtils::GetLayerIdByLayerName(L"旧墙").isNull());
  // The renamed layer and the remade one must be distinct records.
  EXPECT_NE(AcDbUtils::GetLayerIdByLayerName(L"旧墙"), AcDbUtils::GetLayerIdByLayerName(layer.c_str()));
}
