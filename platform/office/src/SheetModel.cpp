/*
 * Holds one sheet's cells in a sparse map keyed by (row, column), together with its merged areas,
 * row heights and column widths. Writers create entries through At and then call Prune, so cells
 * that end up blank are not kept. Map order (row first, then column) lets area scans start at a
 * lower bound and stop once past the last row. Snapshot and Paste move cells and merges using
 * offsets relative to a top-left corner, and DeleteRows rebuilds the maps with the later rows
 * shifted up.
 */
#include <office/SheetModel.h>

#include <algorithm>
#include <cmath>
#include <cwchar>

namespace office {
namespace {
// The decimals a number format of the form 0, 0. or 0.00 asks for; -1 for any
// other format, which shows numbers as the general format does.
int FixedDecimals(const std::wstring& format, bool& trailingPoint) {
  trailingPoint = false;
  // Traced: "0" and "00" give 0; "0." gives 0 with trailingPoint; "0.00" gives 2; "#,##0", "0.0#"
  // and an empty format give -1.
  if (format.empty() || format[0] != L'0') return -1;
  size_t i = 1;
  while (i < format.size() && format[i] == L'0') ++i;
  if (i == format.size()) return 0;
  if (format[i] != L'.') return -1;
  size_t decimals = 0;
  for (size_t j = i + 1; j < format.size(); ++j) {
    if (format[j] != L'0') return -1;
    ++decimals;
  }
  trailingPoint = decimals == 0;
  return int(decimals);
}

std::wstring GeneralNumber(double x) {
  wchar_t buffer[64];
  // Whole numbers below 1e11 in magnitude print with no decimals, so 42.0 gives "42". Others take
  // 10 significant digits with %G, so 0.1 gives "0.1" and 1e12 gives "1E+12".
  if (x == std::floor(x) && std::fabs(x) < 1e11) {
    std::swprintf(buffer, 64, L"%.0f", x);
    return buffer;
  }
  std::swprintf(buffer, 64, L"%.10G", x);
  return buffer;
}
}  // namespace

CellRect CellRect::Normalized(long r1, long c1, long r2, long c2) {
  CellRect r;
  r.row1 = std::min(r1, r2);
  r.row2 = std::max(r1, r2);
  r.col1 = std::min(c1, c2);
  r.col2 = std::max(c1, c2);
  return r;
}

SheetModel::SheetModel(std::weak_ptr<WorkbookModel> book, std::wstring name)
    : m_book(std::move(book)), m_name(std::move(name)) {}

bool SheetModel::ParseCellReference(std::wstring_view text, long& row, long& col) {
  size_t i = 0;
  col = 0;
  while (i < text.size() && ((text[i] >= L'A' && text[i] <= L'Z') || (text[i] >= L'a' && text[i] <= L'z'))) {
    // Letters count as a base-26 number with no zero digit: "AB" gives 1*26 + 2 = 28. The range
    // check runs on every letter, so long letter runs stop early instead of overflowing.
    col = col * 26 + (KtnFoldUpper(text[i]) - L'A' + 1);
    if (col > kMaxCols) return false;
    ++i;
  }
  // A reference needs at least one letter followed by at least one digit. "12" and "AB" both fail,
  // and "A0" fails the final row test.
  if (col == 0 || i == text.size()) return false;
  row = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < L'0' || text[i] > L'9') return false;
    row = row * 10 + (text[i] - L'0');
    if (row > kMaxRows) return false;
  }
  return row > 0;
}

const Cell* SheetModel::Find(long row, long col) const {
  auto it = m_cells.find({row, col});
  return it == m_cells.end() ? nullptr : &it->second;
}

const CellFormat& SheetModel::FormatAt(long row, long col) const {
  // Cells with no entry share this single default format, so a returned reference is never null.
  static const CellFormat kDefault;
  const Cell* cell = Find(row, col);
  return cell ? cell->format : kDefault;
}

Cell& SheetModel::At(long row, long col) { return m_cells[{row, col}]; }

void SheetModel::Prune(long row, long col) {
  auto it = m_cells.find({row, col});
  if (it != m_cells.end() && it->second.IsBlank()) m_cells.erase(it);
}

void SheetModel::SetText(long row, long col, const std::wstring& text) {
  if (text.empty()) {
    // Writing empty text removes the value and, through SetEmpty, drops the cell if nothing else
    // is stored on it.
    SetEmpty(row, col);
    return;
  }
  Cell& cell = At(row, col);
  cell.kind = Cell::Text;
  cell.text = text;
  cell.number = 0;
}

void SheetModel::SetNumber(long row, long col, double value) {
  Cell& cell = At(row, col);
  cell.kind = Cell::Number;
  cell.number = value;
  cell.text.clear();
}

