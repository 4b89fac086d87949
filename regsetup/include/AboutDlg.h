#pragma once
// The registration program's about box: its icon, name and version, and OK.
#include <ui/Dialog.h>

#include "RegsetupApi.h"

class REGSETUP_API CAboutDlg : public CDialog {
 public:
  explicit CAboutDlg(CWnd* parent = nullptr);
};
