/*
 * Tests the Excel automation objects: starting and attaching to the program, writing cells and
 * formats, saving and reopening workbooks, and the limits kept on sheet areas and file parts. Most
 * tests open COM with ComScope, create the application through CreateDispatch, work on a workbook
 * and end with Quit. Saved files are read back from outside by Python scripts using openpyxl.
 * Crafted workbook files are written with Python's zipfile through WriteOneSheetWorkbook. Some
 * checks go past automation to the sheet and workbook models, to count stored cells or to read a
 * file directly.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include <office/Application.h>
#include <office/Excel.h>
#include <office/XlsxReader.h>

#include "TestCommands.h"
#include "TestPaths.h"

namespace {
namespace fs = std::filesystem;

// Holds COM initialised for the life of the object, so a test can first run without COM and then
// open it partway through.
class ComScope {
 public:
  ComScope() { CoInitialize(nullptr); }
  ~ComScope() { CoUninitialize(); }
};

// Gives an emptied folder under the build tree, so files from an earlier run do not affect what a
// save or open finds.
fs::path TestDir(const char* name) {
  fs::path dir = fs::path(KTN_BINARY_DIR) / "test-output" / "office" / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// Converts a path to the wide string the automation calls take.
std::wstring W(const fs::path& p) { return CString(p.string()).str(); }

using ktntest::RunPython;

// Writes a workbook of one sheet "S" with Python's zipfile: the sheet's XML, then any
// further parts as Python statements writing to the open file z. "ok" once written.
std::string WriteOneSheetWorkbook(const fs::path& file, const std::string& sheetXml,
                                  const std::string& moreParts = "") {
  // The workbook part lists one sheet with relationship rId1, and the relationships part points
  // that id at worksheets/sheet1.xml. The sheet XML is placed inside a single-quoted Python
  // literal, so it must contain no single quote.
  return RunPython(
      "import zipfile\n"
      "z = zipfile.ZipFile(\"" +
      file.string() +
      "\", 'w', zipfile.ZIP_DEFLATED, compresslevel=1)\n"
      "z.writestr('xl/workbook.xml', '<workbook xmlns:r=\"r\"><sheets>"
      "<sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>')\n"
      "z.writestr('xl/_rels/workbook.xml.rels', '<Relationships>"
      "<Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/></Relationships>')\n"
      "z.writestr('xl/worksheets/sheet1.xml', '" +
      sheetXml + "')\n" + moreParts +
      "z.close()\n"
      "print('ok')\n");
}

TEST(ExcelAutomation, NeedsComAndTheProgramsIdentifier) {
  Excel::_Application app;
  // Without COM initialised, creating the program fails and the object stays empty. Property calls
  // on it then throw.
  EXPECT_FALSE(app.CreateDispatch(L"Excel.Application"));
  EXPECT_THROW(app.get_Visible(), _com_error);
  try {
    app.get_Workbooks();
  } catch (const _com_error& e) {
    EXPECT_EQ(E_POINTER, e.Error());
  }
  ComScope com;
  // COM is up but no program is running yet, so attaching reports MK_E_UNAVAILABLE.
  EXPECT_EQ(MK_E_UNAVAILABLE, app.GetActiveObject(L"Excel.Application"));
  EXPECT_FALSE(app.CreateDispatch(L"Word.Application"));
  ASSERT_TRUE(app.CreateDispatch(L"Excel.Application"));
  EXPECT_FALSE(app.get_Visible());

  // A second caller attaches to the running program and sees its settings.
  Excel::_Application second;
  // The identifier is matched without regard to case, and the second object shares the first one's
  // instance.
  ASSERT_EQ(S_OK, second.GetActiveObject(L"excel.application"));
  app.put_SheetsInNewWorkbook(2);
  EXPECT_EQ(2, second.get_SheetsInNewWorkbook());
  Excel::_Workbook book = second.get_Workbooks().Add();
  // The setting made through app shapes the workbook added through second: it gets 2 sheets.
  EXPECT_EQ(2, book.get_Worksheets().get_Count());

  // After Quit, every reference to the program's objects fails, none crashes.
  Excel::_Worksheet sheet = book.get_Worksheets().get_Item(1);
  // Quit ends the instance that sheet, book and second all refer to. Each later call on them
  // throws.
  app.Quit();
  EXPECT_THROW(sheet.get_Name(), _com_error);
  EXPECT_THROW(book.get_Name(), _com_error);
  EXPECT_THROW(second.get_Visible(), _com_error);
  EXPECT_EQ(MK_E_UNAVAILABLE, Excel::_Application().GetActiveObject(L"Excel.Application"));
}

TEST(ExcelAutomation, TextsStayTextsAndNumbersStayNumbers) {
  fs::path dir = TestDir("texts");
  ComScope com;
  Excel::_Application app;
  ASSERT_TRUE(app.CreateDispatch(L"Excel.Application"));
  Excel::_Workbook book = app.get_Workbooks().Add();
  Excel::_Worksheet sheet = book.get_Worksheets().get_Item(1);
  Excel::Range cells = sheet.get_Cells();
  // A string starting with "=" is stored as text, not as a formula, and "0012" keeps its leading
  // zeros. The openpyxl check below reads both back as type s.
  cells.get_Item(1, 1).put_Value2(L"=SUM(A2:A3)");
  cells.get_Item(2, 1).put_Value2(L"0012");
  cells.get_Item(3, 1).put_Value2(2.5);
  cells.get_Item(4, 1).put_Value2(L"墙-1");
  Excel::Range num = cells.get_Item(3, 2);
  num.put_Value2(3.14159);
  num.put_NumberFormat(L"0.00");
  // Text follows the number format: 3.14159 shown with "0.00" reads "3.14", while the stored value
  // stays 3.14159.
  EXPECT_EQ(CString(L"3.14"), num.get_Text());
  EXPECT_EQ(CString(L"0012"), cells.get_Item(2, 1).get_Text());

  fs::path file = dir / "texts.xlsx";
  book.SaveAs(W(file).c_str());
  std::string out = RunPython(
      "import openpyxl\n"
      "ws = openpyxl.load_workbook(\"" +
      file.string() +
      "\").active\n"
      "for r in range(1, 5): print(repr(ws.cell(r, 1).value), ws.cell(r, 1).data_type)\n"
      "print(ws[\"B3\"].value, ws[\"B3\"].number_format)\n");
  EXPECT_EQ("'=SUM(A2:A3)' s\n'0012' s\n2.5 n\n'墙-1' s\n3.14159 0.00\n", out);

  // A number the file cannot hold (not finite) is written as the error text;
  // the rest of the file stays readable.
  cells.get_Item(6, 1).put_Value2(std::nan(""));
  // NaN and negative infinity have no number form in the file; both read back as the error text
  // #NUM!.
  cells.get_Item(7, 1).put_Value2(-HUGE_VAL);
  book.SaveAs(W(file).c_str());
  out = RunPython(
      "import openpyxl\n"
      "ws = openpyxl.load_workbook(\"" +
      file.string() +
      "\").active\n"
      "print(ws['A3'].value, ws['A6'].value, ws['A7'].value)\n");
  EXPECT_EQ("2.5 #NUM! #NUM!\n", out);
  app.Quit();
}

TEST(ExcelAutomation, FailedSaveKeepsTheExistingFile) {
  fs::path dir = TestDir("failed-save");
  ComScope com;
  Excel::_Application app;
  ASSERT_TRUE(app.CreateDispatch(L"Excel.Application"));
  Excel::_Workbook book = app.get_Workbooks().Add();
  fs::path file = dir / "keep.xlsx";
  { std::ofstream(file) << "the user's data"; }
  // The reason a save failed, in the program's (Chinese) words with the path and the cause.
  auto reason = [](const std::function<void()>& save) {
    try {
      save();
    } catch (_com_error& e) {
      return CString(e.Description()).ToUtf8();
    }
    return std::string("saved");
  };
  // A folder that does not exist, or a file where a folder should be: the save fails and raises.
  const fs::path missing = dir / "missing" / "keep.xlsx";
  // The message names the full path and the cause. A missing folder and a plain file where a
  // folder should be give the same text.
  EXPECT_EQ("无法保存文件“" + missing.string() + "”。无法创建文件。系统找不到指定的路径。",
            reason([&] { book.SaveAs(W(missing).c_str()); }));
  { std::ofstream(dir / "file") << "x"; }
  const fs::path underFile = dir / "file" / "keep.xlsx";
  EXPECT_EQ("无法保存文件“" + underFile.string() + "”。无法创建文件。系统找不到指定的路径。",
            reason([&] { book.SaveAs(W(underFile).c_str()); }));
  fs::remove(dir / "file");
  // A workbook the writer refuses half-way (a sheet name no file may hold):
  // the save over the existing file fails and the user's file is as it was.
  auto broken = std::make_shared<office::WorkbookModel>(std::weak_ptr<office::ExcelInstance>(), L"broken");
  broken->AddSheet(L"a")->SetNumber(1, 1, 1.0);
  // Sheet names differing only in case ("a" and "A") are refused while the file is written. The
  // message follows the path.
  broken->AddSheet(L"A");
  EXPECT_EQ("无法保存文件“" + file.string() + "”。工作表名称已被占用。", reason([&] { broken->SaveAs(W(file)); }));
  std::string before;
  // The first line still holds the original text, so the failed save did not touch the existing
  // file.
  std::getline(std::ifstream(file), before);
  EXPECT_EQ("the user's data", before);
  book.SaveAs(W(file).c_str());
  EXPECT_GT(fs::file_size(file), 1000u);
  // The save that does succeed leaves only keep.xlsx in the folder; no partial files remain.
  for (const auto& entry : fs::directory_iterator(dir))
    EXPECT_EQ(file.filename(), entry.path().filename()) << "left behind: " << entry.path();
  app.Quit();
}

TEST(ExcelAutomation, OpenFindsTheWorkbookByFullPath) {
  fs::path dir = TestDir("open");
  fs::create_directories(dir / "a");
  fs::create_directories(dir / "b");
  ComScope com;
  Excel::_Application app;
  ASSERT_TRUE(app.CreateDispatch(L"Excel.Application"));
  Excel::Workbooks books = app.get_Workbooks();
  Excel::_Workbook book = books.Add();
  Excel::_Worksheet sheet = book.get_Worksheets().get_Item(2);
  sheet.put_Name(L"工程量");
  sheet.Activate();
  Excel::Range cells = sheet.get_Cells();
  cells.get_Item(2, 3).put_Value2(L"墙");
  Excel::Range area = sheet.get_Range(cells.get_Item(2, 3), cells.get_Item(3, 4));
  area.Merge();
  area.get_Interior().put_Color(0x00C0C0C0);
  area.get_Borders().get_Item(Excel::xlEdgeTop).put_LineStyle(Excel::xlContinuous);
  area.get_Borders().get_Item(Excel::xlEdgeLeft).put_LineStyle(Excel::xlDash);
  area.get_Borders().get_Item(Excel::xlEdgeBottom).put_LineStyle(Excel::xlDouble);
  // Only a colour is given to the right edge, yet it reads back below as a continuous line in that
  // colour.
  area.get_Borders().get_Item(Excel::xlEdgeRight).put_Color(0x000000FF);
  cells.get_Item(1, 3).get_EntireColumn().put_ColumnWidth(30);
  Excel::Range styled = cells.get_Item(5, 1);
  styled.put_Value2(2.0 / 3.0);
  styled.put_NumberFormat(L"0.000");
  styled.put_HorizontalAlignment(Excel::xlHAlignRight);
  styled.put_VerticalAlignment(Excel::xlVAlignTop);
  styled.put_Orientation(Excel::xlVertical);
  styled.get_Font().put_Name(L"黑体");
  styled.get_Font().put_Size(14);
  styled.get_Font().put_Color(0x000000FF);
  cells.get_Item(5, 1).get_EntireRow().put_RowHeight(30);
  sheet.get_PageSetup().put_Orientation(Excel::xlLandscape);
  fs::path file = dir / "a" / "same.xlsx";
  book.SaveAs(W(file).c_str());
  // After SaveAs the workbook's name is the file name alone, without its folder.
  EXPECT_EQ(CString(L"same.xlsx"), book.get_Name());
  book.Close();

  Excel::_Workbook opened = books.Open(W(file).c_str());
  // Close removed the workbook, so reopening leaves a count of one.
  EXPECT_EQ(1, books.get_Count());
  Excel::_Worksheet active = opened.get_ActiveSheet();
  EXPECT_EQ(CString(L"工程量"), active.get_Name());
  Excel::Range c = active.get_Cells();
  EXPECT_EQ(CString(L"墙"), c.get_Item(2, 3).get_Text());
  EXPECT_TRUE(active.get_Range(L"C2:D3").get_MergeCells());
  EXPECT_EQ(0x00C0C0C0u, c.get_Item(3, 4).get_Interior().get_Color());
  EXPECT_EQ(Excel::xlContinuous, c.get_Item(2, 4).get_Borders().get_Item(Excel::xlEdgeTop).get_LineStyle());
  EXPECT_EQ(Excel::xlDash, c.get_Item(3, 3).get_Borders().get_Item(Excel::xlEdgeLeft).get_LineStyle());
  EXPECT_EQ(Excel::xlDouble, c.get_Item(3, 4).get_Borders().get_Item(Excel::xlEdgeBottom).get_LineStyle());
  Excel::Border right = c.get_Item(2, 4).get_Borders().get_Item(Excel::xlEdgeRight);
  EXPECT_EQ(Excel::xlContinuous, right.get_LineStyle());
  EXPECT_EQ(0x000000FFu, right.get_Color());
  // C2's right edge lies inside the merged C2:D3 area and has no line; only D2's right edge is on
  // the area's outer edge.
  EXPECT_EQ(Excel::xlLineStyleNone, c.get_Item(2, 3).get_Borders().get_Item(Excel::xlEdgeRight).get_LineStyle());
  EXPECT_EQ(30, c.get_Item(1, 3).get_ColumnWidth());
  EXPECT_EQ(Excel::xlLandscape, active.get_PageSetup().get_Orientation());
  Excel::Range back = c.get_Item(5, 1);
  EXPECT_EQ(CString(L"0.667"), back.get_Text());
  EXPECT_EQ(Excel::xlHAlignRight, back.get_HorizontalAlignment());
  EXPECT_EQ(Excel::xlVAlignTop, back.get_VerticalAlignment());
  EXPECT_EQ(Excel::xlVertical, back.get_Orientation());
  EXPECT_EQ(CString(L"黑体"), back.get_Font().get_Name());
  EXPECT_EQ(14, back.get_Font().get_Size());
  EXPECT_EQ(0x000000FFu, back.get_Font().get_Color());
  EXPECT_EQ(30, back.get_RowHeight());
  // A cell nothing was given to reads the default format.
  Excel::Range plain = c.get_Item(9, 9);
  EXPECT_EQ(0x00FFFFFFu, plain.get_Interior().get_Color());
  EXPECT_EQ(CString(L"宋体"), plain.get_Font().get_Name());
  EXPECT_EQ(11, plain.get_Font().get_Size());
  EXPECT_EQ(CString(L"General"), plain.get_NumberFormat());
  EXPECT_EQ(Excel::xlHAlignGeneral, plain.get_HorizontalAlignment());
  EXPECT_EQ(Excel::xlVAlignBottom, plain.get_VerticalAlignment());
  EXPECT_EQ(Excel::xlHorizontal, plain.get_Orientation());
  EXPECT_EQ(Excel::xlLineStyleNone, plain.get_Borders().get_Item(Excel::xlEdgeBottom).get_LineStyle());

  // The same full path gives the open workbook; a second file of the same name
  // in another folder is refused rather than confused with it.
  c.get_Item(1, 1).put_Value2(L"changed");
  // Reopening the same full path gives the workbook already open, with its unsaved change, and not
  // a fresh read of the file.
  Excel::_Workbook again = books.Open(W(file).c_str());
  EXPECT_EQ(CString(L"changed"), again.get_ActiveSheet().get_Cells().get_Item(1, 1).get_Text());
  fs::copy_file(file, dir / "b" / "same.xlsx");
  // A file with the same name in another folder is refused, and the count stays one.
  EXPECT_THROW(books.Open(W(dir / "b" / "same.xlsx").c_str()), _com_error);
  EXPECT_EQ(1, books.get_Count());
  app.Quit();
}

TEST(ExcelAutomation, CopyPasteDeleteAndUsedRange) {
  ComScope com;
  Excel::_Application app;
  ASSERT_TRUE(app.CreateDispatch(L"Excel.Application"));
  Excel::_Workbook book = app.get_Workbooks().Add();
  Excel::_Worksheet sheet = book.get_ActiveSheet();
  Excel::Range cells = sheet.get_Cells();
  cells.get_Item(1, 1).put_Value2(L"a");
  cells.get_Item(2, 1).put_Value2(L"b");
  cells.get_Item(3, 2).put_Value2(3.0);
  Excel::Range used = sheet.get_UsedRange();
  EXPECT_EQ(1, used.get_Row());
  // Values sit in A1, A2 and B3, so the used range is A1:B3: 3 rows times 2 columns gives 6 cells.
  EXPECT_EQ(6, used.get_Count());

  // Copying A1:B2 to C5 places A2's "b" at C6.
  sheet.get_Range(L"A1:B2").Copy(cells.get_Item(5, 3));
  EXPECT_EQ(CString(L"b"), cells.get_Item(6, 3).get_Text());
  sheet.get_Range(L"A2").Copy();
  sheet.get_Range(L"D1").PasteSpecial();
  EXPECT_EQ(CString(L"b"), cells.get_Item(1, 4).get_Text());

  cells.get_Item(2, 1).get_EntireRow().Delete();
  // Deleting row 2 moves row 3 up: B3's 3 shows in B2, and the "b" copied to C6 shows in C5.
  EXPECT_EQ(CString(L"3"), cells.get_Item(2, 2).get_Text());
  EXPECT_EQ(CString(L"b"), cells.get_Item(5, 3).get_Text());
  // Delete on a single cell, not an entire row, throws.
  EXPECT_THROW(sheet.get_Range(L"A1").Delete(), _com_error);

  Excel::Range area = sheet.get_Range(L"B2:C3");
  area.Select();
  Excel::Range selection = app.get_Selection();
  EXPECT_EQ(2, selection.get_Row());
  // B2:C3 spans 2 rows and 2 columns, so the selection counts 4 cells.
  EXPECT_EQ(2, selection.get_Rows().get_Count());
  EXPECT_EQ(4, selection.get_Count());

  sheet.get_UsedRange().Clear();
  // Once every cell is cleared, the used range shrinks to a single cell.
  EXPECT_EQ(1, sheet.get_UsedRange().get_Count());
  EXPECT_TRUE(cells.get_Item(1, 1).get_Text().IsEmpty());
  app.Quit();
}

// A workbook file from elsewhere may name cells, columns and merged areas
// anywhere: what lies outside the sheet is left out, and an area as large as
// the sheet is read (and merged or cleared later) without visiting every cell.
TEST(ExcelAutomation, AWorkbookFileStaysWithinTheSheet) {
  fs::path dir = TestDir("foreign");
  fs::path file = dir / "foreign.xlsx";
  // The column range starts far below column 1, row -5 lies outside the sheet, and two cell
  // references overflow the sheet's limits. The merge covers C1 to the last cell of the sheet.
  std::string out = WriteOneSheetWorkbook(
      file,
      "<worksheet>"
      "<cols><col min=\"-2000000000\" max=\"2\" width=\"20\"/></cols><sheetData>"
      "<row r=\"-5\" customHeight=\"1\" ht=\"30\"><c r=\"C1\" t=\"inlineStr\"><is><t>first</t></is></c></row>"
      "<row r=\"2\"><c r=\"B2\" t=\"inlineStr\"><is><t>kept</t></is></c>"
      "<c r=\"D2\"><v>7</v></c><c r=\"AAAAAAAAAAAAAAAA2\"><v>1</v></c>"
      "<c r=\"E99999999999999999999\"><v>1</v></c></row></sheetData>"
      "<mergeCells><mergeCell ref=\"C1:XFD1048576\"/></mergeCells></worksheet>");
  ASSERT_EQ("ok\n", out);

  ComScope com;
  Excel::_Application app;
  ASSERT_TRUE(app.CreateDispatch(L"Excel.Application"));
  Excel::_Workbook book = app.get_Workbooks().Open(W(file).c_str());
  Excel::_Worksheet sheet = book.get_ActiveSheet();
  Excel::Range cells = sheet.get_Cells();
  // The cell of the out-of-range row is still read, though that row's height is dropped.
  EXPECT_EQ(CString(L"first"), cells.get_Item(1, 3).get_Text());
  EXPECT_EQ(CString(L"kept"), cells.get_Item(2, 2).get_Text());
  // D2 lies in the merged area: only its first cell keeps a value.
  EXPECT_TRUE(cells.get_Item(2, 4).get_Text().IsEmpty());
  EXPECT_TRUE(sheet.get_Range(L"C1:XFD1048576").get_MergeCells());
  const office::SheetModel& model = sheet.Target();
  // Only C1 and B2 are stored. D2 is emptied by the merge, and the two overflowing references are
  // left out.
  EXPECT_EQ(2u, model.Cells().size());
  // Only columns 1 and 2 of the column range fall inside the sheet; the file's width of 20 reads
  // back as 19.29.
  EXPECT_EQ((std::map<long, double>{{1, 19.29}, {2, 19.29}}), model.ColumnWidths());
  EXPECT_TRUE(model.RowHeights().empty());

  // The whole sheet merged, and a whole column cleared, through automation calls.
  cells.get_Item(1, 1).put_Value2(L"top");
  cells.Merge();
  // Merging the whole sheet keeps only the first cell's value, so one cell remains.
  EXPECT_EQ(1u, model.Cells().size());
  EXPECT_EQ(CString(L"top"), cells.get_Item(1, 1).get_Text());
  EXPECT_TRUE(cells.get_MergeCells());
  cells.UnMerge();
  // Clearing column A removes the last stored cell.
  cells.get_Item(1, 1).get_EntireColumn().ClearContents();
  EXPECT_TRUE(model.Cells().empty());
  app.Quit();
}

// A part of a workbook that would unpack to more than a sane size is refused before it is unpacked.
TEST(ExcelAutomation, OversizedWorkbookPartsAreRefusedBeforeTheyAreUnpacked) {
  fs::path dir = TestDir("oversized");
  fs::path strings = dir / "strings.xlsx";
  std::string out =
      WriteOneSheetWorkbook(strings, "<worksheet><sheetData/></worksheet>",
                            "z.writestr('xl/sharedStrings.xml', '<sst>' + ' ' * (65 << 20) + '</sst>')\n");
  ASSERT_EQ("ok\n", out);
  const struct {
    fs::path file;
    std::string error;
  } cases[] = {
      {fs::path(KTN_SOURCE_DIR) / "fuzz/regression/xlsx-crafted/bomb-600MB-sheet.xlsx",
       "worksheet too large xl/worksheets/sheet1.xml"},
      {strings, "workbook part too large"},
  };
  for (const auto& c : cases) {
    auto book = std::make_shared<office::WorkbookModel>(std::weak_ptr<office::ExcelInstance>(), L"B");
    std::string error;
    auto start = std::chrono::steady_clock::now();
    // Read fails with the case's error, and the two-second bound shows the part was refused
    // without being unpacked.
    EXPECT_FALSE(office::XlsxReader::Read(W(c.file), *book, error)) << c.file;
    EXPECT_EQ(c.error, error);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << c.file;
  }
}

// Formats and values are kept per cell: every call that would fill more cells
// than the limit is refused, and the sheet stays as it was.
TEST(ExcelAutomation, AreasBeyondTheCellLimitAreRefused) {
  ComScope com;
  Excel::_Application app;
  ASSERT_TRUE(app.CreateDispatch(L"Excel.Application"));
  Excel::_Worksheet sheet = app.get_Workbooks().Add().get_ActiveSheet();
  Excel::Range cells = sheet.get_Cells();
  const std::pair<const char*, std::function<void()>> calls[] = {
      {"value", [&] { cells.put_Value2(L"x"); }},
      {"number format", [&] { cells.put_NumberFormat(L"0.00"); }},
      {"alignment", [&] { cells.put_HorizontalAlignment(Excel::xlHAlignCenter); }},
      {"font", [&] { cells.get_Font().put_Name(L"黑体"); }},
      {"fill", [&] { cells.get_Interior().put_Color(0x00C0C0C0); }},
      {"border", [&] { cells.get_Borders().get_Item(Excel::xlEdgeTop).put_LineStyle(Excel::xlContinuous); }},
      {"clear contents", [&] { cells.ClearContents(); }},
      {"copy", [&] { cells.Copy(); }},
  };
  // Each call on the whole sheet must raise, with a description that contains the given text.
  for (const auto& [what, call] : calls) {
    try {
      call();
      ADD_FAILURE() << what << " of the whole sheet was not refused";
    } catch (const _com_error& e) {
      EXPECT_NE(-1, e.Description().Find(L"选定区域太大")) << what;
    }
  }
  // No refused call left a cell behind in the model.
  EXPECT_TRUE(sheet.Target().Cells().empty());
  app.Quit();
}

// Every change of a value or a format leaves the workbook unsaved until it is
// saved again; a refused change leaves it as it was.
TEST(ExcelAutomation, ChangesMarkTheWorkbookUnsaved) {
  fs::path file = TestDir("unsaved") / "book.xlsx";
  ComScope com;
  Excel::_Application app;
  ASSERT_TRUE(app.CreateDispatch(L"Excel.Application"));
  Excel::_Workbook book = app.get_Workbooks().Add();
  Excel::_Worksheet sheet = book.get_ActiveSheet();
  Excel::Range cell = sheet.get_Range(L"B2");
  EXPECT_TRUE(book.get_Saved());
  // Setting a font size on the whole sheet is refused, and the workbook stays saved.
  EXPECT_THROW(sheet.get_Cells().get_Font().put_Size(12), _com_error);
  EXPECT_TRUE(book.get_Saved());
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"value", [&] { cell.put_Value2(1.5); }},
      {"number format", [&] { cell.put_NumberFormat(L"0.0"); }},
      {"horizontal alignment", [&] { cell.put_HorizontalAlignment(Excel::xlHAlignLeft); }},
      {"vertical alignment", [&] { cell.put_VerticalAlignment(Excel::xlVAlignCenter); }},
      {"orientation", [&] { cell.put_Orientation(Excel::xlUpward); }},
      {"font name", [&] { cell.get_Font().put_Name(L"黑体"); }},
      {"font size", [&] { cell.get_Font().put_Size(9); }},
      {"font colour", [&] { cell.get_Font().put_Color(0x00FF0000); }},
      {"fill", [&] { cell.get_Interior().put_Color(0x0000FF00); }},
      {"border", [&] { cell.get_Borders().put_LineStyle(Excel::xlDot); }},
  };
  for (const auto& [what, change] : changes) {
    // Saving before each change makes every change start from a saved state, so the check after it
    // sees only that change's effect.
    book.SaveAs(W(file).c_str());
    ASSERT_TRUE(book.get_Saved()) << what;
    change();
    EXPECT_FALSE(book.get_Saved()) << what;
  }
  app.Quit();
}
}  // namespace
