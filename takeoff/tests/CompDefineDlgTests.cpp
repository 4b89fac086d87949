// The component definition dialog as a person answers it, and the component layer colours.
#include "TakeoffFixture.h"

#include <ui/Input.h>
#include <ui/Modal.h>
#include <ui/Snapshot.h>

#include <functional>
#include <map>

#include "CompDefineDlg.h"
#include "DialogSteps.h"
#include "LayerManager.h"
#include "MessageBoxExpectations.h"
#include "TakeoffCommands.h"
#include "cad/AcEdCommandStack.h"
#include "TestPaths.h"

namespace {

using Step = std::function<void(CCompDefineDlg&)>;

// What the catalogue holds, type by type: "name colour width" lines.
std::wstring CatalogText(const std::vector<CCompTypeNode>& nodes) {
  // Builds one string per catalogue: each type as "[type]", then "name colour width;" per entry.
  // %g prints widths without trailing zeros, so line type 1 holding 新名称 with colour 3 and width
  // 0.2 reads "[1]新名称 3 0.2;".
  std::wstring text;
  for (const CCompTypeNode& node : nodes) {
    text += L"[" + std::to_wstring(node.GetType()) + L"]";
    std::vector<COneCompNode> entries;
    node.GetNodes(entries);
    for (const COneCompNode& e : entries) {
      CString line;
      line.Format(L"%s %u %g;", e.GetName().GetString(), e.GetLayerColor(), e.GetWidth());
      text += line.GetString();
    }
  }
  return text;
}

std::wstring CatalogText() {
  std::vector<CCompTypeNode> nodes;
  // Reads the in-memory singleton, so the text includes changes the dialog stored but did not
  // save; SavedCatalog rereads the file instead.
  CCompInfoData::GetSingleton().GetAllCompTypeNodes(nodes);
  return CatalogText(nodes);
}

// Scans column 0 top to bottom for an exact match and gives -1 when no row holds the name, which
// the steps assert against before using the row.
long RowOf(CCompDefineGrid& grid, const wchar_t* name) {
  for (long r = 0; r < grid.GetNumberRows(); ++r)
    if (grid.QuickGetText(0, r) == name) return r;
  return -1;
}

std::vector<std::wstring> Names(CCompDefineGrid& grid) {
  std::vector<std::wstring> names;
  // Column 0 of every row in display order, taken while the dialog is still open so the list
  // reflects its own edits.
  for (long r = 0; r < grid.GetNumberRows(); ++r) names.push_back(grid.QuickGetText(0, r).GetString());
  return names;
}

Step Press(int id) {
  // Sends the button's click notification straight to the dialog, reaching the same handler as a
  // mouse click without needing the button's position on screen.
  return [=](CCompDefineDlg& d) { d.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); };
}

Step ChooseType(int radio) {
  return [=](CCompDefineDlg& d) {
    // Checks only the chosen radio among the ids from POINT to AREA, which this loop takes as
    // consecutive, then sends the click itself: setting a check state raises no notification, so
    // the dialog would not switch lists.
    for (int id = CCompDefineDlg::IDC_RADIO_POINT; id <= CCompDefineDlg::IDC_RADIO_AREA; ++id)
      d.CheckDlgButton(id, id == radio ? BST_CHECKED : BST_UNCHECKED);
    d.SendMessage(WM_COMMAND, MAKEWPARAM(radio, BN_CLICKED), 0);
  };
}

// Types a new text into a cell of column 0 and presses Enter.
Step Rename(const wchar_t* from, const wchar_t* to) {
  return [=](CCompDefineDlg& d) {
    CCompDefineGrid& grid = d.GetGrid();
    const long row = RowOf(grid, from);
    // An ASSERT here returns from this step only; the remaining steps still run, but the test is
    // marked failed.
    ASSERT_GE(row, 0) << CString(from).ToUtf8();
    ASSERT_EQ(UG_SUCCESS, grid.StartEdit(0, row, 0));
    grid.GetEditCtrl()->SetWindowText(to);
    // Enter goes through the keyboard so the grid ends the edit on its own path, where the name is
    // checked; pumping lets that finish before the next step runs.
    ktn::ui::PressKey(VK_RETURN);
    ktn::ui::PumpMessages();
  };
}

