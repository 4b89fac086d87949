// The validating edit box in a dialog, driven by typing, pasting and focus
// changes; the parent's notifications are recorded.
#include <gtest/gtest.h>

#include "SuperEdit.h"

#include <ui/Afxwin.h>
#include <ui/Input.h>
#include <ui/Snapshot.h>
#include <win/Clock.h>

#include <vector>

namespace {

// One template with the edit under test and a second edit that takes the focus away.
constexpr UINT kDialog = 4300;
constexpr int kEditId = 1201;
constexpr int kOtherId = 1202;

const ktn::ui::ModuleResources& Templates() {
  static const ktn::ui::ModuleResources r{
      {{kDialog,
        WS_POPUP | WS_CAPTION | WS_VISIBLE,
        0,
        50,
        50,
        160,
        60,
        L"输入",
        nullptr,
        9,
        {{L"Edit", L"", kEditId, WS_VISIBLE | WS_BORDER | WS_TABSTOP, 0, 7, 7, 100, 14},
         {L"Edit", L"", kOtherId, WS_VISIBLE | WS_BORDER | WS_TABSTOP, 0, 7, 30, 100, 14}}}},
      {},
      {},
      {},
      {}};
  return r;
}

// Records validity notices (lParam as a BOOL) and counts EN_CHANGE from the edit; it answers
// WM_SUPEREDIT_VALIDATE only when answer is not negative.
struct Parent : CDialog {
  Parent() : CDialog(kDialog) {}
  std::vector<BOOL> validityChanges;
  int changes = 0;
  LRESULT answer = -1;  // -1: the parent does not answer the validation request
  CString askedText;
  LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override {
    if (msg == WM_SUPEREDIT_VALIDCHANGED) validityChanges.push_back(static_cast<BOOL>(l));
    // With answer at -1 the request falls through to CDialog, which the tests treat as the parent
    // not answering.
    if (msg == WM_SUPEREDIT_VALIDATE && answer >= 0) {
      askedText = reinterpret_cast<LPCWSTR>(l);
      return answer;
    }
    if (msg == WM_COMMAND && LOWORD(w) == kEditId && HIWORD(w) == EN_CHANGE) ++changes;
    return CDialog::WindowProc(msg, w, l);
  }
};

class SuperEditTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static CWinApp app(L"SuperEditTests");
    ktn::ui::RegisterModuleResources(reinterpret_cast<HINSTANCE>(0x4300), &Templates());
  }
  void SetUp() override {
    ASSERT_TRUE(parent.Create(kDialog));
    // A new fixture per test gives a fresh CSuperEdit, subclassed onto the dialog just created, so
    // settings never carry over.
    ASSERT_TRUE(edit.SubclassDlgItem(kEditId, &parent));
  }
  void TearDown() override { parent.DestroyWindow(); }
  // Set replaces the whole text at once, which skips the per-key check; Type sends keys one at a
  // time, so only typing meets the character filter.
  void Set(const wchar_t* text) {
    edit.SetWindowText(text);
    ktn::ui::PumpMessages();
  }
  void Type(const wchar_t* text) {
    edit.SetFocus();
    ktn::ui::TypeText(text);
    ktn::ui::PumpMessages();
  }
  // A pixel just inside the border, where the state's background brush shows.
  COLORREF Background() { return ktn::ui::PixelOf(edit.m_hWnd, 2, 2); }

  Parent parent;
  CSuperEdit edit;
};

struct Expect {
  const wchar_t* text;
  int state;
};

// Applies each text through the given setter and compares the state code, naming the text when
// they differ.
void CheckTable(SuperEditTest* t, CSuperEdit& edit, const std::vector<Expect>& table,
                const std::function<void(const wchar_t*)>& set) {
  for (const Expect& e : table) {
    set(e.text);
    EXPECT_EQ(edit.GetStateCode(), e.state) << "text \"" << CString(e.text).ToUtf8() << "\"";
  }
}

