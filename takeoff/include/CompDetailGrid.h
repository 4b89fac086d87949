// The detail grid of the component check window: the take-off groups behind the current line of
// the data grid, with their export boxes in edit mode.
#pragma once

#include <win/Platform.h>

#include <kits/UGCtrl.h>

#include "CompCheckLine.h"

class CCompDataGrid;

class AFX_EXT_CLASS CCompDetailGrid : public CUGCtrl {
 public:
  enum { kColNumber, kColName, kColQuantity, kColExport, kColumns };
  enum { kMenuSelectAll = 11000, kMenuInvert = 11004 };

  CCompDetailGrid();
  ~CCompDetailGrid() override;

  void SetDataGrid(CCompDataGrid* pData) { m_pData = pData; }
  // Shows the items of a copy of the line.
  void Fill(const CCompCheckLine& line, bool bEditMode);
  const CCompCheckLine& GetLine() const { return m_line; }

  void OnSetup() override;
  void OnDClicked(int col, long row, RECT* rect, POINT* point, BOOL processed) override;
  int OnCellTypeNotify(long id, int col, long row, long msg, long param) override;
  int OnEditStart(int col, long row, CWnd** edit) override;
  int OnMenuStart(int col, long row, int section) override;
  void OnMenuCommand(int col, long row, int section, int item) override;
  int OnHint(int col, long row, int section, CString* string) override;

 private:
  void SetItemExport(long row, bool bExport);
  void WriteRow(long row);

  CCompCheckLine m_line;
  bool m_bEditMode = false;
  CCompDataGrid* m_pData = nullptr;
};
