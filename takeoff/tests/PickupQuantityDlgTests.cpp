// The take-off assistant panel over the host: the terms the take-off results add and the value
// shown, the formula keys, the component names by type, unit and precision, the buttons' commands
// (the layer commands answered by the host), its life over the host's frame, and its picture.
#include "TakeoffFixture.h"

#include <ui/Afxwin.h>
#include <ui/ClientDC.h>
#include <ui/Profile.h>
#include <ui/Input.h>
#include <ui/Snapshot.h>
#include <ui/WinHelp.h>

#include <web/Browser.h>
#include <web/UrlPolicy.h>
#include <win/Clock.h>

#include <filesystem>
#include <map>
#include <fstream>
#include <sstream>

#include "AskBarDlg.h"
#include "AskBarHtmlView.h"
#include "FakeBrowser.h"
#include "MessageBoxExpectations.h"
#include "DefineElevDlg.h"
#include "PickupQuantityDlg.h"
#include "TakeoffResource.h"
#include "cad/AcRxDynamicLinker.h"

// Readable texts in the failures.
inline void PrintTo(const CString& s, std::ostream* os) {
  *os << ::testing::PrintToString(std::wstring(s.GetString()));
}

#ifndef VK_F5
// Defined only where the headers leave it out, using the standard Windows key code; the F6 code
// below is handled the same way.
#define VK_F5 0x74
#endif
#ifndef VK_F6
#define VK_F6 0x75
#endif

namespace {

// Raw bytes of a file; a missing file gives an empty string, and the find checks below then fail.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Pixel classes for the ink counts: red needs R above 200 with G and B under 80, and dark needs
// all three channels under 100.
bool IsRed(COLORREF c) { return GetRValue(c) > 200 && GetGValue(c) < 80 && GetBValue(c) < 80; }
bool IsDark(COLORREF c) { return GetRValue(c) < 100 && GetGValue(c) < 100 && GetBValue(c) < 100; }

}  // namespace

// Shows the single panel before each test and destroys it after. The helpers below act on its
// boxes the way the panel's own code would see a user's input.
class PanelTest : public TakeoffTest {
 protected:
  void SetUp() override {
    TakeoffTest::SetUp();
    // Stops here after a fatal failure in the base SetUp, so no panel is made on a broken fixture.
    if (HasFatalFailure()) return;
    ktn::ui::ResetMemoryProfile();
    // The clipboard and the remembered names outlive the panel, as the type-change test shows, so
    // both are reset here to keep one test's text or names from leaking into another.
    ktn::ui::SetClipboardText(L"");
    CPickupQuantityDlg::RememberedNames().clear();
    dlg = CPickupQuantityDlg::GetPanel();
    ASSERT_NE(dlg, nullptr);
    // Shown and pumped, so clicks at screen points land on its controls.
    dlg->ShowWindow(SW_SHOW);
    ktn::ui::PumpMessages();
  }
  void TearDown() override {
    CPickupQuantityDlg::DestroyPanel();
    CPickupQuantityDlg::RememberedNames().clear();
    TakeoffTest::TearDown();
  }
  // Types a text into an editable box (nothing of its list chosen).
  void typeInto(UINT id, const wchar_t* text) {
    // Setting the choice to -1 clears it, so the getters read the box's text and not a list item.
    dlg->SendDlgItemMessage(id, CB_SETCURSEL, static_cast<WPARAM>(-1));
    dlg->SetDlgItemText(id, text);
  }
  // A CB_SETCURSEL sent by code does not notify the parent, so the selection-change notice is sent
  // by hand, as a user's choice would send it.
  void choose(UINT id, int item) {
    dlg->SendDlgItemMessage(id, CB_SETCURSEL, static_cast<WPARAM>(item));
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(dlg->GetDlgItem(id)->GetSafeHwnd()));
  }
  void setFormula(const wchar_t* text) { dlg->SetDlgItemText(IDC_ED_FORMULA, text); }
  // A real mouse click at the control's centre, so hit-testing, focus and button notices happen as
  // they would for a user.
  void click(UINT id) {
    CRect r;
    dlg->GetDlgItem(id)->GetWindowRect(&r);
    ktn::ui::Click(r.CenterPoint());
    ktn::ui::PumpMessages();
  }
  CString comboText(UINT id) {
    CString s;
    dlg->GetDlgItemText(id, s);
    return s;
  }
  CPickupQuantityDlg* dlg = nullptr;
};