TEST_F(SuperEditTest, FloatSyntaxFollowsTheNumberMachine) {
  // Leading spaces pass but trailing ones do not; a sign alone or an exponent without digits is
  // incomplete; "-." and "+." are accepted; a second point is invalid.
  edit.SetValidCharSet(vveFloat);
  CheckTable(this, edit,
             {{L" 1.5e-3", vbValid},
              {L"1.5 ", vbInvalid},
              {L"-", vbIncomplete},
              {L"1e", vbIncomplete},
              {L"1e+", vbIncomplete},
              {L"-.", vbValid},
              {L"+.", vbValid},
              {L"1.2.3", vbInvalid},
              {L"12", vbValid}},
             [&](const wchar_t* s) { Set(s); });
}

TEST_F(SuperEditTest, IntegerSetsCheckSignsAndTheRangeOfTheirType) {
  // -2147483649 is one below the 32-bit signed minimum; for unsigned, 4294967296 is one above the
  // maximum, and leading zeros do not count toward the size.
  edit.SetValidCharSet(vveSigned);
  CheckTable(
      this, edit,
      {{L"-5", vbValid}, {L"5-", vbInvalid}, {L"--5", vbInvalid}, {L"+", vbIncomplete}, {L"-2147483649", vbOutOfType}},
      [&](const wchar_t* s) { Set(s); });
  edit.SetValidCharSet(vveUnsigned);
  CheckTable(this, edit, {{L"4294967296", vbOutOfType}, {L"42", vbValid}, {L"0000000000000042", vbValid}},
             [&](const wchar_t* s) { Set(s); });
  // 37777777777 octal is the largest 32-bit value; 40000000000 is one more, and a twelfth digit is
  // over as well.
  edit.SetValidCharSet(vveOctal);
  CheckTable(this, edit, {{L"37777777777", vbValid}, {L"40000000000", vbOutOfType}, {L"100000000000", vbOutOfType}},
             [&](const wchar_t* s) { Set(s); });
}

// Valid text uses the window colour, out of type a pale yellow, and a character outside the set
// red.
TEST_F(SuperEditTest, ValidityShowsAsTheBackgroundColour) {
  edit.SetValidCharSet(vveUnsigned);
  Set(L"12");
  EXPECT_EQ(Background(), ::GetSysColor(COLOR_WINDOW));
  Set(L"4294967296");
  EXPECT_EQ(Background(), RGB(255, 255, 128));
  edit.SetValidCharSet(vveAlpha);
  Set(L"a1");
  EXPECT_EQ(Background(), RGB(255, 0, 0));
}

TEST_F(SuperEditTest, TooShortTextWarnsAndFailsTheLength) {
  edit.SetValidCharSet(vveAlpha);
  // With the length check on and a minimum of 3, the two letters give vbTooShort in the warning
  // colour.
  edit.SetTextLenMinMax(3, 10);
  edit.SetEnableLengthCheck(TRUE);
  edit.SetEmptyValid(FALSE);
  Set(L"ab");
  EXPECT_EQ(edit.GetStateCode(), vbTooShort);
  EXPECT_EQ(Background(), RGB(255, 255, 128));
  EXPECT_FALSE(edit.IsValidLength());
}

TEST_F(SuperEditTest, AnEmptyRequiredTextIsAnErrorAndTheParentHearsTheChange) {
  edit.SetValidCharSet(vveAlpha);
  edit.SetEmptyValid(FALSE);
  Set(L"abc");
  ASSERT_TRUE(edit.IsValid());
  parent.validityChanges.clear();
  Set(L"");
  EXPECT_EQ(edit.GetStateCode(), vbEmptyRequired);
  EXPECT_EQ(Background(), RGB(255, 0, 0));
  EXPECT_FALSE(edit.IsValid());
  // Going from valid to empty required sends exactly one notice, carrying FALSE.
  ASSERT_EQ(parent.validityChanges.size(), 1u);
  EXPECT_FALSE(parent.validityChanges[0]);
}

