// Menus and their items.
#include <ui/WinMenu.h>

#include <ui/Resources.h>

#include "menus/MenuData.h"
#include "menus/MenuTracker.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace {

// An HMENU is a MenuObj pointer cast to a handle; positions in a menu are indices into `items`.
struct MenuObj;
struct Item {
  std::wstring text;
  UINT id = 0;
  UINT flags = 0;  // MF_ state and kind bits
  HMENU popup = nullptr;
  ULONG_PTR data = 0;  // an owner-drawn item's data
};
struct MenuObj {
  std::vector<Item> items;
};

std::mutex g_lock;
// Every menu alive now, used to check handles. The set is heap-allocated and never destroyed, so
// lookups still work during static destruction.
std::set<MenuObj*>& Live() {
  static auto* s = new std::set<MenuObj*>;
  return *s;
}
std::function<UINT(HMENU, POINT)> g_responder;

// A handle counts as valid only while it is in the live set, so a destroyed or foreign handle
// gives null and is never dereferenced.
MenuObj* M(HMENU h) {
  auto* m = reinterpret_cast<MenuObj*>(h);
  std::lock_guard g(g_lock);
  return Live().count(m) ? m : nullptr;
}

HMENU New() {
  auto* m = new MenuObj;
  std::lock_guard g(g_lock);
  Live().insert(m);
  return reinterpret_cast<HMENU>(m);
}

// The item addressed by position or by command (searching submenus too).
Item* Locate(HMENU h, UINT which, UINT flags, MenuObj** owner = nullptr, size_t* index = nullptr) {
  MenuObj* m = M(h);
  if (!m) return nullptr;
  if (flags & MF_BYPOSITION) {
    if (which >= m->items.size()) return nullptr;
    if (owner) *owner = m;
    if (index) *index = which;
    return &m->items[which];
  }
  for (size_t i = 0; i < m->items.size(); ++i) {
    Item& it = m->items[i];
    if (!(it.flags & MF_POPUP) && !(it.flags & MF_SEPARATOR) && it.id == which) {
      if (owner) *owner = m;
      if (index) *index = i;
      return &it;
    }
    if (it.popup)
      if (Item* found = Locate(it.popup, which, flags, owner, index)) return found;
  }
  return nullptr;
}

// The flags keep only the item's kind and state. A popup item keeps its submenu handle in place of
// an id.
Item MakeItem(UINT flags, UINT_PTR idOrPopup, LPCWSTR text) {
  Item it;
  // MF_APPEND shares its bit with MF_OWNERDRAW, which an item keeps
  it.flags = flags & ~(MF_BYPOSITION | MF_CHANGE | MF_DELETE | MF_REMOVE);
  if (flags & MF_POPUP)
    it.popup = reinterpret_cast<HMENU>(idOrPopup);
  else
    it.id = static_cast<UINT>(idOrPopup);
  if (flags & MF_OWNERDRAW)
    it.data = reinterpret_cast<ULONG_PTR>(text);  // what the owner is given to measure and draw
  else if (text && !(flags & MF_SEPARATOR))
    it.text = text;
  return it;
}

// A template entry without text becomes a separator. An entry with children gets its submenu built
// fully before it is appended, and each entry's own flags are ORed in.
void Build(HMENU menu, const std::vector<ktn::ui::MenuItemTemplate>& items) {
  for (const auto& t : items) {
    if (!t.text) {
      AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    } else if (!t.popup.empty()) {
      HMENU sub = CreatePopupMenu();
      Build(sub, t.popup);
      AppendMenuW(menu, MF_POPUP | t.flags, reinterpret_cast<UINT_PTR>(sub), t.text);
    } else {
      AppendMenuW(menu, MF_STRING | t.flags, t.id, t.text);
    }
  }
}

}  // namespace

HMENU CreateMenu() { return New(); }
HMENU CreatePopupMenu() { return New(); }
BOOL IsMenu(HMENU h) { return M(h) != nullptr; }

