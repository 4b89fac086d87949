// The data of the component check window: lines, items and formulas, the type filter, the
// natural order of the names, the export choices and the way back to the drawing.
#include "TakeoffFixture.h"

#include "CompCheckDrawing.h"
#include "CompCheckInfo.h"
#include "StringUtils.h"
#include "cad/AcDbBlockTableRecord.h"
#include "cad/AcDbSymbolTableRecordPointer.h"
#include "cad/CadSelection.h"

#include <algorithm>

namespace {

CString FormatNumber(double value) {
  TCHAR buffer[260] = L"";
  // Uses the precision currently set on the shared component data, so the plain reading's item
  // texts can be set against the scan's string for string.
  StringUtils::Double2String(value, static_cast<int>(CCompInfoData::GetSingleton().GetPrec()), buffer);
  return buffer;
}

// The shown lines as "type|name|total|formula|groups" with the total to 4 decimals.
std::vector<std::wstring> Describe(const CCompCheckInfo& info) {
  // Items follow in their stored order; an unticked one gets a minus after its group number, and
  // every group ends with a space that the expected strings include.
  std::vector<std::wstring> out;
  for (const CCompCheckLine& line : info.GetShownLines()) {
    CString text;
    // The total goes to four decimals, so 2.3 reads 2.3000.
    text.Format(L"%s|%s|%.4f|%s|", line.typeName.GetString(), line.compName.GetString(), line.total,
                line.formula.GetString());
    for (const CCompCheckItem& item : line.items) {
      CString one;
      one.Format(L"%d%s ", item.group, item.exported ? L"" : L"-");
      text += one;
    }
    out.push_back(text.str());
  }
  return out;
}

}  // namespace

class CompCheckInfoTest : public TakeoffTest {
 protected:
  // Two line groups of 3.5 m and -1.2 m for one wall, the first on two entities; a column of
  // three, an area of 12.5 m2, and an entity without a record.
  void Populate() {
    // wall1a and wall1b carry the same group, so they form one item with two entities.
    wall1a = addLine(0, 0, 3500, 0);
    wall1b = addLine(0, 100, 3500, 100);
    ASSERT_TRUE(write(wall1a, KTN::CompTypeLine, L"外墙240", 3500, 1, 1));
    ASSERT_TRUE(write(wall1b, KTN::CompTypeLine, L"外墙240", 3500, 1, 1));
    wall2 = addLine(0, 200, 1200, 200);
    // A negative quantity is subtracted in the line's formula.
    ASSERT_TRUE(write(wall2, KTN::CompTypeLine, L"外墙240", -1200, 1, 2));
    column = addLine(0, 300, 10, 300);
    ASSERT_TRUE(write(column, KTN::CompTypePoint, L"框架柱KZ1 500*500", 3, 2, 3));
    slab = addLine(0, 400, 10, 400);
    ASSERT_TRUE(write(slab, KTN::CompTypeArea, L"现浇板B120", 12.5, 1, 4));
    // Carries no record and must not appear in any line.
    addLine(0, 500, 10, 500);
  }
  AcDbObjectId wall1a, wall1b, wall2, column, slab;
};

TEST_F(CompCheckInfoTest, ScanGathersGroupsIntoLinesWithTheirFormulas) {
  Populate();
  CCompCheckInfo info;
  // Before the first load the filter is None, not All.
  EXPECT_EQ(KTN::CompTypeNone, info.GetFilter());
  ASSERT_TRUE(info.Load(KTN::CompTypeAll, true));
  // Lines come by type, point, line, area; the wall's two groups give 3.5 - 1.2 = 2.3.
  EXPECT_EQ(
      (std::vector<std::wstring>{L"点构件|框架柱KZ1 500*500|6.0000|3*2|3 ", L"线构件|外墙240|2.3000|3.5*1-1.2*1|1 2 ",
                                 L"面构件|现浇板B120|12.5000|12.5*1|4 "}),
      Describe(info));
  const CCompCheckLine& wall = info.GetShownLines()[1];
  EXPECT_EQ(CString(L"m"), wall.unitName);
  ASSERT_EQ(2u, wall.items.size());
  // An item's text is its value, an equals sign and its own formula.
  EXPECT_EQ(CString(L"3.5=3.5*1"), wall.items[0].text);
  EXPECT_EQ(CString(L"-1.2=-1.2*1"), wall.items[1].text);
  EXPECT_EQ(2, wall.items[0].entities.length());
  EXPECT_EQ(1, wall.items[1].entities.length());
  EXPECT_EQ(CString(L"个"), info.GetShownLines()[0].unitName);
  EXPECT_EQ(CString(L"m2"), info.GetShownLines()[2].unitName);

  // A scan of a changed drawing replaces every line: nothing is counted twice.
  ASSERT_TRUE(write(wall2, KTN::CompTypeLine, L"外墙240", 1000, 1, 5));
  // After wall2 is rewritten with group 5 and 1000 mm, the wall holds groups 1 and 5 with 3.5 + 1
  // = 4.5, and group 2 is gone.
  ASSERT_TRUE(info.Load(KTN::CompTypeAll, true));
  EXPECT_EQ(L"线构件|外墙240|4.5000|3.5*1+1*1|1 5 ", Describe(info)[1]);
}

