// The specialty page: its tabs from the catalogue, the error rows, the
// catalogue fetched without freezing the page, every tab reachable, and a
// page created again.
#include <PageMessages.h>

#include "DlgChildPage.h"
#include "DlgGridView.h"
#include "DlgHtmlView.h"
#include "PackSubjectBase.h"
#include "PanelTestSupport.h"

using namespace paneltest;

namespace {

class SpecialtyPageTest : public PanelTest {
 protected:
  // The page is made from template 133 under parent and sized 800x600. With waitForCatalogue it
  // waits up to 10000 for the catalogue. Passing false lets a test look at the page while it is
  // still loading.
  std::unique_ptr<CDlgChildPage> MakePage(const CString& spec, bool waitForCatalogue = true) {
    auto page = std::make_unique<CDlgChildPage>(spec, nullptr);
    EXPECT_TRUE(page->Create(133, &parent));
    page->MoveWindow(0, 0, 800, 600);
    page->ShowWindow(SW_SHOW);
    if (waitForCatalogue) page->WaitForCatalogue(10000);
    return page;
  }

  // A group past the end gives an empty vector, so a missing group shows up as a failed comparison
  // rather than a crash.
  static std::vector<CString> Rows(CDlgChildPage& page, int group) {
    std::vector<CString> rows;
    CDlgTreeList& tree = page.GetTreeList();
    if (group < tree.GetGroupCount())
      for (auto& item : tree.GetGroup(group).items) rows.push_back(item.strText);
    return rows;
  }
};

// Tags are ordered by SortOrder, so B (1) comes before A (2). A appears once though both packs
// carry it. Group 0 holds the online tabs 0 and 1, and group 1 the installed tabs 2 and 3. Each
// row's command id is 3000 plus its tab index, where i/2 is the group and i%2 the row.
TEST_F(SpecialtyPageTest, TagsBecomeAnOnlineAndAnInstalledRowInSortOrder) {
  std::string page = web->Url("/pages/a.html");
  CString spec = AddSpecialty("建筑", Catalogue("建筑", {{.id = 1, .name = "甲", .file = "a.pdf", .bytes = "a",
                                                          .tags = {{"A", 2}}, .pageUrl = page},
                                                         {.id = 2, .name = "乙", .file = "b.pdf", .bytes = "b",
                                                          .tags = {{"B", 1}, {"A", 2}}}}));
  auto p = MakePage(spec);
  EXPECT_EQ(Rows(*p, 0), (std::vector<CString>{L"B", L"A"}));
  EXPECT_EQ(Rows(*p, 1), (std::vector<CString>{L"B", L"A"}));
  EXPECT_EQ(p->GetTreeList().GetGroup(0).strName, L"在线资源");
  EXPECT_EQ(p->GetTreeList().GetGroup(1).strName, L"已安装应用");
  for (int i = 0; i < 4; ++i) EXPECT_EQ(p->GetTreeList().GetGroup(i / 2).items[i % 2].nCommandId, 3000 + i);
  // It opens on B's online page; A's page is the first pack's address.
  ASSERT_EQ(p->GetCurrentTab(), 0);
  auto* online = dynamic_cast<CDlgHtmlView*>(p->GetTab(0).pView);
  ASSERT_NE(online, nullptr);
  EXPECT_EQ(online->m_tagItem.m_strName, L"B");
  EXPECT_TRUE(online->IsWindowVisible());
  EXPECT_EQ(dynamic_cast<CDlgHtmlView*>(p->GetTab(1).pView)->GetPageUrl(), CString(page.c_str()));
  EXPECT_EQ(p->GetTab(2).nTemplateId, 160);
  // The tree's row of tab 3: the grid is made on first use and shown, the online page hidden.
  EXPECT_EQ(p->GetTab(3).pView->GetSafeHwnd(), nullptr);
  p->GetTreeList().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 96 + 32 + 32 + 5));
  EXPECT_EQ(p->GetCurrentTab(), 3);
  ASSERT_NE(p->GetTab(3).pView->GetSafeHwnd(), nullptr);
  EXPECT_TRUE(p->GetTab(3).pView->IsWindowVisible());
  EXPECT_FALSE(online->IsWindowVisible());
  EXPECT_EQ(p->GetTreeList().GetSelectedGroup(), 1);
  EXPECT_EQ(p->GetTreeList().GetSelectedItem(), 1);
  // Only tabs 0 to 3 exist.
  EXPECT_FALSE(p->SelectTab(4));
}

