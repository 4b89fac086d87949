/*
 * Tests the value-editing dialog that SharedkitUtils::GetNewValueByDlg shows, by playing scripted
 * user steps against the live modal window. Run installs a modal responder that finds the
 * CModifyValueDlg behind the waiting window and plays the steps in order, pumping messages after
 * each one. Type, Press and ExpectRefused build those steps. The tests cover the shown name and
 * value, refusals of empty and taken values, Cancel leaving the caller's value alone, the swapped
 * resource handle, and the refusal tip as it appears in a snapshot.
 */
#include "ModifyValueDlg.h"
#include "SharedkitUtils.h"

#include "TestFiles.h"

#include <ui/Afxwin.h>
#include <ui/Input.h>
#include <ui/Modal.h>
#include <ui/Snapshot.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const COLORREF kTipBack = RGB(255, 255, 200);
const COLORREF kTipText = RGB(255, 0, 0);

// Filled only on the first call, so every Run passes the same two entries instead of a list that
// grows with each test.
CStringArray& Existing() {
  static CStringArray values;
  if (values.IsEmpty()) {
    values.Add(L"门窗");
    values.Add(L"Door");
  }
  return values;
}

// FromHandlePermanent gives only a window object that is permanently attached to the handle.
// dynamic_cast then yields null for any window that is not this dialog.
CModifyValueDlg* DialogOf(HWND h) { return dynamic_cast<CModifyValueDlg*>(CWnd::FromHandlePermanent(h)); }

// Runs the value dialog through the shared export; once the dialog waits, the
// steps act on it in turn, as a user would. Steps that are left when the
// dialog ends fail.
class ValueDialogTest : public ::testing::Test {
 protected:
  using Step = std::function<void(CModifyValueDlg&)>;
  // Clears the responder even when a test ends early, so a lambda holding references to a finished
  // Run's locals is never left installed.
  void TearDown() override { ktn::ui::SetModalResponder(nullptr); }

  bool Run(const wchar_t* name, CString& value, std::vector<Step> steps) {
    size_t next = 0;
    ktn::ui::SetModalResponder([&](HWND h) {
      CModifyValueDlg* dlg = DialogOf(h);
      // Returning false declines the window when it is not this dialog or when no steps are left.
      if (!dlg || next >= steps.size()) return false;
      // The loop stops once the dialog's window is destroyed, for example after an accepted OK.
      // Any steps not yet run are then reported by the check after the dialog returns.
      while (next < steps.size() && ::IsWindow(h)) {
        steps[next++](*dlg);
        // Lets messages the step caused be handled before the next step inspects the dialog.
        ktn::ui::PumpMessages();
      }
      return true;
    });
    bool ok = SharedkitUtils::GetNewValueByDlg(name, Existing(), value);
    EXPECT_EQ(steps.size(), next) << "steps left when the dialog ended";
    ktn::ui::SetModalResponder(nullptr);
    return ok;
  }
  static Step Type(const wchar_t* text) {
    return [=](CModifyValueDlg& d) { d.SetDlgItemText(CModifyValueDlg::IDC_VALUE, text); };
  }
  static Step Press(int id) {
    // SendMessage delivers the click synchronously, so its handling is finished when the step
    // returns.
    return [=](CModifyValueDlg& d) { d.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); };
  }
  // Checks the dialog stayed open with the refusal in its tip, under the edit box.
  static Step ExpectRefused(const wchar_t* message) {
    return [=](CModifyValueDlg& d) {
      EXPECT_TRUE(d.IsWindowVisible());
      CXTTipWindow& tip = d.GetTipWindow();
      EXPECT_TRUE(tip.IsWindowVisible()) << message;
      EXPECT_EQ(CString(message), tip.GetText());
      EXPECT_EQ(CString(), tip.GetTitle());
      EXPECT_EQ(kTipBack, tip.GetBackColor());
      EXPECT_EQ(kTipText, tip.GetTextColor());
      EXPECT_EQ(static_cast<DWORD>(TWS_XT_DROPSHADOW), tip.GetTipStyle());
      CRect anchor, placed;
      d.GetDlgItem(CModifyValueDlg::IDC_TIP_ANCHOR)->GetWindowRect(&anchor);
      tip.GetWindowRect(&placed);
      // Matching top-left corners show the tip was placed at the hidden anchor control.
      EXPECT_EQ(anchor.TopLeft(), placed.TopLeft());
    };
  }
};