// The scan against the plain way of reading it: every model-space entity's record as shown, put
// into the line of its type and name and the item of its group, in the order met.
TEST_F(CompCheckInfoTest, ScanMatchesReadingEveryRecordInTurn) {
  // All lines, whatever their type or order, each as
  // "type|name|unit|group:text:handles;...", sorted.
  auto scanned = [](const CCompCheckInfo& info) {
    std::vector<std::wstring> out;
    // GetLinesByType holds every scanned line whatever the filter; sorting makes the comparison
    // ignore the order of types and names.
    for (const auto& [eType, lines] : info.GetLinesByType())
      for (const CCompCheckLine& line : lines) {
        std::wstring text = (line.typeName + L"|" + line.compName + L"|" + line.unitName + L"|").str();
        for (const CCompCheckItem& item : line.items) {
          text += std::to_wstring(item.group) + L":" + item.text.str() + L":";
          for (const AcDbObjectId& id : item.entities) text += id.handle().text() + L",";
          text += L";";
        }
        out.push_back(text);
      }
    std::sort(out.begin(), out.end());
    return out;
  };
  // The reference reading walks model space in entity order, skips entities whose record view
  // fails, and gathers records by type and name in the order first met.
  auto plain = [&]() {
    std::vector<std::pair<std::wstring, std::vector<CCompEntManager::RecordView>>> lines;
    AcDbBlockTableRecordPointer space(ACDB_MODEL_SPACE, db, AcDb::kForRead);
    for (const AcDbObjectId& id : space->entityIds()) {
      CCompEntManager::RecordView view;
      if (CCompEntManager::GetRecordView(id, view) != Acad::eOk) continue;
      const std::wstring key = (view.typeName + view.compName).str();
      auto line = std::find_if(lines.begin(), lines.end(), [&](const auto& l) { return l.first == key; });
      if (line == lines.end()) line = lines.insert(lines.end(), {key, {}});
      line->second.push_back(view);
    }
    std::vector<std::wstring> out;
    for (const auto& [key, views] : lines) {
      // A line's unit is taken from its first record.
      const CCompEntManager::RecordView& first = views.front();
      std::wstring text = (first.typeName + L"|" + first.compName + L"|" + first.unitName + L"|").str();
      std::vector<int> groups;
      for (const auto& v : views)
        if (std::find(groups.begin(), groups.end(), v.group) == groups.end()) groups.push_back(v.group);
      for (int group : groups) {
        // An item's text comes from the group's first entity only, so later entities of that group
        // with other quantities must leave it unchanged.
        const auto& head = *std::find_if(views.begin(), views.end(), [&](const auto& v) { return v.group == group; });
        CString itemText;
        itemText.Format(L"%s=%s", FormatNumber(head.total).GetString(), head.formula.GetString());
        text += std::to_wstring(group) + L":" + itemText.str() + L":";
        // Handles are listed in model-space order within each group.
        for (const auto& v : views)
          if (v.group == group) text += v.id.handle().text() + L",";
        text += L";";
      }
      out.push_back(text);
    }
    std::sort(out.begin(), out.end());
    return out;
  };

  struct Record {
    KTN::CompType type;
    const wchar_t* name;
    double quantity;
    int multiplier;
    int group;
  };
  // Each case puts its records on fresh lines with record-less lines between; the cases cover
  // interleaved groups, one group under two names or two types, later entities with other
  // quantities, runs of one record, and the extreme int group numbers.
  const struct {
    const char* what;
    std::vector<Record> records;
  } cases[] = {
      {"groups interleaved",
       {{KTN::CompTypePoint, L"KZ1", 1, 1, 1},
        {KTN::CompTypePoint, L"M1021", 1, 1, 2},
        {KTN::CompTypePoint, L"KZ1", 1, 1, 1},
        {KTN::CompTypePoint, L"M1021", 1, 1, 2},
        {KTN::CompTypePoint, L"KZ1", 1, 1, 1}}},
      {"one group under two names and back",
       {{KTN::CompTypeLine, L"外墙240", 3500, 1, 5},
        {KTN::CompTypeLine, L"内墙120", 3500, 1, 5},
        {KTN::CompTypeLine, L"外墙240", 3500, 1, 5}}},
      {"one group and name under two types",
       {{KTN::CompTypeLine, L"A", 1000, 1, 7},
        {KTN::CompTypeArea, L"A", 2.5, 1, 7},
        {KTN::CompTypeLine, L"A", 1000, 1, 7},
        {KTN::CompTypePoint, L"A", 3, 2, 7}}},
      {"a group's later entities with other quantities",
       {{KTN::CompTypeLine, L"B", 1234.5, 2, 3},
        {KTN::CompTypeLine, L"B", 99, 1, 3},
        {KTN::CompTypeLine, L"B", -5, 3, 4},
        {KTN::CompTypeLine, L"B", 1234.5, 2, 3}}},
      {"one record on entities in a row, then another and back",
       {{KTN::CompTypePoint, L"KZ1", 1, 1, 1},
        {KTN::CompTypePoint, L"KZ1", 1, 1, 1},
        {KTN::CompTypePoint, L"KZ1", 1, 1, 1},
        {KTN::CompTypePoint, L"M1021", 1, 1, 2},
        {KTN::CompTypePoint, L"M1021", 1, 1, 2},
        {KTN::CompTypePoint, L"KZ1", 1, 1, 1}}},
      {"negative and large group numbers",
       {{KTN::CompTypePoint, L"C", 1, 1, -1},
        {KTN::CompTypePoint, L"C", 1, 1, 2147483647},
        {KTN::CompTypePoint, L"C", 1, 1, -1},
        {KTN::CompTypeArea, L"C", 1, 1, -2147483647 - 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<AcDbObjectId> ids;
    for (const Record& r : c.records) {
      // The y coordinate grows with each record so no two recorded lines coincide.
      ids.push_back(addLine(0, static_cast<double>(ids.size()), 10, static_cast<double>(ids.size())));
      ASSERT_TRUE(write(ids.back(), r.type, r.name, r.quantity, r.multiplier, r.group));
      addLine(0, 0, 1, 1);  // without a record
    }
    CCompCheckInfo info;
    ASSERT_TRUE(info.Load(KTN::CompTypeAll, true));
    EXPECT_EQ(plain(), scanned(info));

    // Changed, erased, undone and redone: each rescan reads the drawing as it stands.
    script(L"UNDO M\n");
    // After the undo mark set just above, the first entity takes the last record's type, name and
    // group with quantity 42, and the second entity is erased.
    ASSERT_TRUE(write(ids.front(), c.records.back().type, c.records.back().name, 42, 1, c.records.back().group));
    {
      AcDbObjectPointer<AcDbEntity> e(ids[1], AcDb::kForWrite);
      ASSERT_EQ(Acad::eOk, e->erase());
    }
    ASSERT_TRUE(info.Load(KTN::CompTypeAll, true));
    EXPECT_EQ(plain(), scanned(info)) << "changed and erased";
    const std::vector<std::wstring> changed = scanned(info);
    // Going back to the mark must give a scan that differs from the changed one, and REDO must
    // bring that changed state back exactly, so each Load truly rereads the drawing.
    script(L"UNDO B\n");
    ASSERT_TRUE(info.Load(KTN::CompTypeAll, true));
    EXPECT_EQ(plain(), scanned(info)) << "undone";
    EXPECT_NE(changed, scanned(info));
    script(L"REDO\n");
    ASSERT_TRUE(info.Load(KTN::CompTypeAll, true));
    EXPECT_EQ(plain(), scanned(info)) << "redone";
    EXPECT_EQ(changed, scanned(info));

    // Every entity is erased so each case starts from an empty model space and earlier records
    // cannot leak into the next comparison.
    for (const AcDbObjectId& id : CadSelection::all(nullptr, false)) {
      AcDbObjectPointer<AcDbEntity> e(id, AcDb::kForWrite);
      ASSERT_EQ(Acad::eOk, e->erase());
    }
  }
}

TEST_F(CompCheckInfoTest, FilterShowsOneTypeWithoutScanningAgain) {
  Populate();
  CCompCheckInfo info;
  ASSERT_TRUE(info.Load(KTN::CompTypeAll, true));
  // The column's record changes after the scan; Load with false only refilters the stored lines,
  // so the old name still shows.
  ASSERT_TRUE(write(column, KTN::CompTypePoint, L"构造柱GZ1 240*240", 1, 1, 9));
  ASSERT_TRUE(info.Load(KTN::CompTypePoint, false));
  EXPECT_EQ(KTN::CompTypePoint, info.GetFilter());
  EXPECT_EQ((std::vector<std::wstring>{L"点构件|框架柱KZ1 500*500|6.0000|3*2|3 "}), Describe(info))
      << "a refilter keeps the lines of the last scan";
  ASSERT_TRUE(info.Load(KTN::CompTypeLine, false));
  EXPECT_EQ((std::vector<std::wstring>{L"线构件|外墙240|2.3000|3.5*1-1.2*1|1 2 "}), Describe(info));
  // Load with true rescans, here under the area filter, so the later point filter shows the new
  // name.
  ASSERT_TRUE(info.Load(KTN::CompTypeArea, true));
  EXPECT_EQ((std::vector<std::wstring>{L"面构件|现浇板B120|12.5000|12.5*1|4 "}), Describe(info));
  ASSERT_TRUE(info.Load(KTN::CompTypePoint, false));
  EXPECT_EQ((std::vector<std::wstring>{L"点构件|构造柱GZ1 240*240|1.0000|1*1|9 "}), Describe(info));
  // All types without a rescan: three lines, one per type.
  ASSERT_TRUE(info.Load(KTN::CompTypeAll, false));
  EXPECT_EQ(3u, info.GetShownLines().size());
}

TEST_F(CompCheckInfoTest, NamesComeInNaturalOrderWithinEachType) {
  const wchar_t* names[] = {L"KZ10", L"墙", L"KZ2", L"KZ-1", L"KZ1", L"", L"kz3"};
  // Each name gets its own group, counting from 1.
  int group = 1;
  for (const wchar_t* name : names) {
    ASSERT_TRUE(write(addLine(0, group, 1, group), KTN::CompTypeLine, name, 1000, 1, group));
    ++group;
  }
  // One point line checks that type order comes before name order.
  ASSERT_TRUE(write(addLine(0, 0, 1, 0), KTN::CompTypePoint, L"Z9", 1, 1, group++));
  CCompCheckInfo info;
  ASSERT_TRUE(info.Load(KTN::CompTypeAll, true));
  std::vector<std::wstring> order;
  for (const CCompCheckLine& line : info.GetShownLines()) order.push_back((line.typeName + L":" + line.compName).str());
  // Within the line type the empty name comes first, then KZ1, KZ2 and KZ10 by number, then KZ-1,
  // the lower-case kz3 and the Chinese name last.
  EXPECT_EQ((std::vector<std::wstring>{L"点构件:Z9", L"线构件:", L"线构件:KZ1", L"线构件:KZ2", L"线构件:KZ10",
                                       L"线构件:KZ-1", L"线构件:kz3", L"线构件:墙"}),
            order);
}

TEST_F(CompCheckInfoTest, ChoicesChangeTheTotalsAndOutliveRescansAndFilters) {
  Populate();
  CCompCheckInfo info;
  ASSERT_TRUE(info.Load(KTN::CompTypeAll, true));
  info.SetItemExport(1, 1, false);
  EXPECT_EQ(L"线构件|外墙240|3.5000|3.5*1|1 2- ", Describe(info)[1]);
  info.SetItemExport(1, 0, false);
  // With no item chosen the total is 0 and the formula empty.
  EXPECT_EQ(L"线构件|外墙240|0.0000||1- 2- ", Describe(info)[1]);
  info.SetItemExport(1, 0, true);
  info.SetLineExport(0, false);
  // Out-of-range line and item indices are ignored.
  info.SetLineExport(7, false);     // no such line
  info.SetItemExport(1, 2, false);  // no such item
  EXPECT_FALSE(info.GetShownLines()[0].exported);

  // A rescan keeps the choices: the column stays unticked and the wall keeps group 2 out.
  ASSERT_TRUE(info.Load(KTN::CompTypeAll, true));  // "刷新"
  EXPECT_FALSE(info.GetShownLines()[0].exported);
  EXPECT_EQ(L"线构件|外墙240|3.5000|3.5*1|1 2- ", Describe(info)[1]);
  ASSERT_TRUE(info.Load(KTN::CompTypeLine, false));
  EXPECT_EQ(L"线构件|外墙240|3.5000|3.5*1|1 2- ", Describe(info)[0]);
  // Under the point filter index 0 is the column again, still unticked.
  ASSERT_TRUE(info.Load(KTN::CompTypePoint, true));
  EXPECT_FALSE(info.GetShownLines()[0].exported);

  // A group erased and taken off again under its old number starts chosen: the choice went with
  // the drawing that no longer held it.
  {
    AcDbObjectPointer<AcDbEntity> e(wall2, AcDb::kForWrite);
    ASSERT_EQ(Acad::eOk, e->erase());
  }
  ASSERT_TRUE(info.Load(KTN::CompTypeLine, true));
  EXPECT_EQ(L"线构件|外墙240|3.5000|3.5*1|1 ", Describe(info)[0]);
  // A new entity under the old group 2 comes back chosen, giving 3.5 + 2 = 5.5.
  ASSERT_TRUE(write(addLine(0, 0, 1, 1), KTN::CompTypeLine, L"外墙240", 2000, 1, 2));
  ASSERT_TRUE(info.Load(KTN::CompTypeLine, true));
  EXPECT_EQ(L"线构件|外墙240|5.5000|3.5*1+2*1|1 2 ", Describe(info)[0]);
}

TEST_F(CompCheckInfoTest, ChoicesBelongToTheDocumentScanned) {
  Populate();
  AcApDocument* first = acDocManager->curDocument();
  CCompCheckInfo info;
  ASSERT_TRUE(info.Load(KTN::CompTypeLine, true));
  // Unticks the wall's group 2 in the first drawing only.
  info.SetItemExport(0, 1, false);
  EXPECT_EQ(first, info.GetScannedDocument());

  // Another drawing with the same group numbers knows nothing of the first one's choices.
  ASSERT_EQ(CadHost::instance().openDrawing(L""), Acad::eOk);
  AcApDocument* second = acDocManager->curDocument();
  AcDbDatabase* db2 = second->database();
  ASSERT_TRUE(write(cadtest::add(*db2, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0))), KTN::CompTypeLine,
                    L"外墙240", 3500, 1, 1));
  ASSERT_TRUE(write(cadtest::add(*db2, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0))), KTN::CompTypeLine,
                    L"外墙240", 1000, 1, 2));
  // The rescan follows the current document, where group 2 is ticked: 3.5 + 1 = 4.5.
  ASSERT_TRUE(info.Load(KTN::CompTypeLine, true));
  EXPECT_EQ(second, info.GetScannedDocument());
  EXPECT_EQ((std::vector<std::wstring>{L"线构件|外墙240|4.5000|3.5*1+1*1|1 2 "}), Describe(info));
  info.SetLineExport(0, false);

  // Back in the first drawing its own choices hold again.
  acDocManager->activateDocument(first);
  // Rescanning the first drawing shows its group 2 unticked and its line still ticked, untouched
  // by the second drawing's line choice.
  ASSERT_TRUE(info.Load(KTN::CompTypeLine, true));
  EXPECT_EQ((std::vector<std::wstring>{L"线构件|外墙240|3.5000|3.5*1|1 2- "}), Describe(info));
  EXPECT_TRUE(info.GetShownLines()[0].exported);

  // The lines of a drawing that is not the current one are not shown in it.
  acDocManager->activateDocument(second);
  ASSERT_TRUE(info.Load(KTN::CompTypeLine, true));
  // Ids taken from the second drawing's scan, kept past the document switch.
  const AcDbObjectIdArray stale = CompCheckDrawing::EntitiesOf(info.GetShownLines()[0]);
  EXPECT_EQ(2, stale.length());
  acDocManager->activateDocument(first);
  // With the first drawing current, the ids scanned in the second are refused.
  EXPECT_FALSE(CompCheckDrawing::ShowEntities(stale, info.GetScannedDocument()));

  // A closed document takes its choices and its lines along: its ids lead nowhere.
  acDocManager->closeDocument(second);
  // Closing the scanned document clears it from the info.
  EXPECT_EQ(nullptr, info.GetScannedDocument());
  EXPECT_FALSE(CompCheckDrawing::ShowEntities(stale, info.GetScannedDocument()));
  // A refilter after the close finds no stored lines, so the following SetLineExport on index 0
  // has nothing to change.
  ASSERT_TRUE(info.Load(KTN::CompTypeLine, false));
  EXPECT_TRUE(info.GetShownLines().empty());
  EXPECT_TRUE(info.GetLinesByType().empty());
  info.SetLineExport(0, false);  // no line: nothing happens
  // A rescan of the first drawing brings back its own choices, which outlived the other document's
  // close.
  ASSERT_TRUE(info.Load(KTN::CompTypeLine, true));
  EXPECT_EQ((std::vector<std::wstring>{L"线构件|外墙240|3.5000|3.5*1|1 2- "}), Describe(info));
}

