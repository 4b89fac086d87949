// A dialog's keyboard as its manager runs it: Tab and Shift+Tab along the tab stops (through a
// control parent's controls, past disabled and hidden ones), arrow keys within a group of radio
// buttons, Enter to the focused or default push button, Esc to cancel, access keys with and
// without Alt; and what each kind of control keeps for itself (WM_GETDLGCODE).
#include <gtest/gtest.h>

#include <ui/Afxwin.h>
#include <ui/Input.h>
#include <ui/Snapshot.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Templates() files the dialog under this id, and KeyboardDialog asks CDialog for it.
constexpr UINT kDialog = 5310;
// The template's controls run from 10 (kLabel) to 22 (kApply) in template order. The page and its
// edit start again at 30, apart from them.
enum : int {
  kLabel = 10,
  kName,
  kNotes,
  kMetre,
  kMilli,
  kCenti,
  kDecimals,
  kExact,
  kList,
  kCombo,
  kOff,
  kHidden,
  kApply,
  kPage = 30,
  kInner,
};

// Items are listed in tab order, and WS_GROUP opens a group. kMetre's group runs through kCenti
// and the label kDecimals. kExact stands alone until kList opens the next group. kOff is disabled
// and kHidden lacks WS_VISIBLE, so Tab passes both. Only the label, kMetre, kExact and kApply have
// access keys.
const ktn::ui::ModuleResources& Templates() {
  // Static, so the pointer registered in SetUpTestSuite stays valid for the whole suite.
  static const ktn::ui::ModuleResources r{
      {{kDialog,
        WS_POPUP | WS_CAPTION | WS_SYSMENU,
        0,
        0,
        0,
        300,
        200,
        L"键盘",
        nullptr,
        9,
        {{L"Static", L"名称(&N):", kLabel, WS_VISIBLE, 0, 7, 9, 30, 8},
         {L"Edit", L"", kName, WS_VISIBLE | WS_BORDER | WS_TABSTOP, 0, 40, 7, 100, 14},
         {L"Edit", L"", kNotes, WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_MULTILINE, 0, 7, 25, 133, 30},
         {L"Button", L"米(&M)", kMetre, WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 0, 7, 60, 40, 10},
         {L"Button", L"毫米", kMilli, WS_VISIBLE | BS_AUTORADIOBUTTON, 0, 50, 60, 40, 10},
         {L"Button", L"厘米", kCenti, WS_VISIBLE | BS_AUTORADIOBUTTON, 0, 93, 60, 40, 10},
         {L"Static", L"小数", kDecimals, WS_VISIBLE, 0, 140, 60, 30, 8},
         {L"Button", L"精确(&P)", kExact, WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_AUTOCHECKBOX, 0, 7, 75, 60, 10},
         {L"ListBox", L"", kList, WS_VISIBLE | WS_BORDER | WS_TABSTOP | WS_GROUP, 0, 7, 90, 60, 40},
         {L"ComboBox", L"", kCombo, WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWN, 0, 80, 90, 60, 60},
         {L"Button", L"停用", kOff, WS_VISIBLE | WS_TABSTOP | WS_DISABLED, 0, 7, 140, 40, 14},
         {L"Button", L"隐藏", kHidden, WS_TABSTOP, 0, 50, 140, 40, 14},
         {L"Button", L"应用(&A)", kApply, WS_VISIBLE | WS_TABSTOP, 0, 100, 140, 40, 14},
         {L"Button", L"确定", IDOK, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 150, 140, 40, 14},
         {L"Button", L"取消", IDCANCEL, WS_VISIBLE | WS_TABSTOP, 0, 200, 140, 40, 14}}}},
      {},
      {},
      {},
      {}};
  return r;
}

