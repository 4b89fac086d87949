// The gallery manager driven by messages inside the host: the tree, the list and the grid with
// their statistics and buttons, rows counted with the grid's own column count, placement with
// scripted points (undo back, scale and angle fixed or given on screen, a mirrored reference's
// factors), the settings a second dialog starts from, the folder and block operations, and the
// caption's help button.
#include <FakeBrowser.h>
#include <ui/WinHelp.h>
#include <web/Browser.h>

#include <cmath>
#include <fstream>
#include <memory>

#include "AskBarDlg.h"
#include "GalleryDialogFixture.h"
#include "MessageBoxExpectations.h"

namespace {

class GalleryManageDlgTest : public GalleryDialogTest {
 protected:
  void SetUp() override {
    GalleryDialogTest::SetUp();
    makeItem("乔木/银杏", 1);
    makeItem("乔木/松", 1);
    makeItem("乔木/落叶/柳", 1);
    makeItem("灌木/月季", 1);
    for (int i = 0; i < 6; ++i) makeItem("花卉/花" + std::to_string(i), 1);
  }
};

const double kPi = 3.14159265358979323846;

}  // namespace

TEST_F(GalleryManageDlgTest, TheTreeTheListAndTheButtonsFollowTheSelectedFolder) {
  Run({[&](CGalleryManageDlg& d) {
         CString caption;
         d.GetWindowText(caption);
         EXPECT_EQ(caption, CString(L"园林图库"));
         CTreeCtrl& tree = d.GetTree();
         EXPECT_EQ(tree.GetItemText(tree.GetRootItem()), CString(L"所有图库"));
         EXPECT_EQ(tree.GetSelectedItem(), nullptr) << "nothing remembered yet";
         EXPECT_EQ(d.GetList().GetCount(), 0);
         EXPECT_FALSE(Enabled(d, CGalleryManageDlg::IDC_NEW_FOLDER));
         EXPECT_FALSE(Enabled(d, CGalleryManageDlg::IDC_PLACE));
         // The scale is given on screen at first: its edits are off; the angle's are on.
         EXPECT_FALSE(Enabled(d, CGalleryManageDlg::IDC_SCALE_X));
         EXPECT_TRUE(Enabled(d, CGalleryManageDlg::IDC_ANGLE));
       },
       [&](CGalleryManageDlg& d) {
         // The root: every block of the gallery, as paths below it.
         SelectFolder(d, L"");
         EXPECT_EQ(d.GetList().GetCount(), 10);
         EXPECT_EQ(d.GetGrid().GetCount(), 10);
         std::wstring rows = Rows(d);
         EXPECT_NE(rows.find(L"乔木\\落叶\\柳"), std::wstring::npos) << CodePage::ToUtf8(rows);
         EXPECT_FALSE(Enabled(d, CGalleryManageDlg::IDC_RENAME_FOLDER));
         EXPECT_FALSE(Enabled(d, CGalleryManageDlg::IDC_DELETE_FOLDER));
         EXPECT_TRUE(Enabled(d, CGalleryManageDlg::IDC_NEW_FOLDER));
         EXPECT_FALSE(Enabled(d, CGalleryManageDlg::IDC_NEW_ITEM));
         EXPECT_EQ(d.GetList().GetCurSel(), 0);
         EXPECT_FALSE(Enabled(d, CGalleryManageDlg::IDC_RENAME_ITEM)) << "a block of a sub-folder";
         EXPECT_FALSE(Enabled(d, CGalleryManageDlg::IDC_REPICK_ITEM));
         EXPECT_TRUE(Enabled(d, CGalleryManageDlg::IDC_DELETE_ITEM));
         EXPECT_TRUE(Enabled(d, CGalleryManageDlg::IDC_PLACE));
       },
       [&](CGalleryManageDlg& d) {
         SelectFolder(d, L"乔木");
         EXPECT_EQ(Rows(d), L"落叶\\柳 | 松 | 银杏");
         EXPECT_EQ(d.GetGrid().GetItemText(0), CString(L"落叶\\柳"));
         EXPECT_EQ(d.GetGrid().GetItemText(2), CString(L"银杏"));
         EXPECT_TRUE(Enabled(d, CGalleryManageDlg::IDC_RENAME_FOLDER));
         EXPECT_TRUE(Enabled(d, CGalleryManageDlg::IDC_NEW_ITEM));
         EXPECT_FALSE(Enabled(d, CGalleryManageDlg::IDC_RENAME_ITEM)) << "row 0 lies in a sub-folder";
         SelectRow(d, 2);
         EXPECT_EQ(d.GetGrid().GetFocus(), 2);
         EXPECT_TRUE(Enabled(d, CGalleryManageDlg::IDC_RENAME_ITEM));
         EXPECT_EQ(Text(d, CGalleryManageDlg::IDC_TOTAL), L"3");
         EXPECT_EQ(Text(d, CGalleryManageDlg::IDC_LOCAL_COUNT), L"3");
         EXPECT_EQ(Text(d, CGalleryManageDlg::IDC_ONLINE_COUNT), L"0");
       },
       [&](CGalleryManageDlg& d) {
         // A click on a thumbnail selects its row.
         CWnd* grid = d.GetGrid().GetGridCtrl();
         ktn::ui::Click(ktn::ui::ScreenPoint(grid->GetSafeHwnd(), 135 + 60, 50));
         ktn::ui::PumpMessages();
         EXPECT_EQ(d.GetList().GetCurSel(), 1);
         EXPECT_EQ(d.GetGrid().GetSelectItemIndex(), 1);
       }});
}

