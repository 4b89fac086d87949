// The command model: one descriptor registered with the host and shown as a panel button, a menu
// item and a tool bar button, each of which runs the command through the host; unloading; and
// what the table, the bindings and the registration refuse.
#include <ui/Afxwin.h>
#include <ui/BitmapFile.h>
#include <ui/Input.h>
#include <ui/Resources.h>

#include "ButtonST.h"
#include "CadHostFixture.h"
#include "CommandMenu.h"
#include "CommandPanel.h"
#include "CommandTable.h"
#include "CommandToolBar.h"
#include "HostCommandRegistration.h"

namespace {

// Two distinct handles used only as keys for module resources: kModule owns the table's icons, and
// kOtherModule lets a test name an icon that exists only in another module.
const HINSTANCE kModule = reinterpret_cast<HINSTANCE>(0x4700);
const HINSTANCE kOtherModule = reinterpret_cast<HINSTANCE>(0x4701);
// SetUp registers kIcon for kModule and kOtherModulesIcon only for kOtherModule, so a table for
// kModule must refuse the second.
const UINT kIcon = 401;
const UINT kOtherModulesIcon = 402;
// The panel button, menu item and tool bar button get distinct ids, so Owner's loop can tell which
// binding a command message belongs to.
const UINT kButtonId = 1001, kMenuItemId = 2001, kToolBarButtonId = 3001;

// Counts calls to Measure's handler; SetUp resets it, so each test starts from zero.
int g_runs = 0;
void CountRun() { ++g_runs; }
void OtherModulesCommand() {}

// The descriptor most tests use: its handler increments g_runs, and its icon kIcon is found in
// kModule, so a kModule table accepts it.
CCommandDescriptor Measure() {
  CCommandDescriptor command;
  command.globalName = L"KTN_CSML";
  command.localName = L"KTN_CL";
  command.flags = ACRX_CMD::kTRANSPARENT | ACRX_CMD::kUSEPICKSET;
  command.handler = &CountRun;
  command.prompt = L"测量长度";
  command.tip = L"量取水平线长度。";
  command.icon = kIcon;
  return command;
}

// A window that hands every command message to the bindings of its panel, menu or tool bar.
class Owner : public CWnd {
 public:
  std::vector<const CCommandBindings*> sources;

 protected:
  // Offers the control id in the low word to each binding in order, and stops at the first whose
  // Run takes it. Returning FALSE otherwise leaves the message to the base class.
  BOOL OnCommand(WPARAM wParam, LPARAM) override {
    for (const CCommandBindings* source : sources)
      if (source->Run(LOWORD(wParam))) return TRUE;
    return FALSE;
  }
};

class CommandModelTest : public CadHostTest {
 protected:
  // The bitmap and resource structs are static so the pointers given to RegisterModuleResources
  // stay valid after SetUp returns. A fatal failure in the host fixture skips the registrations.
  void SetUp() override {
    CadHostTest::SetUp();
    if (HasFatalFailure()) return;
    // A 16 by 16 single-colour bitmap built once; both modules point at the same bytes.
    static const std::vector<unsigned char> blue =
        ktn::ui::BitmapFileBytes(16, 16, [](int, int) { return RGB(0, 0, 255); });
    static ktn::ui::ModuleResources resources, otherResources;
    resources.icons = {{kIcon, blue.data(), blue.size()}};
    otherResources.icons = {{kOtherModulesIcon, blue.data(), blue.size()}};
    ktn::ui::RegisterModuleResources(kModule, &resources);
    ktn::ui::RegisterModuleResources(kOtherModule, &otherResources);
    g_runs = 0;
  }
  // Undoes SetUp in reverse: host commands first, then both resource sets, then the host fixture.
  void TearDown() override {
    registration.Unregister();
    ktn::ui::UnregisterModuleResources(kModule);
    ktn::ui::UnregisterModuleResources(kOtherModule);
    CadHostTest::TearDown();
  }
  // What a click queued on the command line, and the host then running it.
  std::wstring runTyped() {
    CadCommandLine& line = CadHost::instance().commandLine();
    const std::wstring typed = line.typedQueue();
    CadHost::instance().commands().run();
    line.clearTyped();
    return typed;
  }
  // Shared by the tests and TearDown, so each test's commands leave the host even when a test
  // stops early.
  CHostCommandRegistration registration;
};

}  // namespace