// The tree takes 135 pixels and the view area starts at 137. The view fills what is left: 800 -
// 137 = 663 wide.
TEST_F(SpecialtyPageTest, LaysOutTheTreeAndTheViewArea) {
  CString spec = AddSpecialty("建筑", Catalogue("建筑", {{.id = 1, .name = "甲", .file = "a.pdf", .bytes = "a",
                                                          .tags = {{"A", 1}}}}));
  auto p = MakePage(spec);
  p->SelectTab(1);
  CRect rc;
  p->GetTreeList().GetWindowRect(&rc);
  p->ScreenToClient(&rc);
  EXPECT_EQ(rc, CRect(0, 0, 135, 600));
  p->GetPlaceholder().GetWindowRect(&rc);
  p->ScreenToClient(&rc);
  EXPECT_EQ(rc, CRect(137, 0, 800, 600));
  p->GetTab(1).pView->GetClientRect(&rc);
  EXPECT_EQ(rc.Width(), 663);
  EXPECT_EQ(rc.Height(), 600);
}

// Each case yields a page with one group of one error row and a single empty grid tab. In the
// second case the kitpack folder is removed after the catalogue is written, so neither the service
// nor a local file has it.
TEST_F(SpecialtyPageTest, ACatalogueThatCannotBeHadGivesOneErrorRow) {
  struct Case {
    const char* what;
    std::function<CString()> make;
    const wchar_t* row;
  } cases[] = {
      {"not in the list", [] { return CString(L"无此专业"); }, L"读取出错"},
      {"not on the service, no local file",
       [this] {
         CString spec = AddSpecialty("缺失", "");
         fs::remove_all(dir / "web" / "kitpack");
         return spec;
       },
       L"下载出错"},
      {"not a catalogue", [this] { return AddSpecialty("坏的", "<SettingInfo"); }, L"加载出错"},
      {"another kind", [this] { return AddSpecialty("类型", Catalogue("类型", {}, 2)); }, L"类型出错"},
  };
  for (Case& c : cases) {
    auto p = MakePage(c.make());
    EXPECT_EQ(Rows(*p, 0), (std::vector<CString>{c.row})) << c.what;
    EXPECT_EQ(p->GetTreeList().GetGroupCount(), 1) << c.what;
    ASSERT_EQ(p->GetTabCount(), 1) << c.what;
    auto* grid = dynamic_cast<CDlgGridView*>(p->GetTab(0).pView);
    ASSERT_NE(grid, nullptr) << c.what;
    EXPECT_EQ(grid->GetList().GetItemCount(), 0) << c.what;
  }
}

TEST_F(SpecialtyPageTest, WithTheServiceDownAnEarlierCatalogueFileServes) {
  CString spec = AddSpecialty("建筑", "");
  CSpecialtyInfoNode node;
  // The node gives the catalogue's local file. An earlier copy is written there, while every
  // request to the service fails with a server error.
  ASSERT_TRUE(CSpecialtyInfoData::GetSingletonPtr()->GetNode(spec, node));
  WriteBytes(LocalPath(node.GetXmlFile()),
             Catalogue("建筑", {{.id = 1, .name = "甲", .file = "a.pdf", .bytes = "a", .tags = {{"本地", 1}}}}));
  web->SetFault("*", {ktn::Fault::ServerError});
  auto p = MakePage(spec);
  EXPECT_EQ(Rows(*p, 0), (std::vector<CString>{L"本地"}));
}

