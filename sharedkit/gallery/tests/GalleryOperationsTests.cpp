// The gallery manager's folder and block operations, driven by its buttons and its context
// menu with the value dialog and the folder browser answered: what changes on disk, in the tree
// and in the list, the names refused, the questions answered no, the imports and exports that
// would copy a folder into itself, and blocks made or re-picked from entities picked with
// scripted points.
#include "GalleryDialogFixture.h"
#include "MessageBoxExpectations.h"
#include "TestFiles.h"

namespace {

class GalleryOperationsTest : public GalleryDialogTest {
 protected:
  void SetUp() override {
    GalleryDialogTest::SetUp();
    makeItem("乔木/银杏");
    makeItem("乔木/松");
    makeItem("灌木/月季");
  }
  std::string onC(const std::string& rest) const { return root + "/c/" + rest; }
  static std::wstring Selected(CGalleryManageDlg& d) {
    HTREEITEM h = d.GetTree().GetSelectedItem();
    return h ? std::wstring(d.GetTree().GetItemText(h).GetString()) : L"";
  }
};

}  // namespace

TEST_F(GalleryOperationsTest, FoldersAreMadeRenamedAndDeleted) {
  Run({[&](CGalleryManageDlg& d) {
         SelectFolder(d, L"乔木");
         answers = {L"常绿"};
         Press(d, CGalleryManageDlg::IDC_NEW_FOLDER);
         EXPECT_TRUE(exists(gallery("乔木/常绿")));
         EXPECT_EQ(Selected(d), L"常绿");
         EXPECT_EQ(d.GetList().GetCount(), 0);
         // A name no file may have is refused before anything is made.
         answers = {L"a:b"};
         ktntest::ScopedMessageBoxExpectation invalid(L"目录名称无效，添加失败！");
         Press(d, CGalleryManageDlg::IDC_NEW_FOLDER);
         EXPECT_EQ(invalid.Count(), 1);
       },
       [&](CGalleryManageDlg& d) {
         answers = {L"松柏"};
         Press(d, CGalleryManageDlg::IDC_RENAME_FOLDER);
         EXPECT_EQ(Selected(d), L"松柏");
         EXPECT_TRUE(exists(gallery("乔木/松柏")));
         EXPECT_FALSE(exists(gallery("乔木/常绿")));
       },
       [&](CGalleryManageDlg& d) {
         {
           ktntest::ScopedMessageBoxExpectation no(L"确认删除吗", IDNO);
           Press(d, CGalleryManageDlg::IDC_DELETE_FOLDER);
           EXPECT_EQ(no.Count(), 1);
         }
         EXPECT_TRUE(exists(gallery("乔木/松柏")));
         ktntest::ScopedMessageBoxExpectation yes(L"确认删除吗", IDYES);
         Press(d, CGalleryManageDlg::IDC_DELETE_FOLDER);
         EXPECT_FALSE(exists(gallery("乔木/松柏")));
         EXPECT_TRUE(exists(gallery("乔木/银杏.dwg")));
       }});
}

