// The automation object's menu groups and tool bars: the codes and refusals applications rely
// on, and tool bars that are real bars of the main frame.
#include <ui/ControlBar.h>
#include <ui/FrameWnd.h>

#include "CadHostFixture.h"
#include "cad/CadCommandLine.h"
#include "cad/IAcadApplication.h"
#include "cad/IAcadMenuGroup.h"
#include "cad/IAcadMenuGroups.h"
#include "cad/IAcadToolbar.h"
#include "cad/IAcadToolbarItem.h"
#include "cad/IAcadToolbars.h"

namespace {

// Copies a name handed out by the interfaces and frees it with delete[], so the caller owns it. A
// null name gives empty text.
std::wstring Take(wchar_t* s) {
  std::wstring out = s ? s : L"";
  delete[] s;
  return out;
}

// Each test starts with the application object and its menu group collection. TearDown releases
// both.
class AutomationToolbarTest : public CadHostTest {
 protected:
  void SetUp() override {
    CadHostTest::SetUp();
    app = acedGetAcadApplication();
    ASSERT_NE(app, nullptr);
    ASSERT_EQ(app->get_MenuGroups(&groups), S_OK);
  }
  void TearDown() override {
    // The guards cover an ASSERT in SetUp that stopped before groups or app was set.
    if (groups) groups->Release();
    if (app) app->Release();
    CadHostTest::TearDown();
  }
  IAcadApplication* app = nullptr;
  IAcadMenuGroups* groups = nullptr;
};

TEST_F(AutomationToolbarTest, MenuGroupsLoadByFileNameOnceAndRefuseWhatTheyCannotHold) {
  long count = -1;
  ASSERT_EQ(groups->get_Count(&count), S_OK);
  EXPECT_EQ(count, 0);
  IAcadMenuGroup *group = nullptr, *again = nullptr;
  // The group is loaded by a full file path. The second load by the bare upper-case name returns
  // the same object, and the name it reports is the file's stem with its case kept.
  ASSERT_EQ(groups->Load(L"C:\\menus\\Vezov.mnu", &group), S_OK);
  ASSERT_EQ(groups->Load(L"VEZOV", &again), S_OK);
  EXPECT_EQ(group, again) << "a group of that name is handed out again";
  // Each Load adds a reference, so the second pointer needs its own Release even though it is the
  // same object.
  again->Release();
  wchar_t* name = nullptr;
  ASSERT_EQ(group->get_Name(&name), S_OK);
  EXPECT_EQ(Take(name), L"Vezov");
  // An empty name is refused before the out pointer is used, so a null out pointer is acceptable
  // here.
  EXPECT_EQ(groups->Load(L"", nullptr), E_INVALIDARG);
  IAcadMenuGroup* none = nullptr;
  // With one group loaded, index 1 is already past the end, so indices start at zero. A negative
  // index is refused as well.
  EXPECT_EQ(groups->Item(1, &none), E_INVALIDARG);
  EXPECT_EQ(groups->Item(-1, &none), E_INVALIDARG);

  IAcadToolbars* bars = nullptr;
  ASSERT_EQ(group->get_Toolbars(&bars), S_OK);
  IAcadToolbar *bar = nullptr, *refused = nullptr;
  // Toolbar names must be unique within a group and may not be empty. Both refusals give
  // E_INVALIDARG.
  ASSERT_EQ(bars->Add(L"绘图", &bar), S_OK);
  EXPECT_EQ(bars->Add(L"绘图", &refused), E_INVALIDARG);
  EXPECT_EQ(bars->Add(L"", &refused), E_INVALIDARG);
  IAcadToolbarItem* item = nullptr;
  // On an empty bar the only valid index is 0, so 1 is past the end. The next call is refused
  // because the button name is empty.
  EXPECT_EQ(bar->AddToolbarButton(1, L"A", L"", L"A ", 0, &item), E_INVALIDARG) << "past the end";
  EXPECT_EQ(bar->AddToolbarButton(0, L"", L"", L"A ", 0, &item), E_INVALIDARG) << "no name";
  ASSERT_EQ(bar->AddSeparator(0, &item), S_OK);
  EXPECT_EQ(item->SetBitmaps(L"a.bmp", L"a.bmp"), E_INVALIDARG) << "a separator has no image";
  item->Release();
  // 5 is not one of the dock statuses, so Dock refuses it without moving the bar.
  EXPECT_EQ(bar->Dock(5), E_INVALIDARG);

  // Deleted, the bar leaves the group and the frame; the object still answers, with a failure.
  ASSERT_EQ(bar->Delete(), S_OK);
  ASSERT_EQ(bars->get_Count(&count), S_OK);
  EXPECT_EQ(count, 0);
  // After Delete, the object still answers calls, with E_FAIL, and still needs its Release.
  EXPECT_EQ(bar->get_Name(&name), E_FAIL);
  EXPECT_EQ(bar->put_Visible(-1), E_FAIL);
  bar->Release();

  // Unloaded, the group's bars leave the frame and the group leaves the collection.
  ASSERT_EQ(bars->Add(L"标注", &bar), S_OK);
  // The bar's window is found as the frame's child with id 0xE880. Unload must remove it.
  EXPECT_NE(::GetDlgItem(acedGetAcadFrameWnd(), 0xE880), nullptr);
  ASSERT_EQ(group->Unload(), S_OK);
  EXPECT_EQ(::GetDlgItem(acedGetAcadFrameWnd(), 0xE880), nullptr);
  ASSERT_EQ(groups->get_Count(&count), S_OK);
  EXPECT_EQ(count, 0);
  bar->Release();
  bars->Release();
  group->Release();
}

TEST_F(AutomationToolbarTest, ToolbarsAreBarsOfTheFrameWhoseButtonsSendTheirMacros) {
  IAcadMenuGroup* group = nullptr;
  IAcadToolbars* bars = nullptr;
  IAcadToolbar* bar = nullptr;
  ASSERT_EQ(groups->Load(L"VEZOV", &group), S_OK);
  ASSERT_EQ(group->get_Toolbars(&bars), S_OK);
  ASSERT_EQ(bars->Add(L"工具", &bar), S_OK);
  // Each button goes in at the bar's current count, so it lands at the end. Its macro is the
  // command name followed by a space.
  for (const wchar_t* name : {L"LINE", L"CIRCLE"}) {
    IAcadToolbarItem* item = nullptr;
    long count = 0;
    ASSERT_EQ(bar->get_Count(&count), S_OK);
    ASSERT_EQ(bar->AddToolbarButton(count, name, L"", (std::wstring(name) + L" ").c_str(), 0, &item), S_OK);
    item->Release();
  }
  HWND window = ::GetDlgItem(acedGetAcadFrameWnd(), 0xE880);
  ASSERT_NE(window, nullptr);
  CFrameWnd* frame = acedGetAcadFrame();
  // Each dock status is paired with the frame dock bar the test expects the control bar to sit on.
  // A floating request is expected to leave it on the left dock bar.
  struct Case {
    long status;
    UINT edge;
  } cases[] = {{acToolbarDockTop, AFX_IDW_DOCKBAR_TOP},
               {acToolbarDockRight, AFX_IDW_DOCKBAR_RIGHT},
               {acToolbarFloating, AFX_IDW_DOCKBAR_LEFT}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    ASSERT_EQ(bar->Dock(c.status), S_OK);
    // The bar window's permanent CWnd is cast to CControlBar so the frame can say which edge holds
    // it.
    EXPECT_EQ(frame->DockedAt(dynamic_cast<CControlBar*>(CWnd::FromHandlePermanent(window))), c.edge);
    // The drawing view takes what the bar leaves.
    CRect barRect, viewRect;
    ::GetWindowRect(window, &barRect);
    acedGetAcadDwgView()->GetWindowRect(&viewRect);
    CRect overlap;
    // IntersectRect returns false only when the two rectangles share no area, so the view is laid
    // out around the bar on every edge.
    EXPECT_FALSE(overlap.IntersectRect(&barRect, &viewRect));
  }
  // Left edge: the second button lies below the first.
  ::SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(8, 26 + 8));
  EXPECT_EQ(CadHost::instance().commandLine().typedQueue(), L"CIRCLE ");
  ASSERT_EQ(bar->put_Visible(0), S_OK);
  // Starting from -1 makes a get_Visible that writes nothing show up as a failure.
  short visible = -1;
  ASSERT_EQ(bar->get_Visible(&visible), S_OK);
  EXPECT_EQ(visible, 0);
  EXPECT_FALSE(::IsWindowVisible(window));
  bar->Release();
  bars->Release();
  group->Release();
}

TEST(AutomationWithoutWindows, NoApplicationObjectWithoutTheMainFrame) {
  // Without the main frame's windows, no application object is handed out.
  CadHostWindows::destroy();
  EXPECT_EQ(acedGetAcadApplication(), nullptr);
}

}  // namespace
