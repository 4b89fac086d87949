// One worksheet of the spreadsheet application: cells, merged areas, column
// widths, row heights, page setup and selection. Rows and columns count from 1.
#pragma once
#include "OfficeApi.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <office/Cell.h>

namespace office {
class WorkbookModel;

struct CellRect {
  long row1 = 1, col1 = 1, row2 = 1, col2 = 1;

  static CellRect Normalized(long r1, long c1, long r2, long c2);
  long Rows() const { return row2 - row1 + 1; }
  long Cols() const { return col2 - col1 + 1; }
  bool Contains(long r, long c) const { return r >= row1 && r <= row2 && c >= col1 && c <= col2; }
  bool Intersects(const CellRect& o) const {
    return row1 <= o.row2 && o.row1 <= row2 && col1 <= o.col2 && o.col1 <= col2;
  }
  bool operator==(const CellRect&) const = default;
};

// Cells and merges of a range, kept relative to its first cell.
struct RangeSnapshot {
  long rows = 0, cols = 0;
  std::map<std::pair<long, long>, Cell> cells;
  std::vector<CellRect> merges;
};

class KTN_OFFICE_API SheetModel {
 public:
  static const long kMaxRows = 1048576;
  static const long kMaxCols = 16384;
  static constexpr double kDefaultColumnWidth = 8.38;
  static constexpr double kDefaultRowHeight = 14.25;

  SheetModel(std::weak_ptr<WorkbookModel> book, std::wstring name);

  // "B12" into row 12 and column 2 (letters in either case); false for any
  // other text and for a cell outside the sheet.
  static bool ParseCellReference(std::wstring_view text, long& row, long& col);

  std::shared_ptr<WorkbookModel> Book() const { return m_book.lock(); }
  const std::wstring& Name() const { return m_name; }
  void SetName(const std::wstring& name) { m_name = name; }

  const Cell* Find(long row, long col) const;
  // The format of a cell; the default format where no cell is kept.
  const CellFormat& FormatAt(long row, long col) const;
  Cell& At(long row, long col);
  const std::map<std::pair<long, long>, Cell>& Cells() const { return m_cells; }

  void SetText(long row, long col, const std::wstring& text);
  void SetNumber(long row, long col, double value);
  void SetEmpty(long row, long col);
  // The text the cell shows, formatted by its number format.
  std::wstring DisplayText(long row, long col) const;

  void FormatCells(const CellRect& rect, const std::function<void(CellFormat&)>& change);
  // Applies a line to one of the range's edges or inside lines (Excel's border index).
  void SetBorder(const CellRect& rect, int index, int lineStyle, COLORREF color);

  const std::vector<CellRect>& Merges() const { return m_merges; }
  void Merge(const CellRect& rect);
  void Unmerge(const CellRect& rect);

  void Clear(const CellRect& rect);
  void ClearContents(const CellRect& rect);
  // The smallest area holding every cell with a value or format (A1 when none).
  CellRect UsedRange() const;

  RangeSnapshot Snapshot(const CellRect& rect) const;
  void Paste(const RangeSnapshot& snapshot, long row, long col);
  void DeleteRows(long row1, long row2);

  double ColumnWidth(long col) const;
  void SetColumnWidth(long col, double width);
  const std::map<long, double>& ColumnWidths() const { return m_columnWidths; }
  double RowHeight(long row) const;
  void SetRowHeight(long row, double height);
  const std::map<long, double>& RowHeights() const { return m_rowHeights; }

  int PaperSize() const { return m_paperSize; }
  void SetPaperSize(int size) { m_paperSize = size; }
  int Orientation() const { return m_orientation; }
  void SetOrientation(int orientation) { m_orientation = orientation; }

  const CellRect& Selection() const { return m_selection; }
  void SetSelection(const CellRect& rect) { m_selection = rect; }

 private:
  void Prune(long row, long col);
  // Empties the values of the area's cells (but its first with keepFirst);
  // only the cells there are are visited, so the area may be the whole sheet.
  void EmptyArea(const CellRect& rect, bool keepFirst);

  std::weak_ptr<WorkbookModel> m_book;
  std::wstring m_name;
  std::map<std::pair<long, long>, Cell> m_cells;
  std::vector<CellRect> m_merges;
  std::map<long, double> m_columnWidths;
  std::map<long, double> m_rowHeights;
  int m_paperSize = 9;
  int m_orientation = 1;
  CellRect m_selection;
};
}  // namespace office
