// The editable list of the component definition dialog: one row per component of a type, with
// its name, its layer colour (chosen in the host's colour dialog) and, for line components, its
// width (chosen from 0 to 10).
#pragma once

#include <win/Platform.h>

#include "KTN.h"
#include "kits/UGCtrl.h"
#include "kits/UGEllipsisType.h"

class AFX_EXT_CLASS CCompDefineGrid : public CUGCtrl {
 public:
  enum { kNameCol = 0, kColorCol = 1, kWidthCol = 2 };

  CCompDefineGrid() = default;
  ~CCompDefineGrid() override = default;

  // Shows the components of a type (sorted by name), the width column only for line components.
  void FillGrid(KTN::CompType eType);
  // Rebuilds the type's components in the catalogue from the rows, in order; false when the
  // catalogue has no such type.
  bool SaveToCatalog();
  // Appends a component named after "新名称" with the type's colour and width and makes its
  // name current; false with the reason when no new name can be found.
  bool AddNewRow(CString& strError);
  // Deletes the current row; false with the reason when there is none.
  bool DeleteCurRow(CString& strError);
  int GetType() const { return m_nType; }

  // The colour a colour cell's text stands for ("随层" 256).
  static int ColorOfText(const CString& text);
  // Whether a component name can be carried into a layer name; the characters the host refuses
  // in layer names and the layer mapping does not replace are refused.
  static bool IsValidCompName(const CString& name);

  void OnSetup() override;
  int OnCanSizeCol(int col) override;
  void OnColSized(int col, int* width) override;
  void OnLClicked(int col, long row, int updn, RECT* rect, POINT* point, BOOL processed) override;
  int OnEditStart(int col, long row, CWnd** edit) override;
  int OnEditFinish(int col, long row, CWnd* edit, LPCTSTR string, BOOL cancelFlag) override;
  int OnCellTypeNotify(long ID, int col, long row, long msg, long param) override;

 private:
  bool IsLineType() const { return m_nType == KTN::CompTypeLine; }
  void SetRow(long row, const CString& name, int color, double width);
  void SetColorCell(long row, int color);

  int m_nType = -1;
  CUGEllipsisType m_ellipsis;
  int m_nEllipsisIndex = -1;
};