// One table row is registered with the host, then checked through the host registry, a panel, a
// menu and a tool bar. Each of these sends the command by its local name, and after unloading the
// host reports it unknown.
TEST_F(CommandModelTest, OneDescriptorIsAHostCommandAPanelButtonAMenuItemAndAToolBarButton) {
  CCommandTable table(kModule);
  TCHAR error[260] = L"";
  ASSERT_TRUE(table.Add(Measure(), error)) << error;
  // On failure, Add and Register fill error, which is streamed into the assertion message.
  ASSERT_TRUE(registration.Register(table, error)) << error;

  // The host's registry.
  const CadCommand* registered = acedRegCmds()->lookupGlobalCmd(L"KTN_CSML");
  ASSERT_NE(registered, nullptr);
  // Measure sets no group, so the registration supplies "OV", and the table's module becomes the
  // resource handle.
  EXPECT_EQ(registered->group, L"OV");
  EXPECT_EQ(registered->localName, L"KTN_CL");
  EXPECT_EQ(registered->flags, ACRX_CMD::kTRANSPARENT | ACRX_CMD::kUSEPICKSET);
  EXPECT_EQ(registered->funcCode, -1);
  EXPECT_EQ(registered->resourceHandle, kModule);
  EXPECT_EQ(acedRegCmds()->lookupLocalCmd(L"KTN_CL"), registered);
  // Typing the local name runs the handler once, so g_runs is 1 before any window sends the
  // command.
  EXPECT_TRUE(contains(script(L"KTN_CL\n"), L"KTN_CL"));
  EXPECT_EQ(g_runs, 1) << "typed by its local name";

  // A panel: a dialog's button control bound to the command.
  Owner owner;
  // A visible popup, so the child button has a real screen position for the simulated click.
  ASSERT_TRUE(owner.CreateEx(0, nullptr, L"面板", WS_POPUP | WS_VISIBLE, CRect(100, 100, 400, 300), nullptr, 0));
  // A plain button whose control id is kButtonId; CreateButtons finds it through the id bound
  // below.
  ASSERT_NE(
      ::CreateWindowExW(0, L"Button", L"", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 20, 20, 40, 30, owner.GetSafeHwnd(),
                        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kButtonId)), nullptr, nullptr),
      nullptr);
  CCommandPanel panel;
  ASSERT_TRUE(panel.Bind(kButtonId, table, L"KTN_CSML", error)) << error;
  // CreateButtons fills this map with CButtonST objects keyed by id; the test deletes them at the
  // end.
  std::map<UINT, CButtonST*> buttons;
  panel.CreateButtons(&owner, buttons);
  ASSERT_EQ(buttons.size(), 1u);
  CButtonST* button = buttons[kButtonId];
  EXPECT_EQ(button->GetTooltipText(), L"量取水平线长度。");
  EXPECT_NE(button->GetIcon(), nullptr) << "the icon found in the module";

  // A menu: the item shows the prompt.
  CCommandMenu menu;
  // The lower-case local name "ktn_cl" still binds, so names are matched without regard to case.
  ASSERT_TRUE(menu.Bind(kMenuItemId, table, L"ktn_cl", error)) << error;
  ASSERT_EQ(menu.GetMenu().GetMenuItemCount(), 1u);
  EXPECT_EQ(menu.GetMenu().GetMenuItemID(0), kMenuItemId);
  CString text;
  menu.GetMenu().GetMenuString(0, text, MF_BYPOSITION);
  EXPECT_EQ(text, L"测量长度");

  // A tool bar's buttons.
  CCommandToolBar toolBar;
  ASSERT_TRUE(toolBar.Bind(kToolBarButtonId, table, L"KTN_CSML", error)) << error;
  const std::vector<CCommandToolBar::Button> bar = toolBar.GetButtons();
  ASSERT_EQ(bar.size(), 1u);
  EXPECT_EQ(bar[0].id, kToolBarButtonId);
  EXPECT_EQ(bar[0].icon, kIcon);
  EXPECT_EQ(bar[0].tip, L"量取水平线长度。");
  // The tool bar keeps the local name, which is the text the host receives.
  EXPECT_EQ(bar[0].command, L"KTN_CL");

  // Each runs the command through the host, by its local name.
  owner.sources = {&panel, &menu, &toolBar};
  CRect r;
  button->GetWindowRect(&r);
  // Pumping delivers the click's WM_COMMAND to Owner, and the panel queues the command text.
  ktn::ui::Click(r.CenterPoint());
  ktn::ui::PumpMessages();
  EXPECT_EQ(runTyped(), L"KTN_CL ");
  EXPECT_EQ(g_runs, 2) << "from the panel";

  // The responder answers as if the user chose kMenuItemId, so TrackPopupMenu needs no real input.
  // It is cleared at once so that later menus are unaffected.
  ktn::ui::SetMenuResponder([](HMENU, POINT) -> UINT { return kMenuItemId; });
  EXPECT_TRUE(menu.GetMenu().TrackPopupMenu(TPM_LEFTALIGN, 150, 150, &owner));
  ktn::ui::SetMenuResponder(nullptr);
  ktn::ui::PumpMessages();
  EXPECT_EQ(runTyped(), L"KTN_CL ");
  EXPECT_EQ(g_runs, 3) << "from the menu";

  // The message is sent directly because the tool bar has no window here, only its button list.
  owner.SendMessage(WM_COMMAND, MAKEWPARAM(kToolBarButtonId, BN_CLICKED), 0);
  EXPECT_EQ(runTyped(), L"KTN_CL ");
  EXPECT_EQ(g_runs, 4) << "from the tool bar";
  // Run refuses an id it did not bind and queues nothing.
  EXPECT_FALSE(toolBar.Run(kMenuItemId)) << "an id of another window";
  EXPECT_EQ(runTyped(), L"");

  // Unloaded: the host no longer knows it; the windows still send it and the host says so.
  registration.Unregister();
  EXPECT_EQ(acedRegCmds()->lookupGlobalCmd(L"KTN_CSML"), nullptr);
  EXPECT_TRUE(registration.GetRegistered().empty());
  EXPECT_TRUE(menu.Run(kMenuItemId));
  CadHost::instance().commandLine().clearTranscript();
  runTyped();
  const std::wstring answer = CadHost::instance().commandLine().transcript();
  EXPECT_TRUE(contains(answer, L"未知命令“KTN_CL”")) << answer;
  EXPECT_EQ(g_runs, 4);
  // The buttons are deleted before the owner window is destroyed.
  for (auto& [id, b] : buttons) delete b;
  owner.DestroyWindow();
}

