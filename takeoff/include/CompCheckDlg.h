// The component check window "构件核查": the quantities of the drawing per component type and
// name, the take-off groups behind each line, the way back to the drawing and the workbook
// export. One modeless window for the module, created hidden on first use and kept until the
// module unloads.
#pragma once

#include <win/Platform.h>

#include <ui/Button.h>
#include <ui/ComboBox.h>
#include <ui/TreeCtrl.h>

#include "CompCheckExport.h"
#include "CompDataGrid.h"
#include "CompDetailGrid.h"
#include "MoxResizeDialog.h"
#include "XTResizeGroupBox.h"

class AFX_EXT_CLASS CCompCheckDlg : public CMoxResizeDialog {
 public:
  enum { IDD = 141 };
  enum {
    IDC_GROUP_TYPES = 100,
    IDC_GROUP_DATA = 101,
    IDC_GROUP_DETAIL = 102,
    IDC_TYPE_TREE = 110,
    IDC_UNIT_M = 144,
    IDC_UNIT_MM = 145,
    IDC_PRECISION = 146,
    IDC_DATA_GRID = 147,
    IDC_DETAIL_GRID = 148,
    IDC_REFRESH = 149,
    IDC_EXPORT = 150,
    IDC_BACK = 152,
  };

  // Added to the caption while the drawing has changed since the scan (entities erased, edited
  // or taken off).
  static const wchar_t* const kChangedCaption;

  explicit CCompCheckDlg(CWnd* pParent = nullptr);
  ~CCompCheckDlg() override;

  // The module's window: made hidden (parent the host's main window, the module's resources)
  // on the first call when asked; null otherwise.
  static CCompCheckDlg* Instance(bool bCreate);
  // Destroys the module's window when there is one.
  static void DestroyInstance();
  // Resets the process-wide state of a fresh load: the first tree selection scans the drawing,
  // and the small window has no remembered place.
  static void ResetSession();

  // What KTN_GJHC does: the unit and precision from the catalogue, a rescan, and the window shown.
  void ShowChecked();
  // Refills the data grid for the selected type; nothing without a selected tree item. The lines
  // whose entities were erased or changed in the drawing since the scan are marked, and the
  // caption asks for "刷新", until a rescan.
  void Refresh(bool bRescan);
  // The export of the chosen rows; the export's result (kNothingToExport also for a grid that has
  // no columns to export).
  CCompCheckExport::Result ExportRows();
  // Selects and zooms to the entities and shrinks the window to its "返回" button.
  void BackToDrawing(const AcDbObjectIdArray& ids);
  // Back to the full window at its old place.
  void RestoreFull();

  bool IsShrunk() const { return m_bShrunk; }
  CCompDataGrid& DataGrid() { return m_dataGrid; }
  CCompDetailGrid& DetailGrid() { return m_detailGrid; }
  CTreeCtrl& TypeTree() { return m_typeTree; }
  // The last exported workbook (empty when none).
  const CString& LastExportPath() const { return m_strLastExport; }

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;
  void OnCancel() override;
  void OnDestroy() override;
  void OnGetMinMaxInfo(MINMAXINFO* pMMI) override;
  void OnSize(UINT nType, int cx, int cy) override;
  void PostNcDestroy() override;

 private:
  void ReadSettings();
  void ShowDrawingChanged();
  void SaveSettings();
  void Shrink();

  CXTResizeGroupBox m_groupTypes;
  CXTResizeGroupBox m_groupData;
  CXTResizeGroupBox m_groupDetail;
  CTreeCtrl m_typeTree;
  CComboBox m_precision;
  CCompDataGrid m_dataGrid;
  CCompDetailGrid m_detailGrid;
  int m_nUnit = 0;             // 0 metres, 1 millimetres
  CRect m_rcFull{0, 0, 0, 0};  // the window before going back to the drawing
  bool m_bShrunk = false;
  bool m_bInitialised = false;
  CString m_strLastExport;
};
