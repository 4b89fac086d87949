// Combo boxes as a user meets them in a dialog: the closed field leaves the
// controls below it their clicks, the list drops as a pop-up above them, the
// mouse and the keys choose or dismiss with the notifications in the
// platform's order, and an editable combo box takes typing.
#include <gtest/gtest.h>

#include <ui/Afxwin.h>
#include <ui/Input.h>
#include <ui/Modal.h>
#include <ui/Snapshot.h>

#include <algorithm>
#include <functional>

#include "MessageRecorder.h"

using namespace ktn::testing;

namespace {

constexpr int kCombo = 10, kList = 11;

// A combo box whose template height reaches far over the list below it.
ktn::ui::DialogTemplate Template(DWORD comboStyle) {
  return {0,
          WS_POPUP | WS_CAPTION | WS_VISIBLE,
          0,
          20,
          20,
          140,
          110,
          L"选择图层",
          nullptr,
          9,
          {{L"ComboBox", L"", kCombo, static_cast<DWORD>(comboStyle | WS_VISIBLE | WS_TABSTOP), 0, 7, 7, 100, 80},
           {L"ListBox", L"", kList, LBS_NOTIFY | WS_BORDER | WS_VISIBLE | WS_TABSTOP, 0, 7, 26, 100, 60}}};
}

INT_PTR CALLBACK NoProc(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG; }

// Ends the dialog with 1000 and the button's id.
INT_PTR CALLBACK EndingProc(HWND dlg, UINT msg, WPARAM w, LPARAM) {
  if (msg == WM_COMMAND && (LOWORD(w) == IDOK || LOWORD(w) == IDCANCEL)) {
    EndDialog(dlg, 1000 + LOWORD(w));
    return TRUE;
  }
  return msg == WM_INITDIALOG;
}

class ComboBoxTest : public ::testing::Test {
 protected:
  void Open(DWORD comboStyle) {
    tpl = Template(comboStyle);
    dlg = CreateDialogIndirectParamW(nullptr, &tpl, nullptr, NoProc, 0);
    ASSERT_TRUE(dlg);
    combo = GetDlgItem(dlg, kCombo);
    list = GetDlgItem(dlg, kList);
    for (const wchar_t* s : {L"0 图层", L"墙体", L"门窗", L"标注"}) {
      SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
      SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    }
    row = static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
    ktn::ui::PumpMessages();
  }
  void TearDown() override {
    if (IsWindow(dlg)) DestroyWindow(dlg);
  }
  // The screen point in the middle of row i of a list's client area.
  POINT RowOf(HWND lb, int i) const { return ktn::ui::ScreenPoint(lb, 20, i * row + row / 2); }
  // The open list of the combo box: the window under the point just below the field.
  HWND Dropped() const {
    RECT r;
    GetWindowRect(combo, &r);
    HWND h = WindowFromPoint(POINT{r.left + 10, r.bottom + 4});
    return h && GetAncestor(h, GA_ROOT) != dlg ? h : nullptr;
  }
  // What the dialog heard from its controls, as WM_COMMAND entries to match.
  static std::vector<RecordedMessage> Commands(const MessageRecorder& rec) {
    std::vector<RecordedMessage> out;
    for (const auto& m : rec.Messages())
      if (m.message == WM_COMMAND) out.push_back(m);
    return out;
  }
  static void ExpectCommands(MessageRecorder& rec, const std::vector<std::pair<int, UINT>>& expected) {
    std::vector<std::pair<int, UINT>> got;
    for (const auto& m : Commands(rec)) got.emplace_back(LOWORD(m.wParam), HIWORD(m.wParam));
    EXPECT_EQ(got, expected);
    rec.Clear();
  }

  ktn::ui::DialogTemplate tpl;
  HWND dlg = nullptr, combo = nullptr, list = nullptr;
  int row = 0;
};

TEST_F(ComboBoxTest, TheClosedFieldLeavesTheListBelowItsClicksAndTheDroppedListIsAnOwnedTopMostPopUp) {
  Open(CBS_DROPDOWNLIST);
  RECT field, dropped, below;
  GetWindowRect(combo, &field);
  GetWindowRect(list, &below);
  ASSERT_TRUE(SendMessageW(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped)));
  EXPECT_LE(field.bottom, below.top);          // the window is the closed field
  EXPECT_GT(dropped.bottom, below.top + row);  // while the template's height is what drops
  EXPECT_EQ(WindowFromPoint(RowOf(list, 1)), list);