// Submenus are destroyed first, depth-first. The menu leaves the live set before it is freed, so
// any later lookup of this handle fails.
BOOL DestroyMenu(HMENU h) {
  MenuObj* m = M(h);
  if (!m) return FALSE;
  for (Item& it : m->items)
    if (it.popup) DestroyMenu(it.popup);
  {
    std::lock_guard g(g_lock);
    Live().erase(m);
  }
  delete m;
  return TRUE;
}

HMENU LoadMenuW(HINSTANCE module, LPCWSTR name) {
  // Only integer resource ids are looked up; a string name returns null.
  if (!IS_INTRESOURCE(name)) return nullptr;
  const ktn::ui::MenuTemplate* t =
      ktn::ui::FindMenuTemplate(module, static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name)));
  if (!t) {
    SetLastError(1814);
    return nullptr;
  }
  HMENU menu = CreateMenu();
  Build(menu, t->items);
  return menu;
}

BOOL AppendMenuW(HMENU h, UINT flags, UINT_PTR idOrPopup, LPCWSTR text) {
  MenuObj* m = M(h);
  if (!m) return FALSE;
  m->items.push_back(MakeItem(flags, idOrPopup, text));
  return TRUE;
}

// The new item goes before the located one, in the menu that holds it, which is a submenu when the
// command is found there.
BOOL InsertMenuW(HMENU h, UINT position, UINT flags, UINT_PTR idOrPopup, LPCWSTR text) {
  MenuObj* owner = nullptr;
  size_t index = 0;
  if (!Locate(h, position, flags, &owner, &index)) {
    // past the end (or unknown command): appended, as the system does
    return AppendMenuW(h, flags, idOrPopup, text);
  }
  owner->items.insert(owner->items.begin() + static_cast<std::ptrdiff_t>(index), MakeItem(flags, idOrPopup, text));
  return TRUE;
}

BOOL ModifyMenuW(HMENU h, UINT position, UINT flags, UINT_PTR idOrPopup, LPCWSTR text) {
  Item* it = Locate(h, position, flags);
  if (!it) return FALSE;
  *it = MakeItem(flags, idOrPopup, text);
  return TRUE;
}

// The submenu of a removed popup item stays alive and stays the caller's. DeleteMenu below
// destroys it instead.
BOOL RemoveMenu(HMENU h, UINT position, UINT flags) {
  MenuObj* owner = nullptr;
  size_t index = 0;
  if (!Locate(h, position, flags, &owner, &index)) return FALSE;
  owner->items.erase(owner->items.begin() + static_cast<std::ptrdiff_t>(index));
  return TRUE;
}

BOOL DeleteMenu(HMENU h, UINT position, UINT flags) {
  Item* it = Locate(h, position, flags);
  if (!it) return FALSE;
  if (it->popup) DestroyMenu(it->popup);
  // The item is looked up again by the same address, so the one whose submenu was just destroyed
  // is the one erased.
  return RemoveMenu(h, position, flags);
}

int GetMenuItemCount(HMENU h) {
  MenuObj* m = M(h);
  return m ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU h, int position) {
  MenuObj* m = M(h);
  if (!m || position < 0 || position >= static_cast<int>(m->items.size())) return static_cast<UINT>(-1);
  const Item& it = m->items[static_cast<size_t>(position)];
  return it.popup ? static_cast<UINT>(-1) : it.id;
}

HMENU GetSubMenu(HMENU h, int position) {
  MenuObj* m = M(h);
  if (!m || position < 0 || position >= static_cast<int>(m->items.size())) return nullptr;
  return m->items[static_cast<size_t>(position)].popup;
}

// With no buffer the text length is returned. Otherwise the text is cut to size-1 characters and
// always terminated: "File" with size 3 gives "Fi" and returns 2.
int GetMenuStringW(HMENU h, UINT item, LPWSTR buffer, int size, UINT flags) {
  Item* it = Locate(h, item, flags);
  if (!it) return 0;
  if (!buffer || size <= 0) return static_cast<int>(it->text.size());
  int n = std::min<int>(static_cast<int>(it->text.size()), size - 1);
  std::wmemcpy(buffer, it->text.c_str(), static_cast<size_t>(n));
  buffer[n] = 0;
  return n;
}

