// CUGCell: what the UG-style grid holds of one cell. Each property remembers
// whether it was set, so a cell shows its own values over its column's
// defaults and those over the grid's.
#pragma once
#include "KitsApi.h"

#include <ui/Afxwin.h>

// The properties a cell may set.
#define UGCELL_TEXT_SET 0x0001
#define UGCELL_TEXTCOLOR_SET 0x0002
#define UGCELL_BACKCOLOR_SET 0x0004
#define UGCELL_ALIGNMENT_SET 0x0008
#define UGCELL_CELLTYPE_SET 0x0010
#define UGCELL_CELLTYPEEX_SET 0x0020
#define UGCELL_LABEL_SET 0x0040
#define UGCELL_READONLY_SET 0x0080
#define UGCELL_JOIN_SET 0x0100

class KTN_UI_KITS_API CUGCell {
 public:
  CUGCell() = default;

  // Forgets every property.
  void ClearAll() { *this = CUGCell(); }
  bool IsPropertySet(long flag) const { return (m_propSet & flag) != 0; }
  long GetPropertyFlags() const { return m_propSet; }
  // Takes the properties the other cell set, over this cell's.
  void AddInfoFrom(const CUGCell& other);

  int SetText(LPCTSTR text);
  CString GetText() const { return m_text; }
  // A number as text ("%g").
  int SetNumber(double number);
  double GetNumber() const;
  // A check box's state: its text "1" or "0".
  int SetBool(BOOL state) { return SetText(state ? L"1" : L"0"); }
  BOOL GetBool() const;

  int SetTextColor(COLORREF color);
  COLORREF GetTextColor() const { return m_textColor; }
  int SetBackColor(COLORREF color);
  COLORREF GetBackColor() const { return m_backColor; }
  int SetAlignment(short align);
  short GetAlignment() const { return m_alignment; }
  int SetCellType(int index);
  int GetCellType() const { return m_cellType; }
  int SetCellTypeEx(long style);
  long GetCellTypeEx() const { return m_cellTypeEx; }
  // The choices of a drop list, one per line.
  int SetLabelText(LPCTSTR text);
  CString GetLabelText() const { return m_label; }
  int SetReadOnly(BOOL state);
  BOOL GetReadOnly() const { return m_readOnly; }

  // Joined cells: the first cell of a join holds how far the join reaches
  // (columns and rows after it); the others how far back the first cell lies
  // (zero or negative offsets).
  int SetJoinInfo(BOOL origin, int col, long row);
  // UG_ERROR when the cell is in no join.
  int GetJoinInfo(BOOL* origin, int* col, long* row) const;
  void ClearJoinInfo();

 private:
  long m_propSet = 0;
  CString m_text;
  COLORREF m_textColor = RGB(0, 0, 0);
  COLORREF m_backColor = RGB(255, 255, 255);
  short m_alignment = 0;
  int m_cellType = 0;
  long m_cellTypeEx = 0;
  CString m_label;
  BOOL m_readOnly = FALSE;
  BOOL m_joinOrigin = FALSE;
  int m_joinCol = 0;
  long m_joinRow = 0;
};
