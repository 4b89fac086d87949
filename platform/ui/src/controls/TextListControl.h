// The base of the list box and the combo box: a list of texts with item data,
// sorted on demand, with a current selection, and the messages the two answer
// alike.
#pragma once

#include "controls/Control.h"

#include <string>
#include <vector>

namespace ktn::ui::detail {

class TextListControl : public Control {
 protected:
  struct Entry {
    std::wstring text;
    LPARAM data = 0;
    bool selected = false;
    int check = 0;  // the check state a check list box keeps per item
  };

  // Inserts text at `at` (the end when out of range), or in its place when sorted; returns its index.
  int Add(bool sorted, const std::wstring& text, int at);
  // The first item after `after`, going round, that is text or starts with it; -1 when none.
  int Find(int after, LPCWSTR text, bool exact) const;
  // The messages the two controls share, by their list-box numbers; false for any other.
  bool ListMessage(UINT lbMsg, WPARAM wParam, LPARAM lParam, bool sorted, LRESULT& r);

  std::vector<Entry> m_items;
  int m_cur = -1;
};

}  // namespace ktn::ui::detail