// The dialog keeps the commands it is sent instead of ending; a page of its own (a control
// parent) holds one more edit after its buttons.
struct KeyboardDialog : CDialog {
  KeyboardDialog() : CDialog(kDialog) {}
  std::vector<int> commands;
  CWnd page;
  CEdit inner;
  // Checking the middle radio button rather than the first lets a case tell Tab landing on the
  // checked button from landing on the group's first. The list starts at item 0, so Down moves it
  // to 1. The page's edit is what Tab reaches after IDCANCEL.
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    for (int id : {kMetre, kMilli, kCenti}) SendDlgItemMessage(id, BM_SETCHECK, id == kMilli ? BST_CHECKED : 0);
    for (const wchar_t* s : {L"一", L"二", L"三"}) SendDlgItemMessage(kList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    SendDlgItemMessage(kList, LB_SETCURSEL, 0);
    page.CreateEx(WS_EX_CONTROLPARENT, nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(300, 10, 400, 60), this, kPage);
    inner.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP, CRect(5, 5, 90, 25), &page, kInner);
    inner.SetWindowText(L"内");
    return TRUE;
  }
  // BN_CLICKED is 0, the same high word the dialog manager's Enter and Esc commands for IDOK and
  // IDCANCEL carry, so those are kept too. Returning TRUE for them stops CDialog from ending the
  // dialog. Other notifications go on to the base.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    if (HIWORD(wParam) == BN_CLICKED) commands.push_back(LOWORD(wParam));
    return HIWORD(wParam) == BN_CLICKED || CDialog::OnCommand(wParam, lParam);
  }
};

// Presses keys as a person would: "Tab Shift+Tab Alt+N Down p".
void Press(const std::string& keys) {
  std::istringstream in(keys);
  std::string token;
  // Tokens are split on whitespace. Modifier prefixes are stripped in the fixed order Shift+,
  // Ctrl+, Alt+, so stacked ones must be written in that order. "Ctrl+Shift+Tab" would leave
  // "Shift+Tab" and press S with Ctrl held.
  while (in >> token) {
    std::vector<UINT> held;
    for (auto [prefix, vk] : {std::pair{"Shift+", VK_SHIFT}, {"Ctrl+", VK_CONTROL}, {"Alt+", VK_MENU}})
      if (token.rfind(prefix, 0) == 0) {
        held.push_back(static_cast<UINT>(vk));
        token.erase(0, std::string(prefix).size());
      }
    UINT vk = 0;
    for (auto [name, code] : {std::pair{"Tab", VK_TAB}, {"Enter", VK_RETURN}, {"Esc", VK_ESCAPE}, {"Up", VK_UP},
                              {"Down", VK_DOWN}, {"Left", VK_LEFT}, {"Right", VK_RIGHT}})
      if (token == name) vk = static_cast<UINT>(code);
    // Any other token presses the upper case of its first character, which for letters and digits
    // is the virtual-key code: "p" presses 'P'.
    if (!vk) vk = static_cast<UINT>(std::toupper(static_cast<unsigned char>(token[0])));
    for (UINT h : held) ktn::ui::KeyDown(h);
    ktn::ui::PressKey(vk);
    for (auto it = held.rbegin(); it != held.rend(); ++it) ktn::ui::KeyUp(*it);
  }
  // Input is pumped once, after all tokens, so the keys are delivered before the caller reads
  // focus or commands.
  ktn::ui::PumpMessages();
}

