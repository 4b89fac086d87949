// Writes quantity tables into the spreadsheet program through its automation
// interface: a current workbook, worksheet and cell range, and thin wrappers of
// the calls on them. Cell addresses count from 1 (row, column).
//
// Members marked "catches" handle automation failures themselves (with the
// messages below); every other member lets a failure come back as _com_error,
// an unset reference as _com_error with E_POINTER.
#pragma once

#include <win/Platform.h>

#include <office/Application.h>
#include <office/Excel.h>

class AFX_EXT_CLASS CExcelBase {
 public:
  struct CellWriteExcel {
    long row = 0;
    long column = 0;
    CString text;
  };

  CExcelBase();
  // The copy shares the references and the operation range; the COM
  // initialisations stay with the object that made them.
  CExcelBase(const CExcelBase& other) = default;
  CExcelBase& operator=(const CExcelBase& other) = default;
  virtual ~CExcelBase();

  // Attaches to the running program or starts one (catches).
  bool RunExcel(bool visible);
  // Attaches to the running program only (catches).
  bool GetActiveExcel(bool unused);
  void SetVisable(bool visible);
  // Sets DisplayAlerts; returns the old value as an automation boolean (-1 or 0).
  int SetWarning(int on);
  int GetWarning();

  void AddNewWorkbook(const wchar_t* sheetName, const wchar_t* templateFile);
  // Uses the open workbook of that full path (saving it when asked), else opens the file.
  void OpenWorkbook(const wchar_t* path, bool save);
  // Makes current the first sheet whose name holds "(key)" and renames it.
  bool OpenSheet(CString key, const wchar_t* newName);
  void SetSheetName(CString name);
  void CloseWorkBook();
  // Saves the current workbook as .xlsx; an existing file is kept unless
  // overwrite is set, and is replaced only once the new file is complete.
  void Save(CString path, bool overwrite);
  void ExitExcel();  // catches
  void Release();    // catches

  void SetOperRange(long row1, long column1, long row2, long column2);
  void SelectOperRange(long row1, long column1, long row2, long column2);
  void GetAcitveSelect(long& firstRow, long& rowCount);

  void SetText(long row, long column, CString text);
  void SetText(long row, long column, double value);
  void SetText(const CellWriteExcel& cell);
  void SetText(const CArray<CellWriteExcel, const CellWriteExcel&>& cells);
  void WriteOneRowToExcel(const wchar_t* text, long row, long startColumn, wchar_t separator);
  CString GetText(long row, long column);
  double GetNum(long row, long column);
  double Sum();

  void ManyToOne();
  void OneToMany();
  void SetStyleDQ(Excel::XlHAlign horizontal, Excel::XlVAlign vertical);
  void SetStyleDQ(int kind);
  void SetTextStyle(bool vertical, int angle);
  void SetPrecision(long decimals);
  void SetFontStyle(CString name, int size, unsigned long colour);
  void SetBkColor(unsigned long colour);
  void BorderAround(bool top, bool bottom, bool left, bool right, bool insideHorizontal, bool insideVertical,
                    Excel::XlLineStyle style, unsigned long colour);
  void SetOneRowWidth(long column, double width);
  void SetOneLineHigh(long row, double height);
  void Delete(long row);
  void Copy(long row, long column);
  void Copy();
  void Paste();
  void Clear();
  void GetUsedRange();
  void ClearUsedRange();
  bool SetPageSetup();  // catches; always true
  // The error's texts as one message; nothing is shown.
  CString DisPlayComError(_com_error& error);
  // The texts of a row's cells from column 1 rightwards up to the first empty
  // cell, joined with the separator.
  CString ReadOneRowInExcel(long index, wchar_t separator);

 protected:
  Excel::Range Cell(long row, long column) const;
  void ReleaseReferences();
  // The references into the open workbook (the workbook itself included).
  void ReleaseWorkbookReferences();

  Excel::_Application m_app;
  Excel::Workbooks m_books;
  Excel::_Workbook m_book;
  Excel::Worksheets m_sheets;
  Excel::_Worksheet m_sheet;
  Excel::Range m_range;
  Excel::Borders m_borders;
  Excel::Border m_border;
  Excel::Interior m_interior;
  long m_row1 = 0;
  long m_column1 = 0;
  long m_row2 = 0;
  long m_column2 = 0;
  // The COM initialisations this object made: a copy starts with none, and
  // an assignment keeps the object's own.
  struct ComInits {
    int count = 0;
    ComInits() = default;
    ComInits(const ComInits&) {}
    ComInits& operator=(const ComInits&) { return *this; }
  };
  ComInits m_comInits;
};
