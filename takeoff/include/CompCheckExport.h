// The export of the component check window: the chosen lines written into a new workbook of the
// spreadsheet program, one sheet "工程量数据" with a framed, centred table whose runs of equal
// type names are merged. The workbook is saved under a dated name in the product's temporary
// folder and handed to the desktop's spreadsheet program; the command line says where it is.
// A formula longer than a cell holds goes on over continuation rows below its line, whose name,
// quantity and unit cells are merged with the line's, so that nothing is lost and the quantity
// column still adds up; the command line names the line. Every column is as wide as its longest
// text.
#pragma once

#include <vector>

#include <win/Platform.h>

#include "CompCheckLine.h"

class AFX_EXT_CLASS CCompCheckExport {
 public:
  // One sheet row: the texts of the grid's five columns and the quantity as a number.
  struct Row {
    CString typeName;
    CString compName;
    CString quantity;  // as the grid shows it, with the catalogue's precision
    double value = 0;  // the same, as a number
    CString unitName;
    CString formula;
  };

  // The most characters a cell of the sheet holds.
  enum { kMaxCellChars = 32767 };

  enum Result {
    kExported,
    kNothingToExport,  // no line chosen: warned, the spreadsheet program not started
    kNoSpreadsheet,    // the spreadsheet program could not be started or reached
    kFailed,           // a step of the writing failed: the workbook was dropped
  };

  // The lines that go to the workbook, in order: chosen, with at least one chosen group (a line
  // whose groups are all left out has nothing to export, not a quantity of 0).
  static std::vector<Row> RowsOf(const std::vector<CCompCheckLine>& lines);

  // Writes the rows; every refusal and failure is told in a message box owned by the window.
  // The workbook's path on success.
  static Result Export(const std::vector<Row>& rows, CString& path, HWND hOwner = nullptr);

  // "工程量数据_YYYYMMDD_HHMMSS.xlsx" of the local time, in the folder; a number is added when a
  // file of that name exists.
  static CString DatedPath(const CString& folder, const SYSTEMTIME& time);
};