TEST_F(GalleryOperationsTest, BlocksAreRenamedAndDeletedFromTheButtonsAndTheMenu) {
  Run({[&](CGalleryManageDlg& d) {
         SelectFolder(d, L"乔木");
         EXPECT_EQ(Rows(d), L"松 | 银杏");
         SelectRow(d, 1);
         answers = {L"白果"};
         Press(d, CGalleryManageDlg::IDC_RENAME_ITEM);
         EXPECT_EQ(Rows(d), L"松 | 白果");
         EXPECT_EQ(d.GetGrid().GetItemText(1), CString(L"白果"));
         EXPECT_EQ(d.GetList().GetCurSel(), 1);
         EXPECT_TRUE(exists(gallery("乔木/白果.dwg")));
         EXPECT_FALSE(exists(gallery("乔木/银杏.dwg")));
         answers = {L"a:b"};
         ktntest::ScopedMessageBoxExpectation invalid(L"图块名称无效，修改失败！");
         Press(d, CGalleryManageDlg::IDC_RENAME_ITEM);
         EXPECT_EQ(invalid.Count(), 1);
         EXPECT_EQ(Rows(d), L"松 | 白果");
       },
       [&](CGalleryManageDlg& d) {
         // The context menu's delete on the last row: the row before it is selected.
         UINT shown = 0;
         ktn::ui::SetMenuResponder([&](HMENU menu, POINT) {
           shown = ::GetMenuItemCount(menu);
           return static_cast<UINT>(CGalleryManageDlg::ID_MENU_DELETE);
         });
         ktntest::ScopedMessageBoxExpectation yes(L"确认删除图块吗", IDYES);
         CWnd* grid = d.GetGrid().GetGridCtrl();
         ktn::ui::Click(ktn::ui::ScreenPoint(grid->GetSafeHwnd(), 400, 300), VK_RBUTTON);
         ktn::ui::PumpMessages();
         EXPECT_EQ(shown, 4u);
         EXPECT_EQ(yes.Count(), 1);
         EXPECT_EQ(Rows(d), L"松");
         EXPECT_EQ(d.GetGrid().GetCount(), 1);
         EXPECT_EQ(d.GetList().GetCurSel(), 0);
         EXPECT_FALSE(exists(gallery("乔木/白果.dwg")));
         EXPECT_FALSE(exists(gallery("乔木/白果.sld")));
         EXPECT_EQ(Text(d, CGalleryManageDlg::IDC_TOTAL), L"1");
       },
       [&](CGalleryManageDlg& d) {
         // An empty folder: the menu's block items are off.
         answers = {L"空"};
         Press(d, CGalleryManageDlg::IDC_NEW_FOLDER);
         UINT renameState = 0, newState = 0;
         ktn::ui::SetMenuResponder([&](HMENU menu, POINT) {
           renameState = ::GetMenuState(menu, CGalleryManageDlg::ID_MENU_RENAME, MF_BYCOMMAND);
           newState = ::GetMenuState(menu, CGalleryManageDlg::ID_MENU_NEW, MF_BYCOMMAND);
           return 0u;
         });
         CWnd* grid = d.GetGrid().GetGridCtrl();
         ktn::ui::Click(ktn::ui::ScreenPoint(grid->GetSafeHwnd(), 20, 20), VK_RBUTTON);
         ktn::ui::PumpMessages();
         EXPECT_TRUE(renameState & MF_GRAYED);
         EXPECT_FALSE(newState & MF_GRAYED);
       }});
}

TEST_F(GalleryOperationsTest, ImportsAndExportsThatWouldCopyAFolderIntoItselfAreRefused) {
  std::filesystem::create_directories(onC("外部/新类"));
  std::ofstream(onC("外部/新类/a.dwg")) << "dwg";
  std::ofstream(onC("外部/新类/a.sld")) << "sld";
  Run({[&](CGalleryManageDlg& d) {
         SelectFolder(d, L"乔木");
         // The browser opens nowhere in particular, is cancelled, and nothing happens.
         Press(d, CGalleryManageDlg::IDC_EXPORT);
         Press(d, CGalleryManageDlg::IDC_IMPORT);
         EXPECT_EQ(browserTitles, (std::vector<std::wstring>{L"请选择导出的目录：", L"请选择导入的目录："}));
         // A folder that no longer exists cannot be picked: the nearest one above it is.
         folders = {L"C:\\Kestran\\Gallery\\园林\\乔木\\已删除"};
         ktntest::ScopedMessageBoxExpectation into(L"不能导出到被导出的目录之中", IDOK);
         Press(d, CGalleryManageDlg::IDC_EXPORT);
         EXPECT_EQ(into.Count(), 1);
         EXPECT_FALSE(exists(gallery("乔木/乔木")));
       },
       [&](CGalleryManageDlg& d) {
         folders = {L"C:\\Kestran\\Gallery"};
         ktntest::ScopedMessageBoxExpectation holds(L"不能导入包含图库", IDOK);
         Press(d, CGalleryManageDlg::IDC_IMPORT);
         EXPECT_EQ(holds.Count(), 1);
         EXPECT_FALSE(exists(gallery("乔木/Gallery")));
         folders = {L"C:\\"};
         ktntest::ScopedMessageBoxExpectation drive(L"不能选择磁盘根目录", IDOK);
         Press(d, CGalleryManageDlg::IDC_IMPORT);
         EXPECT_EQ(drive.Count(), 1);
       },
       [&](CGalleryManageDlg& d) {
         folders = {L"C:\\外部\\新类"};
         Press(d, CGalleryManageDlg::IDC_IMPORT);
         EXPECT_TRUE(exists(gallery("乔木/新类/a.dwg")));
         EXPECT_EQ(Selected(d), L"乔木") << "the tree is read again with the folder kept";
         EXPECT_EQ(Rows(d), L"松 | 新类\\a | 银杏");
         std::filesystem::create_directories(onC("导出"));
         folders = {L"C:\\导出"};
         Press(d, CGalleryManageDlg::IDC_EXPORT);
         EXPECT_TRUE(exists(onC("导出/乔木/银杏.dwg")));
       }});
}

