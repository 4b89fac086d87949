// The two settings dialogs of the sample take-offs: what they show, what OK writes into the
// product ini file and that Cancel writes nothing.
#include "TakeoffFixture.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <ui/Afxwin.h>
#include <ui/Input.h>
#include <ui/Modal.h>
#include <ui/Snapshot.h>

#include "FileUtils.h"
#include "LineFilterInfoDlg.h"
#include "PointCombineInfoDlg.h"
#include "QuantitySettingManager.h"
#include "SharedkitUtils.h"
#include "TestPaths.h"

namespace {

// Reads the file as raw bytes, so any later difference shows, including in line endings; a missing
// file gives an empty string.
std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

class MatchingSettingsDlgTest : public TakeoffTest {
 protected:
  void SetUp() override {
    TakeoffTest::SetUp();
    ini = root + "/sys/ProductReg.ini";
    // CRLF line endings and a [Product] section sit beside [QuantitySetting]. The starting
    // switches are colour 1, layer 0, mirror 1 and rotate 0 for points, and colour 1 and layer 0
    // for lines; every expected value below is worked out from these.
    std::ofstream(ini, std::ios::binary) << "[Product]\r\nName=Bench\r\n[QuantitySetting]\r\nPointCaseColor=1\r\n"
                                            "PointCaseLayer=0\r\nPointCaseMirror=1\r\nPointCaseRotate=0\r\n"
                                            "LineCaseColor=1\r\nLineCaseLayer=0\r\n";
  }
  void TearDown() override {
    // Cleared here as well as in Run, so a test that stops on a failed ASSERT leaves no responder
    // pointing at its finished locals.
    ktn::ui::SetModalResponder(nullptr);
    TakeoffTest::TearDown();
  }
  // Runs the dialog through its Edit; once it waits, the step acts on it as a user would.
  template <class Dlg>
  bool Run(CQuantitySettingManager& manager, std::function<void(Dlg&)> step) {
    // Counts the dialogs of type Dlg that the responder answered; each Edit must show exactly one.
    // Windows of any other type get false.
    int seen = 0;
    ktn::ui::SetModalResponder([&](HWND h) {
      Dlg* dlg = dynamic_cast<Dlg*>(CWnd::FromHandlePermanent(h));
      if (!dlg) return false;
      ++seen;
      CString caption;
      dlg->GetWindowText(caption);
      EXPECT_EQ(CString(L"设置参数"), caption);
      // The step has to end the dialog with OK or Cancel. Pumping afterwards lets the dialog
      // handle that click before the responder returns.
      step(*dlg);
      ktn::ui::PumpMessages();
      return true;
    });
    // Edit runs the dialog modally over the caller's manager; the tests expect true after OK and
    // false after Cancel.
    const bool ok = Dlg::Edit(manager);
    EXPECT_EQ(1, seen);
    ktn::ui::SetModalResponder(nullptr);
    return ok;
  }
  // Sends the button's click notice straight to the dialog, so the button's place on screen does
  // not matter.
  static void Click(CWnd& dlg, int id) { dlg.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
  // Reads the key back from the file on disk, not from the manager, so the check sees only what
  // was actually written. "?" stands for a key that ReadIni gave no value for.
  CString Key(const wchar_t* key) const {
    CStringArray keys, values;
    keys.Add(key);
    FileUtils::ReadIni(L"QuantitySetting", keys, values, CString(ini.c_str()));
    return values.GetSize() ? values[0] : CString(L"?");
  }
  std::string ini;
};

TEST_F(MatchingSettingsDlgTest, LineFilterShowsTheRulesAndOkWritesThem) {
  CQuantitySettingManager manager;
  // The manager reads the ini written in SetUp; the ASSERT confirms it picked up LineCaseColor=1
  // before the dialog opens.
  manager.Init(SharedkitUtils::GetProductRegFileName());
  ASSERT_EQ(1, manager.GetLineFilterInfo().GetCaseColor());
  const bool ok = Run<CLineFilterInfoDlg>(manager, [](CLineFilterInfoDlg& dlg) {
    EXPECT_EQ(0u, dlg.IsDlgButtonChecked(CLineFilterInfoDlg::IDC_CASE_LAYER));
    EXPECT_EQ(1u, dlg.IsDlgButtonChecked(CLineFilterInfoDlg::IDC_CASE_COLOR));
    CString text;
    dlg.GetDlgItem(CLineFilterInfoDlg::IDC_CASE_COLOR)->GetWindowText(text);
    EXPECT_EQ(CString(L"区分颜色"), text);
    // Flips both line switches: colour goes from 1 to 0 and layer from 0 to 1.
    dlg.CheckDlgButton(CLineFilterInfoDlg::IDC_CASE_COLOR, 0);
    dlg.CheckDlgButton(CLineFilterInfoDlg::IDC_CASE_LAYER, 1);
    Click(dlg, IDOK);
  });
  EXPECT_TRUE(ok);
  EXPECT_EQ(0, manager.GetLineFilterInfo().GetCaseColor()) << "the caller's manager reads the new rules";
  EXPECT_EQ(1, manager.GetLineFilterInfo().GetCaseLayer());
  // All six keys are written; the point rules stay as they were, other sections too.
  const wchar_t* keys[] = {L"PointCaseColor",  L"PointCaseLayer", L"PointCaseMirror",
                           L"PointCaseRotate", L"LineCaseColor",  L"LineCaseLayer"};
  // The point values stay at 1, 0, 1, 0 as SetUp wrote them, and the line values become 0 and 1.
  const wchar_t* values[] = {L"1", L"0", L"1", L"0", L"0", L"1"};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(CString(values[i]), Key(keys[i])) << CString(keys[i]).GetString();
  // The [Product] entry survives, so saving touches only its own section.
  EXPECT_NE(std::string::npos, Bytes(ini).find("Name=Bench"));
}

TEST_F(MatchingSettingsDlgTest, PointCombineWritesItsFourSwitches) {
  CQuantitySettingManager manager;
  manager.Init(SharedkitUtils::GetProductRegFileName());
  const bool ok = Run<CPointCombineInfoDlg>(manager, [](CPointCombineInfoDlg& dlg) {
    const std::string file = std::string(KTN_BINARY_DIR) + "/test-output/takeoff/point-combine-settings.png";
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    EXPECT_TRUE(ktn::ui::snapshot(dlg.GetSafeHwnd(), file.c_str()));
    EXPECT_EQ(1u, dlg.IsDlgButtonChecked(CPointCombineInfoDlg::IDC_CASE_COLOR));
    EXPECT_EQ(0u, dlg.IsDlgButtonChecked(CPointCombineInfoDlg::IDC_CASE_LAYER));
    EXPECT_EQ(1u, dlg.IsDlgButtonChecked(CPointCombineInfoDlg::IDC_CASE_MIRROR));
    EXPECT_EQ(0u, dlg.IsDlgButtonChecked(CPointCombineInfoDlg::IDC_CASE_ROTATE));
    // From the starting 1, 0, 1, 0 this sets layer on, mirror off and rotate on, which gives 1, 1,
    // 0, 1; the line values keep 1 and 0.
    dlg.CheckDlgButton(CPointCombineInfoDlg::IDC_CASE_LAYER, 1);
    dlg.CheckDlgButton(CPointCombineInfoDlg::IDC_CASE_MIRROR, 0);
    dlg.CheckDlgButton(CPointCombineInfoDlg::IDC_CASE_ROTATE, 1);
    Click(dlg, IDOK);
  });
  EXPECT_TRUE(ok);
  const CCombineInfo info = manager.GetPointCombineInfo();
  EXPECT_EQ(1, info.GetCaseColor());
  EXPECT_EQ(1, info.GetCaseLayer());
  EXPECT_EQ(0, info.GetCaseMirror());
  EXPECT_EQ(1, info.GetCaseRotate());
  // The ini written in SetUp has no precision key, yet the precision reads 1 after the edit.
  EXPECT_EQ(1, info.GetPrec());
  const wchar_t* keys[] = {L"PointCaseColor",  L"PointCaseLayer", L"PointCaseMirror",
                           L"PointCaseRotate", L"LineCaseColor",  L"LineCaseLayer"};
  const wchar_t* values[] = {L"1", L"1", L"0", L"1", L"1", L"0"};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(CString(values[i]), Key(keys[i])) << CString(keys[i]).GetString();
}

TEST_F(MatchingSettingsDlgTest, CancelLeavesTheFilesAsTheyWere) {
  // Byte copies of both files are taken before either dialog opens. They must match after two
  // Cancels, so Cancel writes neither the ini nor the catalogue.
  const std::string before = Bytes(ini);
  const std::string catalogue = Bytes(root + "/sys/CompInfo.xml");
  CQuantitySettingManager manager;
  manager.Init(SharedkitUtils::GetProductRegFileName());
  EXPECT_FALSE(Run<CLineFilterInfoDlg>(manager, [](CLineFilterInfoDlg& dlg) {
    dlg.CheckDlgButton(CLineFilterInfoDlg::IDC_CASE_COLOR, 0);
    Click(dlg, IDCANCEL);
  }));
  EXPECT_FALSE(Run<CPointCombineInfoDlg>(manager, [](CPointCombineInfoDlg& dlg) {
    dlg.CheckDlgButton(CPointCombineInfoDlg::IDC_CASE_ROTATE, 1);
    Click(dlg, IDCANCEL);
  }));
  EXPECT_EQ(before, Bytes(ini));
  EXPECT_EQ(catalogue, Bytes(root + "/sys/CompInfo.xml"));
  // The manager also keeps colour 1, although the step unchecked it before cancelling.
  EXPECT_EQ(1, manager.GetLineFilterInfo().GetCaseColor());
}
