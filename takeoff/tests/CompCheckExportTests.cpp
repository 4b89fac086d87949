// The workbook export of the component check window, read back by an independent reader.
#include "TakeoffFixture.h"

#include <filesystem>
#include <fstream>

#include <office/Application.h>
#include <office/Com.h>
#include <office/ExcelInstance.h>
#include <win/Clock.h>
#include <win/MessageBox.h>
#include <win/Process.h>

#include "CompCheckExport.h"
#include "CompCheckInfo.h"
#include "TestCommands.h"

namespace fs = std::filesystem;

namespace {
// A path of the suite (which keeps the separators it builds) for the file system.
std::string Unix(const CString& path) {
  // Converts to UTF-8 before swapping separators, which works byte by byte because no multibyte
  // UTF-8 sequence contains the backslash byte; for example a\Temp\x.xlsx becomes a/Temp/x.xlsx.
  std::string s = path.ToUtf8();
  for (char& c : s)
    if (c == '\\') c = '/';
  return s;
}
}  // namespace

class CompCheckExportTest : public TakeoffTest {
 protected:
  void SetUp() override {
    TakeoffTest::SetUp();
    // Diagnostics are reset after the base set-up, so TearDown counts only the COM use of the test
    // itself.
    office::ComApartment::ResetDiagnostics();
  }
  void TearDown() override {
    // Every test must leave no late COM releases, an initialization count back at zero and no
    // spreadsheet instance running, even the failing-save test that starts one of its own.
    EXPECT_EQ(0, office::ComApartment::LateReleases());
    EXPECT_EQ(0, office::ComApartment::InitCount());
    EXPECT_FALSE(office::ExcelInstance::Running()) << "the spreadsheet program was left running";
    TakeoffTest::TearDown();
  }
  // A point line, three line components (one with every group left out) and an area line that
  // is not chosen.
  void Populate(CCompCheckInfo& info) {
    // Each write puts a record on a new line entity as type, name, quantity, multiplier and group;
    // the column gives 3*2 = 6 pieces.
    ASSERT_TRUE(write(addLine(0, 0, 1, 0), KTN::CompTypePoint, L"框架柱KZ1 500*500", 3, 2, 1));
    // Two groups under one name make one line; lengths are written in millimetres and read back in
    // metres, so the wall totals 3.5*1-1.2*1 = 2.3 m.
    ASSERT_TRUE(write(addLine(0, 1, 1, 1), KTN::CompTypeLine, L"外墙240", 3500, 1, 2));
    ASSERT_TRUE(write(addLine(0, 2, 1, 2), KTN::CompTypeLine, L"外墙240", -1200, 1, 3));
    ASSERT_TRUE(write(addLine(0, 3, 1, 3), KTN::CompTypeLine, L"内墙200", 5000, 1, 4));
    ASSERT_TRUE(write(addLine(0, 4, 1, 4), KTN::CompTypeLine, L"隔墙100", 1250, 2, 5));
    ASSERT_TRUE(write(addLine(0, 5, 1, 5), KTN::CompTypeArea, L"现浇板B120", 12.5, 1, 6));
    // A full scan of all types yields five lines, since the two outer-wall groups share one line.
    ASSERT_TRUE(info.Load(KTN::CompTypeAll, true));
    ASSERT_EQ(5u, info.GetShownLines().size());
    // Unticks the only item of this wall while its line stays ticked, the case that must not come
    // out as a zero row.
    info.SetItemExport(Index(info, L"内墙200"), 0, false);
    // Unticks the slab's whole line, so the area type drops out of the export.
    info.SetLineExport(Index(info, L"现浇板B120"), false);
  }
  // Linear search by name over the shown lines; -1 when the name is not shown.
  static int Index(const CCompCheckInfo& info, const wchar_t* name) {
    for (size_t i = 0; i < info.GetShownLines().size(); ++i)
      if (info.GetShownLines()[i].compName == name) return static_cast<int>(i);
    return -1;
  }
  std::vector<CString> m_boxes;
  // Each box is recorded as caption|text instead of being shown, must carry the error icon, and is
  // answered with OK so the code under test goes on.
  ktn::ScopedMessageBoxResponder m_responder{[this](const ktn::MessageBoxRequest& box) {
    m_boxes.push_back(box.caption + L"|" + box.text);
    EXPECT_EQ(static_cast<UINT>(MB_ICONERROR), box.style & MB_ICONMASK);
    return IDOK;
  }};
  std::vector<ktn::process::Launch> m_launches;
  // Each launch is recorded instead of started and a result of 0 is handed back, so no spreadsheet
  // window opens during the suite.
  ktn::process::ScopedLaunchRecorder m_recorder{[this](const ktn::process::Launch& launch) {
    m_launches.push_back(launch);
    return std::optional<DWORD>(0);
  }};
};

