// The gallery export dialog inside the in-process host, opened by KTN_DT's function and driven by
// its buttons with the folder browser answered: the folders taken and refused, the export with
// the copies that failed listed, the refusals of the export shown, and its template found while
// another module's resources come first.
#include <ui/Resources.h>

#include "GalleryDialogFixture.h"
#include "GalleryXMLCreator.h"
#include "OutputGalleryInfoDlg.h"
#include "SharedkitApp.h"
#include "SharedkitCommands.h"

namespace {

using Dlg = COutputGalleryInfoDlg;

class OutputGalleryInfoDlgTest : public GalleryDialogTest {
 protected:
  using ExportStep = std::function<void(Dlg&)>;

  void SetUp() override {
    GalleryDialogTest::SetUp();
    makeItem("乔木/银杏");
    makeItem("乔木/常绿/松");
    makeItem("灌木/月季");
    std::filesystem::create_directories(root + "/c/导出");
  }

  // Runs KTN_DT's function; the steps act on the dialog in turn, then it is closed with its
  // close button. The caption of every other dialog that shows is kept in otherDialogs.
  void RunExport(std::vector<ExportStep> steps) {
    size_t next = 0;
    ktn::ui::SetModalResponder([&](HWND h) {
      if (ktn::testing::IsFolderBrowser(h)) {
        browserTitles.push_back(ktn::testing::FolderBrowserTitle(h));
        if (folders.empty()) {
          ktn::testing::CancelFolderBrowser(h);
        } else {
          ktn::testing::PickFolder(h, folders.front());
          folders.pop_front();
        }
        return true;
      }
      auto* dlg = dynamic_cast<Dlg*>(CWnd::FromHandlePermanent(h));
      if (!dlg) {
        wchar_t caption[128] = L"";
        ::GetWindowTextW(h, caption, 128);
        otherDialogs.push_back(caption);
        return false;
      }
      while (next < steps.size() && ::IsWindow(h)) {
        steps[next++](*dlg);
        ktn::ui::PumpMessages();
      }
      if (::IsWindow(h)) PressButton(*dlg, IDCANCEL);
      return true;
    });
    SharedkitCommands::ExportGallery();
    ktn::ui::SetModalResponder(nullptr);
    EXPECT_EQ(next, steps.size()) << "steps left when the dialog ended";
  }

  static void PressButton(Dlg& d, int id) {
    CWnd* w = d.GetDlgItem(id);
    d.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(w ? w->GetSafeHwnd() : nullptr));
  }
  static std::wstring Box(Dlg& d, int id) {
    CString t;
    d.GetDlgItemText(id, t);
    return t.GetString();
  }
  static bool ExportEnabled(Dlg& d) { return d.GetDlgItem(IDOK)->IsWindowEnabled() != FALSE; }
  // Chooses a folder through a "..." button.
  void Choose(Dlg& d, int button, const std::wstring& folder) {
    folders = {folder};
    PressButton(d, button);
  }
  std::string exported(const std::string& rest) const { return root + "/c/导出/Gallery/" + rest; }

  std::vector<std::wstring> otherDialogs;
};

const wchar_t kGallery[] = L"C:\\Kestran\\Gallery\\园林";

TEST_F(OutputGalleryInfoDlgTest, ExportIsEnabledOnlyOnceBothFoldersAreChosen) {
  RunExport({[&](Dlg& d) {
    wchar_t caption[64] = L"";
    ::GetWindowTextW(d.GetSafeHwnd(), caption, 64);
    EXPECT_STREQ(caption, L"导出图库信息");
    EXPECT_FALSE(ExportEnabled(d));
    EXPECT_EQ(Box(d, Dlg::IDC_MESSAGE), L"请指定图库文件夹和导出文件夹，然后点击“导出”按钮。");
    // A cancelled browser changes nothing.
    PressButton(d, Dlg::IDC_BROWSE_GALLERY_DIR);
    EXPECT_EQ(Box(d, Dlg::IDC_GALLERY_DIR), L"");
    Choose(d, Dlg::IDC_BROWSE_GALLERY_DIR, kGallery);
    EXPECT_EQ(Box(d, Dlg::IDC_GALLERY_DIR), kGallery);
    EXPECT_FALSE(ExportEnabled(d));
    Choose(d, Dlg::IDC_BROWSE_EXPORT_DIR, L"C:\\导出");
    EXPECT_EQ(Box(d, Dlg::IDC_EXPORT_DIR), L"C:\\导出");
    EXPECT_TRUE(ExportEnabled(d));
    // The export button does nothing to the disk until it is pressed.
    EXPECT_FALSE(exists(exported("GalleryList.xml")));
  }});
  EXPECT_EQ(browserTitles, (std::vector<std::wstring>{L"请指定图库文件夹的路径。", L"请指定图库文件夹的路径。",
                                                      L"请指定导出文件夹的路径。"}));
}

