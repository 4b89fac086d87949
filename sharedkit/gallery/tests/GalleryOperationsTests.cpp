// The gallery manager's folder and block operations, driven by its buttons and its context
// menu with the value dialog and the folder browser answered: what changes on disk, in the tree and in the list, the
// names refused, the questions answered no, and the imports and exports that would copy a
// folder into itself.
#include "GalleryDialogFixture.h"
#include "MessageBoxExpectations.h"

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
