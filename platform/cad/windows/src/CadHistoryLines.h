// The command line's transcript as the lines the desktop's history shows, brought up to date as the
// transcript grows: every line of the session, the one being written (the prompt waiting for an
// answer) last. A tab goes to the next column of eight (a Chinese character taking two columns, as
// in the fixed-width font), so listings padded with blanks and tabs line up.
#pragma once

#include "cad/CadApi.h"
#include <ui/WinUser.h>

#include <string>
#include <vector>

class KTN_CAD_API CadHistoryLines {
 public:
  CadHistoryLines() : m_lines(1) {}
  // Takes what the transcript gained since the last call; the first line that changed (the lines
  // before it are as they were). A transcript that was cleared starts the lines again from 0.
  size_t update(const std::wstring& transcript);
  // At least one: the last is the line being written (empty after a line end).
  const std::vector<std::wstring>& lines() const { return m_lines; }
  // Makes a list box hold the lines: its items from `first` on are replaced, and it shows the last.
  void showIn(HWND list, size_t first) const;

 private:
  std::vector<std::wstring> m_lines;
  size_t m_read = 0;
};
