// The one-key layering dialog ("一键分层"): the module's page view in place of its static control;
// OK moves every text, dimension and hatch of model space onto the page's three layers.
#pragma once

#include <win/Platform.h>

#include "MoxResizeDialog.h"
#include "StrataResource.h"
#include "cad/AcCmColor.h"

class AFX_EXT_CLASS CLayerResetDlg : public CMoxResizeDialog {
 public:
  enum { IDD = IDD_LAYER_RESET };
  enum { WM_ACAD_KEEPFOCUS = 0x7101 };

  explicit CLayerResetDlg(CWnd* pParent = nullptr);

  // The layering: the three layers got or made with their colours, then every text and multiline
  // text, dimension and hatch of model space moved onto its layer (an entity that cannot be
  // opened for writing stays; a layer that cannot be made leaves its entities where they are).
  static void ApplyLayering(const CString& textLayer, const AcCmColor& textColor, const CString& dimLayer,
                            const AcCmColor& dimColor, const CString& hatchLayer, const AcCmColor& hatchColor);

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
