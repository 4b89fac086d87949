/*
 * Tests for CQuantitySettingManager, which reads six on/off switches from the [QuantitySetting]
 * section of an ini file and gets layer colours and names from the component catalogue held by the
 * CCompInfoData singleton. Save writes the ini first and then the catalogue, and it fails if
 * either write fails. The catalogue is shared, so a colour set through one manager shows up in
 * every other manager. TearDown releases the singleton, so each test starts with no catalogue
 * loaded.
 */
#include "QuantitySettingManager.h"

#include "CompInfoData.h"

#include "TestFolder.h"

#include <sys/stat.h>

namespace {

const char kCatalog[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<SettingInfo CompactMode=\"1\" Unit=\"0\" Prec=\"3\">\n"
    "\t<CompType LayerName=\"KTN_点构件\" Type=\"0\" LayerColor=\"1\" Width=\"0\">\n"
    "\t\t<Item Name=\"M1021\" LayerColor=\"30\" Width=\"0\"/>\n"
    "\t</CompType>\n"
    "\t<CompType LayerName=\"KTN_线构件\" Type=\"1\" LayerColor=\"3\" Width=\"0.2\"/>\n"
    "</SettingInfo>\n";

// The six switches in the order SwitchesOf fills them: four from the point combine info, then two
// from the line filter info.
struct Switches {
  int pointColor, pointLayer, pointMirror, pointRotate, lineColor, lineLayer;
  bool operator==(const Switches&) const = default;
};

Switches SwitchesOf(const CQuantitySettingManager& m) {
  CCombineInfo p = m.GetPointCombineInfo();
  CFilterInfo l = m.GetLineFilterInfo();
  return {p.GetCaseColor(), p.GetCaseLayer(), p.GetCaseMirror(), p.GetCaseRotate(), l.GetCaseColor(), l.GetCaseLayer()};
}

class QuantitySettings : public TestFolder {
 protected:
  // Releasing the singleton here keeps one test's loaded catalogue and set colours out of the
  // next; the test of a catalogue that was never loaded depends on this.
  void TearDown() override {
    CCompInfoData::GetSingletonPtr()->Release();
    TestFolder::TearDown();
  }
  void LoadCatalog() {
    Write(OnC("CompInfo.xml"), kCatalog);
    TCHAR error[260] = {0};
    // The file is written through OnC and then loaded by its C: path, so the two must name the
    // same file.
    ASSERT_TRUE(CCompInfoData::GetSingletonPtr()->LoadFromFile(_T("C:\\CompInfo.xml"), error));
  }
};

TEST_F(QuantitySettings, EachSwitchIsOnOnlyWhenItsValueLeadsWithTheNumberOne) {
  struct Case {
    const char* section;
    Switches expected;
  } cases[] = {
      {"PointCaseColor=1\r\nPointCaseLayer=01\r\nPointCaseMirror=1x\r\nPointCaseRotate=2\r\n"
       "LineCaseColor=0\r\nLineCaseLayer=yes\r\n",
       {1, 1, 1, 0, 0, 0}},
      // Only one key: the missing ones read as off, not as their defaults.
      {"PointCaseColor=1\r\n", {1, 0, 0, 0, 0, 0}},
      {"PointCaseRotate=1\r\nLineCaseLayer=1\r\n", {0, 0, 0, 1, 0, 1}},
  };
  for (const Case& c : cases) {
    Write(OnC("ProductReg.ini"), std::string("[Update]\r\nLocalFileName=x\r\n[QuantitySetting]\r\n") + c.section);
    CQuantitySettingManager m;
    EXPECT_TRUE(m.Init(_T("C:\\ProductReg.ini")));
    EXPECT_EQ(c.expected, SwitchesOf(m)) << c.section;
    // The catalogue's Prec of 3 plays no part here: the precision read after Init is 1.
    EXPECT_EQ(1, m.GetPointCombineInfo().GetPrec());
  }
}

TEST_F(QuantitySettings, DefaultsAndAMissingFile) {
  CQuantitySettingManager m;
  // Before Init the constructor's defaults apply: colour and layer on for both kinds, mirror and
  // rotate off.
  EXPECT_EQ((Switches{1, 1, 0, 0, 1, 1}), SwitchesOf(m));
  // A missing file still makes Init return true, but every switch reads as off, and no folder is
  // made on the way.
  EXPECT_TRUE(m.Init(_T("C:\\nowhere\\ProductReg.ini")));
  EXPECT_EQ((Switches{0, 0, 0, 0, 0, 0}), SwitchesOf(m));
  EXPECT_FALSE(Exists(OnC("nowhere")));
}

TEST_F(QuantitySettings, SaveWritesTheSixKeysAndTheCatalogue) {
  LoadCatalog();
  Write(OnC("ProductReg.ini"), "[Update]\r\nLocalFileName=UpdateInfo.xml\r\n");
  CQuantitySettingManager m;
  ASSERT_TRUE(m.Init(_T("C:\\ProductReg.ini")));
  m.SetPointCombineInof(CCombineInfo(7, 1, 0, 1, 0));
  m.SetLineFilterInfo(CFilterInfo(0, 1));
  m.SetLayerColor(KTN::CompTypeLine, 42);
  EXPECT_TRUE(m.Save());
  // The section goes after the file's existing lines, with a blank line between them, and holds
  // exactly the six keys.
  EXPECT_EQ(
      "[Update]\r\nLocalFileName=UpdateInfo.xml\r\n\r\n[QuantitySetting]\r\nPointCaseColor=1\r\nPointCaseLayer=0\r\n"
      "PointCaseMirror=1\r\nPointCaseRotate=0\r\nLineCaseColor=0\r\nLineCaseLayer=1\r\n",
      Read(OnC("ProductReg.ini")));
  EXPECT_NE(std::string::npos, Read(OnC("CompInfo.xml")).find("LayerColor=\"42\""));

  // A copy reads back what was saved; the precision is never stored.
  CQuantitySettingManager again;
  again.Init(_T("C:\\ProductReg.ini"));
  EXPECT_EQ(SwitchesOf(m), SwitchesOf(again));
  EXPECT_EQ(1, again.GetPointCombineInfo().GetPrec());
  CQuantitySettingManager copy(again);
  // Self-assignment must leave the switches as they were.
  copy = copy;
  EXPECT_EQ(SwitchesOf(again), SwitchesOf(copy));
}

TEST_F(QuantitySettings, AnUnwritableIniFailsTheSaveAndLeavesTheCatalogueUnsaved) {
  LoadCatalog();
  const std::string before = "[QuantitySetting]\r\nPointCaseColor=1\r\n";
  Write(OnC("ProductReg.ini"), before);
  chmod(OnC("ProductReg.ini").c_str(), 0444);
  CQuantitySettingManager m;
  ASSERT_TRUE(m.Init(_T("C:\\ProductReg.ini")));
  m.SetLayerColor(KTN::CompTypePoint, 99);
  // The ini write fails, so the catalogue is never saved, even though a colour was changed; both
  // files keep their old bytes.
  EXPECT_FALSE(m.Save());
  EXPECT_EQ(before, Read(OnC("ProductReg.ini")));
  EXPECT_EQ(kCatalog, Read(OnC("CompInfo.xml")));

  // Without a path nothing can be written either.
  CQuantitySettingManager unset;
  EXPECT_TRUE(unset.Init(nullptr));
  EXPECT_FALSE(unset.Save());
  EXPECT_EQ(kCatalog, Read(OnC("CompInfo.xml")));
}

TEST_F(QuantitySettings, ACatalogueThatCannotBeSavedFailsTheSave) {
  // The catalogue singleton was never loaded: it has no file to go to.
  CQuantitySettingManager m;
  m.Init(_T("C:\\ProductReg.ini"));
  // The ini is written even though the save fails, which shows that the ini comes before the
  // catalogue.
  EXPECT_FALSE(m.Save());
  EXPECT_TRUE(Exists(OnC("ProductReg.ini")));
}

TEST_F(QuantitySettings, LayerColoursAndNamesComeFromTheCatalogue) {
  LoadCatalog();
  CQuantitySettingManager m;
  // The colour is the CompType's own LayerColor (1), not the Item's 30.
  EXPECT_EQ(1, m.GetLayerColor(KTN::CompTypePoint));
  EXPECT_EQ(3, m.GetLayerColor(KTN::CompTypeLine));
  EXPECT_EQ(CString(_T("KTN_线构件")), m.GetLayerName(KTN::CompTypeLine));
  // The catalogue has no area entry.
  EXPECT_EQ(0, m.GetLayerColor(KTN::CompTypeArea));
  EXPECT_EQ(CString(), m.GetLayerName(KTN::CompTypeArea));
  // A type with no catalogue entry stays at 0; setting its colour does nothing.
  m.SetLayerColor(KTN::CompTypeArea, 5);
  EXPECT_EQ(0, m.GetLayerColor(KTN::CompTypeArea));
  m.SetLayerColor(KTN::CompTypePoint, 250);
  // A new manager sees 250, because the colour lives in the shared catalogue and not in the
  // manager.
  EXPECT_EQ(250, CQuantitySettingManager().GetLayerColor(KTN::CompTypePoint));

  EXPECT_EQ(CString(_T("点构件")), CQuantitySettingManager::GetTypeName(KTN::CompTypePoint));
  EXPECT_EQ(CString(_T("全部类型")), CQuantitySettingManager::GetTypeName(KTN::CompTypeAll));
  EXPECT_EQ(CString(), CQuantitySettingManager::GetTypeName(KTN::CompTypeNone));
}

}  // namespace
