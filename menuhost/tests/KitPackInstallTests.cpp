// KTNMenu_Show in a host: the first run installs the kit pack of every top-bar button from its
// specialty's catalogue on the local web service, later runs only show the bar; a click on a
// button whose pack is not installed installs it; what does not
// verify is neither loaded nor recorded; failures are reported together; a removal needs no
// network; unloading takes only Menuhost's own commands and objects away.
#include "MenuhostTestSupport.h"

#include <ui/FrameWnd.h>
#include <ui/Input.h>
#include <ui/WinMenu.h>

#include <chrono>

#include "KitPackCfgData.h"
#include "KitPackManager.h"
#include "MenuhostCommands.h"
#include "PackSubjectBase.h"
#include "TopDialogBarEx.h"
#include "TopToolbarData.h"

using namespace MenuhostTest;

namespace {

class KitPackInstallTest : public MenuhostFixture {
 protected:
  // One button "建筑" of specialty Spec("建筑") whose pack is the probe application, and a button
  // "工具" without a specialty.
  Button ArchButton() const {
    Button b;
    b.name = "建筑";
    b.spec = Spec("建筑");
    b.menuItems = "<MenuItem Text=\"墙体\" Command=\"KTN_PACKPROBE\" ToolTips=\"画墙\"/>";
    return b;
  }
  void WriteArchInstall(const std::string& arxBytes = "") {
    Button tools;
    tools.name = "工具";
    tools.menuItems = "<MenuItem Text=\"块库\" Command=\"KTN_TK\"/>";
    tools.enableClose = false;
    WriteTopBar({ArchButton(), tools});
    WriteSpecialties({Spec("建筑")});
    const std::string md5 = WritePackage("Arch.zip", "ArchProbe.arx", ArchButton(), arxBytes);
    WriteCatalogue(1, Spec("建筑"), {{"建筑", "Arch.zip", md5, 101}});
  }
  static CTopDialogBarEx* Bar() { return CTopDialogBarEx::Peek(); }
};

TEST_F(KitPackInstallTest, FirstShowInstallsTheButtonsPacksAndDocksTheBarLaterShowsTouchNothing) {
  WriteArchInstall();
  LoadMenuhost();
  script(L"KTNMenu_Show\n");
  EXPECT_TRUE(MenuhostCommands::IsFirstRunDone());
  EXPECT_TRUE(HasCommand(L"KTN_PACKPROBE")) << "the pack's application is loaded";
  EXPECT_TRUE(fs::exists(root / "External/sys17/ArchProbe.arx"));
  const std::string installed = ReadInstalled();
  EXPECT_NE(installed.find("Name=\"" + Spec("建筑") + "\""), std::string::npos) << installed;
  EXPECT_NE(installed.find("<Id>101</Id>"), std::string::npos) << installed;

  // The bar lies along the frame's top edge and the drawing view below it.
  ASSERT_NE(Bar(), nullptr);
  ASSERT_TRUE(Bar()->IsCreated());
  CFrameWnd* frame = acedGetAcadFrame();
  EXPECT_EQ(frame->DockedAt(Bar()), static_cast<UINT>(AFX_IDW_DOCKBAR_TOP));
  CRect barRect, viewRect;
  Bar()->GetWindowRect(&barRect);
  acedGetAcadDwgView()->GetWindowRect(&viewRect);
  EXPECT_GE(barRect.Height(), CTopBarDlgEx::kMinBarHeight);
  EXPECT_GE(viewRect.top, barRect.bottom);
  CString title;
  Bar()->GetWindowText(title);
  EXPECT_EQ(title, L"测试工具条");

  // A later run: the hidden bar is shown again, and no file or address is touched.
  Bar()->ShowWindow(SW_HIDE);
  const auto stamp = fs::last_write_time(root / "sys/platform/KitPackCfg.xml");
  const auto requests = web->Requests().size();
  script(L"KTNMenu_Show\n");
  EXPECT_TRUE(Bar()->IsWindowVisible());
  EXPECT_EQ(fs::last_write_time(root / "sys/platform/KitPackCfg.xml"), stamp);
  EXPECT_EQ(web->Requests().size(), requests);
}

TEST_F(KitPackInstallTest, APackageThatFailsItsDigestIsNeitherUnpackedLoadedNorRecorded) {
  WriteArchInstall();
  // The package on disk is not the one the catalogue describes, and the service has no other.
  std::string zip = ReadBytes(root / "Download/ACADPlugin/Arch.zip");
  zip[zip.size() / 2] ^= 1;
  WriteBytes(root / "Download/ACADPlugin/Arch.zip", zip);
  const std::string before = ReadInstalled();
  LoadMenuhost();
  ktntest::ScopedMessageBoxExpectation refused(L"下载工具 建筑 的安装包");
  script(L"KTNMenu_Show\n");
  EXPECT_EQ(refused.Count(), 1);
  EXPECT_FALSE(fs::exists(root / "External/sys17/ArchProbe.arx"));
  EXPECT_FALSE(HasCommand(L"KTN_PACKPROBE"));
  EXPECT_EQ(ReadInstalled(), before);
}

TEST_F(KitPackInstallTest, ACatalogueFromAnUntrustedAddressIsNotFetched) {
  WriteArchInstall();
  WriteSpecialties({Spec("建筑")}, {{Spec("建筑"), "http://downloads.example.invalid/kitpack/1.xml"}});
  LoadMenuhost();
  ktntest::ScopedMessageBoxExpectation refused(L"不可信");
  script(L"KTNMenu_Show\n");
  EXPECT_EQ(refused.Count(), 1);
  EXPECT_FALSE(HasCommand(L"KTN_PACKPROBE"));
  EXPECT_FALSE(fs::exists(root / "sys/platform/Spec1.xml"));
}

TEST_F(KitPackInstallTest, AnApplicationThatDoesNotLoadLeavesNoRecordAndIsNamedWithItsReason) {
  WriteArchInstall("not a shared object");
  const std::string before = ReadInstalled();
  LoadMenuhost();
  ktntest::ScopedMessageBoxExpectation failed(L"ArchProbe.arx 失败：无法加载应用程序");
  script(L"KTNMenu_Show\n");
  EXPECT_EQ(failed.Count(), 1);
  EXPECT_EQ(ReadInstalled(), before) << "a pack is recorded only once its files loaded";
  CLocalKitPackNode record;
  EXPECT_FALSE(CKitPackCfgData::GetSingleton().GetKitPackNode(CString(Spec("建筑").c_str()), L"建筑", record));
}

TEST_F(KitPackInstallTest, FailuresOfSeveralButtonsAreReportedOnceEachWithItsOwnText) {
  Button a = ArchButton(), b;
  b.name = "结构";
  b.spec = Spec("结构");
  b.menuItems = "<MenuItem Text=\"梁\" Command=\"KTN_L\"/>";
  WriteTopBar({a, b});
  WriteSpecialties({Spec("建筑"), Spec("结构")});
  web->SetFault("*", {ktn::Fault::NotFound, 0, -1});  // the service answers nothing
  LoadMenuhost();
  std::vector<std::wstring> texts;
  {
    ktntest::ScopedMessageBoxExpectation box(L"没有找到");
    script(L"KTNMenu_Show\n");
    EXPECT_EQ(box.Count(), 1);
  }
  auto shown = ktntest::ShownMessageBoxes();
  ASSERT_EQ(shown.size(), 1u);
  const std::wstring text = shown[0].text.GetString();
  EXPECT_NE(text.find(L"/kitpack/1.xml"), std::wstring::npos) << CString(text.c_str()).ToUtf8();
  EXPECT_NE(text.find(L"/kitpack/2.xml"), std::wstring::npos) << CString(text.c_str()).ToUtf8();
  // The bar shows all the same; the run is complete.
  ASSERT_NE(Bar(), nullptr);
  EXPECT_TRUE(Bar()->IsWindowVisible());
  EXPECT_TRUE(MenuhostCommands::IsFirstRunDone());
}

TEST_F(KitPackInstallTest, AServerThatStopsAnsweringHoldsTheHostOnlyForTheTimeLimit) {
  WriteArchInstall();
  web->SetFault("/kitpack/1.xml", {ktn::Fault::StallAt, 10, -1});
  const DWORD limit = CKitPackManager::GetFetchTimeLimit();
  CKitPackManager::SetFetchTimeLimit(500);
  LoadMenuhost();
  const auto start = std::chrono::steady_clock::now();
  {
    ktntest::ScopedMessageBoxExpectation late(L"超时");
    script(L"KTNMenu_Show\n");
    EXPECT_EQ(late.Count(), 1);
  }
  CKitPackManager::SetFetchTimeLimit(limit);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_FALSE(HasCommand(L"KTN_PACKPROBE"));
  // The bar shows all the same.
  ASSERT_NE(Bar(), nullptr);
  EXPECT_TRUE(Bar()->IsWindowVisible());
  web->ReleaseStalls();
}

TEST_F(KitPackInstallTest, ABarThatCannotBeCreatedStopsTheRunBeforeAnyPackIsInstalled) {
  WriteArchInstall();
  const std::string before = ReadInstalled();
  LoadMenuhost();
  CadHostWindows::destroy();  // no frame to dock in
  ktntest::ScopedMessageBoxExpectation failed(L"创建顶部工具条失败");
  const std::wstring line = script(L"KTNMenu_Show\n");
  EXPECT_EQ(failed.Count(), 1);
  EXPECT_TRUE(contains(line, L"创建对话框工具条失败")) << CString(line.c_str()).ToUtf8();
  EXPECT_FALSE(HasCommand(L"KTN_PACKPROBE"));
  EXPECT_EQ(ReadInstalled(), before);
  EXPECT_FALSE(MenuhostCommands::IsFirstRunDone());
  // With a frame again, the next run does everything.
  CadHostWindows::create();
  script(L"KTNMenu_Show\n");
  EXPECT_TRUE(HasCommand(L"KTN_PACKPROBE"));
  EXPECT_TRUE(MenuhostCommands::IsFirstRunDone());
}

TEST_F(KitPackInstallTest, TheCloseGlyphRemovesThePackWithoutTheNetwork) {
  WriteArchInstall();
  LoadMenuhost();
  script(L"KTNMenu_Show\n");
  ASSERT_TRUE(HasCommand(L"KTN_PACKPROBE"));
  web->Stop();  // offline from here on

  CTopBarDlgEx& inner = Bar()->GetInner();
  CRect client;
  inner.GetClientRect(&client);
  const std::vector<CRect> rects = inner.GetButtonRects(client.Width(), client.Height());
  ASSERT_EQ(rects.size(), 2u);
  const CPoint glyph(rects[0].right - 3, rects[0].top + 3);
  inner.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(glyph.x, glyph.y));
  EXPECT_EQ(inner.GetCurrentButton(), 0);
  EXPECT_TRUE(inner.IsCloseGlyphHot());
  inner.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(glyph.x, glyph.y));

  EXPECT_FALSE(HasCommand(L"KTN_PACKPROBE")) << "the pack's application is unloaded";
  EXPECT_TRUE(CTopToolbarData::GetSingleton().IsRemoved(L"建筑"));
  EXPECT_EQ(CTopToolbarData::GetSingleton().GetButtonNodeCount(), 1);
  EXPECT_NE(ReadInstalled().find("<Id>101</Id>"), std::string::npos) << "the record stays";
  // The notifier had the bar rebuild itself without the button.
  inner.GetClientRect(&client);
  EXPECT_EQ(inner.GetButtonRects(client.Width(), client.Height()).size(), 1u);
}

