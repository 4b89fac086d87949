// A window's system menu (its own copy, items added to it, reverted, gone with
// the window) opened by Alt+Space and by a click on the caption's icon, its
// choice reaching the window as WM_SYSCOMMAND; and icons from an icon file in
// a module's resources, loaded at the size asked for and given to a window.
#include <gtest/gtest.h>

#include <ui/Afxwin.h>
#include <ui/Input.h>
#include <ui/Resources.h>

#include <cstdint>
#include <vector>

namespace {

constexpr UINT kAbout = 16;

// Keeps the system commands and the pop-ups that open.
struct Frame : CWnd {
  std::vector<std::pair<UINT, LPARAM>> sysCommands;
  std::vector<bool> systemPopups;  // WM_INITMENUPOPUP: whether it was the system menu
  LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override {
    if (msg == WM_SYSCOMMAND) sysCommands.emplace_back(static_cast<UINT>(w), l);
    if (msg == WM_INITMENUPOPUP) systemPopups.push_back(HIWORD(l) != 0);
    return CWnd::WindowProc(msg, w, l);
  }
  // What the window's own handler sees of its added items: the id with the system's bits masked.
  std::vector<UINT> Added() const {
    std::vector<UINT> out;
    for (auto& [id, l] : sysCommands)
      if ((id & 0xFFF0) < 0xF000) out.push_back(id & 0xFFF0);
    return out;
  }
};

std::vector<UINT> Ids(HMENU m) {
  std::vector<UINT> ids;
  for (int i = 0; i < GetMenuItemCount(m); ++i) ids.push_back(GetMenuItemID(m, i));
  return ids;
}

class SystemMenuTest : public ::testing::Test {
 protected:
  void TearDown() override {
    ktn::ui::SetMenuResponder(nullptr);
    if (IsWindow(frame)) frame.DestroyWindow();
  }
  void Create(DWORD style) {
    ASSERT_TRUE(frame.CreateEx(0, nullptr, L"图纸", style | WS_VISIBLE, CRect(100, 100, 500, 400), nullptr, 0));
    frame.SetFocus();
    ktn::ui::PumpMessages();
  }
  // The responder chooses `id` from whatever menu opens and notes the menu.
  void Choose(UINT id) {
    ktn::ui::SetMenuResponder([this, id](HMENU m, POINT at) {
      opened = m;
      openedAt = at;
      return id;
    });
  }
  Frame frame;
  HMENU opened = nullptr;
  POINT openedAt{};
};

TEST_F(SystemMenuTest, TheDefaultMenuFollowsTheStyleAndIsTheWindowsOwnCopy) {
  Create(WS_OVERLAPPEDWINDOW);
  HMENU m = GetSystemMenu(frame, FALSE);
  ASSERT_TRUE(IsMenu(m));
  EXPECT_EQ(GetSystemMenu(frame, FALSE), m) << "the same copy each time";
  EXPECT_EQ(Ids(m), (std::vector<UINT>{SC_RESTORE, SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, 0, SC_CLOSE}));
  EXPECT_EQ(frame.GetSystemMenu(FALSE)->GetSafeHmenu(), m);

  // A dialog-like window can only be moved and closed; one without WS_SYSMENU has no system menu.
  Frame dialog, plain;
  ASSERT_TRUE(dialog.CreateEx(0, nullptr, L"对话框", WS_POPUP | WS_CAPTION | WS_SYSMENU, CRect(0, 0, 200, 100), nullptr, 0));
  ASSERT_TRUE(plain.CreateEx(0, nullptr, L"", WS_POPUP | WS_CAPTION, CRect(0, 0, 200, 100), nullptr, 0));
  EXPECT_EQ(Ids(GetSystemMenu(dialog, FALSE)), (std::vector<UINT>{SC_MOVE, 0, SC_CLOSE}));
  EXPECT_EQ(GetSystemMenu(plain, FALSE), nullptr);
  EXPECT_EQ(GetSystemMenu(nullptr, FALSE), nullptr);
  HMENU dialogMenu = GetSystemMenu(dialog, FALSE);
  dialog.DestroyWindow();
  EXPECT_FALSE(IsMenu(dialogMenu)) << "the copy goes with its window";
  plain.DestroyWindow();

  // Reverting drops the copy and what was added to it.
  ASSERT_TRUE(AppendMenuW(m, MF_STRING, kAbout, L"关于(&A)..."));
  EXPECT_EQ(GetSystemMenu(frame, TRUE), nullptr);
  EXPECT_FALSE(IsMenu(m));
  EXPECT_EQ(GetMenuItemCount(GetSystemMenu(frame, FALSE)), 7);
}

TEST_F(SystemMenuTest, AnAddedItemChosenFromAltSpaceOrTheCaptionIconReachesTheWindow) {
  Create(WS_OVERLAPPEDWINDOW);
  frame.SetIcon(LoadIconW(nullptr, IDI_APPLICATION), FALSE);
  HMENU m = GetSystemMenu(frame, FALSE);
  ASSERT_TRUE(AppendMenuW(m, MF_SEPARATOR, 0, nullptr));
  ASSERT_TRUE(InsertMenuW(m, 0, MF_BYPOSITION | MF_STRING, kAbout + 16, L"设置(&S)..."));
  ASSERT_TRUE(AppendMenuW(m, MF_STRING, kAbout, L"关于(&A)..."));

  // Alt+Space typed into the window.
  Choose(kAbout);
  ktn::ui::KeyDown(VK_MENU);
  ktn::ui::PressKey(VK_SPACE);
  ktn::ui::KeyUp(VK_MENU);
  ktn::ui::PumpMessages();
  EXPECT_EQ(opened, m);
  EXPECT_EQ(frame.Added(), std::vector<UINT>{kAbout});
  EXPECT_EQ(frame.systemPopups, std::vector<bool>{true}) << "the pop-up is said to be the system menu";

  // A click on the caption's icon opens it below the caption.
  frame.sysCommands.clear();
  Choose(kAbout + 16);
  CRect wr, cr;
  frame.GetWindowRect(&wr);
  POINT client{0, 0};
  ::ClientToScreen(frame, &client);
  POINT icon{wr.left + GetSystemMetrics(SM_CXSIZEFRAME) + 2 + GetSystemMetrics(SM_CXSMICON) / 2,
             client.y - GetSystemMetrics(SM_CYCAPTION) / 2};
  ASSERT_EQ(frame.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(icon.x, icon.y)), HTSYSMENU);
  ktn::ui::Click(icon);
  ktn::ui::PumpMessages();
  EXPECT_EQ(frame.Added(), std::vector<UINT>{kAbout + 16});
  EXPECT_EQ(openedAt.y, client.y);
  EXPECT_LE(openedAt.x, icon.x);