TEST_F(SpecialtyPageTest, ASlowServiceLeavesThePageUsableWithAPlaceholder) {
  CString spec = AddSpecialty("建筑", Catalogue("建筑", {{.id = 1, .name = "甲", .file = "a.pdf", .bytes = "a",
                                                          .tags = {{"A", 1}}}}));
  // The fault holds requests, so MakePage must return within 3000 without waiting. The loop then
  // allows up to 600 × 50 = 30000 before the worker must be done.
  web->SetFault("*", {ktn::Fault::StallAt, 0, 1});
  DWORD start = ::GetTickCount();
  auto p = MakePage(spec, false);
  EXPECT_LT(::GetTickCount() - start, 3000u);
  EXPECT_TRUE(p->IsLoading());
  EXPECT_EQ(Rows(*p, 0), (std::vector<CString>{L"正在加载…"}));
  web->ReleaseStalls();
  for (int i = 0; i < 600 && p->IsLoading(); ++i) ::Sleep(50);
  ktn::ui::PumpMessages();  // the worker's report
  EXPECT_EQ(Rows(*p, 0), (std::vector<CString>{L"A"}));
  EXPECT_EQ(Rows(*p, 1), (std::vector<CString>{L"A"}));
  EXPECT_EQ(p->GetCurrentTab(), 0);
}

// Thirty packs with one tag each give 30 online and 30 installed tabs. Command 3059 is the last
// installed row, tag 29, whose SortOrder is 29. Command 3060 matches no tab and leaves the
// selection alone.
TEST_F(SpecialtyPageTest, EveryTagsTabIsReachable) {
  std::vector<PackSpec> packs;
  for (int i = 0; i < 30; ++i)
    packs.push_back({.id = i + 1, .name = "包" + std::to_string(i), .file = "p" + std::to_string(i) + ".pdf",
                     .bytes = "x", .tags = {{"标签" + std::to_string(i), i}}});
  CString spec = AddSpecialty("建筑", Catalogue("建筑", packs));
  auto p = MakePage(spec);
  ASSERT_EQ(p->GetTabCount(), 60);
  p->SendMessage(WM_COMMAND, 3000 + 59, 0);
  EXPECT_EQ(p->GetCurrentTab(), 59);
  EXPECT_EQ(dynamic_cast<CDlgGridView*>(p->GetTab(59).pView)->m_tagItem.m_strName, L"标签29");
  EXPECT_EQ(p->GetTreeList().GetSelectedGroup(), 1);
  EXPECT_EQ(p->GetTreeList().GetSelectedItem(), 29);
  p->SendMessage(WM_COMMAND, 3000 + 60, 0);  // beyond the tabs
  EXPECT_EQ(p->GetCurrentTab(), 59);
}

TEST_F(SpecialtyPageTest, APageCreatedAgainStartsAfresh) {
  CString spec = AddSpecialty("建筑", Catalogue("建筑", {{.id = 1, .name = "甲", .file = "a.pdf", .bytes = "a",
                                                          .tags = {{"A", 1}}}}));
  // Opening the page and selecting tab 1 adds two observers, and destroying it removes both. After
  // it is created again, with only the first tab shown, one observer is counted.
  int before = CPackSubjectBase::GetSingletonPtr()->GetObserverCount();
  auto p = MakePage(spec);
  p->SelectTab(1);
  EXPECT_EQ(CPackSubjectBase::GetSingletonPtr()->GetObserverCount(), before + 2);
  p->DestroyWindow();
  EXPECT_EQ(CPackSubjectBase::GetSingletonPtr()->GetObserverCount(), before);
  EXPECT_EQ(p->GetTabCount(), 0);
  ASSERT_TRUE(p->Create(133, &parent));
  p->WaitForCatalogue(10000);
  EXPECT_EQ(p->GetTreeList().GetGroupCount(), 2);
  EXPECT_EQ(Rows(*p, 0), (std::vector<CString>{L"A"}));
  EXPECT_EQ(Rows(*p, 1), (std::vector<CString>{L"A"}));
  EXPECT_EQ(p->GetTabCount(), 2);
  EXPECT_EQ(CPackSubjectBase::GetSingletonPtr()->GetObserverCount(), before + 1);
}

}  // namespace