TEST_F(OutputGalleryInfoDlgTest, FoldersThatAreOrHoldTheOtherFolderAreNotTaken) {
  std::filesystem::create_directories(gallery("乔木/内"));
  const struct {
    int button;
    const wchar_t* folder;
    const wchar_t* message;
  } cases[] = {
      {Dlg::IDC_BROWSE_EXPORT_DIR, kGallery, L"导出文件夹与图库文件夹重复！"},
      {Dlg::IDC_BROWSE_EXPORT_DIR, L"C:\\Kestran\\Gallery\\园林\\乔木\\内", L"导出文件夹与图库文件夹不能互相包含！"},
      {Dlg::IDC_BROWSE_EXPORT_DIR, L"C:\\Kestran", L"导出文件夹与图库文件夹不能互相包含！"},
  };
  RunExport({[&](Dlg& d) {
               Choose(d, Dlg::IDC_BROWSE_GALLERY_DIR, kGallery);
               for (const auto& c : cases) {
                 SCOPED_TRACE(CodePage::ToUtf8(c.folder));
                 Choose(d, c.button, c.folder);
                 EXPECT_EQ(Box(d, Dlg::IDC_MESSAGE), c.message);
                 EXPECT_EQ(Box(d, Dlg::IDC_EXPORT_DIR), L"");
                 EXPECT_FALSE(ExportEnabled(d));
               }
             },
             [&](Dlg& d) {
               // The other way round: the gallery folder chosen after the export folder.
               Choose(d, Dlg::IDC_BROWSE_EXPORT_DIR, L"C:\\导出");
               Choose(d, Dlg::IDC_BROWSE_GALLERY_DIR, L"C:\\导出");
               EXPECT_EQ(Box(d, Dlg::IDC_MESSAGE), L"图库文件夹与导出文件夹重复！");
               EXPECT_EQ(Box(d, Dlg::IDC_GALLERY_DIR), kGallery) << "the earlier folder stays";
               Choose(d, Dlg::IDC_BROWSE_GALLERY_DIR, L"C:\\");
               EXPECT_EQ(Box(d, Dlg::IDC_MESSAGE), L"图库文件夹与导出文件夹不能互相包含！");
               EXPECT_TRUE(ExportEnabled(d));
             }});
}

TEST_F(OutputGalleryInfoDlgTest, TheExportSaysWhereItWentAndListsTheItemsNotCopied) {
  // The copies of one class cannot be made: a file stands where its folder would go.
  std::filesystem::create_directories(exported(""));
  std::ofstream(exported(CodePage::ToUtf8(CGalleryXMLCreator::GetKey(L"灌木").GetString()))) << "in the way";
  RunExport({[&](Dlg& d) {
    Choose(d, Dlg::IDC_BROWSE_GALLERY_DIR, kGallery);
    Choose(d, Dlg::IDC_BROWSE_EXPORT_DIR, L"C:\\导出");
    PressButton(d, IDOK);
    ASSERT_TRUE(::IsWindow(d.GetSafeHwnd())) << "the dialog stays open";
    const std::wstring message = Box(d, Dlg::IDC_MESSAGE);
    EXPECT_EQ(message.substr(0, message.find(L"\r\n以下")),
              L"导出成功！\r\n导出的图库位于：C:\\导出\\Gallery\\\r\nXML文件：C:\\导出\\Gallery\\GalleryList.xml");
    EXPECT_NE(message.find(L"\r\n以下 1 个图块未能导出：\r\n拷贝图库文件 C:\\Kestran\\Gallery\\园林\\灌木\\月季.dwg"),
              std::wstring::npos)
        << CodePage::ToUtf8(message);
  }});
  EXPECT_TRUE(exists(exported("GalleryList.xml")));
  const std::string trees = exported(CodePage::ToUtf8(CGalleryXMLCreator::GetKey(L"乔木").GetString()) + "/");
  EXPECT_TRUE(exists(trees + CodePage::ToUtf8(CGalleryXMLCreator::GetKey(L"常绿\\松").GetString()) + ".dwg"));
  EXPECT_TRUE(exists(trees + CodePage::ToUtf8(CGalleryXMLCreator::GetKey(L"银杏").GetString()) + ".sld"));
}

TEST_F(OutputGalleryInfoDlgTest, AnExportThatCannotRunSaysWhy) {
  RunExport({[&](Dlg& d) {
    std::filesystem::create_directories(root + "/c/旧图库/乔木");
    Choose(d, Dlg::IDC_BROWSE_GALLERY_DIR, L"C:\\旧图库");
    Choose(d, Dlg::IDC_BROWSE_EXPORT_DIR, L"C:\\导出");
    // Gone before the export starts.
    std::filesystem::remove_all(root + "/c/旧图库");
    PressButton(d, IDOK);
    EXPECT_EQ(Box(d, Dlg::IDC_MESSAGE), L"导出失败：图库文件夹不存在！");
    EXPECT_FALSE(exists(root + "/c/旧图库")) << "the export does not make the gallery folder again";
    EXPECT_FALSE(exists(exported("GalleryList.xml")));
  }});
}

TEST_F(OutputGalleryInfoDlgTest, TheTemplateIsTheGalleryModulesWhileAnotherModulesResourcesComeFirst) {
  EXPECT_TRUE(SharedkitGalleryDLL.bInitialized);
  EXPECT_EQ(SharedkitGalleryDLL.hModule, CSharedkitApp::Instance().m_hdllInstance);
  EXPECT_GT(cadInitAcUiDLLCount(), 0);
  // Another module, current while the command starts, holds a dialog of the same number.
  static const ktn::ui::ModuleResources other{
      {{Dlg::IDD, WS_POPUP | WS_CAPTION, 0, 0, 0, 100, 50, L"别的模块", nullptr, 9, {}}}, {}, {}, {}, {}, {}};
  static int anchor = 0;
  HINSTANCE otherModule = reinterpret_cast<HINSTANCE>(&anchor);
  ktn::ui::RegisterModuleResources(otherModule, &other);
  HINSTANCE previous = AfxGetResourceHandle();
  AfxSetResourceHandle(otherModule);
  HINSTANCE found = nullptr;
  RunExport({[&](Dlg&) { found = AfxFindResourceHandle(MAKEINTRESOURCE(Dlg::IDD), RT_DIALOG); }});
  AfxSetResourceHandle(previous);
  ktn::ui::UnregisterModuleResources(otherModule);
  EXPECT_TRUE(otherDialogs.empty()) << CodePage::ToUtf8(otherDialogs.front());
  EXPECT_EQ(found, static_cast<HINSTANCE>(SharedkitGalleryDLL.hModule));
}

}  // namespace
