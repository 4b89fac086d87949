// Walking through the take-off groups, the markers of the point-by-point commands, the labels
// of counted entities and the duplicate marks.
#include "TakeoffFixture.h"

#include "AcDbUtils.h"
#include "TakeoffDuplicates.h"
#include "TakeoffGroups.h"
#include "LayerManager.h"
#include "cad/AcDbDictionaryIterator.h"
#include "cad/AcDbGroup.h"

#include <algorithm>
#include <map>

namespace {

// The groups of the drawing's group dictionary, each as the ids it holds.
std::vector<AcDbObjectIdArray> Groups(AcDbDatabase* db) {
  std::vector<AcDbObjectIdArray> groups;
  AcDbDictionary* dict = nullptr;
  // If the group dictionary will not open, an empty list comes back, so a caller sees no groups
  // rather than an error.
  if (db->getGroupDictionary(dict, AcDb::kForRead) != Acad::eOk) return groups;
  // The iterator is allocated here and deleted by hand below, before the dictionary opened through
  // the raw pointer is closed.
  AcDbDictionaryIterator* it = dict->newIterator();
  for (; !it->done(); it->next()) {
    // The result follows the dictionary's iteration order, and groups that fail to open are
    // skipped; the tests below compare groups[k] by position and so rely on that order.
    AcDbObjectPointer<AcDbGroup> g(it->objectId(), AcDb::kForRead);
    if (g.openStatus() != Acad::eOk) continue;
    AcDbObjectIdArray ids;
    g->allEntityIds(ids);
    groups.push_back(ids);
  }
  delete it;
  dict->close();
  return groups;
}

std::wstring LayerOf(AcDbObjectId id) {
  AcDbObjectPointer<AcDbEntity> e(id, AcDb::kForRead);
  // The open status is not checked, so the id must name an entity that opens for read; layer()
  // hands back an allocated copy, which is freed once it is copied into the string.
  ACHAR* name = e->layer();
  std::wstring s = name;
  acad_free(name);
  return s;
}

}  // namespace

TEST_F(TakeoffTest, NavigationWalksTheGroupsInOrderAndWrapsRound) {
  std::map<int, AcDbObjectIdArray> made;
  // Group 5 is written first and group 3 gets two lines, so navigation has to follow group numbers
  // rather than write order, and made[3] holds two ids.
  for (int g : {5, 0, 3, 3}) {
    AcDbObjectId id = addLine(g, 0, g + 1, 0);
    // write sets the group counter to g before the record is written, which is how each line lands
    // in group g.
    ASSERT_TRUE(write(id, KTN::CompTypeLine, L"外墙240", 1000, 1, g));
    made[g].append(id);
  }
  struct Step {
    TakeoffGroups::Direction direction;
    int group;
    const wchar_t* prefix;
  } steps[] = {
      {TakeoffGroups::kNext, 0, L"第一组\n"},     {TakeoffGroups::kNext, 3, L"构件类型"},
      {TakeoffGroups::kNext, 5, L"最后一组\n"},   {TakeoffGroups::kNext, 0, L"第一组\n"},
      {TakeoffGroups::kPrevious, 0, L"第一组\n"}, {TakeoffGroups::kNext, 3, L"构件类型"},
      {TakeoffGroups::kNext, 5, L"最后一组\n"},   {TakeoffGroups::kPrevious, 3, L"构件类型"},
  };
  // Traced from the start position: Next goes 0, 3, 5 and then wraps back to 0; Previous at 0
  // stays on 0 with the first-group prefix; the walk then ends 3, 5, back to 3.
  int i = 0;
  for (const Step& s : steps) {
    AcDbObjectIdArray ids;
    CString message;
    ASSERT_EQ(TakeoffGroups::Navigate(s.direction, ids, message), Acad::eOk);
    EXPECT_EQ(TakeoffState::GetNavigationPosition(), s.group) << "step " << i;
    EXPECT_EQ(ids, made[s.group]) << "step " << i;
    // rfind(prefix, 0) can only match at position 0, so this is a starts-with test on the message.
    EXPECT_EQ(std::wstring(message.GetString()).rfind(s.prefix, 0), 0u) << "step " << i << ": " << message.GetString();
    ++i;
  }
  // A group right next to the position is the one taken, either way.
  AcDbObjectId four = addLine(4, 0, 5, 0);
  ASSERT_TRUE(write(four, KTN::CompTypeLine, L"外墙240", 1000, 1, 4));
  // With group 4 added and the position set to 3, Next gives 4 then 5, and Previous gives 4 then
  // 3, so no group is skipped in either direction.
  TakeoffState::SetNavigationPosition(3);
  for (auto [direction, group] : {std::pair{TakeoffGroups::kNext, 4}, std::pair{TakeoffGroups::kNext, 5},
                                  std::pair{TakeoffGroups::kPrevious, 4}, std::pair{TakeoffGroups::kPrevious, 3}}) {
    AcDbObjectIdArray ids;
    CString message;
    ASSERT_EQ(TakeoffGroups::Navigate(direction, ids, message), Acad::eOk);
    EXPECT_EQ(TakeoffState::GetNavigationPosition(), group);
  }
}