TEST_F(CompCheckInfoTest, NoDrawingLeavesNoLines) {
  Populate();
  CCompCheckInfo info;
  ASSERT_TRUE(info.Load(KTN::CompTypeAll, true));
  acDocManager->closeAll();
  // With no drawing open, Load returns false and leaves both the shown lines and the lines by type
  // empty.
  EXPECT_FALSE(info.Load(KTN::CompTypeAll, true));
  EXPECT_TRUE(info.GetShownLines().empty());
  EXPECT_TRUE(info.GetLinesByType().empty());
  EXPECT_FALSE(CompCheckDrawing::ShowEntities(AcDbObjectIdArray(), nullptr));
}

TEST_F(CompCheckInfoTest, BackToTheDrawingSelectsOnlyWhatStillStands) {
  Populate();
  CCompCheckInfo info;
  ASSERT_TRUE(info.Load(KTN::CompTypeLine, true));
  // EntitiesOf lists the wall's entities, wall1a, wall1b and wall2, in item order; a repeat of
  // wall1a is then added and wall1b erased.
  AcDbObjectIdArray ids = CompCheckDrawing::EntitiesOf(info.GetShownLines()[0]);
  ids.append(wall1a);  // a repeat
  {
    AcDbObjectPointer<AcDbEntity> e(wall1b, AcDb::kForWrite);
    ASSERT_EQ(Acad::eOk, e->erase());
  }
  // UsableIds keeps live, distinct ids in their first order, and gives nothing without a database.
  AcDbObjectIdArray usable = CompCheckDrawing::UsableIds(ids, db);
  ASSERT_EQ(2, usable.length());
  EXPECT_EQ(wall1a, usable[0]);
  EXPECT_EQ(wall2, usable[1]);
  EXPECT_TRUE(CompCheckDrawing::UsableIds(ids, nullptr).isEmpty());

  EXPECT_FALSE(CompCheckDrawing::ShowEntities(ids, nullptr)) << "ids of no known scan";
  // The usable ids become the pick-first selection, and the document lock taken for it is released
  // before the call returns.
  ASSERT_TRUE(CompCheckDrawing::ShowEntities(ids, info.GetScannedDocument()));
  EXPECT_EQ((std::vector<AcDbObjectId>{wall1a, wall2}), CadHost::instance().selectionSets().pickFirst());
  EXPECT_EQ(AcAp::kNotLocked, acDocManager->curDocument()->myLockMode()) << "the lock ends with the call";

  // Nothing usable: the selection stays as it was.
  AcDbObjectIdArray erased;
  erased.append(wall1b);
  // Only erased ids: the call returns false and the previous selection stays.
  EXPECT_FALSE(CompCheckDrawing::ShowEntities(erased, info.GetScannedDocument()));
  EXPECT_EQ((std::vector<AcDbObjectId>{wall1a, wall2}), CadHost::instance().selectionSets().pickFirst());
}
