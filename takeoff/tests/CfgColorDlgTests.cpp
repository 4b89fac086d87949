// The component colour dialog as a person answers it: the three component types with their layer
// colours, a colour chosen in the host's colour dialog, OK saving the settings and the catalogue,
// cancel and a failed save leaving them as they were.
#include "TakeoffFixture.h"

#include <ui/Input.h>
#include <ui/Modal.h>
#include <ui/Profile.h>
#include <ui/Snapshot.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "AcadUtils.h"
#include "CfgColorDlg.h"
#include "DialogSteps.h"
#include "MessageBoxExpectations.h"
#include "TestPaths.h"

namespace {

namespace fs = std::filesystem;
using Step = std::function<void(CCfgColorDlg&)>;

// Reads the whole file in binary, so the byte-for-byte comparisons keep the \r\n line ends.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Sends the dialog the same WM_COMMAND that a click on the button would send, with no control
// handle.
Step Press(int id) {
  return [=](CCfgColorDlg& d) { d.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); };
}

// Clicks the colour button of a type's row: the host's colour dialog opens on the row's colour.
Step ClickColour(KTN::CompType type) {
  return [=](CCfgColorDlg& d) {
    // Uses the type's enum value as the row index, so the rows must stay in type order: point,
    // then line, then area.
    takeofftest::ClickCellButton(d.GetGrid(), CCfgColorGrid::kColorCol, static_cast<long>(type));
  };
}

class CfgColorDlgTest : public TakeoffTest {
 protected:
  // The ini written here stands in for the shared settings file. The catalogue is whatever the
  // base fixture placed under root, with layer colours 1, 3 and 5.
  void SetUp() override {
    TakeoffTest::SetUp();
    // Stops here if the base set-up failed fatally, because root may not be usable.
    if (HasFatalFailure()) return;
    ini = fs::path(root) / "sys/ProductReg.ini";
    catalog = fs::path(root) / "sys/CompInfo.xml";
    // Settings of other parts of the product share the file and stay as they are.
    std::ofstream(ini, std::ios::binary) << "[AskBar]\r\nWebSite=http://ask.suite.test/\r\n"
                                         << "[QuantitySetting]\r\nPointCaseColor=0\r\nPointCaseLayer=1\r\n"
                                         << "PointCaseMirror=1\r\nPointCaseRotate=0\r\nLineCaseColor=0\r\n"
                                         << "LineCaseLayer=1\r\n";
  }
  // Clears the modal responder so a later test never receives this test's colour answers.
  void TearDown() override {
    ktn::ui::SetModalResponder(nullptr);
    TakeoffTest::TearDown();
  }
  // Runs the dialog through the steps; the colour dialog, when it opens, is answered with the
  // next of the colours (empty: cancelled).
  INT_PTR Run(std::vector<Step> steps, std::vector<std::wstring> colours = {}) {
    // The lambda captures nextColour and colours by reference. Both stay alive until DoModal
    // returns because answers lives in the same scope.
    size_t nextColour = 0;
    takeofftest::DialogSteps<CCfgColorDlg> answers(std::move(steps), [&](const std::wstring&) {
      // Colours are used up in order, one per colour dialog. Once they run out, each further
      // colour dialog gets an empty string, which means cancelled.
      return nextColour < colours.size() ? colours[nextColour++] : std::wstring();
    });
    CCfgColorDlg dlg;
    const INT_PTR result = dlg.DoModal();
    // Fails if the dialog closed before every step had run, for example when an earlier step ended
    // it.
    EXPECT_TRUE(answers.AllTaken()) << "steps left when the dialog ended";
    // Keeps the colour each colour dialog opened on, so a test can check it was the row's colour.
    colourDialogOpenedOn = answers.ColourDialogs();
    return result;
  }
  // Reads the in-memory catalogue singleton, which is the colour the take-off uses right now.
  static UINT MemoryColour(KTN::CompType type) {
    UINT colour = 0;
    EXPECT_TRUE(CCompInfoData::GetSingleton().GetLayerColor(type, colour));
    return colour;
  }
  // Loads a fresh catalogue from the file, so the result shows what was actually saved rather than
  // what is in memory.
  UINT SavedColour(KTN::CompType type) {
    CCompInfoData reread;
    TCHAR error[260] = L"";
    EXPECT_TRUE(reread.LoadFromFile(CString(catalog.c_str()), error));
    UINT colour = 0;
    EXPECT_TRUE(reread.GetLayerColor(type, colour));
    return colour;
  }
  fs::path ini, catalog;
  std::vector<std::wstring> colourDialogOpenedOn;
};

