/*
 * Keeps the entries shared by the list box and the combo box and answers their common list
 * messages, with m_cur holding the current selection's index or -1. Add and LB_DELETESTRING shift
 * m_cur so it keeps naming the same entry. ListMessage returns false for a message it does not
 * handle, so the caller can pass that message on, and it repaints after each message it does
 * handle.
 */
#include "controls/TextListControl.h"

#include <algorithm>
#include <cwchar>

namespace ktn::ui::detail {

int TextListControl::Add(bool sorted, const std::wstring& text, int at) {
  if (sorted) {
    // upper_bound with a case-insensitive compare places new text after equal texts: adding "b" to
    // "a", "B", "c" gives index 2.
    auto it = std::upper_bound(m_items.begin(), m_items.end(), text, [](const std::wstring& t, const Entry& e) {
      return _wcsicmp(t.c_str(), e.text.c_str()) < 0;
    });
    at = static_cast<int>(it - m_items.begin());
  } else if (at < 0 || at > static_cast<int>(m_items.size())) {
    at = static_cast<int>(m_items.size());
  }
  m_items.insert(m_items.begin() + at, Entry{text});
  // An insert at or before the selection moves it down one row: with m_cur 3, inserting at 2 makes
  // it 4.
  if (m_cur >= at) ++m_cur;
  return at;
}

int TextListControl::Find(int after, LPCWSTR text, bool exact) const {
  if (!text) return -1;
  int n = static_cast<int>(m_items.size());
  size_t len = wcslen(text);
  for (int k = 1; k <= n; ++k) {
    // The search starts just after `after` and wraps around: with 5 items and after 3 it tries 4,
    // 0, 1, 2, 3, and with after -1 it tries 0 to 4. An empty list returns -1.
    int i = (after + k) % n;
    if (i < 0) i += n;
    const std::wstring& t = m_items[static_cast<size_t>(i)].text;
    if (exact ? _wcsicmp(t.c_str(), text) == 0 : _wcsnicmp(t.c_str(), text, len) == 0) return i;
  }
  return -1;
}

bool TextListControl::ListMessage(UINT lbMsg, WPARAM wParam, LPARAM lParam, bool sorted, LRESULT& r) {
  int n = static_cast<int>(m_items.size());
  int i = static_cast<int>(wParam);
  switch (lbMsg) {
    case LB_ADDSTRING:
      r = Add(sorted, lParam ? reinterpret_cast<LPCWSTR>(lParam) : L"", -1);
      break;
    case LB_INSERTSTRING:
      r = Add(false, lParam ? reinterpret_cast<LPCWSTR>(lParam) : L"", i);
      break;
    case LB_DELETESTRING:
      if (i < 0 || i >= n) {
        r = LB_ERR;
        break;
      }
      m_items.erase(m_items.begin() + i);
      // Deleting the selected entry clears the selection, and deleting one above it shifts the
      // selection up.
      if (m_cur == i)
        m_cur = -1;
      else if (m_cur > i)
        --m_cur;
      r = static_cast<LRESULT>(m_items.size());
      break;
    case LB_RESETCONTENT:
      m_items.clear();
      m_cur = -1;
      r = 0;
      break;
    case LB_GETCOUNT:
      r = n;
      break;
    case LB_GETTEXT:
      if (i < 0 || i >= n || !lParam) {
        r = LB_ERR;
        break;
      }
      // The caller's buffer must hold the text and its terminator; the returned length leaves out
      // the terminator.
      wcscpy(reinterpret_cast<LPWSTR>(lParam), m_items[static_cast<size_t>(i)].text.c_str());
      r = static_cast<LRESULT>(m_items[static_cast<size_t>(i)].text.size());
      break;
    case LB_GETTEXTLEN:
      r = (i < 0 || i >= n) ? LB_ERR : static_cast<LRESULT>(m_items[static_cast<size_t>(i)].text.size());
      break;
    case LB_SETCURSEL:
      if (i < -1 || i >= n) {
        m_cur = -1;
        r = LB_ERR;
        break;
      }
      m_cur = i;
      // Passing -1 clears the selection and still returns LB_ERR.
      r = i == -1 ? LB_ERR : i;
      break;
    case LB_GETCURSEL:
      r = m_cur;
      break;
    case LB_GETITEMDATA:
      r = (i < 0 || i >= n) ? LB_ERR : m_items[static_cast<size_t>(i)].data;
      break;
    case LB_SETITEMDATA:
      if (i < 0 || i >= n) {
        r = LB_ERR;
        break;
      }
      m_items[static_cast<size_t>(i)].data = lParam;
      r = TRUE;
      break;
    case LB_FINDSTRING:
      r = Find(i, reinterpret_cast<LPCWSTR>(lParam), false);
      break;
    case LB_FINDSTRINGEXACT:
      r = Find(i, reinterpret_cast<LPCWSTR>(lParam), true);
      break;
    default:
      return false;
  }
  Invalidate();
  return true;
}

}  // namespace ktn::ui::detail