// Each case adds one descriptor to a fresh table that already holds first. Names clash regardless
// of case and across global and local names, and an icon must exist in the table's own module. A
// refused row leaves the count at 1.
TEST_F(CommandModelTest, TheTableRefusesWhatWouldMakeItsCommandsAmbiguousOrItsButtonsBlank) {
  CCommandDescriptor first = Measure();
  // A non-ASCII local name, so the cases can check that it clashes both as a global and as a local
  // name.
  first.localName = L"测长";
  struct Case {
    const wchar_t* global;
    const wchar_t* local;
    UINT icon;
    // Expected error text; a null pointer means the row is accepted and error stays empty.
    const wchar_t* error;  // null: accepted
  } cases[] = {
      {L"", L"", 0, L"命令名称为空。"},
      {L"", L"KTN_LOCAL", 0, L"命令名称为空。"},
      {L"ktn_csml", L"", 0, L"命令 ktn_csml 重复。"},
      {L"KTN_B", L"KTN_CSML", 0, L"命令 KTN_CSML 重复。"},
      {L"测长", L"", 0, L"命令 测长 重复。"},
      {L"KTN_B", L"测长", 0, L"命令 测长 重复。"},
      {L"KTN_B", L"", 999, L"命令 KTN_B 的图标 999 不存在。"},
      {L"KTN_B", L"", kOtherModulesIcon, L"命令 KTN_B 的图标 402 不存在。"},
      {L"KTN_B", L"KTN_BL", kIcon, nullptr},
  };
  for (const Case& c : cases) {
    CCommandTable table(kModule);
    ASSERT_TRUE(table.Add(first));
    CCommandDescriptor command;
    command.globalName = c.global;
    command.localName = c.local;
    command.icon = c.icon;
    TCHAR error[260] = L"";
    EXPECT_EQ(table.Add(command, error), c.error == nullptr) << c.global << L"/" << c.local;
    EXPECT_STREQ(error, c.error ? c.error : L"") << c.global << L"/" << c.local;
    EXPECT_EQ(table.GetCount(), c.error ? 1 : 2);
  }

  // Rows added in order up to the first refused one.
  CCommandTable table(kModule);
  // Row 0 is Measure. Row 1 has new names. Row 2 repeats KTN_CSML, so the array Add returns false
  // and keeps rows 0 and 1.
  CCommandDescriptor rows[3] = {Measure(), Measure(), Measure()};
  rows[1].globalName = L"KTN_B";
  rows[1].localName = L"";
  rows[2].localName = L"";
  EXPECT_FALSE(table.Add(rows, 3));
  ASSERT_EQ(table.GetCount(), 2);
  // Find ignores case and also matches local names; empty and null names find nothing.
  EXPECT_EQ(table.Find(L"kTn_b"), &table.GetAt(1));
  EXPECT_EQ(table.Find(L"KTN_CL"), &table.GetAt(0));
  EXPECT_EQ(table.Find(L""), nullptr);
  EXPECT_EQ(table.Find(nullptr), nullptr);
}