TEST_F(CompCheckExportTest, ChosenLinesBecomeASheetThatOpensOnTheDesktop) {
  CCompCheckInfo info;
  Populate(info);
  // Three rows remain: the column, the partition wall and the outer wall; the slab line is
  // unticked and the inner wall has no chosen group.
  const std::vector<CCompCheckExport::Row> rows = CCompCheckExport::RowsOf(info.GetShownLines());
  ASSERT_EQ(3u, rows.size()) << "the line without a chosen group is not exported as 0";

  // The held clock keeps both exports and the reading of the local time in one second, so both
  // want the same dated name and the second has to take a suffix.
  ktn::clock::SetManual(true);
  SYSTEMTIME now = {};
  GetLocalTime(&now);
  CString path;
  ASSERT_EQ(CCompCheckExport::kExported, CCompCheckExport::Export(rows, path));
  CString again;
  ASSERT_EQ(CCompCheckExport::kExported, CCompCheckExport::Export(rows, again));
  ktn::clock::SetManual(false);
  EXPECT_TRUE(m_boxes.empty());

  // DatedPath with an empty folder gives the bare dated name; dropping its last five characters,
  // .xlsx, leaves the stem that both exported paths must share.
  const CString expected = CCompCheckExport::DatedPath(L"", now);
  const std::string file = Unix(path);
  const std::string stem = expected.Left(expected.GetLength() - 5).ToUtf8();
  EXPECT_EQ(fs::path(root) / "Temp" / (stem + ".xlsx"), fs::path(file));
  EXPECT_EQ(fs::path(root) / "Temp" / (stem + "_2.xlsx"), fs::path(Unix(again)))
      << "a second export in the same second keeps the first workbook";
  // One launch per export; the first opens its workbook with the open verb and names it as its
  // last argument.
  ASSERT_EQ(2u, m_launches.size());
  EXPECT_EQ(L"open", m_launches[0].verb);
  ASSERT_FALSE(m_launches[0].arguments.empty());
  EXPECT_EQ(fs::path(file), fs::path(Unix(CString(m_launches[0].arguments.back().c_str()))));
  // The output window reports the exported path on a line of its own.
  EXPECT_TRUE(contains(out(), L"\n工程量数据已导出到: " + path.str()));

  // openpyxl reads the workbook apart from the writer: sheet names and extent, the first five
  // columns of each row, the Python types of the quantity cells, merged ranges, borders, fills,
  // the width of column E and alignments.
  const std::string read = ktntest::RunPython(
      "import openpyxl\n"
      "wb = openpyxl.load_workbook('" +
      file +
      "')\n"
      "ws = wb.active\n"
      "print(wb.sheetnames, ws.max_row, ws.max_column)\n"
      "for row in ws.iter_rows(min_row=1, max_row=ws.max_row, max_col=5):\n"
      "    print([c.value for c in row])\n"
      "print([type(ws.cell(r, 3).value).__name__ for r in range(2, 5)])\n"
      "print(sorted(str(m) for m in ws.merged_cells.ranges))\n"
      "def b(c): return '%s/%s/%s/%s' % (c.border.top.style, c.border.bottom.style, c.border.left.style, "
      "c.border.right.style)\n"
      "print(b(ws['A1']), b(ws['C3']), b(ws['E4']))\n"
      "print(ws['B1'].fill.fgColor.rgb, ws['A2'].fill.fgColor.rgb, ws['B2'].fill.fill_type)\n"
      "print(round(ws.column_dimensions['E'].width))\n"
      "print(ws['B3'].alignment.horizontal, ws['B3'].alignment.vertical, ws['E3'].alignment.horizontal, "
      "ws['E1'].alignment.horizontal)\n");
  // Point rows come before line rows; the two line rows share the merged type cell A3:A4, whose
  // lower cell reads None; the whole number 6 stays an int while 2.5 (1250 mm * 2) and 2.3 are
  // floats; header and type column are filled grey, data cells have no fill, and only the formula
  // column is left aligned.
  EXPECT_EQ(
      "['工程量数据'] 4 5\n"
      "['构件类型', '构件名称', '工程量', '单位', '计算式']\n"
      "['点构件', '框架柱KZ1 500*500', 6, '个', '3*2']\n"
      "['线构件', '隔墙100', 2.5, 'm', '1.25*2']\n"
      "[None, '外墙240', 2.3, 'm', '3.5*1-1.2*1']\n"
      "['int', 'float', 'float']\n"
      "['A3:A4']\n"
      "thin/thin/thin/thin thin/thin/thin/thin thin/thin/thin/thin\n"
      "FFC0C0C0 FFC0C0C0 None\n"
      "61\n"
      "center center left center\n",
      read);
}