// Rows are counted with the columns the grid really has, and a narrower dialog has fewer.
TEST_F(GalleryManageDlgTest, RowsFollowTheGridsColumnsAndMoveByThem) {
  Run({[&](CGalleryManageDlg& d) {
         SelectFolder(d, L"花卉");
         const int columns = d.GetGrid().GetColumnCount();
         CRect grid;
         d.GetGrid().GetGridCtrl()->GetWindowRect(&grid);
         EXPECT_EQ(columns, grid.Width() / 135);
         ASSERT_GE(columns, 2);
         EXPECT_EQ(Text(d, CGalleryManageDlg::IDC_TOTAL), L"6");
         EXPECT_EQ(Text(d, CGalleryManageDlg::IDC_TOTAL_ROWS), std::to_wstring((6 + columns - 1) / columns));
         EXPECT_EQ(Text(d, CGalleryManageDlg::IDC_CURRENT_ROW), L"1");
         EXPECT_FALSE(Enabled(d, CGalleryManageDlg::IDC_PREV_ROW));
         Press(d, CGalleryManageDlg::IDC_NEXT_ROW);
         EXPECT_EQ(d.GetList().GetCurSel(), columns);
         EXPECT_EQ(d.GetGrid().GetFocus(), columns);
         EXPECT_EQ(Text(d, CGalleryManageDlg::IDC_CURRENT_ROW), L"2");
         Press(d, CGalleryManageDlg::IDC_LAST_ROW);
         EXPECT_EQ(d.GetList().GetCurSel(), 5);
         EXPECT_FALSE(Enabled(d, CGalleryManageDlg::IDC_NEXT_ROW));
         Press(d, CGalleryManageDlg::IDC_NEXT_ROW);
         EXPECT_EQ(d.GetList().GetCurSel(), 5) << "the last row keeps the selection";
         Press(d, CGalleryManageDlg::IDC_PREV_ROW);
         EXPECT_EQ(d.GetList().GetCurSel(), 5 - columns);
         Press(d, CGalleryManageDlg::IDC_FIRST_ROW);
         EXPECT_EQ(d.GetList().GetCurSel(), 0);
       },
       [&](CGalleryManageDlg& d) {
         // Wider by three cells: the grid reflows and the rows are counted anew.
         const int before = d.GetGrid().GetColumnCount();
         CRect window;
         d.GetWindowRect(&window);
         d.SetWindowPos(nullptr, 0, 0, window.Width() + 3 * 135, window.Height(), SWP_NOZORDER | SWP_NOMOVE);
         ktn::ui::PumpMessages();
         const int columns = d.GetGrid().GetColumnCount();
         CRect grid;
         d.GetGrid().GetGridCtrl()->GetWindowRect(&grid);
         EXPECT_EQ(columns, before + 3);
         EXPECT_EQ(columns, std::max(1, grid.Width() / 135));
         EXPECT_EQ(d.GetGrid().GetGridCtrl()->GetRowCount(), (6 + columns - 1) / columns);
         Press(d, CGalleryManageDlg::IDC_LAST_ROW);
         EXPECT_EQ(Text(d, CGalleryManageDlg::IDC_TOTAL_ROWS), std::to_wstring((6 + columns - 1) / columns));
         EXPECT_EQ(Text(d, CGalleryManageDlg::IDC_CURRENT_ROW), std::to_wstring((6 + columns - 1) / columns));
       }});
}