// With one binding in place, each case fails. Id 0 is refused, a reused id names the command that
// holds it, and an unknown name is refused; a null name prints as empty.
TEST_F(CommandModelTest, BindingsRefuseIdsTakenOrMissingAndNamesNotInTheTable) {
  CCommandTable table(kModule);
  ASSERT_TRUE(table.Add(Measure()));
  CCommandMenu menu;
  ASSERT_TRUE(menu.Bind(kMenuItemId, table, L"KTN_CSML"));
  const struct {
    UINT id;
    const wchar_t* name;
    const wchar_t* error;
  } cases[] = {
      {0, L"KTN_CSML", L"命令 KTN_CSML 没有窗口编号。"},
      {kMenuItemId, L"KTN_CSML", L"编号 2001 已用于命令 KTN_CSML。"},
      {kMenuItemId + 1, L"KTN_QKTC", L"命令表中没有命令 KTN_QKTC。"},
      {kMenuItemId + 1, nullptr, L"命令表中没有命令 。"},
  };
  for (const auto& c : cases) {
    TCHAR error[260] = L"";
    EXPECT_FALSE(menu.Bind(c.id, table, c.name, error)) << c.error;
    EXPECT_STREQ(error, c.error);
  }
  EXPECT_EQ(menu.GetCount(), 1);
  // The failed binds leave both the binding count and the menu's item count at 1.
  EXPECT_EQ(menu.GetMenu().GetMenuItemCount(), 1u) << "a refused binding adds no item";
  EXPECT_FALSE(menu.Run(kMenuItemId + 1));
  EXPECT_EQ(CadHost::instance().commandLine().typedQueue(), L"");
}

