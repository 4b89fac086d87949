// Menus loaded from a module's resources, changed in code and tracked with
// the menu responder choosing.
#include <gtest/gtest.h>

#include <ui/Afxwin.h>
#include <ui/Input.h>

namespace {

// Resource id under which the menu table is registered and then loaded.
constexpr UINT kMenu = 6100;
enum : UINT { kOpen = 100, kSave = 101, kLayerOn = 200, kLayerOff = 201 };

const ktn::ui::ModuleResources& Resources() {
  // Only the sixth slot is filled: one menu with two popups, where each entry holds text, id,
  // flags and children, and a null text marks a separator.
  static const ktn::ui::ModuleResources r{
      {},
      {},
      {},
      {},
      {},
      {{kMenu,
        {{L"文件", 0, 0, {{L"打开", kOpen, 0, {}}, {nullptr, 0, 0, {}}, {L"保存", kSave, MF_GRAYED, {}}}},
         {L"图层", 0, 0, {{L"打开图层", kLayerOn, MF_CHECKED, {}}, {L"关闭图层", kLayerOff, 0, {}}}}}}}};
  return r;
}

// Records the low word of each WM_COMMAND wParam, which is the command id.
struct Owner : CWnd {
  std::vector<UINT> commands;
  BOOL OnCommand(WPARAM w, LPARAM) override {
    commands.push_back(LOWORD(w));
    return TRUE;
  }
};

TEST(Menus, LoadedFromResourcesWithSubmenusStatesAndSeparators) {
  // The table is registered under this instance handle before LoadMenu asks for kMenu by id.
  ktn::ui::RegisterModuleResources(reinterpret_cast<HINSTANCE>(0x6100), &Resources());
  CMenu menu;
  ASSERT_TRUE(menu.LoadMenu(kMenu));
  ASSERT_EQ(menu.GetMenuItemCount(), 2u);
  CMenu* file = menu.GetSubMenu(0);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->GetMenuItemCount(), 3u);
  EXPECT_EQ(file->GetMenuItemID(0), kOpen);
  EXPECT_TRUE(file->GetMenuState(1, MF_BYPOSITION) & MF_SEPARATOR);
  EXPECT_TRUE(menu.GetMenuState(kSave, MF_BYCOMMAND) & MF_GRAYED);  // found through the submenu
  EXPECT_TRUE(menu.GetMenuState(kLayerOn, MF_BYCOMMAND) & MF_CHECKED);
  menu.CheckMenuItem(kLayerOn, MF_UNCHECKED);
  menu.EnableMenuItem(kSave, MF_ENABLED);
  EXPECT_EQ(menu.GetMenuState(kLayerOn, MF_BYCOMMAND) & MF_CHECKED, 0u);
  EXPECT_EQ(menu.GetMenuState(kSave, MF_BYCOMMAND) & MF_GRAYED, 0u);
  CString text;
  menu.GetMenuString(1, text, MF_BYPOSITION);
  EXPECT_EQ(text, L"图层");
  file->InsertMenu(0, MF_BYPOSITION | MF_STRING, 99, L"新建");
  EXPECT_EQ(file->GetMenuItemID(0), 99u);
  // Deleting by position removes the whole 图层 popup, so only 文件 remains on the menu.
  EXPECT_TRUE(menu.DeleteMenu(1, MF_BYPOSITION));
  EXPECT_EQ(menu.GetMenuItemCount(), 1u);
}

TEST(Menus, TrackedMenusAnswerWithTheResponderAndRefuseDisabledItems) {
  CMenu popup;
  popup.CreatePopupMenu();
  popup.AppendMenu(MF_STRING, kOpen, L"打开");
  popup.AppendMenu(MF_STRING | MF_GRAYED, kSave, L"保存");
  Owner owner;
  ASSERT_TRUE(owner.CreateEx(0, nullptr, L"", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
  UINT pick = kSave;
  // The responder decides what each tracked menu returns; it captures pick by reference, so
  // changing pick changes the next answer.
  ktn::ui::SetMenuResponder([&](HMENU, POINT) { return pick; });
  // Picking the grey kSave yields 0 rather than its id.
  EXPECT_EQ(popup.TrackPopupMenu(TPM_RETURNCMD, 5, 5, &owner), 0);
  pick = kOpen;
  EXPECT_EQ(static_cast<UINT>(popup.TrackPopupMenu(TPM_RETURNCMD, 5, 5, &owner)), kOpen);
  // Without TPM_RETURNCMD the call returns only success, and the command reaches the owner once
  // messages are pumped.
  EXPECT_TRUE(popup.TrackPopupMenu(TPM_LEFTALIGN, 5, 5, &owner));
  ktn::ui::PumpMessages();
  ASSERT_EQ(owner.commands.size(), 1u);
  EXPECT_EQ(owner.commands[0], kOpen);
  ktn::ui::SetMenuResponder(nullptr);
  // With no responder set, tracking chooses nothing and returns 0.
  EXPECT_EQ(popup.TrackPopupMenu(TPM_RETURNCMD, 5, 5, &owner), 0);
  owner.DestroyWindow();
}

}  // namespace
