/*
 * A table laid over the rectangle between m_ptLowerLeft and m_ptUpperRight. Row heights and column
 * widths are stored as shares of the whole; a cell holds text or a block; ranges of cells can be
 * merged. CreateEntities adds lines, texts and block references to the drawing, while DrawPreview
 * draws only the lines, and only for the moment. Both walk ForEachRectangle and then ForEachEdge.
 * Each rectangle draws its left and top edges, and its right and bottom edges only at the last
 * column or row, so an edge shared by two cells is drawn once.
 */
#include "SmartTable.h"

#include <algorithm>
#include <cmath>

#include "AcDbUtils.h"
#include "AcGeUtils.h"
#include "MathUtils.h"
#include "cad/AcGi.h"

namespace {
// The share of the whole that a row or column without a size of its own takes: what the stored
// sizes leave, split evenly among the others.
double EvenShare(const std::map<int, double>& stored, int count) {
  // For example, with 4 columns and only column 0 stored at 0.4, each of the other three gets (1 -
  // 0.4) / 3 = 0.2.
  double sum = 0;
  int n = 0;
  for (const auto& [index, size] : stored) {
    if (index < 0 || index >= count) continue;  // left from a larger table
    sum += size;
    ++n;
  }
  // When every index has a size of its own, nothing is left to share.
  return count > n ? (1.0 - sum) / (count - n) : 0.0;
}

AcGePoint3d MidPoint(const AcGePoint3d& a, const AcGePoint3d& b) {
  return AcGePoint3d((a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2);
}

// Appends a new entity to model space, closes it and keeps its id.
bool AppendAndClose(AcDbEntity* ent, AcDbObjectIdArray& ids) {
  AcDbObjectId id;
  // The entity is deleted here when the append fails and closed after a successful one; ids grows
  // only on success.
  if (AcDbUtils::Append(ent, id) != Acad::eOk) {
    delete ent;
    return false;
  }
  ent->close();
  ids.append(id);
  return true;
}
}  // namespace

bool CSmartTable::SetColWidth(int col, double width) {
  // width is a share of the table's width, such as 0.25 for a quarter.
  if (col < 0 || col >= m_nCols) return false;
  m_colWidths[col] = width;
  return true;
}

bool CSmartTable::MergeCells(int firstCol, int firstRow, int lastCol, int lastRow) {
  // Reversed ranges and ranges whose corners lie outside the table are rejected.
  if (lastCol < firstCol || lastRow < firstRow) return false;
  if (!IsInside(firstCol, firstRow) || !IsInside(lastCol, lastRow)) return false;
  m_merged.push_back({firstCol, firstRow, lastCol, lastRow});
  return true;
}

bool CSmartTable::SetCellText(int col, int row, LPCTSTR text) {
  if (!IsInside(col, row)) return false;
  // Replaces whatever the cell held before, text or block.
  m_cells[row][col] = CSmartTableCell(text);
  return true;
}

bool CSmartTable::SetCellText(int col, int row, int value) {
  CString s;
  s.Format(_T("%d"), value);
  return SetCellText(col, row, s);
}

bool CSmartTable::SetCellBlock(int col, int row, AcDbObjectId blockId) {
  if (!IsInside(col, row)) return false;
  m_cells[row][col] = CSmartTableCell(blockId);
  return true;
}

bool CSmartTable::SetRowText(int row, const CStringArray& texts) {
  if (row < 0 || row >= m_nRows) return false;
  std::map<int, CSmartTableCell>& cells = m_cells[row];
  // Earlier cells of the row are cleared, so texts fill it from column 0.
  cells.clear();
  for (INT_PTR i = 0; i < texts.GetSize(); ++i) cells[(int)i] = CSmartTableCell(texts.GetAt(i));
  return true;
}

double CSmartTable::Height() const { return std::fabs(m_ptUpperRight.y - m_ptLowerLeft.y); }
double CSmartTable::Width() const { return std::fabs(m_ptUpperRight.x - m_ptLowerLeft.x); }

double CSmartTable::GetRowRelHeight(int row) const {
  auto it = m_rowHeights.find(row);
  return it != m_rowHeights.end() ? it->second : EvenShare(m_rowHeights, m_nRows);
}

double CSmartTable::GetColRelWidth(int col) const {
  auto it = m_colWidths.find(col);
  return it != m_colWidths.end() ? it->second : EvenShare(m_colWidths, m_nCols);
}

// Rows count downward from the top edge and columns rightward from the left edge. For example, a
// height of 100 with four rows of 0.25 puts row 1 between 25 and 50 below the top. Each call sums
// the sizes of all rows and columns before the cell.
void CSmartTable::GetCellRect(int col, int row, AcGePoint3d& lowerLeft, AcGePoint3d& upperRight) const {
  const double h = Height(), w = Width();
  double top = m_ptUpperRight.y;
  for (int r = 0; r < row; ++r) top -= GetRowRelHeight(r) * h;
  const double bottom = top - GetRowRelHeight(row) * h;
  double left = m_ptLowerLeft.x;
  for (int c = 0; c < col; ++c) left += GetColRelWidth(c) * w;
  const double right = left + GetColRelWidth(col) * w;
  lowerLeft = AcGePoint3d(left, bottom, m_ptLowerLeft.z);
  upperRight = AcGePoint3d(right, top, m_ptUpperRight.z);
}

template <class F>
void CSmartTable::ForEachEdge(const AcGePoint3d& ll, const AcGePoint3d& ur, int lastCol, int lastRow, F line) const {
  const AcGePoint3d leftBottom(ll.x, ll.y, ll.z), leftTop(ll.x, ur.y, ll.z);
  const AcGePoint3d rightTop(ur.x, ur.y, ur.z), rightBottom(ur.x, ll.y, ll.z);
  line(leftBottom, leftTop);
  line(leftTop, rightTop);
  // An inner right edge is drawn by the next rectangle's left edge.
  if (lastCol == m_nCols - 1) line(rightTop, rightBottom);
  // An inner bottom edge is drawn by the next row's top edge.
  if (lastRow == m_nRows - 1) line(rightBottom, leftBottom);
}

// Merged ranges first, in the order they were added, then the cells outside them row by row:
// rect(lower-left, upper-right, last column, last row, the cell whose content goes there, the
// height of that cell's row).
template <class F>
void CSmartTable::ForEachRectangle(F rect) const {
  for (const CSmartTableRange& m : m_merged) {
    AcGePoint3d ll, ur, unused;
    // A range's lower-left corner comes from its first column in its last row, and its upper-right
    // corner from its last column in its first row.
    GetCellRect(m.nFirstCol, m.nLastRow, ll, unused);
    GetCellRect(m.nLastCol, m.nFirstRow, unused, ur);
    // Content comes from the range's top-left cell, so the text height follows the first row's
    // height alone.
    rect(ll, ur, m.nLastCol, m.nLastRow, m.nFirstCol, m.nFirstRow);
  }
  for (int row = 0; row < m_nRows; ++row)
    for (int col = 0; col < m_nCols; ++col) {
      // A cell inside any merged range is skipped, because the range's rectangle covers it.
      bool merged = std::any_of(m_merged.begin(), m_merged.end(),
                                [&](const CSmartTableRange& m) { return m.Contains(col, row); });
      if (merged) continue;
      AcGePoint3d ll, ur;
      GetCellRect(col, row, ll, ur);
      rect(ll, ur, col, row, col, row);
    }
}

int CSmartTable::CreateEntities(AcDbObjectIdArray& ids) {
  // ids is emptied first, so the count returned covers only what this call made.
  ids.setLogicalLength(0);
  ForEachRectangle([&](const AcGePoint3d& ll, const AcGePoint3d& ur, int lastCol, int lastRow, int col, int row) {
    ForEachEdge(ll, ur, lastCol, lastRow,
                [&](const AcGePoint3d& a, const AcGePoint3d& b) { AppendAndClose(new AcDbLine(a, b), ids); });
    auto r = m_cells.find(row);
    // A cell with no content draws only its edges.
    if (r == m_cells.end()) return;
    auto c = r->second.find(col);
    if (c == r->second.end()) return;
    CreateContent(c->second, ll, ur, GetRowRelHeight(row) * Height(), ids);
  });
  return ids.length();
}

void CSmartTable::CreateContent(const CSmartTableCell& cell, const AcGePoint3d& ll, const AcGePoint3d& ur,
                                double rowHeight, AcDbObjectIdArray& ids) const {
  const AcGePoint3d mid = MidPoint(ll, ur);
  if (!cell.IsBlock()) {
    // Empty text draws nothing.
    if (cell.GetText().IsEmpty()) return;
    // Text goes at the cell's midpoint with half the row's height; a row of 8 units gives text 4
    // units high.
    AcDbObjectId id = DrawUtils::Text(cell.GetText(), AcGePoint2d(mid.x, mid.y), 0.5 * rowHeight, m_textMode, 0.0,
                                      nullptr, AcDbObjectId());
    if (!id.isNull()) ids.append(id);
    return;
  }
  const AcDbObjectId blockId = cell.GetBlockId();
  // A null or invalid block id draws nothing.
  if (blockId.isNull() || !blockId.isValid()) return;
  AcGeMatrix3d xform;
  AcGeUtils::CalcMatrixByParam(0.0, false, false, mid, xform);
  AcDbBlockReference* ref = AcDbUtils::CreateBlockReference(blockId, xform);
  if (!ref) return;
  AcDbExtents ext;
  if (ref->getGeomExtents(ext) == Acad::eOk) {
    const double eh = ext.maxPoint().y - ext.minPoint().y;
    const double ew = ext.maxPoint().x - ext.minPoint().x;
    // A block with flat extents has no size to fit: it stays at its own scale.
    double scale = 1.0;
    if (!MathUtils::IsZero(eh) && !MathUtils::IsZero(ew))
      scale = std::min(std::fabs(ur.y - ll.y) * 2.0 / 3.0 / eh, std::fabs(ur.x - ll.x) * 2.0 / 3.0 / ew);
    AcGeVector3d s = ref->scaleFactors();
    // The z scale is left unchanged.
    ref->setScaleFactors(AcGeVector3d(s.x * scale, s.y * scale, s.z));
    if (ref->getGeomExtents(ext) == Acad::eOk) {
      const AcGePoint3d centre = MidPoint(ext.minPoint(), ext.maxPoint());
      // The reference is moved so the centre of its extents lands on the cell's midpoint, since
      // the insertion point need not be the block's centre.
      if (!AcGeUtils::IsPointEQ(centre, mid)) ref->setPosition(ref->position() + (mid - centre));
    }
  }
  AppendAndClose(ref, ids);
}

void CSmartTable::DrawPreview(AcGiViewportDraw* pDraw) const {
  if (!pDraw) return;
  // The working database supplies the defaults each preview line takes.
  AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
  ForEachRectangle([&](const AcGePoint3d& ll, const AcGePoint3d& ur, int lastCol, int lastRow, int, int) {
    ForEachEdge(ll, ur, lastCol, lastRow, [&](const AcGePoint3d& a, const AcGePoint3d& b) {
      // Each line lives on the stack and is never added to a database; it is drawn once and then
      // discarded.
      AcDbLine line(a, b);
      line.setDatabaseDefaults(db);
      pDraw->geometry().draw(&line);
    });
  });
}
