// CGridCtrl: the grid control. Rows and columns of text cells, the first
// rows and columns fixed (headings, drawn raised, never scrolled), a focus
// cell and a selected range (whole rows in list mode), row heights and column
// widths of their own, scroll bars when the cells do not fit, and editing of
// a cell in place from the keyboard or the mouse. It tells its parent what
// happens through WM_NOTIFY with an NM_GRIDVIEW (or GV_DISPINFO while
// editing), the control id in wParam.
//
// Drawing: a cell's last pixel column and last pixel row are its grid lines.
#pragma once
#include "KitsApi.h"

#include "CellID.h"
#include "CellRange.h"
#include "GridCell.h"

#include <ui/Afxwin.h>

#include <memory>
#include <vector>

class CInPlaceEdit;

// The window class a dialog template names for a grid that the dialog's code
// subclasses.
#define GRIDCTRL_CLASSNAME L"MFCGridCtrl"

// Cell state bits.
#define GVIS_FOCUSED 0x0001
#define GVIS_SELECTED 0x0002
#define GVIS_READONLY 0x0008

// Notifications to the parent.
#define GVN_SELCHANGING (LVN_FIRST - 0)      // the focus cell is about to change (the current one)
#define GVN_SELCHANGED (LVN_FIRST - 1)       // the focus cell has changed (the new one)
#define GVN_BEGINLABELEDIT (LVN_FIRST - 75)  // a cell is about to be edited; a negative answer refuses
#define GVN_ENDLABELEDIT (LVN_FIRST - 76)    // editing ended; with a text, a negative answer refuses it

struct NM_GRIDVIEW {
  NMHDR hdr;
  int iRow;
  int iColumn;
};

// What the label-edit notifications carry. GVIF_TEXT is set in mask when
// strText holds the edited text (editing was not cancelled).
#define GVIF_TEXT 0x0001
struct GV_ITEM {
  UINT mask;
  int row;
  int col;
  CString strText;
};
struct GV_DISPINFO {
  NMHDR hdr;
  GV_ITEM item;
};

class KTN_UI_KITS_API CGridCtrl : public CWnd {
 public:
  CGridCtrl(int nRows = 0, int nCols = 0, int nFixedRows = 0, int nFixedCols = 0);
  // hInst: the module whose resources the grid uses.
  CGridCtrl(HINSTANCE hInst, int nRows, int nCols, int nFixedRows, int nFixedCols);
  ~CGridCtrl() override;

  BOOL Create(const RECT& rect, CWnd* pParentWnd, UINT nID,
              DWORD dwStyle = WS_CHILD | WS_BORDER | WS_TABSTOP | WS_VISIBLE);
  // Registers GRIDCTRL_CLASSNAME so dialog templates can hold grids.
  static BOOL RegisterWindowClass();

  // Rows and columns. Fixed counts never exceed the counts.
  int GetRowCount() const { return m_nRows; }
  int GetColumnCount() const { return m_nCols; }
  int GetFixedRowCount() const { return m_nFixedRows; }
  int GetFixedColumnCount() const { return m_nFixedCols; }
  BOOL SetRowCount(int nRows);
  BOOL SetColumnCount(int nCols);
  BOOL SetFixedRowCount(int nFixedRows);
  BOOL SetFixedColumnCount(int nFixedCols);

  // Sizes in pixels.
  int GetRowHeight(int nRow) const;
  BOOL SetRowHeight(int nRow, int height);
  int GetColumnWidth(int nCol) const;
  BOOL SetColumnWidth(int nCol, int width);
  // The sizes new rows and columns get.
  int GetDefCellHeight() const { return m_nDefCellHeight; }
  void SetDefCellHeight(int height) { m_nDefCellHeight = height > 0 ? height : 1; }
  int GetDefCellWidth() const { return m_nDefCellWidth; }
  void SetDefCellWidth(int width) { m_nDefCellWidth = width > 0 ? width : 1; }
  int GetFixedRowHeight() const;
  int GetFixedColumnWidth() const;
  int GetVirtualHeight() const;
  int GetVirtualWidth() const;

  // Cells.
  bool IsValid(int nRow, int nCol) const { return nRow >= 0 && nRow < m_nRows && nCol >= 0 && nCol < m_nCols; }
  bool IsValid(const CCellID& cell) const { return IsValid(cell.row, cell.col); }
  CGridCell* GetCell(int nRow, int nCol) const;
  BOOL SetItemText(int nRow, int nCol, LPCTSTR lpszText);
  CString GetItemText(int nRow, int nCol) const;
  BOOL SetItemFormat(int nRow, int nCol, UINT nFormat);
  UINT GetItemFormat(int nRow, int nCol) const;
  BOOL SetItemData(int nRow, int nCol, LPARAM lParam);
  LPARAM GetItemData(int nRow, int nCol) const;
  // The stored bits with GVIS_FOCUSED and GVIS_SELECTED as the grid stands.
  BOOL SetItemState(int nRow, int nCol, UINT nState);
  UINT GetItemState(int nRow, int nCol) const;
  bool IsCellFixed(int nRow, int nCol) const { return nRow < m_nFixedRows || nCol < m_nFixedCols; }