  // The system's own items still do their work through the default handling.
  Choose(SC_MINIMIZE);
  frame.SendMessage(WM_SYSCOMMAND, SC_KEYMENU, VK_SPACE);
  ktn::ui::PumpMessages();
  EXPECT_TRUE(frame.IsIconic());
}

TEST_F(SystemMenuTest, WhatTheWindowCannotDoNowIsGreyAndCannotBeChosen) {
  Create(WS_OVERLAPPEDWINDOW);
  frame.ShowWindow(SW_MAXIMIZE);
  HMENU m = GetSystemMenu(frame, FALSE);
  AppendMenuW(m, MF_STRING | MF_GRAYED, kAbout, L"关于(&A)...");
  for (UINT refused : {static_cast<UINT>(SC_MAXIMIZE), static_cast<UINT>(SC_MOVE), kAbout}) {
    SCOPED_TRACE(refused);
    frame.sysCommands.clear();
    Choose(refused);
    frame.SendMessage(WM_SYSCOMMAND, SC_MOUSEMENU + HTSYSMENU, 0);
    ktn::ui::PumpMessages();
    EXPECT_EQ(frame.sysCommands.size(), 1u) << "only the command that opened the menu";
  }
  EXPECT_EQ(GetMenuState(m, SC_RESTORE, MF_BYCOMMAND) & MF_GRAYED, 0u);
  EXPECT_NE(GetMenuState(m, SC_SIZE, MF_BYCOMMAND) & MF_GRAYED, 0u);
  Choose(SC_RESTORE);
  frame.SendMessage(WM_SYSCOMMAND, SC_MOUSEMENU + HTSYSMENU, 0);
  ktn::ui::PumpMessages();
  EXPECT_FALSE(frame.IsZoomed());
}

// ---- icons --------------------------------------------------------------------------------

// An icon file of one-coloured 32-bit pictures, one per (side, colour).
std::vector<unsigned char> IconFile(const std::vector<std::pair<int, COLORREF>>& pictures) {
  std::vector<unsigned char> f;
  auto put = [&](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) f.push_back(static_cast<unsigned char>(v >> (8 * i)));
  };
  put(0, 2), put(1, 2), put(static_cast<uint32_t>(pictures.size()), 2);
  uint32_t offset = 6 + 16 * static_cast<uint32_t>(pictures.size());
  for (auto& [n, c] : pictures) {
    const uint32_t size = 40 + n * n * 4 + n * ((n + 31) / 32) * 4;
    put(n, 1), put(n, 1), put(0, 2), put(1, 2), put(32, 2), put(size, 4), put(offset, 4);
    offset += size;
  }
  for (auto& [n, c] : pictures) {
    put(40, 4), put(n, 4), put(2 * n, 4), put(1, 2), put(32, 2), put(0, 4), put(n * n * 4, 4);
    put(0, 4), put(0, 4), put(0, 4), put(0, 4);
    for (int i = 0; i < n * n; ++i) put(0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c), 4);
    for (int i = 0; i < n * ((n + 31) / 32) * 4; ++i) put(0, 1);
  }
  return f;
}