TEST_F(PanelTest, ResultsAddTermsWithOperatorMultiplierUnitAndPrecision) {
  struct Step {
    KTN::CompType type;
    double quantity;
    const wchar_t* op;
    const wchar_t* multiplier;
    // Item 3 is the default, which gives three decimals, and item 0 rounds to whole numbers.
    int precision;  // item of the precision box
    int unit;       // 0 m, 1 mm
    const wchar_t* formula;
    const wchar_t* result;
  };
  const struct {
    const char* name;
    std::vector<Step> steps;
  } cases[] = {
      {"plus then minus twice",
       {{KTN::CompTypePoint, 12.5, L"+", L"1", 3, 0, L"12.5", L"12.5"},
        {KTN::CompTypePoint, 3, L"-", L"2", 3, 0, L"12.5-3*2", L"6.5"}}},
      {"a first minus starts the formula", {{KTN::CompTypeArea, 4, L"-", L"1", 3, 0, L"-4", L"-4"}}},
      {"a first times or divide is dropped",
       {{KTN::CompTypeArea, 4, L"*", L"1", 3, 0, L"4", L"4"}, {KTN::CompTypeArea, 2, L"/", L"1", 3, 0, L"4/2", L"2"}}},
      {"multiplier 0 counts as 1", {{KTN::CompTypePoint, 7, L"+", L"0", 3, 0, L"7", L"7"}}},
      {"multiplier abc counts as 1", {{KTN::CompTypePoint, 7, L"+", L"abc", 3, 0, L"7", L"7"}}},
      {"typed multiplier 12", {{KTN::CompTypePoint, 2, L"+", L"12", 3, 0, L"2*12", L"24"}}},
      {"a line in metres at two decimals", {{KTN::CompTypeLine, 1234, L"+", L"1", 2, 0, L"1.23", L"1.23"}}},
      {"a line in millimetres", {{KTN::CompTypeLine, 1234, L"+", L"1", 2, 1, L"1234", L"1234"}}},
      {"an area is never divided", {{KTN::CompTypeArea, 1234.5, L"+", L"1", 1, 0, L"1234.5", L"1234.5"}}},
      {"no decimals rounds", {{KTN::CompTypeArea, 2.6, L"+", L"1", 0, 0, L"3", L"3"}}},
  };
  // Worked example: 12.5 with "+" writes "12.5", then 3 with "-" and multiplier 2 appends "-3*2",
  // which gives 12.5-6=6.5. A line's 1234 in metres at item 2 is 1234/1000=1.234, shown as "1.23",
  // and in millimetres it stays 1234. A multiplier of 1, 0 or "abc" writes no "*".
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The clear button's command empties the formula, so each case starts fresh.
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_BTN_CLEAR, BN_CLICKED));
    for (const Step& s : c.steps) {
      // Setting the same type again keeps the formula, so the steps of one case build on each
      // other.
      dlg->SetCompType(s.type);
      typeInto(IDC_CB_OPERATOR, s.op);
      typeInto(IDC_CB_MULTIPLIER, s.multiplier);
      dlg->SendDlgItemMessage(IDC_CB_PRECISION, CB_SETCURSEL, s.precision);
      // CheckDlgButton does not clear the other radio button in the group, so both are set
      // explicitly.
      dlg->CheckDlgButton(IDC_RB_METER, s.unit ? BST_UNCHECKED : BST_CHECKED);
      dlg->CheckDlgButton(IDC_RB_MILLIMETER, s.unit ? BST_CHECKED : BST_UNCHECKED);
      dlg->AddTerm(s.type, s.quantity);
      EXPECT_EQ(dlg->GetFormula(), s.formula);
      EXPECT_EQ(dlg->GetResult(), s.result);
    }
  }
}

TEST_F(PanelTest, TheBoxesAnswerTheCommandsWithChoiceOrTypedText) {
  // Defaults: "+", multiplier 1, precision 3.
  EXPECT_EQ(dlg->GetOperator(), L"+");
  EXPECT_EQ(dlg->GetMultiplier(), 1);
  EXPECT_EQ(dlg->GetPrecision(), 3);
  choose(IDC_CB_MULTIPLIER, 4);
  EXPECT_EQ(dlg->GetMultiplier(), 5);
  // Typed multipliers: a negative number or empty text falls back to 1, "2.9" drops its fraction
  // to 2, and a number past int's range stops at INT_MAX.
  for (auto [typed, value] : {std::pair{L"-3", 1}, {L"", 1}, {L"2.9", 2}, {L"99999999999", INT_MAX}}) {
    typeInto(IDC_CB_MULTIPLIER, typed);
    EXPECT_EQ(dlg->GetMultiplier(), value) << CString(typed).GetString();
  }
  typeInto(IDC_CB_OPERATOR, L"*");
  EXPECT_EQ(dlg->GetOperator(), L"*");
  typeInto(IDC_CB_COMP_NAME, L"自定义构件");
  EXPECT_EQ(dlg->GetCompName(), L"自定义构件");
  dlg->SendDlgItemMessage(IDC_CB_PRECISION, CB_SETCURSEL, static_cast<WPARAM>(-1));
  // With nothing chosen, the precision falls back to the default of 3.
  EXPECT_EQ(dlg->GetPrecision(), 3) << "nothing chosen";

  // EnableUnits turns both unit buttons off and on together.
  dlg->EnableUnits(false);
  EXPECT_FALSE(dlg->GetDlgItem(IDC_RB_METER)->IsWindowEnabled());
  EXPECT_FALSE(dlg->GetDlgItem(IDC_RB_MILLIMETER)->IsWindowEnabled());
  dlg->EnableUnits(true);
  EXPECT_TRUE(dlg->GetDlgItem(IDC_RB_MILLIMETER)->IsWindowEnabled());
}