// The line row starts at 3. Its colour dialog is answered with 6, and OK must then put 6 on
// screen, in memory and in the file, while the point and area rows stay at 1 and 5.
TEST_F(CfgColorDlgTest, ListsTheThreeTypesAndSavesAChosenColourOnOk) {
  std::vector<std::wstring> types, shown;
  COLORREF back = 0;
  const INT_PTR result = Run({[&](CCfgColorDlg& d) {
                                CString caption;
                                d.GetWindowText(caption);
                                EXPECT_EQ(caption, L"定制构件颜色");
                                CCfgColorGrid& grid = d.GetGrid();
                                for (long r = 0; r < grid.GetNumberRows(); ++r) {
                                  types.push_back(grid.QuickGetText(CCfgColorGrid::kTypeCol, r).GetString());
                                  shown.push_back(grid.QuickGetText(CCfgColorGrid::kColorCol, r).GetString());
                                }
                              },
                              ClickColour(KTN::CompTypeLine),
                              [&](CCfgColorDlg& d) {
                                CCfgColorGrid& grid = d.GetGrid();
                                CUGCell cell;
                                grid.GetCell(CCfgColorGrid::kColorCol, KTN::CompTypeLine, &cell);
                                back = cell.GetBackColor();
                                grid.GotoCell(CCfgColorGrid::kTypeCol, KTN::CompTypePoint);  // the line row unlit
                                // Lets the grid repaint after the move before the snapshot and the
                                // pixel read.
                                ktn::ui::PumpMessages();
                                const fs::path out = fs::path(KTN_BINARY_DIR) / "snapshots";
                                fs::create_directories(out);
                                EXPECT_TRUE(ktn::ui::snapshot(d, (out / "takeoff-cfg-color.png").string().c_str()));
                                // The cell's colour is painted in the dialog's picture.
                                CRect r;
                                grid.GetCellRect(CCfgColorGrid::kColorCol, KTN::CompTypeLine, &r);
                                // Samples 3 pixels inside the cell's left edge at its vertical
                                // centre, so the read hits the painted background and not any
                                // text.
                                CPoint inCell(r.left + 3, r.CenterPoint().y);
                                // Converts from grid to dialog coordinates, because PixelOf reads
                                // the dialog's picture.
                                grid.ClientToScreen(&inCell);
                                d.ScreenToClient(&inCell);
                                EXPECT_EQ(ktn::ui::PixelOf(d, inCell.x, inCell.y), AcadUtils::GetRGB(6));
                              },
                              Press(IDOK)},
                             {L"6"});
  EXPECT_EQ(IDOK, result);
  EXPECT_EQ(types, (std::vector<std::wstring>{L"点构件", L"线构件", L"面构件"}));
  EXPECT_EQ(shown, (std::vector<std::wstring>{L"1", L"3", L"5"}));
  // The colour dialog opened once, on the line row's colour 3.
  EXPECT_EQ(colourDialogOpenedOn, std::vector<std::wstring>{L"3"}) << "opened on the row's colour";
  EXPECT_EQ(back, AcadUtils::GetRGB(6));
  EXPECT_EQ(6u, MemoryColour(KTN::CompTypeLine));
  EXPECT_EQ(6u, SavedColour(KTN::CompTypeLine));
  EXPECT_EQ(1u, SavedColour(KTN::CompTypePoint));
  EXPECT_EQ(5u, SavedColour(KTN::CompTypeArea));
  // The ini is checked by text search: keys outside the colour settings must survive the save.
  const std::string settings = ReadFile(ini);
  EXPECT_NE(settings.find("WebSite=http://ask.suite.test/"), std::string::npos) << "other sections kept";
  EXPECT_NE(settings.find("PointCaseMirror=1"), std::string::npos) << "the switches as they were";
  EXPECT_NE(settings.find("LineCaseColor=0"), std::string::npos);
}