TEST_F(TakeoffTest, NavigationWithOneGroupOrNone) {
  AcDbObjectIdArray ids;
  CString message;
  // With no records in the drawing the call still returns eOk, but with empty ids and a message
  // asking for components to be placed or identified first.
  ASSERT_EQ(TakeoffGroups::Navigate(TakeoffGroups::kNext, ids, message), Acad::eOk);
  EXPECT_EQ(message, CString(L"请先布置或者识别构件,再执行该功能."));
  EXPECT_TRUE(ids.isEmpty());
  // One area record in group 8, quantity 2 and multiplier 1, which the message shows as the
  // formula 2*1.
  ASSERT_TRUE(write(addLine(0, 0, 1, 0), KTN::CompTypeArea, L"散水", 2, 1, 8));
  for (auto direction : {TakeoffGroups::kNext, TakeoffGroups::kNext, TakeoffGroups::kPrevious}) {
    // The array is emptied before each call so every check sees only that call's ids; with a
    // single group, Next, Next and Previous all report it as the first group.
    ids.setLogicalLength(0);
    ASSERT_EQ(TakeoffGroups::Navigate(direction, ids, message), Acad::eOk);
    EXPECT_EQ(message, CString(L"第一组\n构件类型:面构件\n构件名称:散水\n工程量:  2(m2)\n计算式:  2*1"));
  }
}

TEST_F(TakeoffTest, MarkersAreACircleAndATextGroupedOnTheComponentLayer) {
  panel().SetCompName(L"M1021");
  AcDbObjectIdArray ids;
  // The point marker is a circle of radius 100 and a text of height 100 with the component name,
  // both on that component's point layer.
  ASSERT_EQ(TakeoffGroups::PlacePointMarker(AcGePoint3d(1000, 2000, 0), ids), Acad::eOk);
  ASSERT_EQ(ids.length(), 2);
  {
    AcDbObjectPointer<AcDbCircle> c(ids[0], AcDb::kForRead);
    ASSERT_EQ(c.openStatus(), Acad::eOk);
    EXPECT_EQ(c->radius(), 100.0);
    AcDbObjectPointer<AcDbText> t(ids[1], AcDb::kForRead);
    ASSERT_EQ(t.openStatus(), Acad::eOk);
    EXPECT_STREQ(t->textStringConst(), L"M1021");
    EXPECT_NEAR(t->height(), 100.0, 1e-9);
  }
  EXPECT_EQ(LayerOf(ids[0]), L"KTN_点构件_M1021");
  EXPECT_EQ(LayerOf(ids[1]), L"KTN_点构件_M1021");
  // The second marker adds to the same array, which is why its text is ids[3]; that text is the
  // height label H=2800, half the size, on the line layer.
  ASSERT_EQ(TakeoffGroups::PlaceVerticalLineMarker(AcGePoint3d(0, 0, 0), 2800, ids), Acad::eOk);
  ASSERT_EQ(ids.length(), 4);
  {
    AcDbObjectPointer<AcDbText> t(ids[3], AcDb::kForRead);
    EXPECT_STREQ(t->textStringConst(), L"H=2800");
    EXPECT_NEAR(t->height(), 50.0, 1e-9);
  }
  EXPECT_EQ(LayerOf(ids[3]), L"KTN_线构件_M1021");
  // Each marker is its own group of two, so two markers give two groups.
  auto groups = Groups(db);
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].length(), 2);
  EXPECT_EQ(groups[1].length(), 2);
}