TEST_F(PanelTest, FormulasWithoutAValueShowErrorAndStayForCorrection) {
  const struct {
    const wchar_t* formula;
    const wchar_t* result;
  } cases[] = {
      {L"(1+2", L"Error"}, {L"1/0", L"Error"}, {L"1+", L"Error"},    {L"外墙*2", L"Error"}, {L"2*(3+4)", L"14"},
      {L"(1+2)", L"3"},    {L"abc", L"Error"}, {L"1e400", L"Error"}, {L"))((", L"Error"},   {L"%", L"Error"},
  };
  // Each bad formula gives "Error" and leaves its text exactly as typed, so the user can correct
  // it. Balanced brackets are evaluated: "2*(3+4)" gives 14.
  for (const auto& c : cases) {
    setFormula(c.formula);
    dlg->Evaluate();
    EXPECT_EQ(dlg->GetResult(), c.result) << CString(c.formula).GetString();
    EXPECT_EQ(dlg->GetFormula(), c.formula);
  }
  // Past the 511 characters the evaluator reads at once, a sum still has its value: about 130
  // take-offs of realistic size do not lose the running total.
  std::wstring ones = L"1";
  while (ones.size() < 513) ones += L"+1";
  // The loop adds "+1" while the text is shorter than 513, so 256 are added after the first "1":
  // 513 characters and a sum of 257.
  setFormula(ones.c_str());
  dlg->Evaluate();
  EXPECT_EQ(dlg->GetResult(), L"257");
  // An empty reason means no error.
  EXPECT_EQ(dlg->GetResultReason(), L"");
  dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_BTN_CLEAR, BN_CLICKED));
  dlg->SetCompType(KTN::CompTypeArea);
  // Each term writes "1234.567", so 130 terms run well past 511 characters. 130 x 1234.567 =
  // 160493.710, which shows as "160493.71".
  for (int i = 0; i < 130; ++i) dlg->AddTerm(KTN::CompTypeArea, 1234.567);
  EXPECT_GT(dlg->GetFormula().GetLength(), 511);
  EXPECT_EQ(dlg->GetResult(), L"160493.71");

  // A formula without a value says why, in a tip under the result.
  setFormula(L"1/0");
  dlg->Evaluate();
  EXPECT_EQ(dlg->GetResult(), L"Error");
  EXPECT_EQ(dlg->GetResultReason(), L"计算式有误,除数为零!");
  HWND tip = nullptr;
  // Walks the top-level windows in z-order and keeps the last visible one owned by the panel,
  // which is the tip.
  for (HWND h = ::GetTopWindow(nullptr); h; h = ::GetWindow(h, GW_HWNDNEXT))
    if (::IsWindowVisible(h) && ::GetWindow(h, GW_OWNER) == dlg->GetSafeHwnd()) tip = h;
  EXPECT_NE(tip, nullptr);

  // Typed by the user, Chinese included; the formula box losing the focus evaluates.
  setFormula(L"");
  // TypeText sends real keystrokes into the focused formula box. Moving the focus to the name box
  // then evaluates; the unclosed bracket gives "Error" and the text stays.
  dlg->GetDlgItem(IDC_ED_FORMULA)->SetFocus();
  ktn::ui::TypeText(L"外墙+(3");
  ktn::ui::PumpMessages();
  EXPECT_EQ(dlg->GetFormula(), L"外墙+(3");
  dlg->GetDlgItem(IDC_CB_COMP_NAME)->SetFocus();
  ktn::ui::PumpMessages();
  EXPECT_EQ(dlg->GetResult(), L"Error");
  EXPECT_EQ(dlg->GetFormula(), L"外墙+(3");
}

// A component name typed into the panel is checked when the box loses the focus: one a layer
// cannot hold says why in a tip under the box.
TEST_F(PanelTest, ATypedNameNoLayerCanHoldSaysWhyWhereItWasTyped) {
  // Sends the box's lose-focus notice directly, as the combo box would when the focus left it.
  auto leave = [&](const wchar_t* name) {
    typeInto(IDC_CB_COMP_NAME, name);
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CB_COMP_NAME, CBN_KILLFOCUS),
                     reinterpret_cast<LPARAM>(dlg->GetDlgItem(IDC_CB_COMP_NAME)->GetSafeHwnd()));
    ktn::ui::PumpMessages();
  };
  // "<" and ">" are among the characters the reason lists. "外墙240*2" has none of them, so its
  // reason comes back empty and "*" is allowed.
  leave(L"外墙<240>");
  EXPECT_EQ(dlg->GetCompNameReason(), L"对不起，构件名称不能含有字符 < > / \\ \" ? | = ` ！");
  HWND tip = nullptr;
  for (HWND h = ::GetTopWindow(nullptr); h; h = ::GetWindow(h, GW_HWNDNEXT))
    if (::IsWindowVisible(h) && ::GetWindow(h, GW_OWNER) == dlg->GetSafeHwnd()) tip = h;
  EXPECT_NE(tip, nullptr);
  leave(L"外墙240*2");
  EXPECT_EQ(dlg->GetCompNameReason(), L"");
}

TEST_F(PanelTest, F5AndF6BracketTheFormulaAndPlaceTheCaret) {
  CWnd* edit = dlg->GetDlgItem(IDC_ED_FORMULA);
  setFormula(L"1+2");
  edit->SetFocus();
  // F5 appends "()" to "1+2" and puts the caret at 4, between the brackets, so the "3" typed next
  // lands inside them.
  ktn::ui::PressKey(VK_F5);
  ktn::ui::PumpMessages();
  EXPECT_EQ(dlg->GetFormula(), L"1+2()");
  // EM_GETSEL packs the selection start in the low word and the end in the high word; equal values
  // mean a bare caret with nothing selected.
  DWORD sel = static_cast<DWORD>(edit->SendMessage(EM_GETSEL));
  EXPECT_EQ(LOWORD(sel), 4);
  EXPECT_EQ(HIWORD(sel), 4);
  ktn::ui::TypeText(L"3");
  ktn::ui::PumpMessages();
  EXPECT_EQ(dlg->GetFormula(), L"1+2(3)") << "typing goes between the brackets";

  setFormula(L"1+2");
  edit->SetFocus();
  // F6 wraps the whole formula, "(1+2)", and puts the caret at 5, the end.
  ktn::ui::PressKey(VK_F6);
  ktn::ui::PumpMessages();
  EXPECT_EQ(dlg->GetFormula(), L"(1+2)");
  sel = static_cast<DWORD>(edit->SendMessage(EM_GETSEL));
  EXPECT_EQ(LOWORD(sel), 5);
  EXPECT_EQ(HIWORD(sel), 5);

  // The keys belong to the formula box only.
  dlg->GetDlgItem(IDC_CB_COMP_NAME)->SetFocus();
  ktn::ui::PressKey(VK_F6);
  ktn::ui::PumpMessages();
  EXPECT_EQ(dlg->GetFormula(), L"(1+2)");
}