// The table names a command that another module already registered in the same group, one that is
// valid, and one that has no handler.
TEST_F(CommandModelTest, RegistrationLeavesOtherModulesCommandsAndNamesWhatTheHostRefused) {
  // Another module's command of the same group, registered first.
  ASSERT_EQ(acedRegCmds()->addCommand(L"OV", L"KTN_TAKEN", L"KTN_TAKEN", 0, &OtherModulesCommand), Acad::eOk);
  CCommandTable table(kModule);
  CCommandDescriptor taken = Measure(), own = Measure(), elsewhere = Measure();
  taken.globalName = L"KTN_TAKEN";
  taken.localName = L"";
  elsewhere.globalName = L"KTN_QKTC";  // registered by the module that runs it
  elsewhere.localName = L"";
  // Without a handler, registration skips this row instead of refusing it.
  elsewhere.handler = nullptr;
  ASSERT_TRUE(table.Add(taken));
  ASSERT_TRUE(table.Add(own));
  ASSERT_TRUE(table.Add(elsewhere));

  TCHAR error[260] = L"";
  // Register returns false and names the clash, yet still registers KTN_CSML, and only that
  // command appears in GetRegistered. The other module's function stays bound.
  EXPECT_FALSE(registration.Register(table, error));
  EXPECT_STREQ(error, L"命令 KTN_TAKEN 已经存在。");
  ASSERT_EQ(registration.GetRegistered().size(), 1u);
  EXPECT_EQ(registration.GetRegistered()[0].globalName, L"KTN_CSML");
  EXPECT_EQ(acedRegCmds()->lookupGlobalCmd(L"KTN_TAKEN")->func, &OtherModulesCommand);
  EXPECT_EQ(acedRegCmds()->lookupGlobalCmd(L"KTN_QKTC"), nullptr) << "a command without a handler is not registered";
  EXPECT_NE(acedRegCmds()->lookupGlobalCmd(L"KTN_CSML"), nullptr);

  // Registering again replaces the first registration; unregistering leaves the other's command.
  EXPECT_FALSE(registration.Register(table));
  EXPECT_EQ(registration.GetRegistered().size(), 1u);
  registration.Unregister();
  EXPECT_EQ(acedRegCmds()->lookupGlobalCmd(L"KTN_CSML"), nullptr);
  EXPECT_NE(acedRegCmds()->lookupGlobalCmd(L"KTN_TAKEN"), nullptr);
  // The test removes the other module's command itself, because Unregister leaves it.
  acedRegCmds()->removeCmd(L"OV", L"KTN_TAKEN");
}

// The same command runs once with selectsFirst false and once with it true. Afterwards focus is on
// the drawing view when selectsFirst is set, and on the main frame otherwise.
TEST_F(CommandModelTest, ACommandThatSelectsFirstLeavesTheFocusOnTheDrawingView) {
  // Both windows must exist for the focus comparison to mean anything.
  ASSERT_NE(acedGetAcadFrame(), nullptr);
  ASSERT_NE(acedGetAcadDwgView(), nullptr);
  for (bool selectsFirst : {false, true}) {
    CCommandTable table(kModule);
    CCommandDescriptor command = Measure();
    command.selectsFirst = selectsFirst;
    ASSERT_TRUE(table.Add(command));
    CCommandToolBar toolBar;
    ASSERT_TRUE(toolBar.Bind(kToolBarButtonId, table, L"KTN_CSML"));
    EXPECT_TRUE(toolBar.Run(kToolBarButtonId));
    EXPECT_EQ(runTyped(), L"KTN_CL ");
    EXPECT_EQ(::GetFocus(),
              (selectsFirst ? acedGetAcadDwgView() : static_cast<CWnd*>(acedGetAcadFrame()))->GetSafeHwnd())
        << selectsFirst;
  }
}