// Three placements, "B" once, then Enter: two blocks stay, with the fixed scale (a negative
// factor kept), the angle and the mirror.
TEST_F(GalleryManageDlgTest, PlacingRepeatedlyWithUndoBackLeavesTheBlocksPlaced) {
  Run({[&](CGalleryManageDlg& d) {
         SelectFolder(d, L"乔木");
         SelectRow(d, 2);  // 银杏
         Check(d, CGalleryManageDlg::IDC_SCALE_ON_SCREEN, false);
         EXPECT_TRUE(Enabled(d, CGalleryManageDlg::IDC_SCALE_X));
         Type(d, CGalleryManageDlg::IDC_SCALE_X, L"2");
         Type(d, CGalleryManageDlg::IDC_SCALE_Y, L"-0.5");
         Type(d, CGalleryManageDlg::IDC_ANGLE, L"90");
         Queue(L"10,0\n20,0\n30,0\nB\n\n");
         Press(d, CGalleryManageDlg::IDC_PLACE);
         EXPECT_TRUE(d.IsWindowVisible()) << "back after the picks";
       }});
  const std::vector<AcDbObjectId> refs = References();
  ASSERT_EQ(refs.size(), 2u);
  const double xs[] = {10, 20};
  for (int i = 0; i < 2; ++i) {
    AcDbObjectPointer<AcDbBlockReference> r(refs[i], AcDb::kForRead);
    EXPECT_NEAR(r->position().x, xs[i], 1e-9);
    EXPECT_NEAR(r->scaleFactors().x, 2, 1e-9);
    EXPECT_NEAR(r->scaleFactors().y, -0.5, 1e-9);
    AcDbObjectPointer<AcDbBlockTableRecord> b(r->blockTableRecord(), AcDb::kForRead);
    EXPECT_EQ(CString(b->name().c_str()), CString(L"KTN$BENCHSET$园林$乔木$银杏"));
  }
  const std::wstring line = CadHost::instance().commandLine().transcript();
  EXPECT_NE(line.find(L"指定布置点 <返回>:"), std::wstring::npos);
  EXPECT_NE(line.find(L"指定布置点或 [回退(B)] <返回>:"), std::wstring::npos);
}

// Scale on screen answered with Esc: scale 1; the angle on screen from the point answered.
TEST_F(GalleryManageDlgTest, ScaleAndAngleOnScreenTakeTheirAnswers) {
  Run({[&](CGalleryManageDlg& d) {
         SelectFolder(d, L"灌木");
         Check(d, CGalleryManageDlg::IDC_ANGLE_ON_SCREEN, true);
         EXPECT_FALSE(Enabled(d, CGalleryManageDlg::IDC_ANGLE));
         EXPECT_FALSE(Enabled(d, CGalleryManageDlg::IDC_PICK_ANGLE));
         Queue(L"5,5\n\x1b");
         Queue(L"5,9\n\n");
         Press(d, CGalleryManageDlg::IDC_PLACE);
       }});
  const std::vector<AcDbObjectId> refs = References();
  ASSERT_EQ(refs.size(), 1u);
  AcDbObjectPointer<AcDbBlockReference> r(refs[0], AcDb::kForRead);
  EXPECT_NEAR(r->scaleFactors().x, 1, 1e-9);
  EXPECT_NEAR(r->scaleFactors().y, 1, 1e-9);
  EXPECT_NEAR(r->rotation(), kPi / 2, 1e-9);
}

