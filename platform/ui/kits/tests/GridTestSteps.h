// What the tests of both grid controls check alike: scroll-bar codes and the
// offsets they leave, and the characters that start editing.
#pragma once

#include <ui/Afxwin.h>
#include <ui/Input.h>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>

struct ScrollStep {
  UINT message;  // WM_VSCROLL or WM_HSCROLL
  UINT code, thumb;
  int x, y;  // the offset after it
};

// Sends each step to the grid; the offset `offset` reads after it, and the
// vertical bar's position, are the step's.
inline void ExpectScrollSteps(CWnd& grid, std::initializer_list<ScrollStep> steps,
                              const std::function<CPoint()>& offset) {
  for (const ScrollStep& s : steps) {
    grid.SendMessage(s.message, MAKEWPARAM(s.code, s.thumb));
    EXPECT_EQ(CPoint(s.x, s.y), offset()) << s.message << " " << s.code;
    EXPECT_EQ(s.y, grid.GetScrollPos(SB_VERT)) << s.message << " " << s.code;
  }
}

// Control characters, and a letter typed with Ctrl held, leave the current
// cell as it is; the letter alone starts editing it.
inline void ExpectOnlyPlainCharactersStartEditing(CWnd& grid, const std::function<bool()>& editing) {
  for (UINT ch : {0x08u, 0x1Bu, 0x7Fu}) {
    grid.SendMessage(WM_CHAR, ch);
    EXPECT_FALSE(editing()) << ch;
  }
  ktn::ui::KeyDown(VK_CONTROL);
  ktn::ui::PumpMessages();
  grid.SendMessage(WM_CHAR, 'c');
  EXPECT_FALSE(editing()) << "Ctrl held";
  ktn::ui::KeyUp(VK_CONTROL);
  ktn::ui::PumpMessages();
  grid.SendMessage(WM_CHAR, 'c');
  EXPECT_TRUE(editing()) << "a letter alone starts editing";
}