// A button whose pack did not install (the service was away during the first run) installs it
// with one click, downloading its package; once installed, a click opens the button's menu.
TEST_F(KitPackInstallTest, AClickOnAButtonWhosePackIsNotInstalledInstallsItAndLaterClicksOpenItsMenu) {
  WriteArchInstall();
  ServePackage("Arch.zip");
  web->SetFault("*", {ktn::Fault::NotFound, 0, -1});
  LoadMenuhost();
  {
    ktntest::ScopedMessageBoxExpectation offline(L"没有找到");
    script(L"KTNMenu_Show\n");
    EXPECT_EQ(offline.Count(), 1);
  }
  ASSERT_FALSE(HasCommand(L"KTN_PACKPROBE"));
  int menus = 0;
  ktn::ui::SetMenuResponder([&](HMENU, POINT) {
    ++menus;
    return 0u;
  });
  CTopBarDlgEx& inner = Bar()->GetInner();
  const auto click = [&](int button) {
    CRect client;
    inner.GetClientRect(&client);
    const CPoint at = inner.GetButtonRects(client.Width(), client.Height())[button].CenterPoint();
    inner.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
    inner.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    ktn::ui::PumpMessages();
  };

  // Still offline: the click says why, once, and installs nothing.
  {
    ktntest::ScopedMessageBoxExpectation offline(L"没有找到");
    click(0);
    EXPECT_EQ(offline.Count(), 1);
  }
  EXPECT_FALSE(HasCommand(L"KTN_PACKPROBE"));
  EXPECT_EQ(menus, 0);

  web->ClearFaults();
  click(0);
  EXPECT_TRUE(HasCommand(L"KTN_PACKPROBE")) << "one click installed the pack";
  EXPECT_EQ(web->CountRequests("/packs/Arch.zip"), 1) << "its package was downloaded";
  EXPECT_NE(ReadInstalled().find("<Id>101</Id>"), std::string::npos);
  EXPECT_EQ(menus, 0);

  // Installed now: a click opens the menu and fetches nothing.
  const auto requests = web->Requests().size();
  click(0);
  EXPECT_EQ(menus, 1);
  EXPECT_EQ(web->Requests().size(), requests);
  // A button that stands for no pack opens its menu at once.
  click(1);
  EXPECT_EQ(menus, 2);
  // Recorded but no longer loaded (unloaded by hand): the click loads it again.
  ASSERT_TRUE(acrxUnloadModule(L"ArchProbe.arx"));
  click(0);
  EXPECT_TRUE(HasCommand(L"KTN_PACKPROBE"));
  EXPECT_EQ(menus, 2);
  ktn::ui::SetMenuResponder(nullptr);
}

TEST_F(KitPackInstallTest, UnloadingTakesOnlyMenuhostsCommandsAndReleasesItsObjects) {
  WriteArchInstall();
  LoadMenuhost();
  script(L"KTNMenu_Show\n");
  ASSERT_TRUE(HasCommand(L"KTNMenu_Show"));
  ASSERT_NE(CPackSubjectBase::Peek(), nullptr);
  ASSERT_TRUE(acrxUnloadModule(L"Menuhost.arx"));
  EXPECT_FALSE(HasCommand(L"KTNMenu_Show"));
  EXPECT_FALSE(HasCommand(L"KTNMenu_Tools"));
  EXPECT_TRUE(HasCommand(L"KTN_PACKPROBE")) << "the pack's command is its own module's";
  EXPECT_EQ(CTopDialogBarEx::Peek(), nullptr);
  EXPECT_EQ(CPackSubjectBase::Peek(), nullptr);
  EXPECT_EQ(::GetDlgItem(acedGetAcadFrameWnd(), AFX_IDW_DIALOGBAR), nullptr) << "the bar left the frame";
}

}  // namespace
