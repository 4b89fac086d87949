// The host given drawings other programs got wrong in ways it can repair: each repair (a handle
// given anew, an entity put in the block it stands in, a record left out) is listed on the
// command line as it opens, and the saved drawing opens in python3-ezdxf without errors
// (ezdxf_open.py beside this file). A drawing with nothing to repair is read without a word.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CadHostRun.h"
#include "TestCommands.h"
#include "TestPaths.h"

namespace {

using cadtest::CadHostRun;

// Counts every match of piece, letting matches overlap because the search resumes one byte after
// each hit: "aa" is found twice in "aaa".
size_t count(const std::string& text, const std::string& piece) {
  size_t n = 0;
  for (size_t p = 0; (p = text.find(piece, p)) != std::string::npos; ++p) ++n;
  return n;
}

// A drawing of ten lines written by the host itself.
std::string tenLines(const CadHostRun& host) {
  std::string script;
  // Each LINE command is followed by an empty line, which ends the command, so the script draws
  // ten separate lines that the -o option saves as ten.dxf.
  for (int i = 0; i < 10; ++i) script += "LINE " + std::to_string(i) + ",0 " + std::to_string(i) + ",10\n\n";
  auto r = host.run({"-s", host.write("draw.scr", script), "-o", host.path("ten.dxf")});
  EXPECT_EQ(r.status, 0) << r.transcript;
  return host.read("ten.dxf");
}

// Where the value of the group after the k-th (from 0) occurrence of the marker starts and ends.
std::pair<size_t, size_t> valueAfter(const std::string& text, const std::string& marker, int k = 0) {
  // The markers passed here end in the group code "  5\n", so the value found is a handle. With k
  // = 1 the loop skips the first match, and the search resumes one byte past it to find the
  // second.
  size_t p = text.find(marker);
  for (int i = 0; i < k && p != std::string::npos; ++i) p = text.find(marker, p + 1);
  if (p == std::string::npos) return {std::string::npos, std::string::npos};
  // The value runs from just after the marker to its next newline, so "\nLINE\n  5\n" followed by
  // "1F\n" gives the span of "1F".
  size_t b = p + marker.size();
  return {b, text.find('\n', b)};
}

std::string replaced(std::string text, std::pair<size_t, size_t> at, const std::string& value) {
  // A marker that is not found gives an empty drawing rather than the unchanged text; the loop's
  // ASSERT_FALSE on an empty drawing stops such a case before it runs.
  return at.first == std::string::npos ? std::string() : text.replace(at.first, at.second - at.first, value);
}

std::string valueAt(const std::string& text, std::pair<size_t, size_t> at) {
  return at.first == std::string::npos ? std::string() : text.substr(at.first, at.second - at.first);
}

// ezdxf's view of a drawing (ezdxf_open.py): its exit status and what it printed.
std::string ezdxfOpen(const std::string& file, int* status) {
  // The 2>&1 merges ezdxf's error output into the returned text, so a failed open shows in the
  // assertion message next to the exit status.
  return ktntest::RunCommand("/usr/bin/python3 '" + std::string(KTN_SOURCE_DIR) +
                                 "/platform/cad/host/tests/ezdxf_open.py' '" + file + "' 2>&1",
                             status);
}

std::string lineOf(const std::string& text, const std::string& head) {
  size_t p = text.find(head);
  // The returned line includes head itself; when no newline follows, substr stops at the end of
  // the text.
  return p == std::string::npos ? std::string() : text.substr(p, text.find('\n', p) - p);
}

}  // namespace

