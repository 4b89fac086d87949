// The lines typed on the desktop's command line, for Up and Down to bring back: Up gives the one
// before the line shown (the newest first), Down the one after it, and Down past the newest gives
// back what was being typed when the first Up was pressed.
#pragma once

#include "cad/CadApi.h"
#include <string>
#include <vector>

class KTN_CAD_API CadInputRecall {
 public:
  // A line given to the command line; an empty one, or the same as the newest, is not kept again.
  // The recall starts over from the newest.
  void add(const std::wstring& line);
  // Up: the line before the one shown; `typing` is what the box holds, kept for Down to give back.
  // False (nothing changes) at the oldest, or with nothing kept.
  bool older(const std::wstring& typing, std::wstring& out);
  // Down: the line after the one shown, or what was being typed after the newest; false when no
  // line is being recalled.
  bool newer(std::wstring& out);
  size_t size() const { return m_lines.size(); }

 private:
  std::vector<std::wstring> m_lines;
  size_t m_at = 0;  // the line shown; m_lines.size() when none is
  std::wstring m_typing;
};
