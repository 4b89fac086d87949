/*
 * Drives a spreadsheet program through CExcelBase over COM. Saved workbooks are read back with
 * openpyxl in a Python script, so formats are checked by a separate reader. Each test gets its own
 * folder, with TMPDIR pointing into it. Message boxes and process launches are recorded rather
 * than shown or run, so tests can check what would have been opened. TearDown restores TMPDIR and
 * checks COM diagnostics and that no spreadsheet program was left running.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <win/MessageBox.h>
#include <win/Process.h>

#include "ExcelBase.h"
#include "TestCommands.h"
#include "TestPaths.h"

namespace {
namespace fs = std::filesystem;

using ktntest::RunPython;

class ExcelBaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    m_dir = fs::path(KTN_BINARY_DIR) / "test-output" / "excelbase" / info->name();
    fs::remove_all(m_dir);
    fs::create_directories(m_dir / "tmp");
    // An empty saved value means TMPDIR was unset, and TearDown then unsets it again.
    m_oldTmp = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
    setenv("TMPDIR", (m_dir / "tmp").c_str(), 1);
    office::ComApartment::ResetDiagnostics();
  }
  void TearDown() override {
    if (m_oldTmp.empty())
      unsetenv("TMPDIR");
    else
      setenv("TMPDIR", m_oldTmp.c_str(), 1);
    EXPECT_EQ(0, office::ComApartment::LateReleases());
    EXPECT_EQ(0, office::ComApartment::InitCount());
    EXPECT_FALSE(office::ExcelInstance::Running()) << "the spreadsheet program was left running";
  }

  std::wstring Path(const char* name) const { return CString((m_dir / name).string()).str(); }

  fs::path m_dir;
  std::string m_oldTmp;
  std::vector<CString> m_messages;
  ktn::ScopedMessageBoxResponder m_responder{[this](const ktn::MessageBoxRequest& box) {
    m_messages.push_back(box.text);
    return IDOK;
  }};
  std::vector<ktn::process::Launch> m_launches;
  // Records each launch and answers it with 0. Declared after m_launches, so the vector outlives
  // the recorder.
  ktn::process::ScopedLaunchRecorder m_recorder{[this](const ktn::process::Launch& launch) {
    m_launches.push_back(launch);
    return std::optional<DWORD>(0);
  }};
};

// The take-off application's export of its check grid, in its order.
TEST_F(ExcelBaseTest, TakeOffExportLeavesTheWorkbookOpenForTheUser) {
  const wchar_t* table[4][5] = {
      {L"序号", L"构件名称", L"数量", L"单位", L"备注"},
      {L"1", L"=墙体", L"12.500", L"m", L"001"},
      {L"2", L"", L"3", L"m2", L"+1"},
      {L"3", L"柱 Z-1", L"-4", L"个", L"图层“柱”"},
  };
  {
    CExcelBase excel;
    ASSERT_TRUE(excel.RunExcel(false));
    excel.SetWarning(0);
    excel.AddNewWorkbook(L"Book1", nullptr);
    excel.SetSheetName(L"构件核对");
    excel.SetVisable(false);
    // SetOperRange picks the range that the following range calls act on.
    excel.SetOperRange(1, 1, 4, 5);
    excel.ClearUsedRange();
    excel.SetStyleDQ(0);
    excel.BorderAround(true, true, true, true, true, true, Excel::xlContinuous, 0);
    excel.SetOperRange(1, 1, 1, 5);
    // 12632256 is 0xC0C0C0 (192 in each byte), read back as FFC0C0C0.
    excel.SetBkColor(12632256);
    excel.SetOperRange(1, 1, 4, 1);
    excel.SetBkColor(12632256);
    // Column E is read back as 60.71 wide; untouched column D keeps 13.0.
    excel.SetOneRowWidth(5, 60);
    for (long r = 0; r < 4; ++r)
      for (long c = 0; c < 5; ++c) excel.SetText(r + 1, c + 1, CString(table[r][c]));
    excel.SetOperRange(2, 2, 3, 2);
    // B2:B3 becomes one merged range.
    excel.ManyToOne();
    excel.SetWarning(1);
    excel.SetVisable(true);
    // Released while visible: the workbook is left for the user, and exactly one "open" launch is
    // expected whose last argument is Book1.xlsx in the TMPDIR folder set in SetUp.
    excel.Release();
  }
  EXPECT_TRUE(m_messages.empty());
  ASSERT_EQ(1u, m_launches.size());
  const ktn::process::Launch& open = m_launches[0];
  EXPECT_EQ(L"open", open.verb);
  ASSERT_FALSE(open.arguments.empty());
  std::string file = CString(open.arguments.back()).ToUtf8();
  EXPECT_EQ((m_dir / "tmp" / "Book1.xlsx").string(), file);

  std::string out = RunPython(
      "import openpyxl\n"
      "wb = openpyxl.load_workbook('" +
      file +
      "')\n"
      "ws = wb.active\n"
      "print(wb.sheetnames)\n"
      "for row in ws.iter_rows(min_row=1, max_row=4, max_col=5):\n"
      "    print([c.value for c in row])\n"
      "print(sorted(str(m) for m in ws.merged_cells.ranges))\n"
      "def b(c): return '%s/%s/%s/%s' % (c.border.top.style, c.border.bottom.style, c.border.left.style, "
      "c.border.right.style)\n"
      "print(b(ws['A1']), b(ws['C2']), b(ws['E4']), ws['A1'].border.top.color.rgb)\n"
      "print(ws['C1'].fill.fgColor.rgb, ws['A3'].fill.fgColor.rgb, ws['C3'].fill.fill_type)\n"
      "print(round(ws.column_dimensions['E'].width, 2), ws.column_dimensions['D'].width)\n"
      "print(ws['C3'].alignment.horizontal, ws['C3'].alignment.vertical)\n");
  // C3 shows no fill, because only the header row and column A were coloured.
  EXPECT_EQ(
      "['构件核对']\n"
      "['序号', '构件名称', '数量', '单位', '备注']\n"
      "['1', '=墙体', '12.500', 'm', '001']\n"
      "['2', None, '3', 'm2', '+1']\n"
      "['3', '柱 Z-1', '-4', '个', '图层“柱”']\n"
      "['B2:B3']\n"
      "thin/thin/thin/thin thin/thin/thin/thin thin/thin/thin/thin FF000000\n"
      "FFC0C0C0 FFC0C0C0 None\n"
      "60.71 13.0\n"
      "center center\n",
      out);
}

TEST_F(ExcelBaseTest, AttachesToTheRunningProgramAndKeepsItsSettings) {
  CoInitialize(nullptr);
  {
    Excel::_Application user;
    ASSERT_TRUE(user.CreateDispatch(L"Excel.Application"));
    user.put_Visible(TRUE);
    {
      CExcelBase excel;
      ASSERT_TRUE(excel.RunExcel(false));
      // RunExcel attached to the user's instance instead of starting one; its window stays
      // visible.
      EXPECT_TRUE(user.get_Visible());  // attached: the user's window stays shown
      EXPECT_EQ(-1, excel.SetWarning(0));
      EXPECT_EQ(0, excel.GetWarning());
      // A new workbook gets one sheet named Sheet1, while the program's setting of three sheets
      // for new workbooks stays as it was.
      excel.AddNewWorkbook(L"", nullptr);
      EXPECT_EQ(3, user.get_SheetsInNewWorkbook());
      Excel::_Workbook book = user.get_ActiveWorkbook();
      EXPECT_EQ(1, book.get_Worksheets().get_Count());
      EXPECT_EQ(CString(L"Sheet1"), book.get_Worksheets().get_Item(1).get_Name());
      excel.SetWarning(1);
    }
    // The object let go of the program; the user's reference still works.
    EXPECT_EQ(1, user.get_Workbooks().get_Count());
    user.Quit();
  }
  CoUninitialize();
  // Nothing was released visible, so nothing was opened.
  EXPECT_TRUE(m_launches.empty());

  CExcelBase none;
  // With no program to attach to, members throw _com_error; AddNewWorkbook throws it with
  // E_POINTER.
  EXPECT_FALSE(none.GetActiveExcel(false));
  EXPECT_TRUE(m_messages.empty());
  EXPECT_THROW(none.SetVisable(true), _com_error);
  try {
    none.AddNewWorkbook(L"x", nullptr);
  } catch (const _com_error& e) {
    EXPECT_EQ(E_POINTER, e.Error());
  }
}

TEST_F(ExcelBaseTest, RangeMembers) {
  CExcelBase excel;
  ASSERT_TRUE(excel.RunExcel(false));
  excel.AddNewWorkbook(L"表", nullptr);
  for (long r = 1; r <= 3; ++r)
    for (long c = 1; c <= 2; ++c) excel.SetText(r, c, double(r * 10 + c));
  // Corners given in reverse still cover A1:B3, summing 11+12+21+22+31+32 = 129.
  excel.SetOperRange(3, 2, 1, 1);
  EXPECT_EQ(11 + 12 + 21 + 22 + 31 + 32, excel.Sum());

  excel.SetOperRange(1, 1, 1, 1);
  excel.SetStyleDQ(1);
  excel.SetStyleDQ(3);  // no such kind: nothing changes
  // Two decimals show "11.00" and zero show "11."; a negative count leaves the format as it was.
  excel.SetPrecision(2);
  EXPECT_EQ(CString(L"11.00"), excel.GetText(1, 1));
  excel.SetPrecision(0);
  EXPECT_EQ(CString(L"11."), excel.GetText(1, 1));
  excel.SetPrecision(-1);
  EXPECT_EQ(CString(L"11."), excel.GetText(1, 1));
  excel.SetTextStyle(true, 45);
  excel.SetFontStyle(L"黑体", 14, 0x0000FF);

  // A single row gets no inside horizontal line even when asked for one.
  excel.SetOperRange(5, 1, 5, 3);
  excel.BorderAround(false, false, false, false, true, true, Excel::xlContinuous, 0);

  // The text is split on ',' from column 2, so B6 and C6 get "甲" and "乙"; the trailing empty part
  // writes nothing.
  excel.WriteOneRowToExcel(L"甲,乙,", 6, 2, L',');
  EXPECT_EQ(CString(L"甲"), excel.GetText(6, 2));
  EXPECT_EQ(CString(L"乙"), excel.GetText(6, 3));
  excel.WriteOneRowToExcel(L"", 7, 1, L',');
  excel.SetText(6, 1, CString(L"0"));
  // A row is read from column 1 and joined with no trailing separator; row 0 gives an empty text.
  EXPECT_EQ(CString(L"0,甲,乙"), excel.ReadOneRowInExcel(6, L','));
  EXPECT_EQ(CString(), excel.ReadOneRowInExcel(0, L','));
  EXPECT_EQ(12.0, excel.GetNum(1, 2));

  excel.SetOperRange(1, 1, 2, 2);
  // A1:B2 lands at A10, so B11 takes B2's 22. The later Paste puts A2's 21 at C21, which Delete(2)
  // moves up to C20, read back as a number.
  excel.Copy(10, 1);
  EXPECT_EQ(CString(L"22"), excel.GetText(11, 2));
  excel.Copy();
  excel.SetOperRange(20, 3, 20, 3);
  excel.Paste();
  EXPECT_EQ(CString(L"21"), excel.GetText(21, 3));
  excel.Delete(2);
  EXPECT_EQ(CString(L"31"), excel.GetText(2, 1));
  excel.SetOperRange(1, 1, 1, 1);
  excel.Clear();
  EXPECT_EQ(CString(), excel.GetText(1, 1));
  // Read back as paper size 8, landscape.
  EXPECT_TRUE(excel.SetPageSetup());
  excel.SelectOperRange(2, 1, 4, 2);
  long first = 0, count = 0;
  // Rows 2 to 4 are selected: the first row is 2 and the count is 3.
  excel.GetAcitveSelect(first, count);
  EXPECT_EQ(2, first);
  EXPECT_EQ(3, count);

  // What the members above did, as an independent reader sees it.
  excel.Save(Path("range.xlsx"), false);
  std::string out = RunPython(
      "import openpyxl\n"
      "ws = openpyxl.load_workbook('" +
      (m_dir / "range.xlsx").string() +
      "').active\n"
      "print(ws.title, ws.page_setup.paperSize, ws.page_setup.orientation)\n"
      "print(ws['A4'].border.bottom.style, ws['B4'].border.left.style, ws['A4'].border.right.style)\n"
      "print(ws['C20'].value, ws['C20'].data_type, ws['B1'].number_format)\n");
  EXPECT_EQ("表 8 landscape\nNone thin thin\n21 n General\n", out);
  excel.ExitExcel();
  EXPECT_TRUE(m_messages.empty());
}

TEST_F(ExcelBaseTest, SaveAndOpenWorkbooks) {
  fs::create_directories(m_dir / "other");
  CExcelBase excel;
  ASSERT_TRUE(excel.RunExcel(false));
  excel.AddNewWorkbook(L"清单(墙)", nullptr);
  excel.SetText(1, 1, CString(L"first"));
  const std::wstring path = Path("list.xlsx");
  excel.Save(path.c_str(), false);

  // An existing file is kept without the overwrite flag.
  excel.SetText(1, 1, CString(L"second"));
  // Without the overwrite flag the file still holds "first".
  excel.Save(path.c_str(), false);
  excel.CloseWorkBook();
  excel.OpenWorkbook(path.c_str(), false);
  EXPECT_EQ(CString(L"first"), excel.GetText(1, 1));

  // The open workbook of the same full path is used, not the file again.
  excel.SetText(1, 1, CString(L"third"));
  // The already open workbook is used, with its unsaved "third".
  excel.OpenWorkbook(path.c_str(), true);
  EXPECT_EQ(CString(L"third"), excel.GetText(1, 1));
  // A file of the same name in another folder is not that workbook.
  fs::copy_file(m_dir / "list.xlsx", m_dir / "other" / "list.xlsx");
  // Same file name in another folder throws, and the active sheet stays the same.
  EXPECT_THROW(excel.OpenWorkbook(Path("other/list.xlsx").c_str(), false), _com_error);
  EXPECT_EQ(CString(L"third"), excel.GetText(1, 1));

  EXPECT_TRUE(excel.OpenSheet(L"墙", L"墙体"));
  EXPECT_FALSE(excel.OpenSheet(L"柱", L"x"));
  excel.SetText(2, 1, 5.0);
  excel.Save(path.c_str(), true);
  excel.CloseWorkBook();
  // With no workbook open, reads throw.
  EXPECT_THROW(excel.GetText(1, 1), _com_error);

  excel.OpenWorkbook(path.c_str(), false);
  EXPECT_EQ(CString(L"third"), excel.GetText(1, 1));
  EXPECT_EQ(5.0, excel.GetNum(2, 1));
  EXPECT_TRUE(excel.OpenSheet(L"", L"ignored") == false);
  excel.ExitExcel();
  EXPECT_TRUE(m_messages.empty());
  EXPECT_TRUE(m_launches.empty());
}

TEST_F(ExcelBaseTest, CopiesShareTheProgramAndReleaseInOrder) {
  CExcelBase first;
  ASSERT_TRUE(first.RunExcel(false));
  first.AddNewWorkbook(L"a", nullptr);
  {
    CExcelBase second;
    ASSERT_TRUE(second.RunExcel(false));
    // Copying and assigning share the first object's program and workbook; a write through one is
    // read through the others.
    CExcelBase copy(first);
    copy.SetText(1, 1, CString(L"shared"));
    EXPECT_EQ(CString(L"shared"), first.GetText(1, 1));
    // second's own program must be let go here, or TearDown would find a program still running.
    second = copy;
    EXPECT_EQ(CString(L"shared"), second.GetText(1, 1));
  }
  EXPECT_EQ(CString(L"shared"), first.GetText(1, 1));
  first.ExitExcel();
  // After ExitExcel, reads throw.
  EXPECT_THROW(first.GetText(1, 1), _com_error);
}
}  // namespace