const COLORREF kRed = RGB(200, 0, 0), kGreen = RGB(0, 160, 0), kBlue = RGB(0, 0, 200);
const HINSTANCE kModule = reinterpret_cast<HINSTANCE>(0x7300);

const ktn::ui::ModuleResources& IconResources() {
  static const std::vector<unsigned char> file = IconFile({{16, kRed}, {32, kGreen}, {48, kBlue}});
  static const ktn::ui::ModuleResources r{{}, {}, {}, {{128, file.data(), file.size()}}, {}, {}};
  return r;
}

// The icon's size and the colour at its centre.
struct Seen {
  SIZE size;
  COLORREF centre;
  bool operator==(const Seen& o) const {
    return size.cx == o.size.cx && size.cy == o.size.cy && centre == o.centre;
  }
};
Seen Look(HICON icon) {
  Seen s{};
  if (!GetIconSize(icon, &s.size)) return s;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bmp = CreateBitmap(s.size.cx, s.size.cy, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, bmp);
  DrawIconEx(dc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL);
  s.centre = GetPixel(dc, s.size.cx / 2, s.size.cy / 2);
  SelectObject(dc, old);
  DeleteObject(bmp);
  DeleteDC(dc);
  return s;
}

TEST(ResourceIcons, LoadImageTakesThePictureThatFitsTheSizeAskedFor) {
  ktn::ui::RegisterModuleResources(kModule, &IconResources());
  const LPCWSTR id = MAKEINTRESOURCEW(128);
  struct Case {
    int cx, cy;
    UINT flags;
    Seen seen;
  } cases[] = {
      {16, 16, 0, {{16, 16}, kRed}},
      {32, 32, 0, {{32, 32}, kGreen}},
      {24, 24, 0, {{24, 24}, kGreen}},  // the next larger picture, drawn smaller
      {64, 64, 0, {{64, 64}, kBlue}},   // none larger: the largest
      {0, 0, LR_DEFAULTSIZE, {{32, 32}, kGreen}},
      {0, 0, 0, {{48, 48}, kBlue}},  // no size asked: the resource's own (largest) picture
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cx);
    HICON icon = static_cast<HICON>(LoadImageW(kModule, id, IMAGE_ICON, c.cx, c.cy, c.flags));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(Look(icon), c.seen);
    DestroyIcon(icon);
  }
  // Shared icons are found again and never destroyed; the others are the caller's.
  HICON shared = static_cast<HICON>(LoadImageW(kModule, id, IMAGE_ICON, 16, 16, LR_SHARED));
  EXPECT_EQ(LoadImageW(kModule, id, IMAGE_ICON, 16, 16, LR_SHARED), shared);
  EXPECT_TRUE(DestroyIcon(shared));
  EXPECT_EQ(Look(shared), (Seen{{16, 16}, kRed}));
  HICON own = static_cast<HICON>(LoadImageW(kModule, id, IMAGE_ICON, 16, 16, 0));
  EXPECT_NE(own, shared);
  EXPECT_TRUE(DestroyIcon(own));
  EXPECT_FALSE(DestroyIcon(own));
  // Refused: an unknown id, another module, a size no icon has.
  EXPECT_EQ(LoadImageW(kModule, MAKEINTRESOURCEW(129), IMAGE_ICON, 16, 16, 0), nullptr);
  EXPECT_EQ(LoadImageW(reinterpret_cast<HINSTANCE>(0x7301), id, IMAGE_ICON, 16, 16, 0), nullptr);
  EXPECT_EQ(LoadImageW(kModule, id, IMAGE_ICON, -16, 16, 0), nullptr);

  // Given to a window, big and small, as WM_SETICON does.
  CWnd w;
  ASSERT_TRUE(w.CreateEx(0, nullptr, L"图标", WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 100), nullptr, 0));
  HICON big = static_cast<HICON>(LoadImageW(kModule, id, IMAGE_ICON, 32, 32, LR_SHARED));
  HICON small = static_cast<HICON>(LoadImageW(kModule, id, IMAGE_ICON, 16, 16, LR_SHARED));
  EXPECT_EQ(w.SetIcon(big, TRUE), nullptr);
  w.SetIcon(small, FALSE);
  EXPECT_EQ(w.GetIcon(TRUE), big);
  EXPECT_EQ(Look(w.GetIcon(FALSE)), (Seen{{16, 16}, kRed}));
  w.DestroyWindow();
  ktn::ui::UnregisterModuleResources(kModule);
}

}  // namespace
