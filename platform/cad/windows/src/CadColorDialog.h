#pragma once
// The host's colour dialog ("选择颜色"): the index colours to click, the colour's number to type,
// "随层" and "随块" when meta colours are allowed, OK and cancel.
#include <ui/Afxwin.h>
#include <ui/Dialog.h>

#include "cad/AcCmColor.h"

#include "CadColorPalette.h"

class CadColorDialog : public CDialog {
 public:
  enum { IDD = 0x7C10, IDC_PALETTE = 1001, IDC_INDEX = 1002, IDC_BYLAYER = 1004, IDC_BYBLOCK = 1005, IDC_TRUECOLOR = 1006,
         IDC_TRUECOLOR_LABEL = 1007 };

  CadColorDialog(int color, bool allowMeta, int layerColor, CWnd* parent);
  // On a colour that may be a true colour; the true-colour box is offered with trueColors.
  CadColorDialog(const AcCmColor& color, bool allowMeta, int layerColor, bool trueColors, CWnd* parent);
  // The colour chosen (the one it opened on until OK); for a true colour its nearest index.
  int color() const { return m_color; }
  // The colour chosen, true colours included.
  AcCmColor trueColor() const;
  // A true colour typed "红,绿,蓝" (blanks allowed around the numbers); false for anything else.
  static bool parseTrueColor(const CString& text, AcCmColor& out);
  // The colour a text names: a number, "随层"/"BYLAYER" (256) or "随块"/"BYBLOCK" (0); -1 for
  // none or one the dialog does not allow.
  static int parse(const CString& text, bool allowMeta);
  static CString textOf(int color);

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  int m_color;
  bool m_allowMeta;
  int m_layerColor;
  bool m_trueColors = false;
  AcCmColor m_chosenTrue;  // set when a true colour was chosen
  CadColorPalette m_palette;
};