class DialogKeyboard : public ::testing::Test {
 public:
  // The templates are registered once for the suite under this instance handle, before any test
  // opens the dialog.
  static void SetUpTestSuite() { ktn::ui::RegisterModuleResources(reinterpret_cast<HINSTANCE>(0x5310), &Templates()); }
  // Makes a fresh modeless dialog with no owner and pumps it, so OnInitDialog and the initial
  // focus are done before a case sets its own focus.
  void Open() {
    dlg = std::make_unique<KeyboardDialog>();
    ASSERT_TRUE(dlg->Create(kDialog, nullptr));
    dlg->ShowWindow(SW_SHOW);
    ktn::ui::PumpMessages();
  }
  // Resetting after the destroy leaves dlg null, so the framework's own TearDown, which runs after
  // a test that already called this per case, does nothing more.
  void TearDown() override {
    if (dlg) dlg->DestroyWindow();
    dlg.reset();
  }
  // kInner is a child of the page, not of the dialog, so GetDlgItem on the dialog cannot find it.
  HWND Item(int id) const { return id == kInner ? dlg->inner.GetSafeHwnd() : ::GetDlgItem(dlg->m_hWnd, id); }
  // The control that has the focus (a combo box for its edit).
  int FocusedId() const {
    HWND f = ::GetFocus();
    // A CBS_DROPDOWN combo's focus sits on its child edit, which is mapped to the combo. No focus
    // gives 0.
    if (f && ::GetParent(f) == Item(kCombo)) f = Item(kCombo);
    return f ? ::GetDlgCtrlID(f) : 0;
  }
  std::wstring TextOf(int id) const {
    wchar_t t[64] = L"";
    ::GetWindowTextW(Item(id), t, 64);
    return t;
  }
  bool Checked(int id) const { return ::SendMessageW(Item(id), BM_GETCHECK, 0, 0) == BST_CHECKED; }
  std::unique_ptr<KeyboardDialog> dlg;
};