TEST_F(SuperEditTest, ValuesOutsideTheLimitsAreRestoredWhenTheFocusLeaves) {
  Set(L"20");
  // SetInputInt replaces the "20" with the default 5; typing 12 is over the maximum of 10, and
  // leaving the box puts the 5 back.
  edit.SetInputInt(5, 0, 10);
  EXPECT_EQ(edit.GetWindowValue(), 5.0);
  edit.SetSel(0, -1);
  Type(L"12");
  EXPECT_EQ(edit.GetStateCode(), vbAboveMax);
  EXPECT_EQ(Background(), RGB(255, 0, 0));
  parent.GetDlgItem(kOtherId)->SetFocus();
  ktn::ui::PumpMessages();
  CString text;
  edit.GetWindowText(text);
  EXPECT_EQ(text, L"5");
}

TEST_F(SuperEditTest, BrushColoursAreAddressedByState) {
  EXPECT_EQ(edit.GetBrushColour(vbCustom2), RGB(190, 190, 255));
  // A state with no colour of its own, such as 42, reads as the window colour.
  EXPECT_EQ(edit.GetBrushColour(42), ::GetSysColor(COLOR_WINDOW));
  EXPECT_FALSE(edit.SetBrushColour(vbEmptyRequired, RGB(1, 2, 3)));
  EXPECT_EQ(edit.GetBrushColour(vbEmpty), RGB(1, 2, 3));
  edit.SetValidCharSet(vveAlpha);
  edit.SetEmptyValid(FALSE);
  Set(L"");
  EXPECT_EQ(Background(), RGB(255, 0, 0));  // an empty required text keeps the error colour
}

TEST_F(SuperEditTest, TypingOutsideTheSetBeepsButPastingIsCaughtByValidation) {
  edit.SetValidCharSet(vveUnsigned);
  int beeps = ktn::ui::BeepCount();
  // The letter is dropped with one beep and the digits stay; a paste skips the key filter, so the
  // state check is what marks it invalid.
  Type(L"1a2");
  CString text;
  edit.GetWindowText(text);
  EXPECT_EQ(text, L"12");
  EXPECT_EQ(ktn::ui::BeepCount(), beeps + 1);
  ktn::ui::SetClipboardText(L"x");
  edit.Paste();
  ktn::ui::PumpMessages();
  EXPECT_EQ(edit.GetStateCode(), vbInvalid);
}

TEST_F(SuperEditTest, ChineseTextNeverPassesForDigits) {
  // U+4E31 and U+FF11 end in the byte of "1": they must not count as digits.
  edit.SetValidCharSet(vveUnsigned);
  int beeps = ktn::ui::BeepCount();
  Type(L"丱");
  CString text;
  edit.GetWindowText(text);
  EXPECT_TRUE(text.IsEmpty());
  EXPECT_EQ(ktn::ui::BeepCount(), beeps + 1);
  // Set bypasses the key filter, so the state check itself must reject these characters.
  Set(L"\u4E31\uFF11");
  EXPECT_EQ(edit.GetStateCode(), vbInvalid);
  EXPECT_FALSE(edit.IsValid());
  edit.SetValidCharSet(vveAll);
  Set(L"长度");
  EXPECT_EQ(edit.GetStateCode(), vbValid);
}

TEST_F(SuperEditTest, TheParentCanValidateAndItsCustomStatesCanCountAsValid) {
  // SetCustomErrorIsValid(1, TRUE) lets the parent's vbCustom1 answer count as valid syntax, while
  // the box still takes that state's colour.
  edit.SetCustomValidation(TRUE);
  parent.answer = vbCustom1;
  edit.SetCustomErrorIsValid(1, TRUE);
  Set(L"任意");
  EXPECT_EQ(parent.askedText, L"任意");
  EXPECT_EQ(edit.GetStateCode(), vbCustom1);
  EXPECT_TRUE(edit.IsValidSyntax());
  EXPECT_EQ(Background(), RGB(255, 196, 196));
  // a parent that gives no answer leaves the text to count as valid, in the window colour
  parent.answer = -1;
  Set(L"无人应答");
  EXPECT_TRUE(edit.IsValid());
  EXPECT_EQ(Background(), ::GetSysColor(COLOR_WINDOW));
}