void SheetModel::SetEmpty(long row, long col) {
  auto it = m_cells.find({row, col});
  // A cell with no entry is already empty, so no entry is created just to clear it.
  if (it == m_cells.end()) return;
  it->second.kind = Cell::Empty;
  it->second.text.clear();
  it->second.number = 0;
  Prune(row, col);
}

std::wstring SheetModel::DisplayText(long row, long col) const {
  const Cell* cell = Find(row, col);
  if (!cell || cell->kind == Cell::Empty) return std::wstring();
  if (cell->kind == Cell::Text) return cell->text;
  bool trailingPoint = false;
  int decimals = FixedDecimals(cell->format.numberFormat, trailingPoint);
  if (decimals < 0) return GeneralNumber(cell->number);
  wchar_t buffer[400];
  // The buffer is large enough for the digits of any double written as %f, plus the few decimals
  // these formats ask for.
  std::swprintf(buffer, 400, L"%.*f", decimals, cell->number);
  std::wstring text(buffer);
  if (trailingPoint) text += L'.';
  return text;
}

void SheetModel::FormatCells(const CellRect& rect, const std::function<void(CellFormat&)>& change) {
  for (long r = rect.row1; r <= rect.row2; ++r)
    for (long c = rect.col1; c <= rect.col2; ++c) {
      change(At(r, c).format);
      // At may have just created the cell. If the change leaves it blank, Prune removes it again,
      // so formatting back to defaults does not leave entries behind.
      Prune(r, c);
    }
}

void SheetModel::SetBorder(const CellRect& rect, int index, int lineStyle, COLORREF color) {
  const CellBorder line{lineStyle, color};
  // Each set writes one side of one cell's border; the loops below choose which cells and sides.
  auto set = [&](long r, long c, CellFormat::Edge edge) {
    At(r, c).format.borders[edge] = line;
    Prune(r, c);
  };
  // Index values other than 7 to 12 change nothing.
  switch (index) {
    case 7:  // left edge
      for (long r = rect.row1; r <= rect.row2; ++r) set(r, rect.col1, CellFormat::Left);
      break;
    case 8:  // top edge
      for (long c = rect.col1; c <= rect.col2; ++c) set(rect.row1, c, CellFormat::Top);
      break;
    case 9:  // bottom edge
      for (long c = rect.col1; c <= rect.col2; ++c) set(rect.row2, c, CellFormat::Bottom);
      break;
    case 10:  // right edge
      for (long r = rect.row1; r <= rect.row2; ++r) set(r, rect.col2, CellFormat::Right);
      break;
    case 11:  // inside vertical: between neighbouring columns
      // An inside line is stored on both neighbours (the right side of one and the left of the
      // next), so either cell reports it. A one-column rect sets nothing.
      for (long r = rect.row1; r <= rect.row2; ++r)
        for (long c = rect.col1; c < rect.col2; ++c) {
          set(r, c, CellFormat::Right);
          set(r, c + 1, CellFormat::Left);
        }
      break;
    case 12:  // inside horizontal: between neighbouring rows
      for (long r = rect.row1; r < rect.row2; ++r)
        for (long c = rect.col1; c <= rect.col2; ++c) {
          set(r, c, CellFormat::Bottom);
          set(r + 1, c, CellFormat::Top);
        }
      break;
    default:
      break;
  }
}

void SheetModel::EmptyArea(const CellRect& rect, bool keepFirst) {
  // The scan starts at the first key at or after the top-left cell and stops after the last row.
  // Cells in those rows but outside the rect's columns are skipped by the Contains test.
  auto it = m_cells.lower_bound({rect.row1, rect.col1});
  while (it != m_cells.end() && it->first.first <= rect.row2) {
    const auto [r, c] = it->first;
    if (rect.Contains(r, c) && !(keepFirst && r == rect.row1 && c == rect.col1)) {
      Cell& cell = it->second;
      cell.kind = Cell::Empty;
      cell.text.clear();
      cell.number = 0;
      // Cells that still carry formatting keep their entry and lose only their value.
      if (cell.IsBlank()) {
        it = m_cells.erase(it);
        continue;
      }
    }
    ++it;
  }
}

void SheetModel::Merge(const CellRect& rect) {
  // A single cell is never recorded as a merged area.
  if (rect.row1 == rect.row2 && rect.col1 == rect.col2) return;
  // Merged areas the new one overlaps are undone first.
  CellRect area = rect;
  Unmerge(area);
  m_merges.push_back(area);
  // Only the first cell keeps its value.
  EmptyArea(area, true);
}

void SheetModel::Unmerge(const CellRect& rect) {
  // Any merged area touching the rect is removed whole, even when it only partly overlaps.
  m_merges.erase(
      std::remove_if(m_merges.begin(), m_merges.end(), [&](const CellRect& m) { return m.Intersects(rect); }),
      m_merges.end());
}