TEST_F(ValueDialogTest, ShowsTheNameAndValueAndRefusesEmptyAndTakenValues) {
  CString value = L"原值";
  bool ok = Run(L"类别名称", value,
                {[](CModifyValueDlg& d) {
                   CString shown;
                   d.GetDlgItemText(CModifyValueDlg::IDC_NAME, shown);
                   EXPECT_EQ(CString(L"类别名称"), shown);
                   d.GetDlgItemText(CModifyValueDlg::IDC_VALUE, shown);
                   EXPECT_EQ(CString(L"原值"), shown);
                   EXPECT_FALSE(d.GetTipWindow().IsWindowVisible());
                   CString caption;
                   d.GetWindowText(caption);
                   EXPECT_EQ(CString(L"变量值修改"), caption);
                 },
                 Type(L""), Press(IDOK), ExpectRefused(L"变量值不能为空！"),
                 // Letter case aside, a taken value is refused.
                 Type(L"dOOR"), Press(IDOK), ExpectRefused(L"变量值已存在！"), Type(L"门窗"), Press(IDOK),
                 ExpectRefused(L"变量值已存在！"),
                 // Blanks are a value.
                 Type(L"  "), Press(IDOK)});
  // The only OK that closes the dialog is the blanks one, so that value is written back as typed.
  EXPECT_TRUE(ok);
  EXPECT_EQ(CString(L"  "), value);
}

TEST_F(ValueDialogTest, CancelAfterARefusalKeepsTheCallersValue) {
  CString value = L"原值";
  // The refused entry never reaches the caller, because the value is written only when OK
  // succeeds.
  EXPECT_FALSE(Run(L"名称", value, {Type(L"door"), Press(IDOK), ExpectRefused(L"变量值已存在！"), Press(IDCANCEL)}));
  EXPECT_EQ(CString(L"原值"), value);
  // Cancel checks nothing, even with an empty value typed.
  EXPECT_FALSE(Run(L"名称", value, {Type(L""), Press(IDCANCEL)}));
  EXPECT_EQ(CString(L"原值"), value);
}

TEST_F(ValueDialogTest, AnswersTheHostsKeepFocusMessageAndRestoresTheResources) {
  HINSTANCE before = AfxGetResourceHandle();
  HINSTANCE during = nullptr;
  LRESULT answer = 0;
  CString value = L"新值";
  EXPECT_TRUE(Run(L"名称", value,
                  {[&](CModifyValueDlg& d) {
                     // The test checks that this message is answered with 1.
                     answer = d.SendMessage(0x7101, 0, 0);
                     during = AfxGetResourceHandle();
                   },
                   Press(IDOK)}));
  EXPECT_EQ(1, answer);
  // The resource handle is different while the dialog is open and is the original one again once
  // it has closed.
  EXPECT_NE(before, during) << "the dialog is made from this library's resources";
  EXPECT_EQ(before, AfxGetResourceHandle());
  EXPECT_EQ(CString(L"新值"), value);
}

TEST_F(ValueDialogTest, TheRefusalShowsInTheDialogsSnapshot) {
  // mkdtemp replaces the XXXXXX in this buffer in place, so dir then names the new folder.
  char dir[] = "/tmp/ktn-valuedlg-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string file = std::string(dir) + "/refused.png";
  int tipPixels = 0, redPixels = 0;
  CString value;
  // The outcome is not checked; the Cancel step ends the dialog after the snapshot is taken.
  Run(L"名称", value,
      {Type(L"DOOR"), Press(IDOK),
       [&](CModifyValueDlg& d) {
         ASSERT_TRUE(ktn::ui::snapshot(d.GetSafeHwnd(), file.c_str()));
         CRect window, tip;
         d.GetWindowRect(&window);
         d.GetTipWindow().GetWindowRect(&tip);
         std::string bytes = ktntest::ReadAll(file);
         HBITMAP bmp = ktn::ui::DecodeImage(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
         ASSERT_NE(bmp, nullptr);
         HDC dc = CreateCompatibleDC(nullptr);
         HGDIOBJ old = SelectObject(dc, bmp);
         for (int y = tip.top; y < tip.bottom; ++y)
           for (int x = tip.left; x < tip.right; ++x) {
             // Screen coordinates of the tip are turned into image coordinates by subtracting the
             // window's origin. For example, a tip pixel at (310, 220) in a window at (300, 200)
             // is read at (10, 20).
             COLORREF c = GetPixel(dc, x - window.left, y - window.top);
             if (c == kTipBack) ++tipPixels;
             // Smoothed text blends its edges into the background.
             if (GetRValue(c) > 200 && GetGValue(c) < 140 && GetBValue(c) < 140) ++redPixels;
           }
         SelectObject(dc, old);
         DeleteDC(dc);
         DeleteObject(bmp);
       },
       Press(IDCANCEL)});
  // Both counts must pass their thresholds, which shows the tip's background and its red text were
  // actually drawn into the snapshot.
  EXPECT_GT(tipPixels, 100);
  EXPECT_GT(redPixels, 20);
  std::remove(file.c_str());
  rmdir(dir);
}

}  // namespace