TEST_F(TakeoffTest, LabelsOfCountedEntitiesAndOfFlatOnes) {
  panel().SetCompName(L"C1518");
  AcDbObjectIdArray counted;
  counted.append(add(new AcDbCircle(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, 10)));
  counted.append(addLine(0, 100, 500, 100));  // flat: no height of its own
  AcDbObjectIdArray labels;
  // The circle's extents run from -10 to 10, so its label is 10 high and sits at x 10, the right
  // edge; the line has zero height of its own but still gets a label height above zero.
  ASSERT_EQ(TakeoffGroups::LabelEntities(counted, labels), Acad::eOk);
  ASSERT_EQ(labels.length(), 2);
  AcDbObjectPointer<AcDbText> round(labels[0], AcDb::kForRead);
  EXPECT_NEAR(round->height(), 10.0, 1e-9);
  EXPECT_NEAR(round->position().x, 10.0, 1e-9);
  AcDbObjectPointer<AcDbText> flat(labels[1], AcDb::kForRead);
  EXPECT_GT(flat->height(), 0) << "a flat entity still gets a readable label";
  EXPECT_EQ(Groups(db).size(), 2u);
}

TEST_F(TakeoffTest, EachLabelIsGroupedWithItsOwnEntityAtTheTopRightOfItsExtents) {
  panel().SetCompName(L"KZ1");
  // The column block holds a circle of radius 250, while the block named 空 holds nothing, so its
  // references have no extents.
  AcDbObjectId column = cadtest::makeBlock(*db, L"柱", {new AcDbCircle(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, 250)});
  AcDbObjectId empty = cadtest::makeBlock(*db, L"空", {});
  auto ref = [&](AcDbObjectId block, double x, double y) {
    return add(new AcDbBlockReference(AcGePoint3d(x, y, 0), block));
  };
  auto* text = new AcDbText(AcGePoint3d(7000, 0, 0), L"KZ", AcDbObjectId(), 300, 0);
  // Entities without extents between and around the others: each label still goes to its own
  // entity, and the places read for the labels serve the duplicates too.
  AcDbObjectIdArray counted;
  // Nine counted entities, of which three reference the empty block, leave six with extents; that
  // is why six labels and six groups are expected.
  for (AcDbObjectId id : {ref(empty, -500, 0), ref(column, 0, 0), ref(empty, 900, 0), ref(column, 0.5, 0),
                          add(new AcDbCircle(AcGePoint3d(3000, 1000, 0), AcGeVector3d::kZAxis, 80)), add(text),
                          addLine(0, 5000, 800, 5000), ref(column, 4000, 4000), ref(empty, 9000, 0)})
    counted.append(id);
  // The places are read once and passed to both LabelEntities and Find.
  const std::vector<TakeoffDuplicates::Place> places = TakeoffDuplicates::ReadPlaces(counted);
  AcDbObjectIdArray labels;
  ASSERT_EQ(TakeoffGroups::LabelEntities(places, labels), Acad::eOk);
  std::vector<AcDbObjectIdArray> groups = Groups(db);
  ASSERT_EQ(labels.length(), 6) << "no label for the references without extents";
  ASSERT_EQ(groups.size(), 6u);
  int k = 0;
  // k only advances for entities that have extents, so labels[k] and groups[k] belong to the k-th
  // such entity; each group holds the label first and then its entity.
  for (const AcDbObjectId& id : counted) {
    AcDbExtents ext;
    {
      AcDbObjectPointer<AcDbEntity> e(id, AcDb::kForRead);
      // The block scope closes the entity before the label is opened.
      if (e->getGeomExtents(ext) != Acad::eOk) continue;
    }
    SCOPED_TRACE(k);
    AcDbObjectIdArray pair;
    pair.append(labels[k]);
    pair.append(id);
    EXPECT_EQ(groups[k], pair);
    AcDbObjectPointer<AcDbText> label(labels[k], AcDb::kForRead);
    EXPECT_EQ(label->alignmentPoint(), ext.maxPoint());
    // half is half the height of the extents; the label's height is derived from it through
    // LabelHeight.
    const double half = (ext.maxPoint().y - ext.minPoint().y) / 2;
    EXPECT_NEAR(label->height(), TakeoffGroups::LabelHeight(half), 1e-9);
    ++k;
  }
  AcDbObjectIdArray marks;
  int extra = -1;
  ASSERT_EQ(TakeoffDuplicates::Find(places, marks, extra), Acad::eOk);
  // The columns at x 0 and 0.5 count as one place, so there is one extra.
  EXPECT_EQ(extra, 1) << "the two columns half a unit apart";
  ASSERT_EQ(marks.length(), 3);
  AcDbObjectPointer<AcDbLine> cross(marks[0], AcDb::kForRead);
  // Together the two columns span x from -250 to 250.5, a width of 500.5; the cross reaches a
  // fifth of that, 100.1, past each side.
  EXPECT_NEAR(cross->startPoint().x, -250 - 500.5 / 5, 1e-6) << "over both columns' extents";
  EXPECT_NEAR(cross->endPoint().x, 250.5 + 500.5 / 5, 1e-6);
}