TEST_F(PanelTest, DoubleClickMovesTheFormulaToTheClipboardAsAnsiText) {
  // Keeps the time between the two clicks under the test's control, so they are read as one double
  // click.
  ktn::clock::SetManual(true);
  setFormula(L"外墙*2+1.5");
  CRect r;
  dlg->GetDlgItem(IDC_ED_FORMULA)->GetWindowRect(&r);
  ktn::ui::Click(r.CenterPoint());
  ktn::ui::Click(r.CenterPoint());
  ktn::ui::PumpMessages();
  ktn::clock::SetManual(false);
  // The double click empties the formula and leaves its text on the clipboard.
  EXPECT_EQ(dlg->GetFormula(), L"");
  EXPECT_EQ(ktn::ui::GetClipboardText(), L"外墙*2+1.5");

  // A clipboard held elsewhere: the formula is emptied all the same, the clipboard keeps its text.
  ASSERT_TRUE(::OpenClipboard(nullptr));
  setFormula(L"9");
  dlg->MoveFormulaToClipboard();
  ::CloseClipboard();
  EXPECT_EQ(dlg->GetFormula(), L"");
  EXPECT_EQ(ktn::ui::GetClipboardText(), L"外墙*2+1.5");
}

TEST_F(PanelTest, ATypeChangeClearsTheFormulaAndBringsBackTheTypesLastName) {
  // Reads the catalogue's component names for one type.
  auto names = [](KTN::CompType type) {
    CStringArray a;
    CCompInfoData::GetSingleton().GetCompNames(type, a);
    return a;
  };
  const CStringArray points = names(KTN::CompTypePoint), lines = names(KTN::CompTypeLine),
                     areas = names(KTN::CompTypeArea);
  // At least two line names are needed, because the test picks the second.
  ASSERT_TRUE(points.GetSize() > 0 && lines.GetSize() > 1 && areas.GetSize() > 0);
  EXPECT_EQ(dlg->GetCompType(), KTN::CompTypePoint);
  EXPECT_EQ(dlg->GetCompName(), points[0]) << "the first point component";
  dlg->SetCompType(KTN::CompTypeLine);
  EXPECT_EQ(comboText(IDC_CB_COMP_NAME), lines[0]);
  dlg->SendDlgItemMessage(IDC_CB_COMP_NAME, CB_SETCURSEL, 1);
  // Lines in metres at the default precision: 6000 and 1500 become "6" and "1.5".
  dlg->AddTerm(KTN::CompTypeLine, 6000);
  dlg->AddTerm(KTN::CompTypeLine, 1500);
  EXPECT_EQ(dlg->GetFormula(), L"6+1.5");

  dlg->SetCompType(KTN::CompTypeLine);
  EXPECT_EQ(dlg->GetFormula(), L"6+1.5") << "the same type keeps the formula";
  // A change of type first copies the formula to the clipboard, then clears it and offers that
  // type's names, starting with the first.
  dlg->SetCompType(KTN::CompTypeArea);
  EXPECT_EQ(ktn::ui::GetClipboardText(), L"6+1.5");
  EXPECT_EQ(dlg->GetFormula(), L"");
  EXPECT_EQ(dlg->GetCompName(), areas[0]);
  EXPECT_EQ(dlg->SendDlgItemMessage(IDC_CB_COMP_NAME, CB_GETCOUNT), areas.GetSize()) << "the area names offered";
  // A typed name counts as the area type's last name; going back to lines brings back the second
  // line name chosen earlier.
  typeInto(IDC_CB_COMP_NAME, L"散水");

  dlg->SetCompType(KTN::CompTypeLine);
  EXPECT_EQ(dlg->GetCompName(), lines[1]);
  dlg->SetCompType(KTN::CompTypeArea);
  EXPECT_EQ(dlg->GetCompName(), L"散水");

  // The names are remembered for the process, not by the window.
  CPickupQuantityDlg::DestroyPanel();
  // After the panel is destroyed and made again, lines still bring back their second name. The
  // names are held in RememberedNames, which SetUp and TearDown clear.
  dlg = CPickupQuantityDlg::GetPanel();
  ASSERT_NE(dlg, nullptr);
  dlg->SetCompType(KTN::CompTypeLine);
  EXPECT_EQ(dlg->GetCompName(), lines[1]);
}

TEST_F(PanelTest, UnitAndPrecisionAreSavedInTheCatalogue) {
  const std::string file = root + "/sys/CompInfo.xml";
  // Both values are set on the catalogue in memory, and SyncFromCatalog copies them into the
  // panel; the file still holding Unit="0" shows neither step saved.
  CCompInfoData::GetSingleton().SetUnitType(KTN::UnitMillimeter);
  CCompInfoData::GetSingleton().SetPrec(2);
  dlg->SyncFromCatalog();
  EXPECT_TRUE(dlg->IsDlgButtonChecked(IDC_RB_MILLIMETER));
  EXPECT_FALSE(dlg->IsDlgButtonChecked(IDC_RB_METER));
  EXPECT_EQ(dlg->GetPrecision(), 2);
  EXPECT_NE(ReadFile(file).find("Unit=\"0\""), std::string::npos) << "syncing writes nothing";

  // A click on metres updates the catalogue and saves it. Prec="2" appears in the file, so the
  // save also carries the precision set earlier in memory.
  click(IDC_RB_METER);
  EXPECT_EQ(dlg->GetUnitChoice(), 0);
  EXPECT_EQ(CCompInfoData::GetSingleton().GetUnitType(), KTN::UnitMeter);
  EXPECT_NE(ReadFile(file).find("Prec=\"2\""), std::string::npos);
  choose(IDC_CB_PRECISION, 1);
  EXPECT_EQ(CCompInfoData::GetSingleton().GetPrec(), 1u);
  EXPECT_NE(ReadFile(file).find("Prec=\"1\""), std::string::npos);
  click(IDC_RB_MILLIMETER);
  EXPECT_NE(ReadFile(file).find("Unit=\"1\""), std::string::npos);

  // The catalogue cannot be written: the user hears of it, the choice holds in memory.
  std::filesystem::remove(file);
  // A directory in the file's place makes the save fail. The expectation catches that message box
  // once, and the new precision of 0 still holds in memory.
  std::filesystem::create_directory(file);
  ktntest::ScopedMessageBoxExpectation failed(L"保存数据失败！");
  choose(IDC_CB_PRECISION, 0);
  EXPECT_EQ(failed.Count(), 1);
  EXPECT_EQ(CCompInfoData::GetSingleton().GetPrec(), 0u);
}

