// A range of merged table cells, given by its first and last column and row (both included).
#pragma once

struct CSmartTableRange {
  int nFirstCol = 0;
  int nFirstRow = 0;
  int nLastCol = 0;
  int nLastRow = 0;

  bool Contains(int col, int row) const {
    return nFirstCol <= col && col <= nLastCol && nFirstRow <= row && row <= nLastRow;
  }
};