// The same flags word both addresses the item (MF_BYPOSITION) and gives its new state. The
// previous MF_CHECKED bit is returned, or -1 when no item is found.
DWORD CheckMenuItem(HMENU h, UINT item, UINT check) {
  Item* it = Locate(h, item, check);
  if (!it) return static_cast<DWORD>(-1);
  DWORD old = it->flags & MF_CHECKED;
  it->flags = (it->flags & ~MF_CHECKED) | (check & MF_CHECKED);
  return old;
}

BOOL EnableMenuItem(HMENU h, UINT item, UINT enable) {
  Item* it = Locate(h, item, enable);
  if (!it) return -1;
  BOOL old = static_cast<BOOL>(it->flags & (MF_GRAYED | MF_DISABLED));
  it->flags = (it->flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
  return old;
}

// A popup's item count sits above the low byte: a submenu of 3 items adds 0x300.
UINT GetMenuState(HMENU h, UINT item, UINT flags) {
  Item* it = Locate(h, item, flags);
  if (!it) return static_cast<UINT>(-1);
  UINT state = it->flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_SEPARATOR | MF_POPUP);
  if (it->popup) state |= static_cast<UINT>(GetMenuItemCount(it->popup)) << 8;
  return state;
}

// With TPM_RETURNCMD the result is the command, 0 when dismissed. Otherwise a choice is posted to
// the owner as WM_COMMAND unless TPM_NONOTIFY is set, and TRUE is returned even when the menu was
// dismissed.
BOOL TrackPopupMenu(HMENU h, UINT flags, int x, int y, int, HWND owner, const RECT*) {
  if (!M(h)) return FALSE;
  UINT chosen = ktn::ui::detail::TrackMenu(h, flags, POINT{x, y}, owner);
  if (flags & TPM_RETURNCMD) return static_cast<BOOL>(chosen);
  if (chosen && owner && !(flags & TPM_NONOTIFY)) PostMessageW(owner, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
  return TRUE;
}

// The menu is kept as a window property read back by GetMenu.
BOOL SetMenu(HWND hwnd, HMENU menu) {
  if (!IsWindow(hwnd)) return FALSE;
  if (!SetPropW(hwnd, L"ktn.menu", menu)) return FALSE;
  // the menu bar takes its room at the top of the frame
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  return TRUE;
}
HMENU GetMenu(HWND hwnd) { return static_cast<HMENU>(GetPropW(hwnd, L"ktn.menu")); }

BOOL DrawMenuBar(HWND hwnd) {
  if (!IsWindow(hwnd)) return FALSE;
  ktn::ui::detail::PaintMenuBar(hwnd);
  return TRUE;
}

namespace ktn::ui {
// Replaces any earlier responder; an empty function makes AskMenuResponder answer 0.
void SetMenuResponder(std::function<UINT(HMENU, POINT)> responder) { g_responder = std::move(responder); }
}  // namespace ktn::ui

namespace ktn::ui::detail {

// The responder's answer is checked against the menu, submenus included, before it counts.
UINT AskMenuResponder(HMENU menu, POINT at) {
  UINT chosen = g_responder ? g_responder(menu, at) : 0;
  if (chosen) {
    Item* it = Locate(menu, chosen, MF_BYCOMMAND);
    if (!it || (it->flags & (MF_GRAYED | MF_DISABLED))) chosen = 0;  // a disabled item cannot be chosen
  }
  return chosen;
}

// A copy of the items as they are now; later edits to the menu do not change it.
std::vector<MenuItemView> MenuItems(HMENU h) {
  std::vector<MenuItemView> out;
  MenuObj* m = M(h);
  if (!m) return out;
  for (const Item& it : m->items) out.push_back(MenuItemView{it.text, it.id, it.flags, it.popup, it.data});
  return out;
}

// The mnemonic is the character after the first lone '&', with ASCII lowercase raised to
// uppercase: "R&&D &x" gives 'X'. A '&' as the last character is ignored, and 0 means none.
wchar_t Mnemonic(const std::wstring& text) {
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != L'&') continue;
    if (text[i + 1] == L'&') {
      ++i;  // "&&" is an ampersand shown
      continue;
    }
    wchar_t c = text[i + 1];
    return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - 32) : c;
  }
  return 0;
}

}  // namespace ktn::ui::detail