TEST_F(PanelTest, ButtonsSendTheirCommandsToTheCommandLine) {
  const struct {
    UINT id;
    const wchar_t* command;
  } buttons[] = {
      {IDC_BTN_LG, L"KTN_LG"},
      {IDC_BTN_XG, L"KTN_XG"},
      {IDC_BTN_SG, L"KTN_SG"},
      {IDC_BTN_ST, L"KTN_ST"},
      {IDC_BTN_LC, L"KTN_LC"},
      {IDC_BTN_LS, L"KTN_LS"},
      {IDC_BTN_XC, L"KTN_XC"},
      {IDC_BTN_SC, L"KTN_SC"},
      {IDC_BTN_LM, L"KTN_LM"},
      {IDC_BTN_LR, L"KTN_LR"},
      {IDC_BTN_XM, L"KTN_XM"},
      {IDC_BTN_SM, L"KTN_SM"},
      {IDC_BTN_DEFINE, L"KTN_GJDY"},
      {IDC_BTN_CHECK, L"KTN_GJHC"},
      {IDC_BTN_LAYER_ON_ALL, L"KTN_QKTC"},
      {IDC_BTN_LAYER_ISOLATE, L"KTN_GLTC"},
      {IDC_BTN_LAYER_OFF, L"KTN_GBTC"},
      {IDC_BTN_LAYER_SELECT, L"KTN_TCTY"},
  };
  // Each button puts its command and a trailing space on the host's command line. The queue is
  // cleared each time, so the check sees one command only.
  CadCommandLine& line = CadHost::instance().commandLine();
  for (const auto& b : buttons) {
    line.clearTyped();
    click(b.id);
    EXPECT_EQ(line.typedQueue(), std::wstring(b.command) + L" ") << b.id;
  }
  line.clearTyped();
  setFormula(L"1+2");
  dlg->Evaluate();
  // Clear empties the formula and the result and types no command.
  click(IDC_BTN_CLEAR);
  EXPECT_EQ(line.typedQueue(), L"");
  EXPECT_EQ(dlg->GetFormula(), L"");
  EXPECT_EQ(dlg->GetResult(), L"");
}

TEST_F(PanelTest, TheHostsAnswerToALayerCommandShowsInThePanel) {
  ktn::clock::SetManual(true);
  // The host runs each queued layer command and answers with its unknown-command message. The
  // panel must show that text, and the same words must appear in the host's transcript.
  for (UINT id : {IDC_BTN_LAYER_ON_ALL, IDC_BTN_LAYER_ISOLATE, IDC_BTN_LAYER_OFF, IDC_BTN_LAYER_SELECT}) {
    CadHost::instance().commandLine().clearTranscript();
    click(id);
    CadHost::instance().commands().run();
    ktn::ui::PumpMessages();
    const std::wstring transcript = out();
    const std::wstring shown = dlg->GetHostMessage().GetString();
    ASSERT_FALSE(shown.empty()) << id;
    EXPECT_NE(shown.find(L"未知命令“KTN_"), std::wstring::npos) << id;
    EXPECT_NE(transcript.find(shown), std::wstring::npos) << "the host's own words";
  }
  // The tip with the message is up over the panel.
  HWND tip = nullptr;
  for (HWND h = ::GetTopWindow(nullptr); h; h = ::GetWindow(h, GW_HWNDNEXT))
    if (::IsWindowVisible(h) && ::GetWindow(h, GW_OWNER) == dlg->GetSafeHwnd()) tip = h;
  EXPECT_NE(tip, nullptr);

  // A command the host knows, or one the panel did not send, shows nothing new.
  const CString before = dlg->GetHostMessage();
  // A command the panel did not send leaves the shown message unchanged.
  script(L"KTN_NOSUCH\n");
  EXPECT_EQ(dlg->GetHostMessage(), before);
  ktn::clock::SetManual(false);
}

TEST_F(PanelTest, PanelStaysInFrontOfTheDrawingViewAndHidesOnClose) {
  CFrameWnd* frame = acedGetAcadFrame();
  ASSERT_NE(frame, nullptr);
  // The panel's parent is the host's frame. Even after the frame is activated and the drawing view
  // takes the focus, the formula box is still the window found at its centre.
  EXPECT_EQ(dlg->GetParent()->GetSafeHwnd(), frame->GetSafeHwnd());
  CRect r;
  dlg->GetDlgItem(IDC_ED_FORMULA)->GetWindowRect(&r);
  frame->ActivateFrame();
  acedGetAcadDwgView()->SetFocus();
  ktn::ui::PumpMessages();
  EXPECT_EQ(::WindowFromPoint(r.CenterPoint()), dlg->GetDlgItem(IDC_ED_FORMULA)->GetSafeHwnd());
  EXPECT_EQ(dlg->SendMessage(0x7101), TRUE) << "keeps the focus the host would take";

  // The close button hides; the panel and its pointer stay.
  dlg->SendMessage(WM_CLOSE);
  ktn::ui::PumpMessages();
  EXPECT_TRUE(CPickupQuantityDlg::HasPanel());
  EXPECT_FALSE(dlg->IsWindowVisible());
  EXPECT_EQ(CPickupQuantityDlg::GetPanel(), dlg);

  // The caption's help button asks for the question window; other system commands go on as usual.
  dlg->SendMessage(WM_SYSCOMMAND, 0xF180);
  EXPECT_EQ(dlg->GetHelpRequestCount(), 1);
}

