// CHeaderCtrl: the header of a list view.
#pragma once
#include "UiApi.h"

#include <ui/Wnd.h>

class KTN_UI_API CHeaderCtrl : public CWnd {
 public:
  int GetItemCount() const { return static_cast<int>(SendMessage(HDM_GETITEMCOUNT)); }
};