// Clicks a row's colour button: the host's colour dialog opens on the cell's colour.
Step ClickColour(const wchar_t* name) {
  return [=](CCompDefineDlg& d) {
    CCompDefineGrid& grid = d.GetGrid();
    const long row = RowOf(grid, name);
    ASSERT_GE(row, 0);
    // Clicks the button drawn in the colour column instead of starting an edit, since that column
    // refuses editing.
    takeofftest::ClickCellButton(grid, CCompDefineGrid::kColorCol, row);
  };
}

class CompDefineDlgTest : public TakeoffTest {
 protected:
  void SetUp() override {
    TakeoffTest::SetUp();
    // The remembered type is static and outlives each dialog; resetting it makes every test open
    // on type 0, whatever an earlier test chose.
    CCompDefineDlg::SetLastType(0);
  }
  void TearDown() override {
    // Clears a responder a test left installed, whose lambda may capture that test's locals.
    ktn::ui::SetModalResponder(nullptr);
    // Removes the group the colour test registers, so no later test finds its command.
    acedRegCmds()->removeGroup(L"KTNTEST");
    TakeoffTest::TearDown();
  }
  // Runs the dialog through the steps; the colour dialog, when it opens, gets colourAnswer typed
  // and OK (empty: cancelled).
  INT_PTR Run(std::vector<Step> steps, const wchar_t* colourAnswer = L"") {
    // The answers object must exist before DoModal and lives until Run returns. Its colour
    // callback counts each opening in colourDialogs and returns colourAnswer, captured by
    // reference, which lives as long as the call.
    takeofftest::DialogSteps<CCompDefineDlg> answers(std::move(steps), [&](const std::wstring&) {
      ++colourDialogs;
      return std::wstring(colourAnswer);
    });
    CCompDefineDlg dlg;
    const INT_PTR result = dlg.DoModal();
    // Steps still queued mean the dialog closed earlier than planned, for instance after an OK
    // that should have been refused.
    EXPECT_TRUE(answers.AllTaken()) << "steps left when the dialog ended";
    return result;
  }
  // The catalogue as the file holds it now.
  std::wstring SavedCatalog() {
    // A fresh instance reading the file, so only what the dialog wrote there counts, not the
    // singleton's memory.
    CCompInfoData reread;
    TCHAR error[260] = L"";
    EXPECT_TRUE(reread.LoadFromFile(CCompInfoData::GetSingleton().GetFileName(), error));
    std::vector<CCompTypeNode> nodes;
    reread.GetAllCompTypeNodes(nodes);
    return CatalogText(nodes);
  }
  void EmptyType(KTN::CompType type) {
    // GetCompTypeNode fills this local copy, so clearing it changes nothing until
    // ReplaceCompTypeNode puts it back.
    CCompTypeNode node;
    ASSERT_TRUE(CCompInfoData::GetSingleton().GetCompTypeNode(type, node));
    node.ClearNodes();
    ASSERT_TRUE(CCompInfoData::GetSingleton().ReplaceCompTypeNode(type, node));
  }
  int colourDialogs = 0;
};

TEST_F(CompDefineDlgTest, AddingTwiceToAnEmptyListGivesTwoNewNamesWithTheTypesColourAndWidth) {
  EmptyType(KTN::CompTypeLine);
  // Type 1 is the line type just emptied, so the dialog opens on an empty list.
  CCompDefineDlg::SetLastType(1);
  std::vector<std::wstring> names;
  const INT_PTR result = Run({[](CCompDefineDlg& d) { EXPECT_EQ(0, d.GetGrid().GetNumberRows()); },
                              Press(CCompDefineDlg::IDC_BTN_ADD), Press(CCompDefineDlg::IDC_BTN_ADD),
                              [&](CCompDefineDlg& d) {
                                CCompDefineGrid& grid = d.GetGrid();
                                names = Names(grid);
                                // The second added row, index 1, becomes current with its name
                                // cell selected.
                                EXPECT_EQ(1, grid.GetCurrentRow()) << "the new name is current";
                                EXPECT_EQ(0, grid.GetCurrentCol());
                                EXPECT_EQ(CString(L"3"), grid.QuickGetText(1, 1)) << "the type's colour";
                                EXPECT_EQ(CString(L"0.2"), grid.QuickGetText(2, 1)) << "the type's width";
                              },
                              Press(IDOK)});
  EXPECT_EQ(IDOK, result);
  // The second name gets the suffix 1 because the first default name is already listed.
  EXPECT_EQ((std::vector<std::wstring>{L"新名称", L"新名称1"}), names);
  // The "[2]" directly after shows the saved line type holds exactly these two entries.
  EXPECT_NE(std::wstring::npos, SavedCatalog().find(L"[1]新名称 3 0.2;新名称1 3 0.2;[2]"));
}

