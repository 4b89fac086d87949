// The suite's main job as tools/demo.sh runs it: the floor plan taken off in the host by script,
// the check window's lines printed as a table with the exported workbook's path. The table is
// checked against the quantities worked out from the plan's layout (the floor plan tool's
// description of it) and against the workbook read back here with openpyxl; the comparer the
// demo ends with is checked on small fixtures of its own.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <vector>

#include "TestCommands.h"
#include "TestPaths.h"

namespace fs = std::filesystem;

namespace {

const std::string kSource = KTN_SOURCE_DIR;
const std::string kBuild = KTN_BINARY_DIR;

std::string Folder(const std::string& name) {
  fs::path root = fs::path(kBuild) / "test-tmp" / "takeoff-demo" / name;
  fs::remove_all(root);
  fs::create_directories(root);
  return root.string();
}

// Runs the demo into the folder; the commands of the terminal come from the input file.
std::string Demo(const std::string& out, const std::string& options, int* status, const std::string& input = "") {
  return ktntest::RunCommand("env -u DISPLAY KTN_DEMO_OUT='" + out + "' bash '" + kSource + "/tools/demo.sh' '" +
                                 kBuild + "' " + options + " <" + (input.empty() ? "/dev/null" : "'" + input + "'") +
                                 " 2>&1",
                             status);
}

std::string Trim(const std::string& s) {
  const size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

struct Line {
  std::string type, name, quantity, unit;
  bool operator==(const Line& o) const {
    return type == o.type && name == o.name && quantity == o.quantity && unit == o.unit;
  }
};

std::ostream& operator<<(std::ostream& os, const Line& l) {
  return os << l.type << "|" << l.name << "|" << l.quantity << "|" << l.unit;
}

// The lines of the printed table: the lines "  a | b | c | d" after "== 工程量表", heading left out.
std::vector<Line> PrintedTable(const std::string& out) {
  std::vector<Line> lines;
  std::istringstream in(out);
  bool inTable = false, heading = true;
  for (std::string text; std::getline(in, text);) {
    if (text.rfind("== 工程量表", 0) == 0) {
      inTable = true;
      continue;
    }
    if (!inTable) continue;
    if (text.rfind("  ", 0) != 0) break;
    std::vector<std::string> cells;
    std::istringstream parts(text);
    for (std::string cell; std::getline(parts, cell, '|');) cells.push_back(Trim(cell));
    if (cells.size() != 4) break;
    if (heading) {
      heading = false;
      continue;
    }
    lines.push_back({cells[0], cells[1], cells[2], cells[3]});
  }
  return lines;
}

std::string After(const std::string& out, const std::string& marker) {
  const size_t at = out.find(marker);
  if (at == std::string::npos) return "";
  const size_t from = at + marker.size();
  return out.substr(from, out.find('\n', from) - from);
}

}  // namespace

TEST(TakeoffDemoRun, ThePrintedTableHoldsThePlansQuantitiesAndIsTheExportedWorkbook) {
  const std::string out = Folder("run");
  int status = 0;
  const std::string printed = Demo(out, "", &status);
  ASSERT_EQ(0, status) << printed;
  EXPECT_EQ(std::string::npos, printed.find("*取消*")) << printed;

  // The plan's layout: bays of w x h, nx by ny of them; every fourth bay of the top row from the
  // second has a bow wall (half a circle of radius w/2).
  const int nx = 24, ny = 16;
  const double w = 3600, h = 4800, storey = 2800;
  int bows = 0;
  for (int i = 0; i < nx; ++i) bows += i % 4 == 1;
  const double walls = nx * (ny + 1) * w + (nx + 1) * ny * h + bows * M_PI * w / 2;
  struct Expect {
    const char* type;
    const char* name;
    double quantity;
    const char* unit;
  } expected[] = {
      {"点构件", "框架柱KZ1 500*500", (nx + 1.0) * (ny + 1), "个"},  // a column at every grid crossing
      {"点构件", "M1021", nx * ny * 1.0, "个"},                      // a door in every bay
      {"点构件", "C1518", 2.0 * (nx + ny), "个"},                    // a window on every outer bay side
      {"点构件", "房间", nx * ny * 1.0, "个"},                       // a room name in every bay
      {"点构件", "地漏DN50", 3, "个"},                               // three picked points
      {"线构件", "外墙240", walls / 1000, "m"},
      {"线构件", "框架梁KL1(2) 300*600", nx * (ny + 1) * w / 1000, "m"},
      // The outline's walls and the bow walls.
      {"线构件", "圈梁QL 240*240", (2 * (nx * w + ny * h) + bows * M_PI * w / 2) / 1000, "m"},
      {"线构件", "踢脚线", 2 * (w + h) / 1000, "m"},           // round one bay by points
      {"线构件", "给水管PPR DN25", 2 * storey / 1000, "m"},    // two risers a storey high
      // Two rooms by inner points, taken off with the beam layer off: a room is its bay.
      {"面构件", "地面:地砖", 2 * w * h / 1e6, "m2"},
      {"面构件", "现浇板B120", 3 * w * h / 1e6, "m2"},         // an L of three bays by points
      {"面构件", "屋面板WB150", nx * w * ny * h / 1e6, "m2"},  // the building's rectangle
  };
  const std::vector<Line> table = PrintedTable(printed);
  ASSERT_EQ(std::size(expected), table.size()) << printed;
  std::map<std::string, Line> byName;
  for (const Line& l : table) byName[l.name] = l;
  for (const Expect& e : expected) {
    SCOPED_TRACE(e.name);
    ASSERT_TRUE(byName.count(e.name)) << printed;
    const Line& l = byName[e.name];
    EXPECT_EQ(e.type, l.type);
    EXPECT_EQ(e.unit, l.unit);
    // Three decimals, as the sample catalogue's precision says.
    EXPECT_NEAR(e.quantity, std::stod(l.quantity), 0.0005 + 1e-9 * e.quantity);
  }

  // The workbook's path is a path of this machine in the install folder's temporary folder, and
  // the desktop was asked to open that file.
  const std::string workbook = After(printed, "== 工作簿: ");
  EXPECT_EQ(fs::path(out) / "install" / "Temp", fs::path(workbook).parent_path()) << printed;
  EXPECT_TRUE(
      std::regex_match(fs::path(workbook).filename().string(), std::regex("工程量数据_[0-9]{8}_[0-9]{6}\\.xlsx")))
      << workbook;
  ASSERT_TRUE(fs::is_regular_file(workbook)) << printed;
  std::ifstream opened(out + "/desktop/opened.txt");
  std::string openedPath;
  std::getline(opened, openedPath);
  EXPECT_EQ(fs::path(workbook), fs::path(openedPath));
  EXPECT_NE(std::string::npos, printed.find("与工程量表相同")) << printed;

  // Read back here: the same lines in the same order, the type of a merged run on its first row,
  // every quantity a number.
  const std::string read = ktntest::RunPython(
      "import openpyxl\n"
      "ws = openpyxl.load_workbook('" +
          workbook +
          "').active\n"
          "kind = None\n"
          "for t, n, q, u in ws.iter_rows(min_row=2, max_col=4, values_only=True):\n"
          "    kind = t or kind\n"
          "    print('%s|%s|%s|%s|%s' % (kind, n, q, u, type(q).__name__))\n",
      &status);
  ASSERT_EQ(0, status) << read;
  std::istringstream rows(read);
  size_t n = 0;
  for (std::string row; std::getline(rows, row); ++n) {
    ASSERT_LT(n, table.size()) << read;
    std::vector<std::string> cells;
    std::istringstream parts(row);
    for (std::string cell; std::getline(parts, cell, '|');) cells.push_back(cell);
    ASSERT_EQ(5u, cells.size()) << row;
    EXPECT_EQ(table[n].type, cells[0]) << row;
    EXPECT_EQ(table[n].name, cells[1]) << row;
    EXPECT_DOUBLE_EQ(std::stod(table[n].quantity), std::stod(cells[2])) << row;
    EXPECT_EQ(table[n].unit, cells[3]) << row;
    EXPECT_TRUE(cells[4] == "int" || cells[4] == "float") << row;
  }
  EXPECT_EQ(table.size(), n) << read;

  // A second run into the same folder (cleared first) prints the same table.
  const std::string again = Demo(out, "", &status);
  ASSERT_EQ(0, status) << again;
  EXPECT_EQ(table, PrintedTable(again));
}

TEST(TakeoffDemoRun, AtTheTerminalTheTakeoffIsLoadedAndTheTypedCommandsRun) {
  const std::string out = Folder("interactive");
  const std::string input = out + "-typed.txt";
  std::ofstream(input) << "KTN_SG\n'DEMO_NAME\n框架柱KZ1 500*500\nW -300,-300 300,300\n\nALL\n\n"
                          "KTN_GJHC\nDEMO_TABLE\n";
  int status = 0;
  const std::string printed = Demo(out, "--interactive", &status, input);
  ASSERT_EQ(0, status) << printed;
  EXPECT_NE(std::string::npos, printed.find("工程量\t点构件\t框架柱KZ1 500*500\t425\t个")) << printed;
  EXPECT_FALSE(fs::exists(out + "/install/Temp")) << "nothing was exported";
}

TEST(TakeoffDemoRun, RefusesUnknownOptionsAndLeavesAFolderOfOtherFilesAlone) {
  int status = 0;
  std::string printed = Demo(Folder("options"), "--fast", &status);
  EXPECT_NE(0, status);
  EXPECT_NE(std::string::npos, printed.find("未知选项: --fast")) << printed;

  // The output folder named holds a file of the user's: nothing is cleared, nothing runs.
  const std::string mine = Folder("not-a-demo-folder");
  std::ofstream(mine + "/notes.txt") << "mine";
  printed = Demo(mine, "", &status);
  EXPECT_NE(0, status);
  EXPECT_NE(std::string::npos, printed.find("不会清空它")) << printed;
  EXPECT_EQ((std::vector<fs::path>{mine + "/notes.txt"}),
            std::vector<fs::path>(fs::directory_iterator(mine), fs::directory_iterator()));
}

// The comparer the demo ends with: a transcript and a workbook made here.
TEST(TakeoffDemoTable, TellsAWorkbookThatDiffersFromTheCheckWindow) {
  struct Case {
    const char* what;
    const char* rows;  // Python rows after the heading: (type, name, quantity, unit)
    bool exported;
    int status;
    const char* message;
  } cases[] = {
      {"the same lines",
       "[('点构件', 'M1021', 384, '个'), (None, 'C1518', 80, '个'), ('线构件', '外墙240', 12.5, 'm')]", true, 0,
       "3 行, 与工程量表相同"},
      {"a quantity differs",
       "[('点构件', 'M1021', 384, '个'), (None, 'C1518', 81, '个'), ('线构件', '外墙240', 12.5, 'm')]", true, 1,
       "第 3 行"},
      {"a quantity is text",
       "[('点构件', 'M1021', '384', '个'), (None, 'C1518', 80, '个'), ('线构件', '外墙240', 12.5, 'm')]", true, 1,
       "第 2 行"},
      {"a line is missing", "[('点构件', 'M1021', 384, '个'), (None, 'C1518', 80, '个')]", true, 1,
       "工作簿有 2 行, 构件核查窗口 3 行"},
      {"a name differs",
       "[('点构件', 'M1021', 384, '个'), (None, 'C1518', 80, '个'), ('线构件', '内墙200', 12.5, 'm')]", true, 1,
       "第 4 行"},
      {"nothing exported", "[]", false, 1, "没有导出工作簿"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = Folder("table-" + std::to_string(++n));
    int status = 0;
    const std::string made = ktntest::RunPython(
        "import openpyxl\n"
        "wb = openpyxl.Workbook()\n"
        "ws = wb.active\n"
        "ws.title = '工程量数据'\n"
        "ws.append(['构件类型', '构件名称', '工程量', '单位', '计算式'])\n"
        "for r in " +
            std::string(c.rows) +
            ":\n"
            "    ws.append(list(r) + [''])\n"
            "ws.merge_cells('A2:A3')\n"
            "wb.save('" +
            dir + "/book.xlsx')\n",
        &status);
    ASSERT_EQ(0, status) << made;
    std::ofstream log(dir + "/cadhost.log");
    log << "命令: DEMO_TABLE\n构件核查: 3 行\n工程量\t点构件\tM1021\t384\t个\n工程量\t点构件\tC1518\t80\t个\n"
           "工程量\t线构件\t外墙240\t12.500\tm\n";
    if (c.exported) log << "命令: DEMO_EXPORT\n工程量数据已导出到: " << dir << "/book.xlsx\n";
    log.close();
    const std::string printed = ktntest::RunCommand(
        "/usr/bin/python3 '" + kSource + "/tools/demo/quantity-table' '" + dir + "/cadhost.log' 2>&1", &status);
    ASSERT_TRUE(WIFEXITED(status)) << printed;
    EXPECT_EQ(c.status, WEXITSTATUS(status)) << printed;
    EXPECT_NE(std::string::npos, printed.find(c.message)) << printed;
    EXPECT_NE(std::string::npos, printed.find("  点构件   | C1518    |     80 | 个\n"))
        << "the table is printed first\n"
        << printed;
  }
}