  MessageRecorder rec({dlg});
  ktn::ui::Click(RowOf(list, 1));
  ktn::ui::PumpMessages();
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 1);
  ExpectCommands(rec, {{kCombo, CBN_KILLFOCUS}, {kList, LBN_SELCHANGE}});

  ktn::ui::Click(ktn::ui::ScreenPoint(combo, 10, 5));
  ktn::ui::PumpMessages();
  HWND popup = Dropped();
  ASSERT_TRUE(popup);
  EXPECT_EQ(GetWindow(popup, GW_OWNER), dlg);
  EXPECT_TRUE(GetWindowLongW(popup, GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_EQ(GetWindowLongW(popup, GWL_STYLE) & (WS_POPUP | WS_CHILD), WS_POPUP);
  RECT pr;
  GetWindowRect(popup, &pr);
  EXPECT_EQ(pr.top, field.bottom);
  EXPECT_LE(pr.bottom, dropped.bottom);
  // the open list lies over the list box and takes the click meant for its row
  ktn::ui::Click(RowOf(popup, 2));
  ktn::ui::PumpMessages();
  EXPECT_FALSE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_FALSE(IsWindow(popup));
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 1);
  ExpectCommands(rec, {{kCombo, CBN_SETFOCUS},
                       {kCombo, CBN_DROPDOWN},
                       {kCombo, CBN_SELENDOK},
                       {kCombo, CBN_CLOSEUP},
                       {kCombo, CBN_SELCHANGE}});
  wchar_t text[32] = L"";
  GetWindowTextW(combo, text, 32);
  EXPECT_STREQ(text, L"门窗");

  // closed again, the list box below has its clicks back
  ktn::ui::Click(RowOf(list, 3));
  ktn::ui::PumpMessages();
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 3);
}

TEST_F(ComboBoxTest, KeysAndAClickOutsideOpenChooseAndDismissInThePlatformsOrder) {
  Open(CBS_DROPDOWNLIST);
  SetFocus(combo);
  MessageRecorder rec({dlg});
  struct Step {
    const char* what;
    std::function<void()> act;
    std::vector<std::pair<int, UINT>> expected;
    bool droppedAfter;
    int selAfter;
  };
  const Step steps[] = {
      {"arrow down on the closed field", [] { ktn::ui::PressKey(VK_DOWN); }, {{kCombo, CBN_SELCHANGE}}, false, 0},
      {"F4 opens", [] { ktn::ui::PressKey(VK_F4); }, {{kCombo, CBN_DROPDOWN}}, true, 0},
      {"arrow down in the open list", [] { ktn::ui::PressKey(VK_DOWN); }, {{kCombo, CBN_SELCHANGE}}, true, 1},
      {"Enter takes it",
       [] { ktn::ui::PressKey(VK_RETURN); },
       {{kCombo, CBN_SELENDOK}, {kCombo, CBN_CLOSEUP}},
       false,
       1},
      {"Alt+Down opens",
       [] {
         ktn::ui::KeyDown(VK_MENU);
         ktn::ui::PressKey(VK_DOWN);
         ktn::ui::KeyUp(VK_MENU);
       },
       {{kCombo, CBN_DROPDOWN}},
       true,
       1},
      {"Escape dismisses",
       [] { ktn::ui::PressKey(VK_ESCAPE); },
       {{kCombo, CBN_SELENDCANCEL}, {kCombo, CBN_CLOSEUP}},
       false,
       1},
      {"F4 opens again", [] { ktn::ui::PressKey(VK_F4); }, {{kCombo, CBN_DROPDOWN}}, true, 1},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.act();
    ktn::ui::PumpMessages();
    ExpectCommands(rec, s.expected);
    EXPECT_EQ(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0) != 0, s.droppedAfter);
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), s.selAfter);
  }
  // a click outside the open list dismisses it and goes no further
  ktn::ui::Click(RowOf(list, 3));
  ktn::ui::PumpMessages();
  ExpectCommands(rec, {{kCombo, CBN_SELENDCANCEL}, {kCombo, CBN_CLOSEUP}});
  EXPECT_FALSE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), LB_ERR);
}