TEST_F(CompCheckExportTest, NothingChosenWarnsWithoutStartingTheSpreadsheet) {
  CCompCheckInfo info;
  Populate(info);
  // Unticks every line but the inner wall, whose only item is already unticked, so no row
  // qualifies.
  for (int i = 0; i < 5; ++i)
    if (i != Index(info, L"内墙200")) info.SetLineExport(i, false);
  // Left: the ticked line whose only group is left out.
  EXPECT_TRUE(CCompCheckExport::RowsOf(info.GetShownLines()).empty());
  // Preset so the test can see that Export clears the path even when it exports nothing.
  CString path = L"x";
  EXPECT_EQ(CCompCheckExport::kNothingToExport,
            CCompCheckExport::Export(CCompCheckExport::RowsOf(info.GetShownLines()), path));
  EXPECT_TRUE(path.IsEmpty());
  // A single warning box, no launch, no COM initialization and no Temp folder: the empty case is
  // caught before the spreadsheet or the file system is touched.
  EXPECT_EQ((std::vector<CString>{L"警告|没有可以导出的数据！"}), m_boxes);
  EXPECT_TRUE(m_launches.empty());
  EXPECT_EQ(0, office::ComApartment::InitCount());
  EXPECT_FALSE(fs::exists(fs::path(root) / "Temp"));
}

TEST_F(CompCheckExportTest, AFailedSaveDropsTheWorkbookAndRestoresAlerts) {
  CCompCheckInfo info;
  Populate(info);
  // The temporary folder cannot be made: a file stands in its place.
  std::ofstream(fs::path(root) / "Temp") << "not a folder";

  // The user's own spreadsheet program is running, with its alerts on.
  CoInitialize(nullptr);
  {
    // A user's spreadsheet instance runs before the export; afterwards the running instance must
    // have its alerts on again, no workbook left open and still be hidden.
    Excel::_Application user;
    ASSERT_TRUE(user.CreateDispatch(L"Excel.Application"));
    CString path;
    EXPECT_EQ(CCompCheckExport::kFailed,
              CCompCheckExport::Export(CCompCheckExport::RowsOf(info.GetShownLines()), path));
    EXPECT_TRUE(path.IsEmpty());
    ASSERT_EQ(1u, m_boxes.size());
    // The message opens with the fixed warning and a line break, then the cause.
    EXPECT_EQ(0, m_boxes[0].Find(L"警告|导出Excel失败！\n")) << m_boxes[0].GetString();
    // In the interface's words, with the workbook's path and the system's cause.
    const std::string text = m_boxes[0].ToUtf8();
    // The path in the message keeps the suite's mixed separators: the root with forward slashes,
    // then a backslash before the dated file name.
    EXPECT_NE(std::string::npos, text.find("无法保存文件“" + root + "/Temp\\工程量数据_")) << text;
    EXPECT_NE(std::string::npos, text.find(".xlsx”。无法创建文件。系统找不到指定的路径。")) << text;
    // Matching rror catches both Error and error, so no English error wording reaches the user.
    EXPECT_EQ(std::string::npos, text.find("rror")) << text;
    std::shared_ptr<office::ExcelInstance> running = office::ExcelInstance::Running();
    ASSERT_TRUE(running);
    EXPECT_TRUE(running->DisplayAlerts());
    EXPECT_TRUE(running->Workbooks().empty()) << "the half-written workbook was closed";
    EXPECT_FALSE(running->Visible());
    EXPECT_FALSE(contains(out(), L"工程量数据已导出到"));
    // Quit before CoUninitialize so that TearDown finds no instance running.
    user.Quit();
  }
  CoUninitialize();
  EXPECT_TRUE(m_launches.empty());
  // The file that blocked the folder is left as it was.
  EXPECT_EQ("not a folder", ktntest::RunCommand("cat '" + root + "/Temp'"));
}