void SheetModel::Clear(const CellRect& rect) {
  Unmerge(rect);
  // Unlike EmptyArea, this drops the whole cell, formats and borders included.
  for (auto it = m_cells.begin(); it != m_cells.end();) {
    if (rect.Contains(it->first.first, it->first.second))
      it = m_cells.erase(it);
    else
      ++it;
  }
}

void SheetModel::ClearContents(const CellRect& rect) { EmptyArea(rect, false); }

CellRect SheetModel::UsedRange() const {
  // A sheet with no cells and no merges reports a default-built CellRect.
  if (m_cells.empty() && m_merges.empty()) return CellRect{};
  long r1 = kMaxRows, c1 = kMaxCols, r2 = 0, c2 = 0;
  auto take = [&](long r, long c) {
    r1 = std::min(r1, r);
    c1 = std::min(c1, c);
    r2 = std::max(r2, r);
    c2 = std::max(c2, c);
  };
  for (const auto& entry : m_cells) take(entry.first.first, entry.first.second);
  // Merged areas count by both corners, so a merge with no stored cells still widens the used
  // area.
  for (const CellRect& m : m_merges) {
    take(m.row1, m.col1);
    take(m.row2, m.col2);
  }
  return CellRect{r1, c1, r2, c2};
}

RangeSnapshot SheetModel::Snapshot(const CellRect& rect) const {
  RangeSnapshot snap;
  snap.rows = rect.Rows();
  snap.cols = rect.Cols();
  for (const auto& entry : m_cells)
    if (rect.Contains(entry.first.first, entry.first.second))
      snap.cells[{entry.first.first - rect.row1, entry.first.second - rect.col1}] = entry.second;
  for (const CellRect& m : m_merges)
    if (rect.Contains(m.row1, m.col1) && rect.Contains(m.row2, m.col2))
      snap.merges.push_back(CellRect{m.row1 - rect.row1, m.col1 - rect.col1, m.row2 - rect.row1, m.col2 - rect.col1});
  return snap;
}

void SheetModel::Paste(const RangeSnapshot& snapshot, long row, long col) {
  CellRect target{row, col, row + snapshot.rows - 1, col + snapshot.cols - 1};
  // The target area is cleared first, cells and any merges touching it, so the snapshot replaces
  // it exactly.
  Clear(target);
  for (const auto& entry : snapshot.cells) m_cells[{row + entry.first.first, col + entry.first.second}] = entry.second;
  for (const CellRect& m : snapshot.merges)
    m_merges.push_back(CellRect{row + m.row1, col + m.col1, row + m.row2, col + m.col2});
}

void SheetModel::DeleteRows(long row1, long row2) {
  const long count = row2 - row1 + 1;
  std::map<std::pair<long, long>, Cell> moved;
  // Cells in deleted rows are left out of the new map, and rows below move up by count. Deleting
  // rows 5 to 8 moves a cell on row 10 to row 6.
  for (auto& entry : m_cells) {
    long r = entry.first.first;
    if (r < row1)
      moved[entry.first] = std::move(entry.second);
    else if (r > row2)
      moved[{r - count, entry.first.second}] = std::move(entry.second);
  }
  m_cells.swap(moved);

  std::vector<CellRect> merges;
  for (const CellRect& m : m_merges) {
    if (m.row2 < row1) {
      merges.push_back(m);
    } else if (m.row1 > row2) {
      merges.push_back(CellRect{m.row1 - count, m.col1, m.row2 - count, m.col2});
    } else {
      // A merged area that loses rows keeps the rows it still has.
      long top = m.row1 < row1 ? m.row1 : row1;
      long kept = m.Rows() - (std::min(m.row2, row2) - std::max(m.row1, row1) + 1);
      // A merge reduced to a single cell, or to nothing, is dropped.
      if (kept > 0 && (kept > 1 || m.Cols() > 1)) merges.push_back(CellRect{top, m.col1, top + kept - 1, m.col2});
    }
  }
  m_merges.swap(merges);

  // Row heights shift with their rows. Column widths do not depend on rows and stay as they are.
  std::map<long, double> heights;
  for (const auto& entry : m_rowHeights) {
    if (entry.first < row1)
      heights[entry.first] = entry.second;
    else if (entry.first > row2)
      heights[entry.first - count] = entry.second;
  }
  m_rowHeights.swap(heights);
}

double SheetModel::ColumnWidth(long col) const {
  auto it = m_columnWidths.find(col);
  return it == m_columnWidths.end() ? kDefaultColumnWidth : it->second;
}

void SheetModel::SetColumnWidth(long col, double width) { m_columnWidths[col] = width; }

double SheetModel::RowHeight(long row) const {
  auto it = m_rowHeights.find(row);
  return it == m_rowHeights.end() ? kDefaultRowHeight : it->second;
}

void SheetModel::SetRowHeight(long row, double height) { m_rowHeights[row] = height; }
}  // namespace office
