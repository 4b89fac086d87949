// The data grid of the component check window: one row per shown line of the check info (type,
// name, quantity, unit, formula and, in edit mode, the export box). It feeds the detail grid with
// the current line and leads back to the drawing on a double click.
#pragma once

#include <functional>

#include <win/Platform.h>

#include <kits/UGCtrl.h>

#include "CompCheckInfo.h"

class CCompDetailGrid;

class AFX_EXT_CLASS CCompDataGrid : public CUGCtrl {
 public:
  enum { kColType, kColName, kColQuantity, kColUnit, kColFormula, kColExport, kColumns };
  enum { kMenuEdit = 10000, kMenuSelectAll = 10003, kMenuInvert = 10004 };
  // Rows whose line is left out of the export.
  static constexpr COLORREF kLeftOutColour = RGB(215, 215, 215);
  // Rows whose entities were erased or changed in the drawing since the scan.
  static constexpr COLORREF kChangedColour = RGB(255, 220, 150);
  // The hint of such a row.
  static const wchar_t* const kChangedHint;

  CCompDataGrid();
  ~CCompDataGrid() override;

  void SetDetailGrid(CCompDetailGrid* pDetail) { m_pDetail = pDetail; }
  // Called with the entities to show when a row (or a detail row) is double-clicked.
  void SetBackToDrawing(std::function<void(const AcDbObjectIdArray&)> handler) { m_onBack = std::move(handler); }

  CCompCheckInfo& GetInfo() { return m_info; }
  const CCompCheckInfo& GetInfo() const { return m_info; }
  bool IsEditMode() const { return m_bEditMode; }
  void SetEditMode(bool bEdit);

  // Loads the check info for the type and fills the rows; the result of the load.
  bool Refresh(KTN::CompType eType, bool bRescan);
  // Marks the rows whose entities changed in the drawing since the scan (no rescan).
  void MarkChangedRows();
  // Whether the row is marked as changed.
  bool IsRowChanged(long row) const;
  // Fills the detail grid with the current line (an empty line when the current cell is in the
  // type column or on no row).
  void FillDetail();
  // A choice of the detail grid for an item of the current line.
  void SetItemExport(int nItem, bool bExport);
  // The number of rows chosen for the export.
  int CountExportRows() const;
  void ShowEntities(const AcDbObjectIdArray& ids);

  void OnSetup() override;
  void OnLClicked(int col, long row, int updn, RECT* rect, POINT* point, BOOL processed) override;
  void OnDClicked(int col, long row, RECT* rect, POINT* point, BOOL processed) override;
  int OnCellTypeNotify(long id, int col, long row, long msg, long param) override;
  int OnEditStart(int col, long row, CWnd** edit) override;
  int OnMenuStart(int col, long row, int section) override;
  void OnMenuCommand(int col, long row, int section, int item) override;
  int OnHint(int col, long row, int section, CString* string) override;

 private:
  void FillRows();
  // Writes the row's texts, box and colours from its line.
  void WriteRow(long row);
  void JoinTypeRuns();
  void SetWidths();

  CCompCheckInfo m_info;
  bool m_bEditMode = false;
  CCompDetailGrid* m_pDetail = nullptr;
  std::function<void(const AcDbObjectIdArray&)> m_onBack;
};