  // Row operations. InsertRow puts a row before nRow (-1: at the end) with
  // the heading in its first cell and returns its index (-1 without columns).
  int InsertRow(LPCTSTR lpszHeading, int nRow = -1);
  BOOL DeleteRow(int nRow);
  // The two rows change places: every column's cells (told their new
  // coordinates) and the heights.
  BOOL SwapRows(int nRow1, int nRow2);
  BOOL DeleteNonFixedRows();
  BOOL DeleteAllItems();

  // The focus cell: where the keyboard acts and editing starts.
  CCellID GetFocusCell() const { return m_idCurrentCell; }
  CCellID SetFocusCell(CCellID cell);
  CCellID SetFocusCell(int nRow, int nCol) { return SetFocusCell(CCellID(nRow, nCol)); }

  // Selection.
  void SetSelectedRange(int nMinRow, int nMinCol, int nMaxRow, int nMaxCol, BOOL bForceRepaint = FALSE);
  void SetSelectedRange(const CCellRange& range, BOOL bForceRepaint = FALSE);
  CCellRange GetSelectedRange() const { return m_SelectedRange; }
  int GetSelectedCount() const { return m_SelectedRange.Count(); }
  bool IsCellSelected(int nRow, int nCol) const { return m_SelectedRange.InRange(nRow, nCol); }
  void ResetSelectedRange();
  // List mode: a click or a key selects whole rows.
  void SetListMode(BOOL bEnable = TRUE) { m_bListMode = bEnable != FALSE; }
  BOOL GetListMode() const { return m_bListMode; }

  // Editing in place.
  void SetEditable(BOOL bEditable = TRUE) { m_bEditable = bEditable != FALSE; }
  BOOL IsEditable() const { return m_bEditable; }
  // Starts editing the cell (nChar: the character typed first, or 0 to edit
  // the whole text); false when the cell cannot be edited or the parent refused.
  bool EditCell(int nRow, int nCol, UINT nChar = 0);
  bool IsEditing() const;
  // Ends editing, keeping the text typed so far.
  void EndEditing();

  // Geometry and scrolling, in client coordinates.
  BOOL GetCellRect(int nRow, int nCol, LPRECT pRect) const;
  CCellID GetCellFromPt(CPoint point) const;
  bool IsCellVisible(int nRow, int nCol) const;
  bool IsCellVisible(const CCellID& cell) const { return IsCellVisible(cell.row, cell.col); }
  void EnsureVisible(int nRow, int nCol);
  void EnsureVisible(const CCellID& cell) { EnsureVisible(cell.row, cell.col); }
  CPoint GetScrollOffset() const { return CPoint(m_nHScroll, m_nVScroll); }

  // Drawing.
  void Refresh();
  void RedrawCell(int nRow, int nCol);
  void SetGridLineColor(COLORREF color) { m_crGridLine = color; }
  COLORREF GetGridLineColor() const { return m_crGridLine; }

  HINSTANCE GetInstanceHandle() const { return m_hInstance; }

  // Called by the in-place edit when it ends (nLastKey: the key that ended
  // it, 0 when the edit lost the focus).
  void OnEndInPlaceEdit(int nRow, int nCol, const CString& strText, bool bCommit, UINT nLastKey);

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  int OnCreate(LPCREATESTRUCT cs) override;
  void PreSubclassWindow() override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonDblClk(UINT flags, CPoint point) override;
  void OnRButtonDown(UINT flags, CPoint point) override;
  void OnKeyDown(UINT ch, UINT repeat, UINT flags) override;
  void OnChar(UINT ch, UINT repeat, UINT flags) override;
  UINT OnGetDlgCode() override;
  void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;
  void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
  BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override;

  // Sends a notification to the parent and returns its answer.
  LRESULT SendMessageToParent(int nRow, int nCol, int nMessage) const;
  // What a user's click or key does to the focus: asks the parent
  // (GVN_SELCHANGING), moves the focus and the selection, tells it
  // (GVN_SELCHANGED).
  void MoveFocusByUser(const CCellID& cell);
  // Draws one cell into the device context at its rectangle.
  virtual void DrawCell(CDC* pDC, int nRow, int nCol, const CRect& rect);
  void ResetScrollBars();

 private:
  void InitDefaults();
  void Setup();
  void ClampFocusAndSelection();
  void ScrollTo(int x, int y);
  int NonFixedHeight() const;
  int NonFixedWidth() const;
  void DestroyEdit();

  enum { kDestroyEditMessage = WM_USER + 0x7E1 };

  HINSTANCE m_hInstance = nullptr;
  int m_nRows = 0;
  int m_nCols = 0;
  int m_nFixedRows = 0;
  int m_nFixedCols = 0;
  // Cells by row, then column; owned.
  std::vector<std::vector<std::unique_ptr<CGridCell>>> m_RowData;
  std::vector<int> m_arRowHeights;
  std::vector<int> m_arColWidths;
  int m_nDefCellHeight = 24;
  int m_nDefCellWidth = 64;
  CCellID m_idCurrentCell;
  CCellRange m_SelectedRange;
  bool m_bListMode = false;
  bool m_bEditable = true;
  COLORREF m_crGridLine = RGB(192, 192, 192);
  HFONT m_hFont = nullptr;
  CFont m_defaultFont;
  int m_nHScroll = 0;
  int m_nVScroll = 0;
  std::unique_ptr<CInPlaceEdit> m_pEdit;
  std::unique_ptr<CInPlaceEdit> m_pEndedEdit;
};