TEST_F(CompDefineDlgTest, NamesAlreadyListedUnfitForALayerOrEmptyAreRefusedWhereTyped) {
  // Each expectation counts the boxes whose text contains its phrase.
  ktntest::ScopedMessageBoxExpectation exists(L"该构件名称已经存在");
  ktntest::ScopedMessageBoxExpectation unfit(L"不能含有字符");
  std::vector<std::wstring> names;
  // m1021 collides with the listed M1021 although the case differs, so the name is refused as
  // already existing.
  Run({Rename(L"C1518", L"m1021"),
       [](CCompDefineDlg& d) {
         EXPECT_TRUE(d.GetGrid().IsEditing()) << "the name stays to be mended";
         // The refused edit stays open; ending it here lets the next Rename start a fresh edit on
         // the same row.
         d.GetGrid().EndEdit(TRUE);
       },
       Rename(L"C1518", L"门<1>"), [](CCompDefineDlg& d) { d.GetGrid().EndEdit(TRUE); }, Rename(L"C1518", L""),
       [](CCompDefineDlg& d) { d.GetGrid().EndEdit(TRUE); },
       // The same name in another case is the row's own; the layer mapping carries * : ; ,.
       Rename(L"M1524", L"m1524"), Rename(L"C2418", L"窗*C2418:1;2,3"),
       [&](CCompDefineDlg& d) { names = Names(d.GetGrid()); }, Press(IDOK)});
  // One box of each kind for three refused names shows the empty name raises neither of these two
  // messages.
  EXPECT_EQ(1, exists.Count());
  EXPECT_EQ(1, unfit.Count());
  // C1518 survives all three refused renames.
  EXPECT_NE(std::find(names.begin(), names.end(), L"C1518"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), L"m1524"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), L"窗*C2418:1;2,3"), names.end());
  const std::wstring saved = SavedCatalog();
  // The renamed row kept colour 30 and width 0, which %g writes as "0".
  EXPECT_NE(std::wstring::npos, saved.find(L"m1524 30 0;")) << "the colour went with the name";
  EXPECT_EQ(std::wstring::npos, saved.find(L"门<1>"));
}

TEST_F(CompDefineDlgTest, CancelAfterSwitchingTypesLeavesTheCatalogueAsItWas) {
  CCompDefineDlg::SetLastType(1);
  // Snapshot of the live catalogue before the dialog opens on line components.
  const std::wstring before = CatalogText();
  // Deletes the first line row, renames another and switches to area components. The switch
  // already stores the line edits in the singleton, so Cancel must restore the state from opening,
  // not merely drop the page shown.
  const INT_PTR result =
      Run({[](CCompDefineDlg& d) { d.GetGrid().GotoCell(0, 0); },
           [](CCompDefineDlg& d) {
             CString error;
             EXPECT_TRUE(d.GetGrid().DeleteCurRow(error));
           },
           Rename(L"内墙200", L"内墙180"), ChooseType(CCompDefineDlg::IDC_RADIO_AREA),
           [&](CCompDefineDlg&) { EXPECT_NE(before, CatalogText()) << "the line list was stored on the switch"; },
           Press(CCompDefineDlg::IDC_BTN_ADD), Press(IDCANCEL)});
  EXPECT_EQ(IDCANCEL, result);
  // Cancel undid both the stored line edits and the area row added after the switch.
  EXPECT_EQ(before, CatalogText());
  EXPECT_EQ(2, CCompDefineDlg::GetLastType()) << "the dialog opens on area components next time";
  Run({[](CCompDefineDlg& d) {
         EXPECT_EQ(2, d.GetType());
         EXPECT_TRUE(d.IsDlgButtonChecked(CCompDefineDlg::IDC_RADIO_AREA));
       },
       Press(IDCANCEL)});
}

