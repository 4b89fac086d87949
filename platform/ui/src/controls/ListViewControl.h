// The list view control in report form: columns in a header, items with
// sub-item texts, item data, selection and check boxes.
#pragma once

#include "controls/ItemViewControl.h"

#include <string>
#include <vector>

namespace ktn::ui::detail {

class ListViewControl : public ItemViewControl {
 protected:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void Paint(HDC dc, const RECT& client) override;

 private:
  // DT_LEFT, DT_RIGHT or DT_CENTER for the text of a column.
  UINT Alignment(ptrdiff_t column) const;
  struct Column {
    std::wstring text;
    int width = 60;
    int fmt = LVCFMT_LEFT;
  };
  struct Item {
    std::vector<std::wstring> texts;
    UINT state = 0;
    LPARAM data = 0;
    int image = -1;
  };

  void NotifyChanged(int item, UINT oldState, UINT newState, LPARAM data) const;
  // Changes the masked bits of an item's state; the parent hears of a change.
  void SetState(int i, UINT state, UINT mask);

  std::vector<Column> m_columns;
  std::vector<Item> m_items;
  DWORD m_exStyle = 0;
  HWND m_header = nullptr;
  HIMAGELIST m_lists[3] = {};
};

}  // namespace ktn::ui::detail