TEST_F(ComboBoxTest, ALongOpenListShowsTheChoiceAndScrollsToItemsBelowTheFold) {
  Open(CBS_DROPDOWNLIST);
  for (int i = 4; i < 40; ++i) SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"图层"));
  const int n = 40, chosen = 25;
  SendMessageW(combo, CB_SETCURSEL, chosen, 0);
  ktn::ui::Click(ktn::ui::ScreenPoint(combo, 10, 5));
  ktn::ui::PumpMessages();
  HWND popup = Dropped();
  ASSERT_TRUE(popup);
  EXPECT_TRUE(GetWindowLongW(popup, GWL_STYLE) & WS_VSCROLL);
  RECT c;
  GetClientRect(popup, &c);
  const int rows = c.bottom / row;
  ASSERT_LT(rows, n);
  // the choice is in sight, drawn highlighted where it lies
  int top = static_cast<int>(SendMessageW(popup, LB_GETTOPINDEX, 0, 0));
  EXPECT_LE(top, chosen);
  EXPECT_LT(chosen, top + rows);
  auto highlighted = [&](int item) {
    ktn::ui::snapshot(dlg, "/dev/null");
    int t = static_cast<int>(SendMessageW(popup, LB_GETTOPINDEX, 0, 0));
    return ktn::ui::PixelOf(popup, c.right - 3, (item - t) * row + row / 2) == GetSysColor(COLOR_HIGHLIGHT);
  };
  EXPECT_TRUE(highlighted(chosen));

  // the wheel turned over the focused field scrolls the open list
  ktn::ui::Wheel(RowOf(popup, 0), WHEEL_DELTA);
  ktn::ui::PumpMessages();
  EXPECT_EQ(SendMessageW(popup, LB_GETTOPINDEX, 0, 0), top - 3);

  // dragging the list's own thumb to the end keeps the list open and shows the last items
  constexpr int kBar = 17;
  int track = c.bottom - 2 * kBar;
  int thumb = std::max(MulDiv(rows, track, n), 1);
  int at = kBar + MulDiv(top - 3, track - thumb, n - rows) + thumb / 2;
  ktn::ui::MouseDown(ktn::ui::ScreenPoint(popup, c.right + kBar / 2, at));
  ktn::ui::MouseMove(ktn::ui::ScreenPoint(popup, c.right + kBar / 2, at + 5));
  ktn::ui::MouseMove(ktn::ui::ScreenPoint(popup, c.right + kBar / 2, c.bottom + 30));
  ktn::ui::MouseUp(ktn::ui::ScreenPoint(popup, c.right + kBar / 2, c.bottom + 30));
  ktn::ui::PumpMessages();
  ASSERT_TRUE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(SendMessageW(popup, LB_GETTOPINDEX, 0, 0), n - rows);
  EXPECT_EQ(GetCapture(), popup);  // still following the mouse

  // the mouse over the last row highlights it and a click there takes it
  ktn::ui::MouseMove(RowOf(popup, rows - 1));
  ktn::ui::PumpMessages();
  EXPECT_TRUE(highlighted(n - 1));
  MessageRecorder rec({dlg});
  ktn::ui::Click(RowOf(popup, rows - 1));
  ktn::ui::PumpMessages();
  EXPECT_FALSE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), n - 1);
  ExpectCommands(rec, {{kCombo, CBN_SELENDOK}, {kCombo, CBN_CLOSEUP}, {kCombo, CBN_SELCHANGE}});

  // opened again, the arrow keys walk the list and keep the choice in sight
  ktn::ui::PressKey(VK_F4);
  ktn::ui::PumpMessages();
  popup = Dropped();
  ASSERT_TRUE(popup);
  EXPECT_EQ(SendMessageW(popup, LB_GETTOPINDEX, 0, 0), n - rows);
  ktn::ui::PressKey(VK_HOME);
  ktn::ui::PumpMessages();
  EXPECT_EQ(SendMessageW(popup, LB_GETTOPINDEX, 0, 0), 0);
  for (int i = 0; i < rows; ++i) ktn::ui::PressKey(VK_DOWN);
  ktn::ui::PumpMessages();
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), rows);
  EXPECT_EQ(SendMessageW(popup, LB_GETTOPINDEX, 0, 0), 1);
  EXPECT_TRUE(highlighted(rows));
}