TEST_F(TakeoffTest, DuplicatesAreClusteredByPlaceAndMarked) {
  AcDbObjectId block = cadtest::makeBlock(*db, L"门", {new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(900, 0, 0))});
  auto ref = [&](double x, double y) { return add(new AcDbBlockReference(AcGePoint3d(x, y, 0), block)); };
  AcDbObjectIdArray ids;
  // Three within half a unit of each other; one 1.0 away from the first (not the same place);
  // two a long way off, 0.9 apart.
  for (auto p : std::vector<std::pair<double, double>>{
           {0, 0}, {0.4, 0.3}, {0.3, -0.4}, {1.0, 0}, {5000, 5000}, {5000.9, 5000}, {3000, 0}})
    ids.append(ref(p.first, p.second));
  // The clusters come out sorted by x: three at the origin, then 1.0, then 3000, then the two near
  // 5000. The first three are within 0.5 of the origin, and (1.0, 0) stays separate.
  auto clusters = TakeoffDuplicates::MakeClusters(ids);
  ASSERT_EQ(clusters.size(), 4u);
  EXPECT_EQ(clusters[0].count, 3);
  EXPECT_EQ(clusters[1].count, 1) << "1.0 apart is another place";
  EXPECT_EQ(clusters[2].count, 1);
  EXPECT_EQ(clusters[3].count, 2);

  AcDbObjectIdArray marks;
  int extra = -1;
  ASSERT_EQ(TakeoffDuplicates::Find(ids, marks, extra), Acad::eOk);
  // extra counts the members beyond the first in each place: (3 - 1) + (2 - 1) = 3.
  EXPECT_EQ(extra, 3);
  // Each place with duplicates gets three marks, so the two such places give six; marks[0] is a
  // line of the cross and marks[2] the text with that place's extra count.
  ASSERT_EQ(marks.length(), 6);
  // The error layer is created with colour index 1 when it does not exist yet.
  EXPECT_EQ(layerColor(L"KTN_QUANTITY_ERROR"), 1);
  AcDbObjectPointer<AcDbText> text(marks[2], AcDb::kForRead);
  ASSERT_EQ(text.openStatus(), Acad::eOk);
  EXPECT_STREQ(text->textStringConst(), L"2个重复");
  for (const AcDbObjectId& id : marks) {
    EXPECT_EQ(LayerOf(id), L"KTN_QUANTITY_ERROR");
    AcDbObjectPointer<AcDbEntity> e(id, AcDb::kForRead);
    // None of the marks carries a take-off record, so they cannot be counted as components.
    EXPECT_FALSE(CCompEntManager::HasRecord(e.object()));
  }
  // The cross spans the members' extents enlarged by a fifth on each side.
  AcDbObjectPointer<AcDbLine> cross(marks[0], AcDb::kForRead);
  // The origin cluster's extents run from x 0 to 900.4 (the door line is 900 long and references
  // go up to x 0.4), so the cross reaches 180.08 beyond each side.
  EXPECT_NEAR(cross->startPoint().x, 0 - 900.4 / 5, 1e-6);
  EXPECT_NEAR(cross->endPoint().x, 900.4 + 900.4 / 5, 1e-6);

  // An existing layer keeps its colour.
  AcDbObjectIdArray marks2;
  // The layer is given colour 5 beforehand, and Find must not reset it.
  CLayerManager(L"KTN_QUANTITY_ERROR").SetColorIndex(5);
  ASSERT_EQ(TakeoffDuplicates::Find(ids, marks2, extra), Acad::eOk);
  EXPECT_EQ(layerColor(L"KTN_QUANTITY_ERROR"), 5);
}