// Each case opens a fresh dialog, so checks, texts and commands from one case cannot reach the
// next. For example, Tab from kCombo meets kOff, which is disabled, and kHidden, which is not
// visible, so the focus lands on kApply.
TEST_F(DialogKeyboard, EachKeyDoesWhatTheDialogManagerDoes) {
  struct Case {
    const char* what;
    int from;
    std::string keys;
    int focus;
    std::vector<int> commands;
    std::function<void(DialogKeyboard&)> more;
  };
  const std::vector<Case> cases = {
      {"Tab goes from an edit to the next tab stop", kName, "Tab", kNotes, {}, nullptr},
      {"Tab leaves a multi-line edit and types no tab there, reaching a radio group at its checked button",
       kNotes,
       "Tab",
       kMilli,
       {},
       [](DialogKeyboard& t) { EXPECT_EQ(t.TextOf(kNotes), L""); }},
      {"Ctrl+Tab types a tab into a multi-line edit",
       kNotes,
       "Ctrl+Tab",
       kNotes,
       {},
       [](DialogKeyboard& t) { EXPECT_EQ(t.TextOf(kNotes), L"\t"); }},
      {"Tab leaves a radio group at once", kMilli, "Tab", kExact, {}, nullptr},
      {"Shift+Tab comes back to the group's checked button", kExact, "Shift+Tab", kMilli, {}, nullptr},
      {"Down checks the next radio button of the group",
       kMilli,
       "Down",
       kCenti,
       {kCenti},
       [](DialogKeyboard& t) {
         // Down moves the focus and checks kCenti, which the dialog reports as a click from
         // kCenti. kMilli loses its check.
         EXPECT_TRUE(t.Checked(kCenti));
         EXPECT_FALSE(t.Checked(kMilli));
         // the checked one is the group's tab stop now
         EXPECT_TRUE(::GetWindowLongW(t.Item(kCenti), GWL_STYLE) & WS_TABSTOP);
         EXPECT_FALSE(::GetWindowLongW(t.Item(kMilli), GWL_STYLE) & WS_TABSTOP);
       }},
      {"Down wraps within the group past its label", kCenti, "Down", kMetre, {kMetre}, nullptr},
      {"Up wraps backwards", kMetre, "Up", kCenti, {kCenti}, nullptr},
      {"a check box alone in its group keeps the focus", kExact, "Down", kExact, {}, nullptr},
      {"a list box keeps its arrows",
       kList,
       "Down",
       kList,
       {},
       [](DialogKeyboard& t) { EXPECT_EQ(::SendMessageW(t.Item(kList), LB_GETCURSEL, 0, 0), 1); }},
      {"Tab goes on from a combo box's edit, past disabled and hidden buttons", kCombo, "Tab", kApply, {}, nullptr},
      {"Tab goes into a control parent's controls, selecting an edit's text",
       IDCANCEL,
       "Tab",
       kInner,
       {},
       [](DialogKeyboard& t) {
         // Seeded with 9, so an EM_GETSEL that wrote nothing fails the test.
         DWORD start = 9, end = 9;
         ::SendMessageW(t.Item(kInner), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
         // The edit holds the single character set in OnInitDialog, so selecting all of it on Tab
         // gives 0..1.
         EXPECT_EQ(start, 0u);
         EXPECT_EQ(end, 1u);
       }},
      {"Tab from the last control comes round to the first", kInner, "Tab", kName, {}, nullptr},
      {"Shift+Tab from the first goes to the last", kName, "Shift+Tab", kInner, {}, nullptr},
      {"Enter in an edit presses the default button", kName, "Enter", kName, {IDOK}, nullptr},
      {"Enter on a push button presses that button", kApply, "Enter", kApply, {kApply}, nullptr},
      {"Enter in a multi-line edit without ES_WANTRETURN presses the default button",
       kNotes,
       "Enter",
       kNotes,
       {IDOK},
       [](DialogKeyboard& t) { EXPECT_EQ(t.TextOf(kNotes), L""); }},
      {"Esc cancels", kList, "Esc", kList, {IDCANCEL}, nullptr},
      {"Esc in a multi-line edit cancels", kNotes, "Esc", kNotes, {IDCANCEL}, nullptr},
      {"Alt and a label's key focus the control after the label", kApply, "Alt+N", kName, {}, nullptr},
      {"Alt and a button's key click it", kName, "Alt+A", kApply, {kApply}, nullptr},
      {"Alt and a radio button's key check it",
       kName,
       "Alt+M",
       kMetre,
       {kMetre},
       [](DialogKeyboard& t) { EXPECT_TRUE(t.Checked(kMetre)); }},
      {"a key alone is an access key where the control types nothing",
       kMilli,
       "P",
       kExact,
       {kExact},
       [](DialogKeyboard& t) { EXPECT_TRUE(t.Checked(kExact)); }},
      {"a key in an edit is typed, not an access key",
       kName,
       "P",
       kName,
       {},
       [](DialogKeyboard& t) { EXPECT_EQ(t.TextOf(kName), L"p"); }},
      {"Alt and a key no control has moves nothing", kName, "Alt+Z", kName, {}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Open();
    ::SetFocus(Item(c.from));
    // A failed ASSERT here leaves the whole loop, and the framework's TearDown then destroys the
    // dialog still open.
    ASSERT_EQ(FocusedId(), c.from);
    Press(c.keys);
    EXPECT_EQ(FocusedId(), c.focus);
    EXPECT_EQ(dlg->commands, c.commands);
    if (c.more) c.more(*this);
    // Called by hand so that the next case's Open starts with no dialog left over.
    TearDown();
  }
}

// Each class is made under a plain parent and asked WM_GETDLGCODE directly: every wanted bit must
// be set and no unwanted one. A single-line edit takes arrows but not Tab or all keys. A
// multi-line edit takes all keys, with nothing ruled out. A group box answers as a static, not a
// button.
TEST(DialogCodes, EachControlKeepsTheKeysItNeeds) {
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, L"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 300), nullptr, 0));
  const struct {
    const wchar_t* cls;
    DWORD style;
    LRESULT wanted, unwanted;
  } cases[] = {
      {L"Edit", 0, DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS, DLGC_WANTALLKEYS | DLGC_WANTTAB},
      {L"Edit", ES_MULTILINE, DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTALLKEYS, 0},
      {L"ListBox", 0, DLGC_WANTARROWS | DLGC_WANTCHARS, DLGC_WANTALLKEYS | DLGC_WANTTAB},
      {L"SysListView32", 0, DLGC_WANTARROWS, DLGC_WANTALLKEYS | DLGC_WANTTAB},
      {L"SysTreeView32", 0, DLGC_WANTARROWS, DLGC_WANTALLKEYS | DLGC_WANTTAB},
      {L"Static", 0, DLGC_STATIC, DLGC_WANTCHARS},
      {L"Button", BS_PUSHBUTTON, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON, DLGC_WANTCHARS},
      {L"Button", BS_DEFPUSHBUTTON, DLGC_BUTTON | DLGC_DEFPUSHBUTTON, DLGC_WANTCHARS},
      {L"Button", BS_AUTORADIOBUTTON, DLGC_BUTTON | DLGC_RADIOBUTTON, DLGC_WANTARROWS},
      {L"Button", BS_GROUPBOX, DLGC_STATIC, DLGC_BUTTON},
  };
  for (const auto& c : cases) {
    HWND h = ::CreateWindowExW(0, c.cls, L"", WS_CHILD | WS_VISIBLE | c.style, 0, 0, 80, 40, parent.m_hWnd, nullptr,
                               nullptr, nullptr);
    ASSERT_TRUE(h);
    LRESULT code = ::SendMessageW(h, WM_GETDLGCODE, 0, 0);
    // The loop has no SCOPED_TRACE, so the class and style are streamed to name a failing case.
    EXPECT_EQ(code & c.wanted, c.wanted) << CString(c.cls).ToUtf8() << " " << c.style;
    EXPECT_EQ(code & c.unwanted, 0) << CString(c.cls).ToUtf8() << " " << c.style;
    ::DestroyWindow(h);
  }
  parent.DestroyWindow();
}

// Radio buttons are round wells (the box's corners keep the dialog's face), with a dot when
// checked; a focused radio button or check box has the focus mark around its text.
TEST(ButtonPictures, RadioButtonsAreRoundAndTheFocusedOneIsMarked) {
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, L"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0));
  CButton radio, other;
  ASSERT_TRUE(radio.Create(L"毫米", WS_CHILD | WS_VISIBLE | WS_GROUP | BS_AUTORADIOBUTTON, CRect(10, 10, 90, 30), &parent, 1));
  ASSERT_TRUE(other.Create(L"米", WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, CRect(10, 40, 90, 60), &parent, 2));
  radio.SetCheck(BST_CHECKED);
  // The snapshot's file is thrown away; the snapshot is taken before PixelOf reads the buttons, as
  // it is in picture below.
  ASSERT_TRUE(ktn::ui::snapshot(parent.m_hWnd, "/dev/null"));
  const COLORREF face = GetSysColor(COLOR_3DFACE);
  // the box is 13 wide, centred in the button's height: its corner is the face, its middle the dot
  const int top = (20 - 13) / 2;
  EXPECT_EQ(ktn::ui::PixelOf(radio.m_hWnd, 0, top), face);
  EXPECT_EQ(ktn::ui::PixelOf(radio.m_hWnd, 12, top + 12), face);
  EXPECT_EQ(ktn::ui::PixelOf(radio.m_hWnd, 6, top + 6), RGB(0, 0, 0));
  EXPECT_EQ(ktn::ui::PixelOf(other.m_hWnd, 6, top + 6), GetSysColor(COLOR_WINDOW));
  // the well's rim: shadow at the top, light at the bottom
  EXPECT_NE(ktn::ui::PixelOf(radio.m_hWnd, 6, top), face);

  // the focus mark: dotted, around the text, beside the well
  auto picture = [&] {
    ktn::ui::snapshot(parent.m_hWnd, "/dev/null");
    std::vector<COLORREF> pixels;
    for (int y = 0; y < 20; ++y)
      for (int x = 14; x < 80; ++x) pixels.push_back(ktn::ui::PixelOf(radio.m_hWnd, x, y));
    return pixels;
  };
  auto differing = [](const std::vector<COLORREF>& a, const std::vector<COLORREF>& b) {
    int n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
  };
  const std::vector<COLORREF> unfocused = picture();
  radio.SetFocus();
  // More than 20 differing pixels means a mark was drawn. Once the focus moves to other, the
  // picture must match the unfocused one exactly, so the mark is fully erased.
  EXPECT_GT(differing(picture(), unfocused), 20);
  other.SetFocus();
  EXPECT_EQ(differing(picture(), unfocused), 0);
  parent.DestroyWindow();
}

}  // namespace
