// The elevation panel: its heights, the typed text read as a number, and Enter and Esc that leave
// it up.
#include "TakeoffFixture.h"

#include <ui/Afxwin.h>
#include <ui/Input.h>

#include "DefineElevDlg.h"
#include "TakeoffResource.h"

class ElevationPanelTest : public TakeoffTest {
 protected:
  // The panel lives on between calls to GetPanel, which returns the same window when asked twice,
  // so destroying it here makes each test start from a new window rather than one with the last
  // test's text or visibility.
  void TearDown() override {
    CDefineElevDlg::DestroyPanel();
    TakeoffTest::TearDown();
  }
};

TEST_F(ElevationPanelTest, HeightsFromTheListOrTypedText) {
  CDefineElevDlg* dlg = CDefineElevDlg::GetPanel();
  ASSERT_NE(dlg, nullptr);
  EXPECT_FALSE(dlg->IsWindowVisible()) << "made hidden";
  EXPECT_EQ(CDefineElevDlg::GetPanel(), dlg);
  CString caption;
  dlg->GetWindowText(caption);
  EXPECT_EQ(caption, L"输入高度");
  EXPECT_FALSE(dlg->GetStyle() & WS_SYSMENU);
  // Before anything is chosen, the panel reads 2800, and its list holds 18 heights.
  EXPECT_EQ(dlg->GetElevation(), 2800.0);
  EXPECT_EQ(dlg->SendDlgItemMessage(IDC_CB_ELEVATION, CB_GETCOUNT), 18);

  // Choosing the last of the 18 items reads as 4000, so GetElevation follows the chosen item
  // whenever there is one.
  dlg->SendDlgItemMessage(IDC_CB_ELEVATION, CB_SETCURSEL, 17);
  EXPECT_EQ(dlg->GetElevation(), 4000.0);
  const struct {
    const wchar_t* text;
    double height;
  } typed[] = {{L"3000.5", 3000.5}, {L"abc", 0},   {L"12abc", 12}, {L"", 0},    {L" 150", 150},
               {L"-150", -150},     {L"1e999", 0}, {L"nan", 0},    {L"inf", 0}, {L"1,5", 1}};
  for (const auto& t : typed) {
    // Clearing the choice first makes GetElevation read the typed text. The leading number is
    // taken and the rest is ignored, so "12abc" gives 12 and "1,5" gives 1. Text with no number,
    // an overflowing "1e999", "nan" and "inf" all read as 0.
    dlg->SendDlgItemMessage(IDC_CB_ELEVATION, CB_SETCURSEL, static_cast<WPARAM>(-1));
    dlg->SetDlgItemText(IDC_CB_ELEVATION, t.text);
    EXPECT_EQ(dlg->GetElevation(), t.height) << CString(t.text).GetString();
  }
}

TEST_F(ElevationPanelTest, EnterAndEscLeaveItUp) {
  CDefineElevDlg* dlg = CDefineElevDlg::GetPanel();
  ASSERT_NE(dlg, nullptr);
  dlg->ShowWindow(SW_SHOW);
  dlg->GetDlgItem(IDC_CB_ELEVATION)->SetFocus();
  // Enter and Esc would end an ordinary dialog; the checks below expect the panel still to exist
  // and still to be visible.
  ktn::ui::PressKey(VK_RETURN);
  ktn::ui::PressKey(VK_ESCAPE);
  ktn::ui::PumpMessages();
  ASSERT_TRUE(CDefineElevDlg::HasPanel());
  EXPECT_TRUE(dlg->IsWindowVisible());
  EXPECT_EQ(dlg->SendMessage(0x7101), TRUE);
  CDefineElevDlg::DestroyPanel();
  EXPECT_FALSE(CDefineElevDlg::HasPanel());
}
