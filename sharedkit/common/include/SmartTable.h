// A table of rows and columns between two corners in the drawing's XY plane, turned into drawing
// entities: lines along the cell edges, texts and block references for the contents. Rows run
// down from the upper-right corner, columns right from the lower-left one. It also draws its
// edges into a draw context, as the cursor's preview while its second corner is asked.
#pragma once

#include <map>
#include <vector>

#include <win/Platform.h>

#include "DrawUtils.h"
#include "SmartTableCell.h"
#include "SmartTableRange.h"
#include "cad/AcGePoint3d.h"

class AcGiViewportDraw;

class AFX_EXT_CLASS CSmartTable {
 public:
  CSmartTable() = default;
  virtual ~CSmartTable() = default;
  CSmartTable(const CSmartTable&) = default;
  CSmartTable& operator=(const CSmartTable&) = default;

  // Stores the column's width as a fraction of the table's width; false for a column outside.
  bool SetColWidth(int col, double width);
  // Merges the cells from the first to the last column and row; false (nothing stored) when the
  // range runs backwards or leaves the table. Overlapping ranges are kept as they come.
  bool MergeCells(int firstCol, int firstRow, int lastCol, int lastRow);
  // Replace the content of one cell; false for a cell outside the table.
  bool SetCellText(int col, int row, LPCTSTR text);
  bool SetCellText(int col, int row, int value);
  bool SetCellBlock(int col, int row, AcDbObjectId blockId);
  // Replaces the whole row by text cells from column 0 on; false for a row outside the table.
  // Texts beyond the last column are kept but never drawn.
  bool SetRowText(int row, const CStringArray& texts);

  // Creates the table's lines, texts and block references in the model space of the working
  // database; `ids` is emptied and gets their ids in the order they were made. Returns how many.
  int CreateEntities(AcDbObjectIdArray& ids);
  // Draws the table's edges (no contents) into the draw context.
  void DrawPreview(AcGiViewportDraw* pDraw) const;

  // The rectangle of one cell (no check that it lies inside the table).
  void GetCellRect(int col, int row, AcGePoint3d& lowerLeft, AcGePoint3d& upperRight) const;
  // The fractions of the table's height and width that a row and a column take.
  double GetRowRelHeight(int row) const;
  double GetColRelWidth(int col) const;

  AcGePoint3d m_ptLowerLeft;
  AcGePoint3d m_ptUpperRight;
  int m_nRows = 0;
  int m_nCols = 0;
  DrawUtils::TextMode m_textMode = DrawUtils::kMiddleCenter;

 private:
  bool IsInside(int col, int row) const { return col >= 0 && col < m_nCols && row >= 0 && row < m_nRows; }
  double Height() const;
  double Width() const;
  // Calls `line` for the edges of a rectangle: left and top always, right and bottom where the
  // rectangle ends in the table's last column or row, so each edge of the grid comes once.
  template <class F>
  void ForEachEdge(const AcGePoint3d& ll, const AcGePoint3d& ur, int lastCol, int lastRow, F line) const;
  template <class F>
  void ForEachRectangle(F rect) const;
  void CreateContent(const CSmartTableCell& cell, const AcGePoint3d& ll, const AcGePoint3d& ur, double rowHeight,
                     AcDbObjectIdArray& ids) const;

  std::map<int, double> m_rowHeights;
  std::map<int, double> m_colWidths;
  std::map<int, std::map<int, CSmartTableCell>> m_cells;
  std::vector<CSmartTableRange> m_merged;
};
