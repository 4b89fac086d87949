// CCellID: the row and column of one cell of a grid; -1 marks "none".
#pragma once

class CCellID {
 public:
  explicit CCellID(int nRow = -1, int nCol = -1) : row(nRow), col(nCol) {}

  // Names a cell at all (not necessarily one the grid has).
  bool IsValid() const { return row >= 0 && col >= 0; }
  bool operator==(const CCellID& other) const { return row == other.row && col == other.col; }
  bool operator!=(const CCellID& other) const { return !(*this == other); }

  int row;
  int col;
};
