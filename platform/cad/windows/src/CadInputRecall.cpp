/*
 * Keeps typed lines in order with m_at as a cursor into them; older and newer move it, and add
 * puts it back past the newest.
 */
#include "CadInputRecall.h"

void CadInputRecall::add(const std::wstring& line) {
  if (!line.empty() && (m_lines.empty() || m_lines.back() != line)) m_lines.push_back(line);
  m_at = m_lines.size();
  m_typing.clear();
}

bool CadInputRecall::older(const std::wstring& typing, std::wstring& out) {
  if (m_at == 0) return false;
  // Only the first Up saves the box's text.
  if (m_at == m_lines.size()) m_typing = typing;
  out = m_lines[--m_at];
  return true;
}

bool CadInputRecall::newer(std::wstring& out) {
  if (m_at >= m_lines.size()) return false;
  ++m_at;
  out = m_at == m_lines.size() ? m_typing : m_lines[m_at];
  return true;
}