TEST_F(ComboBoxTest, AnEditableComboTakesTypingWithinItsLimitAndReportsEachChange) {
  Open(CBS_DROPDOWN);
  SendMessageW(combo, CB_LIMITTEXT, 6, 0);
  MessageRecorder rec({dlg});
  SendMessageW(combo, CB_SETCURSEL, 1, 0);  // the combo box setting its own text tells nobody
  wchar_t text[32] = L"";
  GetWindowTextW(combo, text, 32);
  EXPECT_STREQ(text, L"墙体");
  ktn::ui::Click(ktn::ui::ScreenPoint(combo, 8, 5));  // into the edit part, not the button
  ktn::ui::PumpMessages();
  EXPECT_FALSE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(GetParent(GetFocus()), combo);
  ExpectCommands(rec, {});
  // the caret after the second character, then typing inserts there
  EXPECT_EQ(SendMessageW(combo, CB_SETEDITSEL, 0, MAKELPARAM(2, 2)), TRUE);
  ktn::ui::TypeText(L"A1");
  ktn::ui::PumpMessages();
  GetWindowTextW(combo, text, 32);
  EXPECT_STREQ(text, L"墙体A1");
  ExpectCommands(
      rec, {{kCombo, CBN_EDITUPDATE}, {kCombo, CBN_EDITCHANGE}, {kCombo, CBN_EDITUPDATE}, {kCombo, CBN_EDITCHANGE}});
  // a selection typed over; past the limit nothing more goes in
  SendMessageW(combo, CB_SETEDITSEL, 0, MAKELPARAM(0, 2));
  DWORD from = 0, to = 0;
  SendMessageW(combo, CB_GETEDITSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
  EXPECT_EQ(from, 0u);
  EXPECT_EQ(to, 2u);
  ktn::ui::TypeText(L"门窗标注");
  ktn::ui::PumpMessages();
  EXPECT_EQ(GetWindowTextLengthW(combo), 6);
  GetWindowTextW(combo, text, 32);
  EXPECT_STREQ(text, L"门窗标注A1");
  // the list still drops from the button and a choice replaces the typed text
  RECT field;
  GetClientRect(combo, &field);
  ktn::ui::Click(ktn::ui::ScreenPoint(combo, field.right - 6, 5));
  ktn::ui::PumpMessages();
  ASSERT_TRUE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
  ktn::ui::PressKey(VK_DOWN);
  ktn::ui::PressKey(VK_RETURN);
  ktn::ui::PumpMessages();
  GetWindowTextW(combo, text, 32);
  EXPECT_STREQ(text, L"门窗");
}

TEST_F(ComboBoxTest, AListOnlyComboHasNoEditSelection) {
  Open(CBS_DROPDOWNLIST);
  EXPECT_EQ(SendMessageW(combo, CB_SETEDITSEL, 0, MAKELPARAM(0, -1)), CB_ERR);
  EXPECT_EQ(SendMessageW(combo, CB_GETEDITSEL, 0, 0), CB_ERR);
  EXPECT_EQ(GetWindowTextLengthW(combo), 0);
}

TEST(ComboBoxInAModalDialog, EnterAndEscapeCloseTheOpenListNotTheDialog) {
  ktn::ui::DialogTemplate tpl = Template(CBS_DROPDOWNLIST);
  tpl.style &= ~WS_VISIBLE;
  tpl.items.push_back({L"Button", L"确定", IDOK, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 7, 90, 50, 14});
  struct Seen {
    int selAfterEnter = -2;
    bool droppedAfterEscape = true;
    int steps = 0;
  } seen;
  ktn::ui::SetModalResponder([&](HWND dlg) {
    HWND combo = GetDlgItem(dlg, kCombo);
    switch (seen.steps++) {
      case 0:
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"墙体"));
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"门窗"));
        SetFocus(combo);
        for (UINT vk : {VK_F4, VK_DOWN, VK_RETURN}) ktn::ui::PressKey(vk);
        return true;
      case 1:
        seen.selAfterEnter = static_cast<int>(SendMessageW(combo, CB_GETCURSEL, 0, 0));
        ktn::ui::PressKey(VK_F4);
        ktn::ui::PressKey(VK_ESCAPE);
        return true;
      case 2:
        seen.droppedAfterEscape = SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0) != 0;
        ktn::ui::PressKey(VK_ESCAPE);  // with the list closed, Escape is the dialog's
        return true;
    }
    return false;
  });
  INT_PTR result = DialogBoxIndirectParamW(nullptr, &tpl, nullptr, EndingProc, 0);
  ktn::ui::SetModalResponder(nullptr);
  EXPECT_EQ(seen.steps, 3);  // the last Escape ended the dialog, nobody had to
  EXPECT_EQ(seen.selAfterEnter, 0);
  EXPECT_FALSE(seen.droppedAfterEscape);
  EXPECT_EQ(result, 1000 + IDCANCEL);
}

}  // namespace
