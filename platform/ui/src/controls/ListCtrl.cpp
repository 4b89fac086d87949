#include <ui/ListCtrl.h>

CHeaderCtrl* CListCtrl::GetHeaderCtrl() const {
  HWND h = reinterpret_cast<HWND>(SendMessage(LVM_GETHEADER));
  if (!h) return nullptr;
  if (m_header.m_hWnd != h) m_header.m_hWnd = h;
  return &m_header;
}