TEST_F(PanelTest, TheLoadedApplicationShowsThePanelAndUnloadDestroysIt) {
  // Destroyed first, so loading the application starts with no panel and no panel registered for
  // the commands.
  CPickupQuantityDlg::DestroyPanel();
  EXPECT_FALSE(CPickupQuantityDlg::HasPanel());
  EXPECT_FALSE(TakeoffPanel::Exists());
  ASSERT_NO_FATAL_FAILURE(LoadApplication());
  // The precision is set on the catalogue before the command, and the panel the command makes
  // shows it.
  CCompInfoData::GetSingleton().SetPrec(1);

  // KTN_SL prints only its own echo and the next prompt.
  EXPECT_EQ(script(L"KTN_SL\n"), L"\n命令: KTN_SL\n\n命令: \n");
  ASSERT_TRUE(CPickupQuantityDlg::HasPanel());
  dlg = CPickupQuantityDlg::GetPanel();
  EXPECT_TRUE(dlg->IsWindowVisible());
  EXPECT_EQ(dlg->GetPrecision(), 1);
  EXPECT_EQ(TakeoffPanel::Get(), static_cast<ITakeoffPanel*>(dlg)) << "the commands talk to the panel";
  CString caption;
  dlg->GetWindowText(caption);
  EXPECT_EQ(caption, L"算量小助手");
  EXPECT_TRUE(dlg->GetExStyle() & WS_EX_CONTEXTHELP);

  script(L"KTN_SL\n");
  EXPECT_EQ(CPickupQuantityDlg::GetPanel(), dlg) << "one panel";

  // Unloading the module destroys the panel and unregisters it.
  ASSERT_TRUE(acrxUnloadModule(L"Takeoff.arx"));
  EXPECT_FALSE(CPickupQuantityDlg::HasPanel());
  EXPECT_FALSE(TakeoffPanel::Exists());
  dlg = nullptr;
}

// With the panel up, a measuring command shows it and takes its height from the elevation panel,
// made on first use beside it and hidden again when the command ends.
TEST_F(PanelTest, MeasuringCommandsShowThePanelAndTakeTheElevationPanelsHeight) {
  ASSERT_NO_FATAL_FAILURE(LoadApplication());
  script(L"KTN_SL\n");
  dlg = CPickupQuantityDlg::GetPanel();
  // The main panel is hidden and no elevation panel exists yet, so the command below has to show
  // the one and make the other.
  dlg->ShowWindow(SW_HIDE);
  EXPECT_FALSE(CDefineElevDlg::HasPanel());

  // KTN_LS with one point and Enter. The elevation panel is made on first use and hidden when the
  // command ends, and its starting 2800 mm comes out as 2.8 in metres.
  script(L"KTN_LS\n0,0\n\n");
  EXPECT_TRUE(dlg->IsWindowVisible()) << "the command shows the panel";
  ASSERT_TRUE(CDefineElevDlg::HasPanel());
  CDefineElevDlg* elevation = CDefineElevDlg::GetPanel();
  EXPECT_EQ(ElevationPanel::Get(), static_cast<IElevationPanel*>(elevation));
  EXPECT_FALSE(elevation->IsWindowVisible()) << "hidden when the command ends";
  CString result;
  dlg->GetDlgItemText(IDC_ED_RESULT, result);
  EXPECT_EQ(result, L"2.8") << "the panel's starting height of 2800 mm, in metres";

  ASSERT_TRUE(acrxUnloadModule(L"Takeoff.arx"));
  EXPECT_FALSE(CDefineElevDlg::HasPanel());
  // After the unload, ElevationPanel::Get no longer returns the destroyed panel.
  EXPECT_NE(ElevationPanel::Get(), static_cast<IElevationPanel*>(elevation)) << "the recorder again";
  dlg = nullptr;
}