namespace {

// The kinds of the model-space entities of an item's drawing, in order ("" when it does not read).
std::string KindsOf(const std::string& file) {
  AcDbDatabase d(false, true);
  if (d.readDwgFile(CodePage::FromUtf8(file).c_str()) != Acad::eOk) return "";
  std::string kinds;
  AcDbBlockTableRecordPointer ms(d.modelSpaceId(), AcDb::kForRead);
  for (const auto& id : ms->entityIds())
    if (AcDbObjectPointer<AcDbEntity> e(id, AcDb::kForRead); e.openStatus() == Acad::eOk)
      kinds += (kinds.empty() ? "" : " ") + CodePage::ToUtf8(e->isA()->name());
  return kinds;
}

}  // namespace

// A new block made from entities the person picks and a base point, with the dialog stepping
// aside meanwhile: its drawing and slide written, its row and thumbnail added and selected, and
// then placed with its base point on the placement point. A name no file may have is refused
// before anything is asked; a pick cancelled makes nothing.
TEST_F(GalleryOperationsTest, ANewBlockIsMadeFromPickedEntitiesAndPlacedByItsBasePoint) {
  cadtest::add(*db, new AcDbCircle(AcGePoint3d(100, 100, 0), AcGeVector3d::kZAxis, 5));
  cadtest::add(*db, new AcDbLine(AcGePoint3d(95, 100, 0), AcGePoint3d(105, 100, 0)));
  Run({[&](CGalleryManageDlg& d) {
         SelectFolder(d, L"灌木");
         EXPECT_EQ(Rows(d), L"月季");
         answers = {L"a:b"};
         ktntest::ScopedMessageBoxExpectation invalid(L"图块名称无效，添加失败！");
         Press(d, CGalleryManageDlg::IDC_NEW_ITEM);
         EXPECT_EQ(invalid.Count(), 1);
         EXPECT_EQ(Rows(d), L"月季");
       },
       [&](CGalleryManageDlg& d) {
         answers = {L"花坛2"};
         Queue(L"\x1b");
         Press(d, CGalleryManageDlg::IDC_NEW_ITEM);
         EXPECT_FALSE(exists(gallery("灌木/花坛2.dwg")));
         EXPECT_FALSE(exists(gallery("灌木/花坛2.sld")));
         EXPECT_EQ(Rows(d), L"月季");
         EXPECT_EQ(d.GetGrid().GetCount(), 1);
         EXPECT_TRUE(d.IsWindowVisible());
       },
       [&](CGalleryManageDlg& d) {
         answers = {L"花坛"};
         Queue(L"ALL\n\n100,100\n");
         Press(d, CGalleryManageDlg::IDC_NEW_ITEM);
         EXPECT_TRUE(d.IsWindowVisible()) << "back after the picks";
         EXPECT_EQ(KindsOf(gallery("灌木/花坛.dwg")), "AcDbCircle AcDbLine");
         EXPECT_GT(std::filesystem::file_size(gallery("灌木/花坛.sld")), 5u) << "a slide of the picked entities";
         EXPECT_EQ(Rows(d), L"月季 | 花坛");
         EXPECT_EQ(d.GetList().GetCurSel(), 1);
         ASSERT_EQ(d.GetGrid().GetCount(), 2);
         EXPECT_EQ(d.GetGrid().GetItemText(1), CString(L"花坛"));
         EXPECT_EQ(d.GetGrid().GetFocus(), 1);
         EXPECT_TRUE(d.GetGrid().GetItemFileName(1) == L"C:\\Kestran\\Gallery\\园林\\灌木\\花坛.sld")
             << CodePage::ToUtf8(d.GetGrid().GetItemFileName(1).GetString());
         EXPECT_EQ(Text(d, CGalleryManageDlg::IDC_TOTAL), L"2");
         EXPECT_TRUE(Enabled(d, CGalleryManageDlg::IDC_PLACE));
       },
       [&](CGalleryManageDlg& d) {
         Check(d, CGalleryManageDlg::IDC_SCALE_ON_SCREEN, false);
         Queue(L"10,20\n\n");
         Press(d, CGalleryManageDlg::IDC_PLACE);
       }});
  // Placed: the picked base point (the circle's centre) lands on the placement point.
  const std::vector<AcDbObjectId> refs = References();
  ASSERT_EQ(refs.size(), 1u);
  AcDbObjectPointer<AcDbBlockReference> r(refs[0], AcDb::kForRead);
  EXPECT_NEAR(r->position().x, 10, 1e-9);
  EXPECT_NEAR(r->position().y, 20, 1e-9);
  AcDbObjectPointer<AcDbBlockTableRecord> block(r->blockTableRecord(), AcDb::kForRead);
  EXPECT_EQ(CString(block->name().c_str()), CString(L"KTN$BENCHSET$园林$灌木$花坛"));
  int circles = 0;
  for (const auto& id : block->entityIds())
    if (AcDbObjectPointer<AcDbCircle> c(id, AcDb::kForRead); c.openStatus() == Acad::eOk) {
      ++circles;
      const AcGePoint3d at = c->center().transformBy(r->blockTransform());
      EXPECT_NEAR(at.x, 10, 1e-9);
      EXPECT_NEAR(at.y, 20, 1e-9);
    }
  EXPECT_EQ(circles, 1);
}