TEST_F(CfgColorDlgTest, CancelOrAColourDialogLeftAloneChangesNothing) {
  const std::string iniBefore = ReadFile(ini), catalogBefore = ReadFile(catalog);
  // Area is answered with 200 and then the dialog is cancelled, so the file, the catalogue and the
  // area's memory colour must all stay at 5.
  EXPECT_EQ(IDCANCEL, Run({ClickColour(KTN::CompTypeArea), Press(IDCANCEL)}, {L"200"}));
  EXPECT_EQ(iniBefore, ReadFile(ini)) << "the settings file byte for byte";
  EXPECT_EQ(catalogBefore, ReadFile(catalog));
  EXPECT_EQ(5u, MemoryColour(KTN::CompTypeArea));

  // The colour dialog cancelled, then the same colour chosen: the row keeps its colour.
  std::vector<std::wstring> shown;
  // The first point click is cancelled (empty answer) and the second chooses 1, the colour the row
  // already has. The row shows 1 and OK saves 1.
  EXPECT_EQ(
      IDOK,
      Run({ClickColour(KTN::CompTypePoint), ClickColour(KTN::CompTypePoint),
           [&](CCfgColorDlg& d) { shown.push_back(d.GetGrid().QuickGetText(CCfgColorGrid::kColorCol, 0).GetString()); },
           Press(IDOK)},
          {L"", L"1"}));
  EXPECT_EQ(shown, std::vector<std::wstring>{L"1"});
  EXPECT_EQ(1u, SavedColour(KTN::CompTypePoint));
  EXPECT_EQ(5u, SavedColour(KTN::CompTypeArea));
}

TEST_F(CfgColorDlgTest, AFailedSaveSaysSoKeepsTheDialogOpenAndCancelPutsTheColoursBack) {
  // The settings file cannot be written: a folder stands in its place.
  fs::remove(ini);
  // A folder at the ini's path makes writing the settings fail on OK.
  fs::create_directories(ini);
  const std::string catalogBefore = ReadFile(catalog);
  // Counts the message boxes with this text while the test runs.
  ktntest::ScopedMessageBoxExpectation failed(L"保存数据失败");
  bool open = false;
  // The step after Press(IDOK) runs only because the failed save keeps the dialog open.
  // Press(IDCANCEL) then ends it.
  const INT_PTR result = Run({ClickColour(KTN::CompTypePoint), Press(IDOK),
                              [&](CCfgColorDlg& d) {
                                open = d.IsWindowVisible() != FALSE;
                                EXPECT_EQ(d.GetGrid().GetColor(KTN::CompTypePoint), 2) << "the choice stays shown";
                              },
                              Press(IDCANCEL)},
                             {L"2"});
  EXPECT_TRUE(open);
  EXPECT_EQ(IDCANCEL, result);
  EXPECT_EQ(1, failed.Count());
  // A failed save leaves the in-memory colour at 1, not the 2 that is still shown in the grid.
  EXPECT_EQ(1u, MemoryColour(KTN::CompTypePoint)) << "the colour the take-off uses is the one before";
  EXPECT_EQ(catalogBefore, ReadFile(catalog));
  EXPECT_TRUE(fs::is_directory(ini));
}

TEST_F(CfgColorDlgTest, TheDialogOpensWhereItWasLeft) {
  // Starts from an empty in-memory profile, so the dialog's first position is not one stored by an
  // earlier test.
  takeofftest::ProfileApp();
  ktn::ui::ResetMemoryProfile();
  CRect left, opened;
  EXPECT_EQ(IDCANCEL, Run({[&](CCfgColorDlg& d) {
                             // Moves the window only: SWP_NOSIZE keeps its size and SWP_NOZORDER
                             // keeps its z-order.
                             d.SetWindowPos(nullptr, 321, 123, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
                             d.GetWindowRect(&left);
                           },
                           Press(IDCANCEL)}));
  EXPECT_EQ(IDCANCEL, Run({[&](CCfgColorDlg& d) { d.GetWindowRect(&opened); }, Press(IDCANCEL)}));
  EXPECT_EQ(left.TopLeft(), CPoint(321, 123));
  // The second dialog opens with exactly the rectangle the first one was left at.
  EXPECT_EQ(opened, left);
}

}  // namespace