TEST_F(PanelTest, SnapshotShowsChineseLabelsIconsAndTheRedBoldError) {
  const std::string dir = root + "/snap";
  std::filesystem::create_directories(dir);
  // Counts the pixels that pass the test inside a control's rectangle, converted to the panel's
  // client coordinates, since PixelOf reads client pixels.
  auto inkIn = [&](UINT id, bool (*test)(COLORREF)) {
    CRect r;
    dlg->GetDlgItem(id)->GetWindowRect(&r);
    dlg->ScreenToClient(&r);
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += test(ktn::ui::PixelOf(dlg->GetSafeHwnd(), x, y)) ? 1 : 0;
    return n;
  };
  typeInto(IDC_CB_COMP_NAME, L"现浇板");
  setFormula(L"(1+2");
  dlg->Evaluate();
  // A full redraw, children included, done at once so the pixels read next show the "Error" state.
  dlg->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  ktn::ui::PumpMessages();
  ASSERT_TRUE(ktn::ui::snapshot(dlg->GetSafeHwnd(), (dir + "/error.png").c_str()));
  // The label "名称:" left of the name box.
  CRect name;
  dlg->GetDlgItem(IDC_CB_COMP_NAME)->GetWindowRect(&name);
  dlg->ScreenToClient(&name);
  int labelInk = 0;
  // Scans from the panel's left edge up to the name box, over the box's rows, where its label is
  // drawn.
  for (int y = name.top; y < name.bottom; ++y)
    for (int x = 0; x < name.left; ++x) labelInk += IsDark(ktn::ui::PixelOf(dlg->GetSafeHwnd(), x, y)) ? 1 : 0;
  EXPECT_GT(labelInk, 30) << "the Chinese label drawn";
  const int redError = inkIn(IDC_ED_RESULT, &IsRed);
  EXPECT_GT(redError, 20) << "Error in red";
  // No dark pixels in the result box: the whole "Error" is red.
  EXPECT_EQ(inkIn(IDC_ED_RESULT, &IsDark), 0);
  EXPECT_GT(inkIn(IDC_ED_FORMULA, &IsDark), 10) << "the formula itself in the normal colour";
  EXPECT_GT(inkIn(IDC_CB_COMP_NAME, &IsDark), 30) << "the Chinese component name drawn";
  EXPECT_GT(inkIn(IDC_BTN_LG, [](COLORREF c) { return GetBValue(c) > 150 && GetRValue(c) < 80; }), 10)
      << "the blue points of the icon";

  // The same word in the dialog's normal font takes fewer pixels: the error is bold.
  auto inkOf = [](HFONT font) {
    HDC dc = ::CreateCompatibleDC(nullptr);
    HBITMAP bitmap = ::CreateCompatibleBitmap(dc, 80, 30);
    HGDIOBJ oldBitmap = ::SelectObject(dc, bitmap);
    HGDIOBJ oldFont = ::SelectObject(dc, font);
    RECT all{0, 0, 80, 30};
    ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    ::TextOutW(dc, 2, 2, L"Error", 5);
    int n = 0;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 80; ++x) n += IsDark(::GetPixel(dc, x, y)) ? 1 : 0;
    ::SelectObject(dc, oldFont);
    ::SelectObject(dc, oldBitmap);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
    return n;
  };
  CFont* normal = dlg->GetFont();
  ASSERT_NE(normal, nullptr);
  LOGFONTW lf{};
  normal->GetLogFont(&lf);
  // The panel's own font with only the weight changed to bold.
  lf.lfWeight = FW_BOLD;
  CFont bold;
  bold.CreateFontIndirect(&lf);
  const int normalInk = inkOf(static_cast<HFONT>(normal->GetSafeHandle()));
  const int boldInk = inkOf(static_cast<HFONT>(bold.GetSafeHandle()));
  ASSERT_GT(boldInk, normalInk);
  // A red count above the midpoint between the normal and bold counts is read as the error being
  // drawn bold.
  EXPECT_GT(redError, (normalInk + boldInk) / 2) << "drawn bold";

  setFormula(L"1+2");
  dlg->Evaluate();
  dlg->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  ktn::ui::PumpMessages();
  ASSERT_TRUE(ktn::ui::snapshot(dlg->GetSafeHwnd(), (dir + "/value.png").c_str()));
  // Once a formula has a value, no red is left in the result.
  EXPECT_EQ(inkIn(IDC_ED_RESULT, &IsRed), 0) << "a value in the normal colour";
  EXPECT_GT(inkIn(IDC_ED_RESULT, &IsDark), 5);
}

