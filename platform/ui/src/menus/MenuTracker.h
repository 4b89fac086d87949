// The menu loop: a tracked pop-up menu or a frame's menu bar, open until a
// command is chosen or the menu is dismissed. Its levels are pop-up windows
// of the class "#32768", owned by the owner's top-level window and kept above
// it; the loop takes the mouse and the keys while it runs and tells the owner
// what happens (WM_ENTERMENULOOP, WM_INITMENU, WM_INITMENUPOPUP,
// WM_MEASUREITEM, WM_DRAWITEM, WM_MENUSELECT, WM_UNINITMENUPOPUP,
// WM_EXITMENULOOP).
#pragma once

#include "menus/MenuLayout.h"

#include <vector>

namespace ktn::ui::detail {

class MenuTracker {
 public:
  explicit MenuTracker(HWND owner, UINT flags = 0);
  ~MenuTracker();
  MenuTracker(const MenuTracker&) = delete;
  MenuTracker& operator=(const MenuTracker&) = delete;

  // Tracks a pop-up menu shown at a screen point; the command chosen, 0 when dismissed.
  UINT RunPopup(HMENU menu, POINT at);
  // Tracks a window's system menu (WM_INITMENUPOPUP says so); its first item lit when `byKeyboard`.
  UINT RunSystemMenu(HMENU menu, POINT at, bool byKeyboard);
  // Tracks the owner's menu bar from its item `item`: opened (its first item
  // lit when `byKeyboard`), or only lit on the bar when not `open`.
  UINT RunBar(int item, bool open, bool byKeyboard);

  // The loop running on this thread, if any.
  static MenuTracker* Current();
  // Paints a level's window; false for a window that is not one of this loop's.
  bool PaintLevel(HWND window, HDC dc, const RECT& client) const;
  // The bar item lit for a frame while its menu bar is tracked (-1: none).
  int BarHot(HWND frame) const { return m_bar && frame == m_owner ? m_barHot : -1; }

 private:
  struct Level {
    HMENU menu = nullptr;
    HWND window = nullptr;
    std::vector<MenuItemBox> rows;
    int hot = -1;
  };

  UINT Loop();
  bool Idle(int& idle);
  void OnMouse(const MSG& m);
  void OnKey(UINT vk);
  void OnChar(wchar_t ch);
  void End(UINT chosen);

  // Opens a submenu as a new level at a screen point; `index` is its place in its parent.
  void Open(HMENU menu, POINT at, int index, bool selectFirst);
  // Opens the submenu of a level's row beside it.
  void OpenSub(size_t level, int row, bool selectFirst);
  void CloseFrom(size_t level);
  void SetHot(size_t level, int row, bool byMouse);
  void MoveHot(int step);
  // Acts on a row as Enter or a click does: opens its submenu or chooses its command.
  void Activate(size_t level, int row, bool byKeyboard);
  bool Hit(POINT screen, size_t& level, int& row) const;
  // The bar item under a screen point (-1: none).
  int BarItemAt(POINT screen) const;
  void SetBarHot(int item);
  void OpenBarItem(int item, bool selectFirst);
  void SelectNotice(HMENU menu, UINT item, UINT flags) const;

  HWND m_owner;
  UINT m_flags;
  POINT m_at{};
  bool m_bar = false;
  bool m_system = false;
  HMENU m_barMenu = nullptr;
  int m_barHot = -1;
  std::vector<Level> m_levels;
  bool m_done = false;
  UINT m_chosen = 0;
  MenuTracker* m_outer = nullptr;
};

// TrackPopupMenu's loop: the command chosen, 0 when dismissed.
UINT TrackMenu(HMENU menu, UINT flags, POINT at, HWND owner);
// The menu responder's answer for a menu left open with nothing to do (0: dismissed).
UINT AskMenuResponder(HMENU menu, POINT at);

// The frame's menu bar as the window system shows and uses it (its height: MenuLayout.h).
void PaintMenuBar(HWND frame);
// A click on the bar at a screen point; a key (0: Alt or F10 alone, else the mnemonic typed with Alt).
void TrackMenuBarByMouse(HWND frame, POINT screen);
void TrackMenuBarByKey(HWND frame, wchar_t key);

}  // namespace ktn::ui::detail
