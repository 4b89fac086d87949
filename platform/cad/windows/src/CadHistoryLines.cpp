#include "CadHistoryLines.h"

#include <ui/CommCtrl.h>

size_t CadHistoryLines::update(const std::wstring& transcript) {
  if (transcript.size() < m_read) {
    m_lines.assign(1, std::wstring());
    m_read = 0;
  }
  const size_t first = m_lines.size() - 1;
  for (size_t i = m_read; i < transcript.size(); ++i) {
    const wchar_t c = transcript[i];
    if (c == L'\n') {
      m_lines.emplace_back();
    } else if (c == L'\t') {
      // to the next column of eight, a Chinese character taking two columns
      size_t columns = 0;
      for (wchar_t k : m_lines.back()) columns += k >= 0x1100 ? 2 : 1;
      m_lines.back().append(8 - columns % 8, L' ');
    } else if (c != L'\r') {
      m_lines.back() += c;
    }
  }
  m_read = transcript.size();
  return first;
}

void CadHistoryLines::showIn(HWND list, size_t first) const {
  if (!list || !IsWindow(list)) return;
  for (LRESULT n = SendMessageW(list, LB_GETCOUNT, 0, 0); n > static_cast<LRESULT>(first); --n)
    SendMessageW(list, LB_DELETESTRING, static_cast<WPARAM>(n - 1), 0);
  for (LRESULT n = SendMessageW(list, LB_GETCOUNT, 0, 0); static_cast<size_t>(n) < m_lines.size(); ++n)
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(m_lines[static_cast<size_t>(n)].c_str()));
  // the last line at the bottom: the top is as far down as the list goes
  SendMessageW(list, LB_SETTOPINDEX, m_lines.size() - 1, 0);
  InvalidateRect(list, nullptr, TRUE);
}