TEST_F(SuperEditTest, TheParentsAnswerSetsTheStateAndColour) {
  edit.SetCustomValidation(TRUE);
  const COLORREF window = ::GetSysColor(COLOR_WINDOW);
  struct Case {
    const wchar_t* text;
    LRESULT answer;
    int state;
    COLORREF colour;
  } cases[] = {
      {L"甲", vbInvalid, vbInvalid, RGB(255, 0, 0)},
      {L"乙", vbTooLong, vbTooLong, RGB(255, 255, 128)},
      {L"丙", vbCustom2, vbCustom2, RGB(190, 190, 255)},
      {L"丁", vbEmpty, vbEmpty, window},
      // the states of the limits are not the parent's to give, nor an unknown one
      {L"戊", vbBelowMin, vbEmptyRequired, window},
      {L"己", vbAboveMax, vbEmptyRequired, window},
      {L"庚", 42, vbEmptyRequired, window},
      // answering "required" counts as no answer: the text is valid
      {L"辛", vbEmptyRequired, vbValid, window},
  };
  // Each case sets a new text, so every answer comes from a fresh request.
  for (const Case& c : cases) {
    parent.answer = c.answer;
    Set(c.text);
    EXPECT_EQ(edit.GetStateCode(), c.state) << "answer " << c.answer;
    EXPECT_EQ(Background(), c.colour) << "answer " << c.answer;
  }
}

TEST_F(SuperEditTest, TheParentStillReceivesTextChanges) {
  int before = parent.changes;
  Type(L"ab");
  // Two typed characters give two EN_CHANGE, so the subclass still forwards the notices.
  EXPECT_EQ(parent.changes, before + 2);
}

TEST_F(SuperEditTest, TheTooltipTellsTheLimitsWhenTheMouseRests) {
  // A manual clock makes the 600 ms rest exact instead of depending on real time.
  ktn::clock::SetManual(true);
  edit.SetInputInt(5, 0, 10, FALSE, TRUE);
  parent.GetDlgItem(kOtherId)->SetFocus();
  edit.SetFocus();  // the tip text is made when the box receives the focus
  ktn::ui::PumpMessages();
  CRect r;
  edit.GetWindowRect(&r);
  ktn::ui::MouseMove(r.CenterPoint());
  ktn::ui::PumpMessages();
  ktn::clock::Advance(600);
  ktn::ui::PumpMessages();
  HWND tip = nullptr;
  // Scans the top-level windows for a visible tooltip window, the one that appeared for the rest.
  for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT)) {
    wchar_t cls[32];
    GetClassNameW(h, cls, 32);
    if (CString(cls) == TOOLTIPS_CLASS && IsWindowVisible(h)) tip = h;
  }
  ktn::clock::SetManual(false);
  ASSERT_NE(tip, nullptr);
  wchar_t text[128] = L"";
  // Asks for the text of tool 1 on the edit's window, the tool that holds the limits.
  TTTOOLINFOW ti{sizeof ti, 0, edit.m_hWnd, 1, {}, nullptr, text, 0, nullptr};
  SendMessageW(tip, TTM_GETTEXTW, 128, reinterpret_cast<LPARAM>(&ti));
  EXPECT_STREQ(text, L"最小值:0\n最大值:10\n默认值:5");
}

TEST(SuperEditRange, FloatRangeFindsOverflowAndUnderflow) {
  // CheckRange gives 1 above the range, -1 below it and 0 inside; 1e-999 underflows, 0.000 is zero
  // and in range; hex 00FFFFFFFF fits 32 bits and 100000000 does not; the double overload puts
  // -1.0 below the unsigned range.
  EXPECT_EQ(CSuperEdit::CheckRange(vveFloat, L"1e999"), 1);
  EXPECT_EQ(CSuperEdit::CheckRange(vveFloat, L"1e-999"), -1);
  EXPECT_EQ(CSuperEdit::CheckRange(vveFloat, L"0.000"), 0);
  EXPECT_EQ(CSuperEdit::CheckRange(vveHexadecimal, L"00FFFFFFFF"), 0);
  EXPECT_EQ(CSuperEdit::CheckRange(vveHexadecimal, L"100000000"), 1);
  EXPECT_EQ(CSuperEdit::CheckRange(vveUnsigned, -1.0), -1);
}

}  // namespace
