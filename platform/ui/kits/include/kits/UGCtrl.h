// CUGCtrl: the UG-style grid. Columns under a top heading (row -1), an
// optional side heading (column -1), rows of cells with their own text,
// colours, alignment and cell type over column and grid defaults, a current
// cell, joined cells, text editing in place, drop lists, check boxes and
// ellipsis buttons, hints, a context menu and columns sized by dragging the
// heading's borders. What happens is told to the grid's own virtual On...
// functions, which a derived grid overrides; they are public as they are
// called by the cell types too.
//
// Drawing: a cell's last pixel column and last pixel row are its grid lines.
#pragma once
#include "KitsApi.h"

#include "UGCell.h"
#include "UGCellType.h"
#include "UGDefines.h"

#include <ui/Afxwin.h>
#include <ui/Menu.h>

#include <memory>
#include <vector>

class CUGEdit;
class CUGHint;

class KTN_UI_KITS_API CUGCtrl : public CWnd {
 public:
  CUGCtrl();
  ~CUGCtrl() override;

  // Creates the grid as a child window and calls OnSetup.
  BOOL CreateGrid(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  // Puts the grid in place of the parent's control ID (same place, same id,
  // the control destroyed) and calls OnSetup; UG_ERROR without that control.
  int AttachGrid(CWnd* parent, UINT id);

  // ---- columns and rows ----
  int SetNumberCols(int number, BOOL redraw = TRUE);
  int GetNumberCols() const { return static_cast<int>(m_colWidths.size()); }
  int SetNumberRows(long number, BOOL redraw = TRUE);
  long GetNumberRows() const { return static_cast<long>(m_rows.size()); }
  int AppendRow(BOOL redraw = TRUE);
  int InsertRow(long row, BOOL redraw = TRUE);
  int DeleteRow(long row, BOOL redraw = TRUE);
  // Column widths in pixels; 0 hides a column.
  int SetColWidth(int col, int width);
  int GetColWidth(int col) const;
  int SetDefRowHeight(int height);
  int GetRowHeight() const { return m_rowHeight; }
  // The side heading's width (0: none) and the top heading's height.
  int SetSH_Width(int width);
  int GetSH_Width() const { return m_sideWidth; }
  int SetTH_Height(int height);
  int GetTH_Height() const { return m_topHeight; }
  // Whether the user may size columns by dragging the heading's borders.
  void SetUserSizingMode(BOOL state) { m_userSizing = state != FALSE; }
  // Shares the client width among the shown columns startCol to endCol, in
  // proportion to their widths; hidden columns stay hidden.
  int FitToWindow(int startCol, int endCol);

  // ---- cells (row -1: the top heading, column -1: the side heading) ----
  bool IsValidCell(int col, long row) const;
  // What the cell shows: the grid's defaults (the heading's for a heading),
  // the column's over them, the cell's own over those.
  int GetCell(int col, long row, CUGCell* cell) const;
  // Replaces the cell's own properties.
  int SetCell(int col, long row, const CUGCell* cell);
  int GetColDefault(int col, CUGCell* cell) const;
  int SetColDefault(int col, const CUGCell* cell);
  int GetGridDefault(CUGCell* cell) const;
  int SetGridDefault(const CUGCell* cell);
  int GetHeadingDefault(CUGCell* cell) const;
  int SetHeadingDefault(const CUGCell* cell);

  int QuickSetText(int col, long row, LPCTSTR text);
  CString QuickGetText(int col, long row) const;
  int QuickGetText(int col, long row, CString* text) const;
  int QuickSetNumber(int col, long row, double number);
  int QuickSetBool(int col, long row, BOOL state);
  BOOL QuickGetBool(int col, long row) const;
  int QuickSetTextColor(int col, long row, COLORREF color);
  int QuickSetBackColor(int col, long row, COLORREF color);
  int QuickSetAlignment(int col, long row, short align);
  int QuickSetCellType(int col, long row, long index);
  int QuickSetCellTypeEx(int col, long row, long style);
  int QuickSetLabelText(int col, long row, LPCTSTR text);
  int QuickSetReadOnly(int col, long row, BOOL state);

  // ---- cell types ----
  // Registers a type and returns its index (-1 for none); the grid does not
  // own it.
  int AddCellType(CUGCellType* type);
  CUGCellType* GetCellType(int index) const;

  // ---- joined cells ----
  // One cell drawn over the range; its first cell holds the text. UG_ERROR
  // for a range outside the rows or overlapping another join.
  int JoinCells(int startCol, long startRow, int endCol, long endRow);
  // Undoes the join a cell belongs to (UG_SUCCESS also when it is in none).
  int UnJoinCells(int col, long row);
  // The first and last cell of the join a cell belongs to (the cell itself
  // when in none).
  int GetJoinRange(int* col, long* row, int* endCol, long* endRow) const;

  // ---- the current cell ----
  int GotoCell(int col, long row);
  int GotoRow(long row) { return GotoCell(m_currentCol < 0 ? 0 : m_currentCol, row); }
  // -1 when there is none.
  int GetCurrentCol() const { return m_currentCol; }
  long GetCurrentRow() const { return m_currentRow; }
  void SetCurrentCellMode(int mode) { m_cellMode = mode; }
  int GetCurrentCellMode() const { return m_cellMode; }

  // ---- editing ----
  // Starts editing the current (or the given) cell: an edit box over a text
  // cell, the open list of a drop list; key: the character that starts it
  // (0: the whole text, selected). UG_ERROR when OnEditStart or the cell
  // refused.
  int StartEdit(int key = 0);
  int StartEdit(int col, long row, int key);
  BOOL IsEditing() const;
  BOOL IsDropListOpen() const { return m_dropList != nullptr; }
  // Ends editing, keeping (or dropping, cancel TRUE) the text typed.
  int EndEdit(BOOL cancel = FALSE);
  // The edit box while editing, else null.
  CWnd* GetEditCtrl() const;

  // ---- hints and menus ----
  void UseHints(BOOL state);
  // The hint on screen (empty when none).
  CString GetShownHint() const;
  void EnableMenu(BOOL state) { m_menuEnabled = state != FALSE; }
  int AddMenuItem(int id, LPCTSTR text);
  int EmptyMenu();
  CMenu* GetPopupMenu() { return &m_menu; }

  // ---- geometry and drawing ----
  // The rectangle (client coordinates) a cell is drawn in, a joined cell's
  // whole join; UG_ERROR for no such cell.
  int GetCellRect(int col, long row, RECT* rect) const;
  // The cell (joins resolved to their first cell) at a client point;
  // UG_ERROR off the cells. section: UG_GRID, UG_TOPHEADING...
  int GetCellFromPoint(int x, int y, int* col, long* row, int* section = nullptr) const;
  void RedrawAll();
  void RedrawCell(int col, long row);
  void RedrawRow(long row);

  // ---- what the grid tells (override in a derived grid) ----
  virtual void OnSetup() {}
  virtual int OnCanSizeCol(int) { return TRUE; }
  virtual void OnColSizing(int, int*) {}
  // The user finished sizing a column; the width may be changed.
  virtual void OnColSized(int, int*) {}
  virtual void OnLClicked(int, long, int, RECT*, POINT*, BOOL) {}
  virtual void OnRClicked(int, long, int, RECT*, POINT*, BOOL) {}
  virtual void OnDClicked(int, long, RECT*, POINT*, BOOL) {}
  // A click in a heading (row -1 or column -1).
  virtual void OnTH_LClicked(int, long, int, RECT*, POINT*, BOOL) {}
  virtual void OnCellChange(int, int, long, long) {}
  // A cell type reports (msg: UGCT_...); FALSE refuses what it reports.
  virtual int OnCellTypeNotify(long, int, long, long, long) { return TRUE; }
  // FALSE keeps the cell from being edited.
  virtual int OnEditStart(int, long, CWnd**) { return TRUE; }
  // FALSE refuses the text (editing goes on; cancelFlag TRUE: Escape, the
  // answer does not count).
  virtual int OnEditFinish(int, long, CWnd*, LPCTSTR, BOOL) { return TRUE; }
  // FALSE keeps the menu shut; the menu may be changed here.
  virtual int OnMenuStart(int, long, int) { return TRUE; }
  virtual void OnMenuCommand(int, long, int, int) {}
  // The hint of a cell: TRUE shows *string (the cell's text unless changed).
  virtual int OnHint(int col, long row, int section, CString* string);

  // Called by the edit box when it ends (key: the key that ended it, 0 when
  // it lost the focus).
  void OnEditBoxEnded(const CString& text, BOOL cancel, UINT key);

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnLButtonDblClk(UINT flags, CPoint point) override;
  void OnRButtonDown(UINT flags, CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnMouseLeave() override;
  void OnTimer(UINT_PTR id) override;
  void OnKeyDown(UINT ch, UINT repeat, UINT flags) override;
  void OnChar(UINT ch, UINT repeat, UINT flags) override;
  void OnKillFocus(CWnd* newWnd) override;
  void OnCaptureChanged(CWnd* wnd) override;
  BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;
  UINT OnGetDlgCode() override;
  void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;
  void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
  BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override;

  // Draws one cell (or join) at its rectangle.
  virtual void DrawCell(CDC* dc, int col, long row, const CRect& rect);

 private:
  friend class CUGDropListType;
  CUGCell* OwnCell(int col, long row);
  const CUGCell* OwnCell(int col, long row) const;
  void SetupFont();
  void ResetScrollBars();
  void ScrollTo(int x, int y);
  int ColLeft(int col) const;  // without scrolling, from the client's left
  int TotalWidth() const;
  int RowsHeight() const { return static_cast<int>(m_rows.size()) * m_rowHeight; }
  // The column whose right border (in the top heading) lies at x, or -2.
  int SizingBorderAt(int x) const;
  void OpenDropList(int col, long row);
  void CloseDropList(bool accept);
  void HideHint();
  void EnsureVisible(int col, long row);
  void MoveCurrentByUser(int col, long row);
  void RemoveJoinsInRow(long row);
  void Changed(BOOL redraw);

  enum { kDestroyEditMessage = WM_USER + 0x7E2, kHintTimer = 0x5547 };

  std::vector<int> m_colWidths;
  // Cells by row; index 0 of a row is the side heading (column -1).
  std::vector<std::vector<CUGCell>> m_rows;
  std::vector<CUGCell> m_headings;     // index 0: the corner
  std::vector<CUGCell> m_colDefaults;  // index 0: the side heading's column
  CUGCell m_gridDefault;
  CUGCell m_headingDefault;
  int m_rowHeight = 20;
  int m_topHeight = 20;
  int m_sideWidth = 40;
  bool m_userSizing = true;
  int m_currentCol = -1;
  long m_currentRow = -1;
  int m_cellMode = UG_CELLMODE_FOCUS;
  int m_hScroll = 0;
  int m_vScroll = 0;
  CFont m_font;

  std::vector<CUGCellType*> m_cellTypes;
  std::unique_ptr<CUGCellType> m_normalType;
  std::unique_ptr<CUGCellType> m_dropListType;
  std::unique_ptr<CUGCellType> m_checkBoxType;

  std::unique_ptr<CUGEdit> m_edit;
  std::unique_ptr<CUGEdit> m_endedEdit;
  int m_editCol = -1;
  long m_editRow = -1;
  bool m_inEditFinish = false;

  HWND m_dropList = nullptr;
  int m_dropCol = -1;
  long m_dropRow = -1;

  bool m_hintsOn = false;
  std::unique_ptr<CUGHint> m_hint;
  int m_hoverCol = -2;
  long m_hoverRow = -2;
  int m_hoverSection = 0;
  bool m_trackingLeave = false;

  bool m_menuEnabled = false;
  CMenu m_menu;

  int m_pressedCol = -2;  // the cell the left button went down on
  long m_pressedRow = -2;
  int m_sizingCol = -2;
  int m_sizingStartX = 0;
  int m_sizingStartWidth = 0;
};
