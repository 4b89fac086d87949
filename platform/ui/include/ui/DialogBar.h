// CDialogBar: a control bar holding the controls of a dialog template.
#pragma once
#include "UiApi.h"

#include <ui/ControlBar.h>

class KTN_UI_API CDialogBar : public CControlBar {
 public:
  // Makes the bar a child of the frame from the template (the template's own
  // style is not used: the bar is a visible child with the given CBRS_*
  // style and id). FALSE when the template is not found.
  virtual BOOL Create(CWnd* parent, UINT templateId, UINT style, UINT id);
  BOOL Create(CWnd* parent, LPCWSTR templateName, UINT style, UINT id);
  CSize CalcFixedLayout(BOOL stretch, BOOL horizontal) override;
};