// A mirrored reference's factors are taken with their signs; a factor below the third decimal
// keeps its digits instead of becoming 0, and the dialog then closes with them.
TEST_F(GalleryManageDlgTest, ScaleTakenFromAReferenceKeepsItsSignAndNeverBecomesZero) {
  AcDbObjectId block = cadtest::makeBlock(*db, L"参照", {new AcDbCircle(AcGePoint3d(), AcGeVector3d::kZAxis, 1)});
  auto place = [&](double sx, double sy) {
    auto* ref = new AcDbBlockReference(AcGePoint3d(50, 50, 0), block);
    ref->setScaleFactors(AcGeVector3d(sx, sy, 1));
    cadtest::add(*db, ref);
  };
  place(2.00049, -1);
  INT_PTR result = Run({[&](CGalleryManageDlg& d) {
                          Queue(L"L\n");
                          Press(d, CGalleryManageDlg::IDC_PICK_SCALE);
                          EXPECT_EQ(d.IsDlgButtonChecked(CGalleryManageDlg::IDC_SCALE_ON_SCREEN), 0u);
                          EXPECT_TRUE(Enabled(d, CGalleryManageDlg::IDC_SCALE_X));
                          EXPECT_EQ(std::stod(Text(d, CGalleryManageDlg::IDC_SCALE_X)), 2.0);
                          EXPECT_EQ(std::stod(Text(d, CGalleryManageDlg::IDC_SCALE_Y)), -1.0);
                        },
                        Press(IDOK)});
  EXPECT_EQ(result, IDOK) << "a negative factor is in range";

  place(0.0004, 1);
  result = Run({[&](CGalleryManageDlg& d) {
                  EXPECT_EQ(std::stod(Text(d, CGalleryManageDlg::IDC_SCALE_Y)), -1.0) << "remembered";
                  Queue(L"L\n");
                  Press(d, CGalleryManageDlg::IDC_PICK_SCALE);
                  EXPECT_NEAR(std::stod(Text(d, CGalleryManageDlg::IDC_SCALE_X)), 0.0004, 1e-12);
                },
                Press(IDOK)});
  EXPECT_EQ(result, IDOK);

  // Zero itself is refused with the range message; the dialog stays open.
  result = Run({[&](CGalleryManageDlg& d) {
                  Type(d, CGalleryManageDlg::IDC_SCALE_X, L"0");
                  ktntest::ScopedMessageBoxExpectation range(L"之间的数", IDOK);
                  Press(d, IDOK);
                  EXPECT_EQ(range.Count(), 1);
                  EXPECT_TRUE(::IsWindow(d.GetSafeHwnd()));
                  Type(d, CGalleryManageDlg::IDC_SCALE_X, L"1");
                }});
  EXPECT_EQ(result, IDCANCEL);
}

TEST_F(GalleryManageDlgTest, ASecondDialogStartsFromTheLastOnesSettingsFolderAndBlock) {
  Run({[&](CGalleryManageDlg& d) {
    SelectFolder(d, L"乔木");
    SelectRow(d, 1);
    Check(d, CGalleryManageDlg::IDC_MIRROR_X, true);
    Check(d, CGalleryManageDlg::IDC_SCALE_ON_SCREEN, false);
    Type(d, CGalleryManageDlg::IDC_SCALE_X, L"3");
    Type(d, CGalleryManageDlg::IDC_ANGLE, L"45");
  }});
  Run({[&](CGalleryManageDlg& d) {
    EXPECT_EQ(std::wstring(d.GetTree().GetItemText(d.GetTree().GetSelectedItem()).GetString()), L"乔木");
    EXPECT_EQ(d.GetList().GetCurSel(), 1);
    EXPECT_EQ(d.GetGrid().GetFocus(), 1);
    EXPECT_EQ(d.IsDlgButtonChecked(CGalleryManageDlg::IDC_MIRROR_X), 1u);
    EXPECT_EQ(d.IsDlgButtonChecked(CGalleryManageDlg::IDC_SCALE_ON_SCREEN), 0u);
    EXPECT_EQ(std::stod(Text(d, CGalleryManageDlg::IDC_SCALE_X)), 3.0);
    EXPECT_EQ(std::stod(Text(d, CGalleryManageDlg::IDC_ANGLE)), 45.0);
  }});
}