TEST(CadHostRepairs, EachRepairIsListedAndTheSavedDrawingOpensInEzdxf) {
  const CadHostRun host("repairs", "cadhost-repairs");
  const std::string whole = tenLines(host);
  ASSERT_EQ(count(whole, "\nLINE\n"), 10u);
  // The handle of the first LINE record; the duplicate-handle cases copy this value onto other
  // records.
  const std::string firstLine = valueAt(whole, valueAfter(whole, "\nLINE\n  5\n", 0));
  auto afterFirstLine = [&](const std::string& record) {
    std::string t = whole;
    // Searching from the ENTITIES section skips any LINE inside a block definition. The next "
    // 0\n" is where the following record starts, so the inserted record lands between the first
    // and second line.
    size_t first = t.find("\nLINE\n", t.find("\nENTITIES\n"));
    size_t next = t.find("  0\n", first + 1);
    return t.insert(next, record);
  };
  std::string layerTable = whole;
  // A second layer named "0" is inserted before the ENDTAB of the LAYER table, after the existing
  // "0" layer, so the host sees it as a later record with the same name.
  layerTable.insert(layerTable.find("  0\nENDTAB\n", layerTable.find("\n  2\nLAYER\n")),
                    "  0\nLAYER\n  5\nFFF2\n330\n2\n100\nAcDbSymbolTableRecord\n100\nAcDbLayerTableRecord\n  2\n0\n"
                    " 70\n0\n 62\n3\n  6\nContinuous\n");
  // Only the first BLOCK and ENDBLK markers are rewritten, giving one record that shares the first
  // line's handle.
  const std::string beginBlock = replaced(whole, valueAfter(whole, "\nBLOCK\n  5\n"), firstLine);
  const std::string endBlock = replaced(whole, valueAfter(whole, "\nENDBLK\n  5\n"), firstLine);
  struct Case {
    const char* name;
    std::string drawing;
    std::string listed;  // the line the command line shows (empty: nothing)
    int lines;           // the lines ezdxf finds in the model space
  };
  const std::vector<Case> cases = {
      {"nothing to repair", whole, "", 10},
      {"a handle two lines have", replaced(whole, valueAfter(whole, "\nLINE\n  5\n", 1), firstLine),
       "记录 LINE 的句柄 " + firstLine + " 与另一记录的句柄重复，已改为 ", 10},
      {"a handle over 64 bits", replaced(whole, valueAfter(whole, "\nLINE\n  5\n", 1), "1234567890ABCDEF12"),
       "记录 LINE 的句柄 1234567890ABCDEF12 超过 64 位，已改为 ", 10},
      {"an owner no record is", replaced(whole, valueAfter(whole, "\nLINE\n  5\n" + firstLine + "\n330\n"), "FFFFF"),
       "图元 LINE (句柄 " + firstLine + ") 的所有者 (句柄 FFFFF) 不存在，已归入块 *Model_Space", 10},
      {"a vertex after a line",
       afterFirstLine("  0\nVERTEX\n  5\nFFF0\n330\n1F\n100\nAcDbEntity\n  8\n0\n100\nAcDbVertex\n 10\n0.0\n 20\n0.0\n"),
       "记录 VERTEX (句柄 FFF0) 不属于任何多段线或块参照，已跳过", 10},
      {"an end of sequence after a line", afterFirstLine("  0\nSEQEND\n  5\nFFF1\n330\n1F\n100\nAcDbEntity\n  8\n0\n"),
       "记录 SEQEND (句柄 FFF1) 不属于任何多段线或块参照，已跳过", 10},
      {"a block's begin with a line's handle", beginBlock,
       "记录 BLOCK 的句柄 " + firstLine + " 与另一记录的句柄重复，已改为 ", 10},
      {"a block's end with a line's handle", endBlock,
       "记录 ENDBLK 的句柄 " + firstLine + " 与另一记录的句柄重复，已改为 ", 10},
      {"a layer named twice", layerTable, "表记录 LAYER (句柄 FFF2) \"0\" 与同表中先前的记录重名，已跳过", 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.drawing.empty());
    host.write("in.dxf", c.drawing);
    auto r = host.run({host.path("in.dxf"), "-o", host.path("out.dxf")});
    EXPECT_EQ(r.status, 0) << r.transcript;
    if (c.listed.empty()) {
      EXPECT_EQ(r.transcript.find("读入时修复"), std::string::npos) << r.transcript;
    } else {
      EXPECT_NE(r.transcript.find("读入时修复或改动了 1 处"), std::string::npos) << r.transcript;
      // Each repair is listed indented by two spaces under a header that gives the count, which is
      // 1 for every case here.
      EXPECT_NE(r.transcript.find("  " + c.listed), std::string::npos) << r.transcript;
    }
    int status = -1;
    std::string seen = ezdxfOpen(host.path("out.dxf"), &status);
    EXPECT_EQ(status, 0) << seen;
    std::string model = lineOf(seen, "model: ");
    EXPECT_EQ(count(model, "LINE:"), (size_t)c.lines) << seen;
    // Stray VERTEX and SEQEND records must be dropped, not written back out under some other
    // owner.
    EXPECT_EQ(count(host.read("out.dxf"), "\nVERTEX\n") + count(host.read("out.dxf"), "\nSEQEND\n"), 0u);
    if (c.listed.empty()) {
      // Nothing repaired: ezdxf finds the same lines under the same handles.
      std::string before = ezdxfOpen(host.path("in.dxf"), &status);
      // The model line has the form "LINE:<handle>", so equal lines show that the handles were
      // kept unchanged as well as the line count.
      EXPECT_EQ(lineOf(before, "model: "), model);
    }
  }
}

