// Modal framework dialogs answered from the keyboard: typing, Enter for the
// default button, Escape for cancel; the owner is disabled meanwhile.
#include <gtest/gtest.h>

#include <ui/Afxwin.h>
#include <ui/Input.h>
#include <ui/Modal.h>
#include <win/MessageBox.h>

namespace {

constexpr UINT kDialog = 5300;
constexpr int kName = 20;

// One template holds the edit, a default OK and Cancel, in tab order. It is static, so the pointer
// registered in SetUpTestSuite stays valid.
const ktn::ui::ModuleResources& Templates() {
  static const ktn::ui::ModuleResources r{
      {{kDialog,
        WS_POPUP | WS_CAPTION | WS_SYSMENU,
        0,
        0,
        0,
        160,
        60,
        L"命名",
        nullptr,
        9,
        {{L"Edit", L"", kName, WS_VISIBLE | WS_BORDER | WS_TABSTOP, 0, 7, 7, 100, 14},
         {L"Button", L"确定", IDOK, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 50, 40, 50, 14},
         {L"Button", L"取消", IDCANCEL, WS_VISIBLE | WS_TABSTOP, 0, 104, 40, 50, 14}}}},
      {},
      {},
      {},
      {}};
  return r;
}

struct NameDialog : CDialog {
  explicit NameDialog(CWnd* owner) : CDialog(kDialog, owner) {}
  CString name;
  // Filled by the responder while the dialog is up, since the owner is enabled again once DoModal
  // returns.
  bool ownerDisabled = false;
  // The edit's text is read before CDialog::OnOK ends the dialog and its controls go.
  void OnOK() override {
    GetDlgItemText(kName, name);
    CDialog::OnOK();
  }
};

class DialogTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ktn::ui::RegisterModuleResources(reinterpret_cast<HINSTANCE>(0x5300), &Templates()); }
  void SetUp() override {
    ASSERT_TRUE(
        owner.CreateEx(0, nullptr, L"主窗口", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
  }
  // The responder is cleared before the test's locals it captures go out of scope.
  void TearDown() override {
    ktn::ui::SetModalResponder(nullptr);
    owner.DestroyWindow();
  }
  CWnd owner;
};

// The responder acts only on its first call and declines later ones. It sees the owner disabled,
// and DoModal returns IDOK, leaving the typed text in name, the owner enabled and no window
// attached.
TEST_F(DialogTest, TypingAndEnterEndWithOk) {
  NameDialog dlg(&owner);
  int calls = 0;
  ktn::ui::SetModalResponder([&](HWND) {
    if (calls++) return false;
    dlg.ownerDisabled = !owner.IsWindowEnabled();
    ktn::ui::TypeText(L"墙体A");
    ktn::ui::PressKey(VK_RETURN);
    return true;
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.name, L"墙体A");
  EXPECT_TRUE(dlg.ownerDisabled);
  EXPECT_TRUE(owner.IsWindowEnabled());
  EXPECT_EQ(dlg.m_hWnd, nullptr);
}

TEST_F(DialogTest, EscapeCancelsAndNobodyAnsweringCancelsToo) {
  NameDialog dlg(&owner);
  ktn::ui::SetModalResponder([&](HWND) {
    ktn::ui::PressKey(VK_ESCAPE);
    return true;
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  ktn::ui::SetModalResponder(nullptr);
  // With no responder set, this dialog is expected to end with IDCANCEL and leave the owner
  // enabled.
  NameDialog unanswered(&owner);
  EXPECT_EQ(unanswered.DoModal(), IDCANCEL);
  EXPECT_TRUE(owner.IsWindowEnabled());
}

// step counts the responder's calls. Each call records the focus and presses one key, giving
// kName, then IDOK after Tab, then kName again after Shift+Tab, before Escape ends the dialog.
// Calls past the third decline.
TEST_F(DialogTest, TabMovesTheFocusAlongTheTabStops) {
  NameDialog dlg(&owner);
  std::vector<int> focus;
  int step = 0;
  ktn::ui::SetModalResponder([&](HWND) {
    switch (step++) {
      case 0:
        focus.push_back(::GetDlgCtrlID(::GetFocus()));
        ktn::ui::PressKey(VK_TAB);
        return true;
      case 1:
        focus.push_back(::GetDlgCtrlID(::GetFocus()));
        ktn::ui::KeyDown(VK_SHIFT);
        ktn::ui::PressKey(VK_TAB);
        ktn::ui::KeyUp(VK_SHIFT);
        return true;
      case 2:
        focus.push_back(::GetDlgCtrlID(::GetFocus()));
        ktn::ui::PressKey(VK_ESCAPE);
        return true;
    }
    return false;
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(focus, (std::vector<int>{kName, IDOK, kName}));
}

// The font a dialog makes from its template lives as long as the dialog,
// modal or modeless, framework or plain.
TEST_F(DialogTest, TheTemplateFontGoesWithTheDialog) {
  // WM_GETFONT gives the font made from the template. GetObjectType returning 0 after the dialog
  // is gone shows the font was deleted with it.
  auto fontOf = [](HWND dlg) { return reinterpret_cast<HFONT>(::SendMessageW(dlg, WM_GETFONT, 0, 0)); };
  NameDialog modal(&owner);
  HFONT modalFont = nullptr;
  ktn::ui::SetModalResponder([&](HWND dlg) {
    // Only the first call records the font; the guard declines later calls.
    if (modalFont) return false;
    modalFont = fontOf(dlg);
    EXPECT_EQ(::GetObjectType(modalFont), static_cast<DWORD>(OBJ_FONT));
    ktn::ui::PressKey(VK_ESCAPE);
    return true;
  });
  EXPECT_EQ(modal.DoModal(), IDCANCEL);
  ASSERT_NE(modalFont, nullptr);
  EXPECT_EQ(::GetObjectType(modalFont), 0u);

  NameDialog modeless(&owner);
  ASSERT_TRUE(modeless.Create(kDialog, &owner));
  HFONT font = fontOf(modeless.m_hWnd);
  EXPECT_EQ(::GetObjectType(font), static_cast<DWORD>(OBJ_FONT));
  modeless.DestroyWindow();
  EXPECT_EQ(::GetObjectType(font), 0u);

  // Given the handle registered in SetUpTestSuite, the plain dialog finds the template by its id.
  // Its procedure reports only WM_INITDIALOG and WM_NCDESTROY as handled.
  HWND plain = ::CreateDialogParamW(
      reinterpret_cast<HINSTANCE>(0x5300), MAKEINTRESOURCEW(kDialog), owner.m_hWnd,
      [](HWND, UINT msg, WPARAM, LPARAM) -> INT_PTR { return msg == WM_INITDIALOG || msg == WM_NCDESTROY; }, 0);
  ASSERT_NE(plain, nullptr);
  font = fontOf(plain);
  EXPECT_EQ(::GetObjectType(font), static_cast<DWORD>(OBJ_FONT));
  ::DestroyWindow(plain);
  EXPECT_EQ(::GetObjectType(font), 0u);
}

// Spaces around the digits are accepted. Anything else after them, an empty text, a minus sign in
// unsigned mode, or a value outside the type's range fails with 0. Unsigned 4294967308 is 2^32 +
// 12, which would read as 12 if overflow wrapped.
TEST_F(DialogTest, GetDlgItemIntTranslatesOnlyNumbersTheTypeHolds) {
  NameDialog dlg(&owner);
  ASSERT_TRUE(dlg.Create(kDialog, &owner));
  struct Case {
    const wchar_t* text;
    BOOL isSigned;
    BOOL ok;
    UINT value;
  };
  const Case cases[] = {
      {L" 42 ", TRUE, TRUE, 42u},
      {L"-7", TRUE, TRUE, static_cast<UINT>(-7)},
      {L"2147483647", TRUE, TRUE, 2147483647u},
      {L"2147483648", TRUE, FALSE, 0u},
      {L"-2147483649", TRUE, FALSE, 0u},
      {L"4294967295", FALSE, TRUE, 4294967295u},
      {L"4294967308", FALSE, FALSE, 0u},  // 2^32 + 12, not 12
      {L"-5", FALSE, FALSE, 0u},
      {L"99999999999999999999", TRUE, FALSE, 0u},
      {L"12a", TRUE, FALSE, 0u},
      {L"", TRUE, FALSE, 0u},
  };
  for (const Case& c : cases) {
    dlg.SetDlgItemText(kName, c.text);
    // Seeded with -1, neither TRUE nor FALSE, so ok must be written in every case.
    BOOL ok = -1;
    EXPECT_EQ(dlg.GetDlgItemInt(kName, &ok, c.isSigned), c.value) << CString(c.text).ToUtf8();
    EXPECT_EQ(ok, c.ok) << CString(c.text).ToUtf8();
  }
  dlg.DestroyWindow();
}

// DDX_Control attaches m_edit to the kName control, and DDX_Text moves m_count between that
// control and the member. DDV_MinMaxInt then checks the value against 1..99. m_count starts at 3,
// which is what the edit shows first.
struct CountDialog : CDialog {
  explicit CountDialog(CWnd* owner) : CDialog(kDialog, owner) {}
  CEdit m_edit;
  int m_count = 3;
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Control(dx, kName, m_edit);
    DDX_Text(dx, kName, m_count);
    DDV_MinMaxInt(dx, m_count, 1, 99);
  }
};

// Each rejected Enter shows a message box and keeps the dialog open, so the responder is called
// again for the next step. The non-numeric text and the too-large number both fail DDX_Text with
// the same message. 120 passes DDX_Text but fails DDV_MinMaxInt with a different message, one
// carrying 1 and 99. 12 passes both.
TEST_F(DialogTest, DataExchangeFillsControlsAndRefusesBadInput) {
  CountDialog dlg(&owner);
  std::vector<CString> messages;
  ktn::ScopedMessageBoxResponder boxes([&](const ktn::MessageBoxRequest& r) {
    messages.push_back(r.text);
    return IDOK;
  });
  int step = 0;
  CString shown;
  ktn::ui::SetModalResponder([&](HWND) {
    switch (step++) {
      case 0:
        dlg.m_edit.GetWindowText(shown);  // the member control is attached and filled
        // Selecting all lets the typed text replace the edit's content rather than join it.
        dlg.m_edit.SetSel(0, -1);
        ktn::ui::TypeText(L"十二");
        ktn::ui::PressKey(VK_RETURN);
        return true;
      case 1:
        dlg.m_edit.SetSel(0, -1);
        ktn::ui::TypeText(L"4294967308");  // 2^32 + 12: too large for the member, not 12
        ktn::ui::PressKey(VK_RETURN);
        return true;
      case 2:
        dlg.m_edit.SetSel(0, -1);
        ktn::ui::TypeText(L"120");
        ktn::ui::PressKey(VK_RETURN);
        return true;
      case 3:
        dlg.m_edit.SetSel(0, -1);
        ktn::ui::TypeText(L"12");
        ktn::ui::PressKey(VK_RETURN);
        return true;
    }
    return false;
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(shown, L"3");
  EXPECT_EQ(dlg.m_count, 12);
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[0], L"请输入一个整数。");
  EXPECT_EQ(messages[1], L"请输入一个整数。");
  EXPECT_EQ(messages[2], L"请输入 1 和 99 之间的整数。");
}

}  // namespace

// The dialog is expected to make every item its child, even one whose template style is WS_POPUP.
// It shows an item only when the item's style has WS_VISIBLE.
TEST(DialogTemplateItems, AreChildWindowsShownOnlyWhenTheirStyleSaysSo) {
  ktn::ui::DialogTemplate tpl{0, WS_POPUP | WS_CAPTION, 0, 0, 0, 100, 60, L"项目", nullptr, 9, {}};
  tpl.items.push_back({L"Static", L"可见", 1, WS_VISIBLE, 0, 5, 5, 40, 10});
  tpl.items.push_back({L"Static", L"隐藏", 2, 0, 0, 5, 20, 40, 10});
  tpl.items.push_back({L"Button", L"弹出", 3, WS_POPUP | WS_VISIBLE, 0, 5, 35, 40, 14});
  HWND dlg = CreateDialogIndirectParamW(nullptr, &tpl, nullptr, nullptr, 0);
  ASSERT_TRUE(dlg);
  struct {
    int id;
    bool visible;
  } expected[] = {{1, true}, {2, false}, {3, true}};
  for (auto e : expected) {
    HWND item = GetDlgItem(dlg, e.id);
    ASSERT_TRUE(item) << e.id;
    DWORD style = static_cast<DWORD>(GetWindowLongW(item, GWL_STYLE));
    EXPECT_TRUE(style & WS_CHILD) << e.id;
    EXPECT_EQ((style & WS_VISIBLE) != 0, e.visible) << e.id;
    EXPECT_EQ(GetParent(item), dlg) << e.id;
  }
  DestroyWindow(dlg);
}