TEST_F(CompDefineDlgTest, TheWidthColumnIsShownEditedAndSizedForLineComponentsOnly) {
  struct Case {
    int radio;
    bool line;
  };
  // Filled only by the line pass and checked after the loop, so the later area pass, also ending
  // with OK, must leave the saved width in place.
  CString firstLine;
  for (const Case c : {Case{CCompDefineDlg::IDC_RADIO_POINT, false}, Case{CCompDefineDlg::IDC_RADIO_LINE, true},
                       Case{CCompDefineDlg::IDC_RADIO_AREA, false}}) {
    SCOPED_TRACE(c.radio);
    Run({ChooseType(c.radio),
         [&](CCompDefineDlg& d) {
           CCompDefineGrid& grid = d.GetGrid();
           // A hidden width column has width 0.
           EXPECT_EQ(c.line, grid.GetColWidth(2) > 0);
           CRect client;
           grid.GetClientRect(&client);
           EXPECT_EQ(client.Width(), grid.GetColWidth(0) + grid.GetColWidth(1) + grid.GetColWidth(2))
               << "fitted to the window";
           // Dragging from just right of the last shown border reaches the width column.
           const int border = grid.GetColWidth(0) + grid.GetColWidth(1) + grid.GetColWidth(2);
           const int width = grid.GetColWidth(2);
           // For line components the press lands one pixel inside the width column's right border.
           // For the others it lands two pixels right of the last shown border, where the hidden
           // column's border lies.
           ktn::ui::MouseDown(ktn::ui::ScreenPoint(grid, border + (c.line ? -1 : 2), 5));
           ktn::ui::MouseMove(ktn::ui::ScreenPoint(grid, border - 40, 5));
           ktn::ui::MouseUp(ktn::ui::ScreenPoint(grid, border - 40, 5));
           ktn::ui::PumpMessages();
           // Dragging from border-1 to border-40 moves the border 39 pixels left, so the width
           // column narrows by 39.
           if (c.line)
             EXPECT_EQ(width - 39, grid.GetColWidth(2));
           else
             EXPECT_EQ(0, grid.GetColWidth(2)) << "cannot be widened";
           EXPECT_EQ(UG_ERROR, grid.StartEdit(1, 0, 0)) << "the colour is never typed";
           // Only line components let the width be edited, and then through a drop list.
           EXPECT_EQ(c.line ? UG_SUCCESS : UG_ERROR, grid.StartEdit(2, 0, 0));
           if (c.line) {
             ASSERT_TRUE(grid.IsDropListOpen());
             for (int i = 0; i < 5; ++i) ktn::ui::PressKey(VK_DOWN);
             ktn::ui::PressKey(VK_RETURN);
             ktn::ui::PumpMessages();
             // A width that is no item of the list ("0.24") starts above it: five down is "4".
             EXPECT_EQ(CString(L"4"), grid.QuickGetText(2, 0)) << "chosen from the list";
             // The entry expected in the file: name and colour as shown, then "4", as %g writes
             // width 4.
             firstLine = grid.QuickGetText(0, 0) + L" " + grid.QuickGetText(1, 0) + L" 4;";
           }
         },
         Press(IDOK)});
  }
  // Checked after all three runs, so the point and area runs, both saving with OK, left the line
  // entry as chosen.
  EXPECT_NE(std::wstring::npos, SavedCatalog().find(firstLine.GetString())) << firstLine.ToUtf8();
}

TEST_F(CompDefineDlgTest, DeletingAsksFirstAndNeedsACurrentRow) {
  // This expectation answers the confirmation with Yes; the other counts the notice that no row is
  // current.
  ktntest::ScopedMessageBoxExpectation yes(L"确实要删除吗", IDYES);
  ktntest::ScopedMessageBoxExpectation none(L"没有选中任何项");
  std::vector<std::wstring> names;
  Run({Press(CCompDefineDlg::IDC_BTN_DELETE),
       [&](CCompDefineDlg& d) {
         EXPECT_EQ(11, d.GetGrid().GetNumberRows());
         d.GetGrid().GotoCell(0, RowOf(d.GetGrid(), L"M1021"));
       },
       Press(CCompDefineDlg::IDC_BTN_DELETE), [&](CCompDefineDlg& d) { names = Names(d.GetGrid()); }, Press(IDCANCEL)});
  // Two confirmations for two presses: even with no current row the question comes first, and the
  // notice follows it.
  EXPECT_EQ(2, yes.Count());
  EXPECT_EQ(1, none.Count());
  EXPECT_EQ(10u, names.size());
  EXPECT_EQ(std::find(names.begin(), names.end(), L"M1021"), names.end());
  const auto shown = ktntest::ShownMessageBoxes();
  // Three boxes in order: confirmation, no-current-row notice, confirmation; the notice's full
  // text is checked at index 1.
  ASSERT_EQ(3u, shown.size());
  EXPECT_EQ(CString(L"对不起，没有选中任何项！"), shown[1].text);
}

