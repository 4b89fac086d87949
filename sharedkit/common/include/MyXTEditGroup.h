// CMyXTEditGroup: the editable grid's strip of New, Delete, Up and Down
// buttons: the toolkit's edit-list bar with enable bits of its own (bit 0
// New, bit 1 Delete, bit 2 Up, bit 3 Down). When the strip is enabled the
// buttons whose bits are set are enabled; when it is disabled none is.
#pragma once

#include <kits/XTEditListBoxToolBar.h>

class AFX_EXT_CLASS CMyXTEditGroup : public CXTEditListBoxToolBar {
 public:
  enum { BTN_NEW = 0x1, BTN_DELETE = 0x2, BTN_UP = 0x4, BTN_DOWN = 0x8, BTN_ALL = 0xF };

  CMyXTEditGroup();
  ~CMyXTEditGroup() override;

  // Takes effect the next time the strip is enabled or disabled.
  void SetButtonFlags(int nFlags) { m_nButtonFlags = nFlags; }
  int GetButtonFlags() const { return m_nButtonFlags; }

 protected:
  void OnEnable(BOOL bEnable) override;

 private:
  int m_nButtonFlags = BTN_ALL;
};