TEST_F(TakeoffTest, ClustersAreOrderedAsAStableSortByXThenYOrdersThem) {
  AcDbObjectId block = cadtest::makeBlock(*db, L"柱", {new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(500, 0, 0))});
  auto ref = [&](double x, double y, double z) { return add(new AcDbBlockReference(AcGePoint3d(x, y, z), block)); };
  // Ties on x, on x and y (places apart in height only), a member joining an earlier place, and
  // permutations with long cycles: reversed rows, a rotation.
  std::vector<std::vector<AcGePoint3d>> cases = {
      {},
      {{0, 0, 0}},
      {{5, 1, 0}, {5, 0, 0}, {5, 1, 10}, {5, 1, 20}, {2, 9, 0}, {5, 0.2, 0}, {5, 1, 5}},
      {{9, 0, 0}, {8, 0, 0}, {7, 0, 0}, {6, 0, 0}, {5, 0, 0}, {4, 0, 0}, {3, 0, 0}},
      {{3, 0, 0}, {4, 0, 0}, {5, 0, 0}, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {1, 0, 3}, {1, 0, 6}},
      // In order already; in order of x only.
      {{1, 0, 0}, {1, 1, 0}, {1, 1, 7}, {2, -1, 0}, {3, 0, 0}},
      {{1, 2, 0}, {1, 1, 0}, {2, 0, 0}, {3, 5, 0}, {3, 4, 0}},
  };
  // Enough places that the sort is not a plain insertion: eight at each of five x, apart in height.
  cases.push_back({});
  // (i*7) % 5 cycles x through 0, 2, 4, 1, 3, and z = 2i keeps all forty points apart, giving
  // eight places at each of the five x values.
  for (int i = 0; i < 40; ++i) cases.back().push_back(AcGePoint3d((i * 7) % 5, 0, 2.0 * i));
  for (size_t k = 0; k < cases.size(); ++k) {
    SCOPED_TRACE(k);
    AcDbObjectIdArray ids;
    for (const AcGePoint3d& p : cases[k]) ids.append(ref(p.x, p.y, p.z));
    const auto clusters = TakeoffDuplicates::MakeClusters(ids);
    // The plain way: the clusters in the order they were made, stable-sorted.
    std::vector<TakeoffDuplicates::Cluster> made;
    // Reference model: a point joins the first earlier cluster closer than kSamePlace, otherwise
    // it starts a new one with a count of 1.
    for (const AcGePoint3d& p : cases[k]) {
      auto same = std::find_if(made.begin(), made.end(),
                               [&](const auto& c) { return c.position.distanceTo(p) < TakeoffDuplicates::kSamePlace; });
      if (same != made.end())
        ++same->count;
      else
        made.push_back({p, AcDbExtents(), 1});
    }
    // Stable sort on x then y: places tied on both, apart only in z, keep the order they were made
    // in, and MakeClusters must match that order.
    std::stable_sort(made.begin(), made.end(), [](const auto& a, const auto& b) {
      if (a.position.x != b.position.x) return a.position.x < b.position.x;
      return a.position.y < b.position.y;
    });
    ASSERT_EQ(clusters.size(), made.size());
    for (size_t i = 0; i < made.size(); ++i) {
      // Only position and count are compared; the extents of the reference clusters are left
      // empty.
      EXPECT_EQ(clusters[i].position, made[i].position) << i;
      EXPECT_EQ(clusters[i].count, made[i].count) << i;
    }
  }
}

TEST_F(TakeoffTest, MarkerOrLabelThatCannotBeGroupedLeavesNothing) {
  panel().SetCompName(L"M1021");
  AcDbObjectId counted = add(new AcDbCircle(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, 10));
  AcDbObjectIdArray ids, labels, counts;
  counts.append(counted);
  {
    // The groups cannot be made while someone else writes the group dictionary.
    AcDbDictionary* dict = nullptr;
    // Holding the group dictionary open for write keeps the marker and label code from adding
    // groups.
    ASSERT_EQ(db->getGroupDictionary(dict, AcDb::kForWrite), Acad::eOk);
    EXPECT_NE(TakeoffGroups::PlacePointMarker(AcGePoint3d(500, 500, 0), ids), Acad::eOk);
    EXPECT_NE(TakeoffGroups::PlaceVerticalLineMarker(AcGePoint3d(500, 500, 0), 3000, ids), Acad::eOk);
    // Labelling still returns eOk but makes no label, while both markers report an error.
    EXPECT_EQ(TakeoffGroups::LabelEntities(counts, labels), Acad::eOk);
    dict->close();
  }
  EXPECT_TRUE(ids.isEmpty());
  EXPECT_TRUE(labels.isEmpty());
  AcDbObjectIdArray all;
  AcDbUtils::GetEntitiesInModelSpaceByType(AcDbEntity::desc(), all);
  // After the failures model space holds only the counted circle, so nothing made by the failed
  // markers or labels is left in the drawing.
  EXPECT_EQ(all, counts) << "only the counted entity is left";
}