// A formula longer than a cell holds goes on over continuation rows: the other lines are
// written, the pieces read back as the whole formula, the line's name, quantity and unit stay
// one merged cell each (the quantity column still adds up) and the columns fit their texts.
TEST_F(CompCheckExportTest, AFormulaOverTheCellLimitContinuesOnRowsBelowItsLine) {
  // 3000 pieces of 11 characters plus a final 1 give 33001 characters, over the 32767 a cell
  // holds; the pieces add up to 1234.567*3000 + 1 = 3703702.
  std::wstring longFormula;
  for (int i = 0; i < 3000; ++i) longFormula += L"1234.567*1+";
  longFormula += L"1";
  std::vector<CCompCheckExport::Row> rows(3);
  // Fields in order: type, name, quantity as text, quantity as number, unit, formula.
  rows[0] = {L"线构件", L"外墙240 加气混凝土砌块墙", L"3703702", 3703702, L"m", longFormula.c_str()};
  rows[1] = {L"线构件", L"内墙200", L"5", 5, L"m", L"5*1"};
  rows[2] = {L"点构件", L"框架柱KZ1 500*500", L"6", 6, L"个", L"3*2"};
  CString path;
  ASSERT_EQ(CCompCheckExport::kExported, CCompCheckExport::Export(rows, path));
  EXPECT_TRUE(m_boxes.empty());
  // The output names the line, the formula's length, the cell limit and the number of rows it was
  // spread over.
  EXPECT_TRUE(contains(out(), L"\n构件“外墙240 加气混凝土砌块墙”的计算式有 33001 个字符，超过单元格能容纳的 32767 "
                              L"个字符，已接续写在 2 行中。"))
      << out();

  const std::string read = ktntest::RunPython(
      "import openpyxl\n"
      "ws = openpyxl.load_workbook('" +
      Unix(path) +
      "').active\n"
      "print(ws.max_row)\n"
      "for r in range(2, ws.max_row + 1):\n"
      "    print([ws.cell(r, c).value if c < 5 else len(ws.cell(r, c).value) for c in range(1, 6)])\n"
      "print((ws['E2'].value + ws['E3'].value) == '" +
      std::string(CString(longFormula.c_str()).ToUtf8()) +
      "', ws['E3'].value[0])\n"
      "print(sorted(str(m) for m in ws.merged_cells.ranges))\n"
      "print([round(ws.column_dimensions[c].width) for c in 'ABCDE'])\n");
  // The first cell takes 32757 characters and the continuation row 244, 33001 in all; 32757 is
  // 2977 whole pieces plus 1234.567*1, so the break falls before a + and E3 begins with it. Row 3
  // holds only the rest of the formula; A2:A4 merges the type over both line rows and the
  // continuation, while B, C and D merge over the long line's two rows.
  EXPECT_EQ(
      "5\n"
      "['线构件', '外墙240 加气混凝土砌块墙', 3703702, 'm', 32757]\n"
      "[None, None, None, None, 244]\n"
      "[None, '内墙200', 5, 'm', 3]\n"
      "['点构件', '框架柱KZ1 500*500', 6, '个', 3]\n"
      "True +\n"
      "['A2:A4', 'B2:B3', 'C2:C3', 'D2:D3']\n"
      "[11, 27, 10, 7, 256]\n",
      read);
}