// Re-picking a block replaces its drawing and slide with the entities picked and shows the new
// thumbnail; a re-pick cancelled leaves the block as it was, with no file of the swap left.
TEST_F(GalleryOperationsTest, ABlockRePickedTakesTheNewEntitiesAndACancelledOneKeepsTheOld) {
  const AcGePoint3d square[] = {{200, 200, 0}, {210, 200, 0}, {210, 210, 0}, {200, 210, 0}};
  for (int i = 0; i < 4; ++i) cadtest::add(*db, new AcDbLine(square[i], square[(i + 1) % 4]));
  const std::string dwg = gallery("乔木/松.dwg"), sld = gallery("乔木/松.sld");
  Run({[&](CGalleryManageDlg& d) {
         SelectFolder(d, L"乔木");
         SelectRow(d, 0);
         EXPECT_TRUE(Enabled(d, CGalleryManageDlg::IDC_REPICK_ITEM));
         // Cancelled at the selection: nothing changes.
         Queue(L"\x1b");
         Press(d, CGalleryManageDlg::IDC_REPICK_ITEM);
         EXPECT_EQ(KindsOf(dwg), "AcDbCircle");
         EXPECT_EQ(ktntest::ReadAll(sld), "slide");
         EXPECT_FALSE(exists(gallery("乔木/松#$$#$#$$.dwg")));
         EXPECT_FALSE(exists(gallery("乔木/松#$$#$#$$.sld")));
         EXPECT_EQ(Rows(d), L"松 | 银杏");
       },
       [&](CGalleryManageDlg& d) {
         const int before = d.GetGrid().GetItemImage(0);
         Queue(L"ALL\n\n200,200\n");
         Press(d, CGalleryManageDlg::IDC_REPICK_ITEM);
         EXPECT_TRUE(d.IsWindowVisible()) << "back after the picks";
         EXPECT_EQ(KindsOf(dwg), "AcDbLine AcDbLine AcDbLine AcDbLine");
         EXPECT_NE(ktntest::ReadAll(sld), "slide") << "a slide of the picked entities";
         EXPECT_FALSE(exists(gallery("乔木/松#$$#$#$$.dwg")));
         EXPECT_FALSE(exists(gallery("乔木/松#$$#$#$$.sld")));
         EXPECT_EQ(Rows(d), L"松 | 银杏");
         EXPECT_EQ(d.GetGrid().GetCount(), 2);
         EXPECT_EQ(d.GetGrid().GetItemText(0), CString(L"松"));
         EXPECT_TRUE(d.GetGrid().GetItemFileName(0) == L"C:\\Kestran\\Gallery\\园林\\乔木\\松.sld")
             << CodePage::ToUtf8(d.GetGrid().GetItemFileName(0).GetString());
         EXPECT_NE(d.GetGrid().GetItemImage(0), -1) << "the new slide's thumbnail";
         EXPECT_NE(d.GetGrid().GetItemImage(0), before);
       }});
}
