/*
 * Button i follows the toolbar's enabled state only when bit i of m_nButtonFlags is set; flags of
 * 5 keep button 1 disabled.
 */
#include "MyXTEditGroup.h"

CMyXTEditGroup::CMyXTEditGroup() = default;
CMyXTEditGroup::~CMyXTEditGroup() = default;

void CMyXTEditGroup::OnEnable(BOOL bEnable) {
  CXTEditListBoxToolBar::OnEnable(bEnable);
  for (int i = 0; i < BUTTON_COUNT; ++i)
    if (CWnd* button = GetButton(i)) button->EnableWindow(bEnable && (m_nButtonFlags & (1 << i)) != 0);
}
