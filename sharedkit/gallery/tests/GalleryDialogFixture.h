#pragma once
// The gallery manager inside the in-process host: a fresh install folder with a gallery of
// items (each a circle drawing and a slide), and a driver that runs the dialog modally and acts
// on it step by step once it waits, answering the value dialogs and folder browsers it opens on
// the way.
#include <gtest/gtest.h>

#include <ui/Input.h>
#include <ui/Modal.h>
#include <ui/WinMenu.h>
#include <win/CodePage.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "CadHostFixture.h"
#include "FolderBrowserDriver.h"
#include "GalleryManageDlg.h"
#include "GridCtrlEx.h"
#include "ModifyValueDlg.h"
#include "ProductData.h"
#include "RegistryManager.h"
#include "cad/AcDbEntities.h"
#include "cad/AcDbObjectPointer.h"
#include "cad/CadCommandLine.h"

class GalleryDialogTest : public CadHostTest {
 protected:
  using Step = std::function<void(CGalleryManageDlg&)>;

  void SetUp() override {
    char pattern[] = "/tmp/ktn-gallery-dlg-XXXXXX";
    root = mkdtemp(pattern);
    setenv("KTN_DRIVE_C", (root + "/c").c_str(), 1);
    setenv("KTN_REGISTRY_DIR", (root + "/registry").c_str(), 1);
    setenv("KTN_TRACE_SOCKET", (root + "/trace.sock").c_str(), 1);
    // Deleted items go to a recycle bin of the test's own.
    setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
    std::filesystem::create_directories(root + "/c/Kestran/sys");
    CRegistryManager reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.CreateKey(CProductData::GetProductKey()));
    ASSERT_TRUE(reg.WriteString(L"DisplayPath", L"C:\\Kestran\\"));
    CadHostTest::SetUp();
    CGalleryManageDlg::ResetRememberedSettings();
  }
  void TearDown() override {
    ktn::ui::SetModalResponder(nullptr);
    ktn::ui::SetMenuResponder(nullptr);
    CadHostTest::TearDown();
    std::filesystem::remove_all(root);
  }
  std::string gallery(const std::string& rest, const std::string& specialty = "园林") const {
    return root + "/c/Kestran/Gallery/" + specialty + "/" + rest;
  }
  // An item's drawing (a circle of the radius at the origin) and its slide.
  void makeItem(const std::string& item, double radius = 1, const std::string& specialty = "园林") {
    std::filesystem::create_directories(std::filesystem::path(gallery(item, specialty)).parent_path());
    AcDbDatabase d;
    cadtest::add(d, new AcDbCircle(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, radius));
    ASSERT_EQ(d.saveAs(CodePage::FromUtf8(gallery(item + ".dwg", specialty)).c_str()), Acad::eOk);
    std::ofstream(gallery(item + ".sld", specialty)) << "slide";
  }

  // Runs the dialog on the specialty; the steps act on it in turn, then it is closed (Esc)
  // unless a step closed it. Value dialogs on the way take the answers in order (Cancel when
  // none is left); folder browsers pick the folders in order (Cancel when none is left), their
  // titles kept in browserTitles.
  INT_PTR Run(std::vector<Step> steps, const wchar_t* specialty = L"园林") {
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
      CWnd* w = CWnd::FromHandlePermanent(h);
      if (auto* value = dynamic_cast<CModifyValueDlg*>(w)) {
        if (answers.empty()) {
          value->SendMessage(WM_COMMAND, IDCANCEL);
        } else {
          value->SetDlgItemText(CModifyValueDlg::IDC_VALUE, answers.front().c_str());
          answers.pop_front();
          value->SendMessage(WM_COMMAND, IDOK);
        }
        return true;
      }
      auto* dlg = dynamic_cast<CGalleryManageDlg*>(w);
      if (!dlg) return false;
      while (next < steps.size() && ::IsWindow(h) && dlg->IsWindowVisible()) {
        steps[next++](*dlg);
        ktn::ui::PumpMessages();
      }
      if (::IsWindow(h) && dlg->IsWindowVisible() && next >= steps.size()) dlg->SendMessage(WM_COMMAND, IDCANCEL);
      return true;
    });
    CGalleryManageDlg dlg;
    dlg.SetSpecialty(specialty);
    const INT_PTR result = dlg.DoModal();
    EXPECT_EQ(next, steps.size()) << "steps left when the dialog ended";
    ktn::ui::SetModalResponder(nullptr);
    return result;
  }

  static void Press(CGalleryManageDlg& d, int id) {
    CWnd* w = d.GetDlgItem(id);
    d.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(w ? w->GetSafeHwnd() : nullptr));
  }
  static Step Press(int id) {
    return [=](CGalleryManageDlg& d) { Press(d, id); };
  }
  static std::wstring Text(CGalleryManageDlg& d, int id) {
    CString t;
    d.GetDlgItemText(id, t);
    return t.GetString();
  }
  static bool Enabled(CGalleryManageDlg& d, int id) { return d.GetDlgItem(id)->IsWindowEnabled() != FALSE; }
  // The list's rows joined by " | ".
  static std::wstring Rows(CGalleryManageDlg& d) {
    std::wstring all;
    for (int i = 0; i < d.GetList().GetCount(); ++i) {
      CString t;
      d.GetList().GetText(i, t);
      all += (i ? L" | " : L"") + std::wstring(t.GetString());
    }
    return all;
  }
  // Selects the tree item of the path ("" for the root).
  static void SelectFolder(CGalleryManageDlg& d, const std::wstring& path) {
    CTreeCtrl& tree = d.GetTree();
    HTREEITEM item = tree.GetRootItem();
    size_t start = 0;
    while (!path.empty() && item) {
      const size_t slash = path.find(L'\\', start);
      const std::wstring piece = path.substr(start, slash == std::wstring::npos ? std::wstring::npos : slash - start);
      HTREEITEM child = tree.GetChildItem(item);
      while (child && std::wstring(tree.GetItemText(child).GetString()) != piece) child = tree.GetNextSiblingItem(child);
      item = child;
      if (slash == std::wstring::npos) break;
      start = slash + 1;
    }
    ASSERT_NE(item, nullptr) << CodePage::ToUtf8(path);
    tree.SelectItem(item);
  }
  static void SelectRow(CGalleryManageDlg& d, int row) {
    d.GetList().SetCurSel(row);
    d.SendMessage(WM_COMMAND, MAKEWPARAM(CGalleryManageDlg::IDC_LIST, LBN_SELCHANGE),
                  reinterpret_cast<LPARAM>(d.GetList().GetSafeHwnd()));
  }
  static void Type(CGalleryManageDlg& d, int id, const wchar_t* text) { d.SetDlgItemText(id, text); }
  static void Check(CGalleryManageDlg& d, int id, bool on) {
    d.CheckDlgButton(id, on ? BST_CHECKED : BST_UNCHECKED);
    Press(d, id);
  }
  static bool exists(const std::string& path) { return std::filesystem::exists(path); }
  void Queue(const std::wstring& text) { CadHost::instance().commandLine().queueScript(text); }

  // The block references of model space, in order.
  std::vector<AcDbObjectId> References() {
    std::vector<AcDbObjectId> out;
    AcDbBlockTableRecordPointer ms(db->modelSpaceId(), AcDb::kForRead);
    for (const auto& id : ms->entityIds())
      if (!id.isErased())
        if (AcDbObjectPointer<AcDbBlockReference> r(id, AcDb::kForRead); r.openStatus() == Acad::eOk) out.push_back(id);
    return out;
  }

  std::string root;
  std::deque<std::wstring> answers;
  std::deque<std::wstring> folders;
  std::vector<std::wstring> browserTitles;
};
