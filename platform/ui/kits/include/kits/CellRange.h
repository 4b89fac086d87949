// CCellRange: a rectangle of grid cells, from its top-left cell to its
// bottom-right cell, both included; -1 marks an empty range.
#pragma once
#include "CellID.h"

class CCellRange {
 public:
  // The defaults give -1 everywhere, an invalid range: Count is 0 and InRange is false for every
  // cell.
  explicit CCellRange(int nMinRow = -1, int nMinCol = -1, int nMaxRow = -1, int nMaxCol = -1)
      : m_nMinRow(nMinRow), m_nMinCol(nMinCol), m_nMaxRow(nMaxRow), m_nMaxCol(nMaxCol) {}

  // A maximum below its minimum makes the range empty: rows 3 to 2 fail here, so Count gives 0
  // rather than a negative product.
  bool IsValid() const { return m_nMinRow >= 0 && m_nMinCol >= 0 && m_nMaxRow >= m_nMinRow && m_nMaxCol >= m_nMinCol; }
  bool InRange(int row, int col) const {
    return IsValid() && row >= m_nMinRow && row <= m_nMaxRow && col >= m_nMinCol && col <= m_nMaxCol;
  }
  bool InRange(const CCellID& cell) const { return InRange(cell.row, cell.col); }
  // Both ends count: rows 2 to 4 by column 1 alone gives (4-2+1)*(1-1+1) = 3.
  int Count() const { return IsValid() ? (m_nMaxRow - m_nMinRow + 1) * (m_nMaxCol - m_nMinCol + 1) : 0; }
  // Compares all four fields, so two invalid ranges with different values, such as (-1,-1,-1,-1)
  // and (0,0,-1,-1), are unequal.
  bool operator==(const CCellRange& o) const {
    return m_nMinRow == o.m_nMinRow && m_nMinCol == o.m_nMinCol && m_nMaxRow == o.m_nMaxRow && m_nMaxCol == o.m_nMaxCol;
  }

  int GetMinRow() const { return m_nMinRow; }
  int GetMinCol() const { return m_nMinCol; }
  int GetMaxRow() const { return m_nMaxRow; }
  int GetMaxCol() const { return m_nMaxCol; }
  CCellID GetTopLeft() const { return CCellID(m_nMinRow, m_nMinCol); }

 private:
  int m_nMinRow;
  int m_nMinCol;
  int m_nMaxRow;
  int m_nMaxCol;
};