TEST(CadHostRepairs, TheSpaceBlocksOfAnR12DrawingAreItsModelAndPaperSpace) {
  const CadHostRun host("r12-spaces", "cadhost-repairs");
  auto block = [](const std::string& name, const std::string& handle) {
    return "  0\nBLOCK\n  5\n" + handle + "\n  8\n0\n  2\n" + name + "\n 70\n0\n 10\n0.0\n 20\n0.0\n 30\n0.0\n  3\n" +
           name + "\n  1\n\n  0\nENDBLK\n  5\n" + handle + "0\n  8\n0\n";
  };
  // An AC1009 drawing with no TABLES or OBJECTS section. The second line carries group 67 set to
  // 1, which places it in paper space.
  const std::string drawing = "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1009\n  0\nENDSEC\n"
                              "  0\nSECTION\n  2\nBLOCKS\n" +
                              block("$MODEL_SPACE", "20") + block("$PAPER_SPACE", "21") +
                              "  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n"
                              "  0\nLINE\n  5\n30\n  8\n0\n 10\n0.0\n 20\n0.0\n 30\n0.0\n 11\n1.0\n 21\n1.0\n 31\n0.0\n"
                              "  0\nLINE\n  5\n31\n  8\n0\n 67\n1\n 10\n0.0\n 20\n0.0\n 30\n0.0\n 11\n2.0\n 21\n2.0\n 31\n0.0\n"
                              "  0\nENDSEC\n  0\nEOF\n";
  host.write("r12.dxf", drawing);
  auto r = host.run({host.path("r12.dxf"), "-o", host.path("out.dxf")});
  EXPECT_EQ(r.status, 0) << r.transcript;
  const std::string saved = host.read("out.dxf");
  EXPECT_EQ(saved.find("$MODEL_SPACE"), std::string::npos);
  EXPECT_EQ(saved.find("$PAPER_SPACE"), std::string::npos);
  int status = -1;
  std::string seen = ezdxfOpen(host.path("out.dxf"), &status);
  EXPECT_EQ(status, 0) << seen;
  // Each space holds exactly its own line, and "blocks: " with nothing after it shows the two
  // space blocks are not kept as ordinary named blocks.
  EXPECT_EQ(lineOf(seen, "model: "), "model: LINE:30") << seen;
  EXPECT_EQ(lineOf(seen, "paper: "), "paper: LINE:31") << seen;
  EXPECT_EQ(lineOf(seen, "blocks: "), "blocks: ") << seen;
}
