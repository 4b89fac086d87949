// The edit control: typing, selection, the clipboard, one level of undo,
// notifications to the parent and painting with the parent's colours.
#pragma once

#include "controls/Control.h"

#include <string>

namespace ktn::ui::detail {

class EditControl : public Control {
 protected:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void Paint(HDC dc, const RECT& client) override;

 private:
  void StoreText(const std::wstring& t) const;
  void Changed();
  // Replaces the selection with text, honouring the limit; returns false when nothing fitted.
  bool Replace(std::wstring insert, bool undoable);
  // The caret position nearest to a point of the client area (single line).
  int CharAt(int x) const;
  // Tab, Enter and Esc in a multi-line edit of a dialog, answered as the dialog would; false
  // when the edit types the key.
  bool DialogKey(UINT vk, DWORD style);

  int m_selStart = 0, m_selEnd = 0;
  int m_limit = 30000;
  bool m_modified = false;
  bool m_canUndo = false;
  std::wstring m_undoText;
  int m_undoStart = 0, m_undoEnd = 0;
  wchar_t m_password = 0;
  bool m_focus = false;
  bool m_inDialog = false;  // asked for its dialog code with a message: a dialog's manager runs the keys
};

}  // namespace ktn::ui::detail