TEST_F(CompDefineDlgTest, AFailedSaveShowsWhyAndKeepsTheDialogOpen) {
  // A catalogue whose load failed is never written over.
  TCHAR error[260] = L"";
  // Releasing the singleton and loading a missing file leaves the failed-load state that the save
  // must refuse to write over.
  CCompInfoData::GetSingleton().Release();
  CCompInfoData::GetSingleton().LoadFromFile(CString((root + "/sys/missing.xml").c_str()), error);
  ktntest::ScopedMessageBoxExpectation failed(L"");
  bool open = false;
  const INT_PTR result =
      Run({Press(IDOK), [&](CCompDefineDlg& d) { open = d.IsWindowVisible() != FALSE; }, Press(IDCANCEL)});
  // The dialog was still visible after OK, and only the later Cancel ended it.
  EXPECT_TRUE(open);
  EXPECT_EQ(IDCANCEL, result);
  // The box from the refused save is counted whatever its text.
  EXPECT_GE(failed.Count(), 1);
}

TEST_F(CompDefineDlgTest, AColourChosenInTheHostsDialogColoursTheRowAndAfterOkTheLayer) {
  // The layer exists in the drawing with the old colour.
  TakeoffCommands::ColourCompLayers();
  // ColourCompLayers creates the component layers. The component name's * appears as × in the
  // layer name, and the layer starts at the catalogue's colour 1.
  ASSERT_EQ(1, layerColor(L"KTN_点构件_框架柱KZ1 500×500"));
  // Registers KTN_GJYS as a command calling ColourCompLayers, so the command OK sends can run;
  // TearDown removes the group.
  acedRegCmds()->addCommand(L"KTNTEST", L"KTN_GJYS", L"KTN_GJYS", ACRX_CMD::kMODAL, &TakeoffCommands::ColourCompLayers);
  CString shown;
  COLORREF back = 0;
  std::vector<Step> steps{ClickColour(L"框架柱KZ1 500*500"),
                          [&](CCompDefineDlg& d) {
                            CCompDefineGrid& grid = d.GetGrid();
                            const long row = RowOf(grid, L"框架柱KZ1 500*500");
                            shown = grid.QuickGetText(1, row);
                            CUGCell cell;
                            grid.GetCell(1, row, &cell);
                            back = cell.GetBackColor();
                            grid.GotoCell(0, row);  // the colour shows once the name is current
                            ktn::ui::PumpMessages();
                            const std::filesystem::path out = std::filesystem::path(KTN_BINARY_DIR) / "snapshots";
                            std::filesystem::create_directories(out);
                            EXPECT_TRUE(ktn::ui::snapshot(d, (out / "takeoff-comp-define.png").string().c_str()));
                          },
                          Press(IDOK)};
  {
    // DialogSteps is used directly because the DefineComponents command opens the dialog rather
    // than Run. Every colour dialog is answered with 3.
    takeofftest::DialogSteps<CCompDefineDlg> answers(std::move(steps), [](const std::wstring&) { return L"3"; });
    TakeoffCommands::DefineComponents();
    EXPECT_TRUE(answers.AllTaken());
    EXPECT_EQ(answers.ColourDialogs(), std::vector<std::wstring>{L"1"}) << "it opens on the cell's colour";
  }
  EXPECT_EQ(CString(L"3"), shown);
  // The colour cell's background follows the new index: RGB(0, 255, 0) for 3.
  EXPECT_EQ(RGB(0, 255, 0), back);
  EXPECT_NE(std::wstring::npos, SavedCatalog().find(L"框架柱KZ1 500*500 3 0;"));
  // OK sent KTN_GJYS to the command line, with no panel open.
  EXPECT_FALSE(TakeoffPanel::Exists());
  script(L"");
  // The layer, at 1 before the dialog, now carries the chosen 3, set by the command OK sent.
  EXPECT_EQ(3, layerColor(L"KTN_点构件_框架柱KZ1 500×500"));
}