TEST_F(PanelTest, ThePanelComesBackWhereItWasLeftHidden) {
  takeofftest::ProfileApp();
  CPickupQuantityDlg::DestroyPanel();
  dlg = CPickupQuantityDlg::GetPanel();
  ASSERT_NE(dlg, nullptr);
  // Moved to 300,200; SWP_NOSIZE keeps the size, so the test checks that both position and size
  // come back.
  dlg->SetWindowPos(nullptr, 300, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  CRect before;
  dlg->GetWindowRect(&before);
  CPickupQuantityDlg::DestroyPanel();
  EXPECT_FALSE(CPickupQuantityDlg::HasPanel());
  dlg = CPickupQuantityDlg::GetPanel();
  ASSERT_NE(dlg, nullptr);
  CRect after;
  dlg->GetWindowRect(&after);
  EXPECT_EQ(after.TopLeft(), before.TopLeft());
  EXPECT_EQ(after.Size(), before.Size());
  // The new panel takes the old place and size but stays hidden.
  EXPECT_FALSE(dlg->IsWindowVisible()) << "made hidden until a command shows it";
}

TEST_F(PanelTest, TheCaptionsHelpButtonOpensTheQuestionWindowOnItsHomePage) {
  using ktn::web::testing::FakeBrowser;
  const wchar_t* const kHome = L"http://ask.suite.test/ask.html";
  {
    // Replaces the product ini with only an AskBar site; the home page the help button opens is
    // that site plus "ask.html".
    std::ofstream ini(root + "/sys/ProductReg.ini", std::ios::binary);
    ini << "[AskBar]\r\nWebSite=http://ask.suite.test/\r\n";
  }
  ASSERT_STREQ(CAskBarHtmlView::GetAskHomeURL(), kHome);
  FakeBrowser* browser = nullptr;
  // Every browser the question window makes is a fake that serves the home page; `browser` keeps
  // the last one made, for the navigation check.
  ktn::web::SetBrowserMaker([&] {
    auto made = std::make_unique<FakeBrowser>();
    browser = made.get();
    made->ServePage(kHome, [](ktn::web::testing::FakeDocument& d) { d.Title(L"问吧"); });
    return std::unique_ptr<ktn::web::Browser>(std::move(made));
  });
  CAskBarDlg::DestroyAskBarDlg();
  // Destroys the question window and resets the browser maker on every way out of the test, ASSERT
  // failures included.
  struct Restore {
    ~Restore() {
      CAskBarDlg::DestroyAskBarDlg();
      ktn::web::SetBrowserMaker(nullptr);
    }
  } restore;

  // The help button lies in the caption, left of the close button.
  CRect window, client;
  dlg->GetWindowRect(&window);
  dlg->GetClientRect(&client);
  dlg->ClientToScreen(&client);
  // The middle of each button along the caption's middle line.
  const int y = (window.top + client.top) / 2;
  std::map<LRESULT, std::pair<int, int>> spans;
  // Hit-tests every x along that line and records the first and last x for each hit code; the
  // middle of a span is the middle of that button.
  for (int x = window.left; x < window.right; ++x) {
    const LRESULT hit = dlg->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(x, y));
    auto [it, first] = spans.emplace(hit, std::make_pair(x, x));
    if (!first) it->second.second = x;
  }
  auto middleOf = [&](LRESULT hit) {
    auto it = spans.find(hit);
    return it == spans.end() ? CPoint(-1, -1) : CPoint((it->second.first + it->second.second) / 2, y);
  };
  const CPoint help = middleOf(HTHELP), close = middleOf(HTCLOSE);
  ASSERT_GE(close.x, 0);
  ASSERT_GE(help.x, 0) << "the panel's caption has a help button";
  EXPECT_LT(help.x, close.x);

  // Its question mark is drawn: the button face has the button text's ink in it.
  dlg->RedrawWindow(nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
  const std::string dir = root + "/snap";
  std::filesystem::create_directories(dir);
  ASSERT_TRUE(ktn::ui::snapshot(dlg->GetSafeHwnd(), (dir + "/help.png").c_str()));
  // Counts the pixels of button-text colour in a 13x13 square round a point. The screen point is
  // shifted by the client origin because PixelOf takes client coordinates.
  auto inkAround = [&](CPoint centre) {
    int n = 0;
    for (int y = centre.y - 6; y <= centre.y + 6; ++y)
      for (int x = centre.x - 6; x <= centre.x + 6; ++x)
        n += ktn::ui::PixelOf(dlg->GetSafeHwnd(), x - client.left, y - client.top) == GetSysColor(COLOR_BTNTEXT);
    return n;
  };
  EXPECT_GT(inkAround(help), 10) << "the question mark";
  EXPECT_GT(inkAround(close), 10) << "the cross beside it";

  // Other presses in the caption behave as usual: the close button hides the panel.
  ktn::ui::Click(close);
  ktn::ui::PumpMessages();
  EXPECT_EQ(dlg->GetHelpRequestCount(), 0);
  EXPECT_FALSE(dlg->IsWindowVisible());
  EXPECT_FALSE(CAskBarDlg::IsAskBarDlgCreated());

  dlg->ShowWindow(SW_SHOW);
  ktn::ui::PumpMessages();
  // The help button counts one request and shows the question window, which navigates only to the
  // home page; the panel stays visible.
  ktn::ui::Click(help);
  ktn::ui::PumpMessages();
  EXPECT_EQ(dlg->GetHelpRequestCount(), 1);
  ASSERT_TRUE(CAskBarDlg::IsAskBarDlgCreated());
  EXPECT_TRUE(CAskBarDlg::GetAskBarDlg()->IsWindowVisible());
  ASSERT_NE(browser, nullptr);
  EXPECT_EQ(browser->Navigations(), std::vector<std::wstring>{kHome});
  EXPECT_TRUE(dlg->IsWindowVisible()) << "the panel stays";
}

// Tab moves the focus as in any dialog: out of the name box without touching the name, out of
// the formula without typing a tab into it; Shift+Tab comes back to the name with it selected.
TEST_F(PanelTest, TabMovesTheFocusAndTypesNothing) {
  typeInto(IDC_CB_COMP_NAME, L"外墙240");
  dlg->SetDlgItemText(IDC_ED_FORMULA, L"12+3");
  CWnd* name = dlg->GetDlgItem(IDC_CB_COMP_NAME);
  // The combo box's edit child can hold the focus, so a focus on that child also counts as being
  // in the name box.
  const auto inName = [&] {
    HWND f = ::GetFocus();
    return f && (f == name->GetSafeHwnd() || ::GetParent(f) == name->GetSafeHwnd());
  };
  name->SetFocus();
  ASSERT_TRUE(inName());
  // Tab leaves the name box with its text unchanged.
  ktn::ui::PressKey(VK_TAB);
  ktn::ui::PumpMessages();
  EXPECT_FALSE(inName());
  CString text;
  dlg->GetDlgItemText(IDC_CB_COMP_NAME, text);
  EXPECT_EQ(CString(L"外墙240"), text);

  ktn::ui::KeyDown(VK_SHIFT);
  ktn::ui::PressKey(VK_TAB);
  ktn::ui::KeyUp(VK_SHIFT);
  ktn::ui::PumpMessages();
  EXPECT_TRUE(inName());
  // The "b" replaces the whole name because Shift+Tab brought the name back selected.
  ktn::ui::TypeText(L"b");
  ktn::ui::PumpMessages();
  dlg->GetDlgItemText(IDC_CB_COMP_NAME, text);
  EXPECT_EQ(CString(L"b"), text) << "the name came back selected, as a dialog gives it";

  dlg->GetDlgItem(IDC_ED_FORMULA)->SetFocus();
  // Tab from the formula moves to the result box and adds no tab character to the formula.
  ktn::ui::PressKey(VK_TAB);
  ktn::ui::PumpMessages();
  EXPECT_EQ(::GetFocus(), dlg->GetDlgItem(IDC_ED_RESULT)->GetSafeHwnd());
  dlg->GetDlgItemText(IDC_ED_FORMULA, text);
  EXPECT_EQ(CString(L"12+3"), text);
}