// The mouse as the host's drag loop reads it: the block follows the cursor while its scale is
// given on screen, and the pick takes the scale the preview showed (a circle of radius 1: half
// its box's diagonal is the square root of 2, so a cursor twice that far away gives scale 2);
// then a mirrored placement by a typed point.
TEST_F(GalleryManageDlgTest, TheScaleOnScreenFollowsTheMouseUntilThePick) {
  Run({[&](CGalleryManageDlg& d) {
    SelectFolder(d, L"灌木");
    Check(d, CGalleryManageDlg::IDC_MIRROR_Y, true);
    Queue(L"pick 10,10\nmove 11,11\nmove 12,12\npick 12,12\n\n");
    Press(d, CGalleryManageDlg::IDC_PLACE);
  }});
  const std::vector<AcDbObjectId> refs = References();
  ASSERT_EQ(refs.size(), 1u);
  AcDbObjectPointer<AcDbBlockReference> r(refs[0], AcDb::kForRead);
  EXPECT_NEAR(r->position().x, 10, 1e-9);
  EXPECT_NEAR(std::fabs(r->scaleFactors().x), 2, 1e-6);
  EXPECT_NEAR(std::fabs(r->scaleFactors().y), 2, 1e-6);
  // Mirrored about one axis: in the plan the block is seen from below.
  EXPECT_NEAR(r->normal().z, -1, 1e-9);
}

// The caption's help button opens the question window on its site's question page, and the
// dialog stays; other presses in the caption open nothing; without a question site set, the
// button opens nothing either.
TEST_F(GalleryManageDlgTest, TheCaptionsHelpButtonOpensTheQuestionWindow) {
  using ktn::web::testing::FakeBrowser;
  const wchar_t* const kHome = L"http://ask.suite.test/ask.html";
  FakeBrowser* browser = nullptr;
  ktn::web::SetBrowserMaker([&] {
    auto made = std::make_unique<FakeBrowser>();
    browser = made.get();
    made->ServePage(kHome, [](ktn::web::testing::FakeDocument& d) { d.Title(L"问吧"); });
    return std::unique_ptr<ktn::web::Browser>(std::move(made));
  });
  struct Restore {
    ~Restore() {
      CAskBarDlg::DestroyAskBarDlg();
      ktn::web::SetBrowserMaker(nullptr);
    }
  } restore;
  // The middle of the caption's button of a hit-test code, along the caption's middle line.
  auto button = [](CGalleryManageDlg& d, LRESULT code) {
    CRect window, client;
    d.GetWindowRect(&window);
    d.GetClientRect(&client);
    d.ClientToScreen(&client);
    const int y = (window.top + client.top) / 2;
    int first = -1, last = -1;
    for (int x = window.left; x < window.right; ++x)
      if (d.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(x, y)) == code) {
        if (first < 0) first = x;
        last = x;
      }
    return first < 0 ? CPoint(-1, -1) : CPoint((first + last) / 2, y);
  };
  Run({[&](CGalleryManageDlg& d) {
    // No question site: nothing opens.
    const CPoint help = button(d, HTHELP);
    ASSERT_GE(help.x, 0) << "the dialog's caption has a help button";
    ktn::ui::Click(help);
    ktn::ui::PumpMessages();
    EXPECT_FALSE(CAskBarDlg::IsAskBarDlgCreated());

    std::ofstream(root + "/c/Kestran/sys/ProductReg.ini", std::ios::binary)
        << "[AskBar]\r\nWebSite=http://ask.suite.test/\r\n";
    // A press on the caption itself opens nothing.
    CRect window;
    d.GetWindowRect(&window);
    ktn::ui::Click(CPoint(window.left + 60, help.y));
    ktn::ui::PumpMessages();
    EXPECT_FALSE(CAskBarDlg::IsAskBarDlgCreated());
    EXPECT_TRUE(d.IsWindowVisible());

    ktn::ui::Click(help);
    ktn::ui::PumpMessages();
    ASSERT_TRUE(CAskBarDlg::IsAskBarDlgCreated());
    EXPECT_TRUE(CAskBarDlg::GetAskBarDlg()->IsWindowVisible());
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->Navigations(), std::vector<std::wstring>{kHome});
    EXPECT_TRUE(d.IsWindowVisible()) << "the gallery stays";
  }});
}