TEST_F(CompDefineDlgTest, AColourDialogLeftWithCancelOrTheSameColourChangesNothing) {
  // One run cancels the colour dialog; the other confirms the colour the cell already has. Both
  // must leave the cell at 1.
  for (const wchar_t* answer : {L"", L"1"}) {
    Run({ClickColour(L"框架柱KZ1 500*500"),
         [](CCompDefineDlg& d) {
           const long row = RowOf(d.GetGrid(), L"框架柱KZ1 500*500");
           EXPECT_EQ(CString(L"1"), d.GetGrid().QuickGetText(1, row));
         },
         Press(IDCANCEL)},
        answer);
  }
  // One colour dialog opened in each run.
  EXPECT_EQ(2, colourDialogs);
}

TEST_F(CompDefineDlgTest, LayerColoursGoOnPastAFailingLayerAndLeaveMetaColoursAlone) {
  CCompInfoData& data = CCompInfoData::GetSingleton();
  // A name no layer can carry, met first; by-block and by-layer entries.
  CCompTypeNode point;
  ASSERT_TRUE(data.GetCompTypeNode(KTN::CompTypePoint, point));
  point.ClearNodes();
  // A<B comes first in the list, so the entries and types after it show that colouring goes on
  // past the failure.
  ASSERT_TRUE(point.AddNode(COneCompNode(L"A<B", 2, 0)));
  ASSERT_TRUE(point.AddNode(COneCompNode(L"B块", 0, 0)));
  // Colours 0 and 256 are the by-block and by-layer entries.
  ASSERT_TRUE(point.AddNode(COneCompNode(L"C层", 256, 0)));
  ASSERT_TRUE(data.ReplaceCompTypeNode(KTN::CompTypePoint, point));
  // Layers that exist with colour 6.
  for (const wchar_t* layer : {L"KTN_点构件_B块", L"KTN_点构件_C层"}) {
    // Both layers get colour 6 beforehand, so any recolouring would show.
    CLayerManager manager(layer, true);
    ASSERT_TRUE(manager.SetColorIndex(6));
  }
  TakeoffCommands::ColourCompLayers();
  EXPECT_TRUE(contains(out(), L"KTN_点构件_A<B")) << "the failing layer is reported";
  // -1 is what layerColor gives here for a layer the drawing does not hold.
  EXPECT_EQ(-1, layerColor(L"KTN_点构件_A<B"));
  EXPECT_EQ(6, layerColor(L"KTN_点构件_B块"));
  EXPECT_EQ(6, layerColor(L"KTN_点构件_C层"));
  // The types after it are coloured all the same, each component with its own colour.
  EXPECT_EQ(3, layerColor(L"KTN_线构件_外墙240"));
  EXPECT_EQ(2, layerColor(L"KTN_线构件_框架梁KL1(2) 300×600"));
  EXPECT_EQ(41, layerColor(L"KTN_面构件_地面：地砖"));
  EXPECT_EQ(-1, layerColor(L"KTN_线构件")) << "the type's own layer is not made here";
}

}  // namespace

namespace {

// A panel that counts how often it is asked to offer the component names again.
class RefillCountingPanel : public CTermRecorderPanel {
 public:
  int refills = 0;
  // Counts each request instead of offering names.
  void RefillCompNames() override { ++refills; }
};

TEST_F(CompDefineDlgTest, OkRefillsAnOpenPanelsNamesAndCancelDoesNot) {
  RefillCountingPanel panel;
  // The panel is a local; it is uninstalled below, before it goes out of scope.
  TakeoffPanel::Install(&panel);
  for (const int button : {IDCANCEL, IDOK}) {
    // Answers only the component dialog, by clicking the current pass's button; returning false
    // declines any other window.
    ktn::ui::SetModalResponder([&](HWND h) {
      if (!dynamic_cast<CCompDefineDlg*>(CWnd::FromHandlePermanent(h))) return false;
      ::SendMessageW(h, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
      return true;
    });
    TakeoffCommands::DefineComponents();
  }
  ktn::ui::SetModalResponder(nullptr);
  TakeoffPanel::Install(nullptr);
  // Only the OK pass asks the open panel to refill its names.
  EXPECT_EQ(1, panel.refills);
}

}  // namespace
