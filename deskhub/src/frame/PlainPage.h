#pragma once

#include <ui/Wnd.h>

// A page with nothing on it, drawn plainly until the skinned page replaces it.
class CPlainPage : public CWnd {
 protected:
  BOOL OnEraseBkgnd(CDC* dc) override;
};
