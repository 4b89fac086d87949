// Drawings at the edges of what the format allows, through the host program: handles up to the
// largest, numbers up to the largest double, characters the saved code page lacks, and files
// that are no text at all. The fixtures are made here (with python3-ezdxf where it writes
// them); what the host saves is read back by ezdxf.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "CadHostRun.h"
#include "TestCommands.h"

namespace {

using cadtest::CadHostRun;
using ktntest::RunPython;

size_t count(const std::string& text, const std::string& piece) {
  size_t n = 0;
  for (size_t p = 0; (p = text.find(piece, p)) != std::string::npos; ++p) ++n;
  return n;
}

std::string trimmed(std::string s) {
  while (!s.empty() && (s.back() == '\r' || s.back() == ' ')) s.pop_back();
  while (!s.empty() && s.front() == ' ') s.erase(0, 1);
  return s;
}

// The handles a drawing's records are given (groups 5 and 105; not the header's seed), in
// their order.
std::vector<std::string> recordHandles(const std::string& dxf) {
  std::vector<std::string> handles;
  std::string previous;
  size_t p = 0;
  while (p < dxf.size()) {
    size_t e1 = dxf.find('\n', p);
    if (e1 == std::string::npos) break;
    size_t e2 = dxf.find('\n', e1 + 1);
    if (e2 == std::string::npos) e2 = dxf.size();
    const std::string code = trimmed(dxf.substr(p, e1 - p)), value = trimmed(dxf.substr(e1 + 1, e2 - e1 - 1));
    if ((code == "5" || code == "105") && previous != "$HANDSEED") handles.push_back(value);
    previous = value;
    p = e2 + 1;
  }
  return handles;
}

// A drawing in the plain form of R12, with the header groups and entities given.
std::string plainDrawing(const std::string& header, const std::string& entities,
                         const std::string& codePage = "ANSI_936") {
  return "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1009\n  9\n$DWGCODEPAGE\n  3\n" + codePage + "\n" + header +
         "  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n" + entities + "  0\nENDSEC\n  0\nEOF\n";
}

const char kHandlesSpent[] = "句柄已用到最大值 FFFFFFFFFFFFFFFF";

}  // namespace

TEST(CadHostDrawingLimits, HandlesStopAtTheLargestAndNeverRepeat) {
  const CadHostRun host("handles", "cadhost-limits");
  const std::string d = host.dir();
  int status = 0;
  // A drawing whose last line took the handle fifteen below the largest.
  std::string out = RunPython(
      "import ezdxf\n"
      "doc = ezdxf.new('R2000')\n"
      "doc.entitydb.handles.reset('FFFFFFFFFFFFFFF0')\n"
      "doc.modelspace().add_line((0, 0), (1, 0))\n"
      "doc.saveas('" +
          d + "/top.dxf')\n",
      &status);
  ASSERT_EQ(status, 0) << out;
  // Twenty lines, then a copy of all: the first lines take the handles left (fifteen, but for
  // what the host adds to the drawing read), the others are refused; the copy is refused once.
  std::string script;
  for (int i = 0; i < 20; ++i) script += "LINE " + std::to_string(i) + ",10 " + std::to_string(i) + ",20\n\n";
  script += "COPY ALL\n\n0,0\n0,50\n\n";
  auto r = host.runScript(script, "top.dxf");
  EXPECT_EQ(r.status, 4) << r.transcript;
  const std::string saved = host.read("out.dxf");
  const size_t lines = count(saved, "\nLINE\n"), added = lines - 1;
  EXPECT_GE(added, 10u);
  EXPECT_LE(added, 15u);
  EXPECT_EQ(count(r.err, kHandlesSpent), 20 - added + 1) << r.err;
  const std::vector<std::string> handles = recordHandles(saved);
  EXPECT_EQ(std::set<std::string>(handles.begin(), handles.end()).size(), handles.size()) << "no handle repeats";
  EXPECT_EQ(std::set<std::string>(handles.begin(), handles.end()).count("0"), 0u);
  EXPECT_EQ(std::set<std::string>(handles.begin(), handles.end()).count("FFFFFFFFFFFFFFFF"), 1u);

  out = RunPython(
      "import ezdxf, collections\n"
      "doc = ezdxf.readfile('" +
          d +
          "/out.dxf')\n"
          "print('LINES', len(doc.modelspace().query('LINE')))\n"
          "print('SEED', doc.header['$HANDSEED'])\n",
      &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("LINES " + std::to_string(lines) + "\n"), std::string::npos) << out;
  EXPECT_NE(out.find("SEED FFFFFFFFFFFFFFFF\n"), std::string::npos) << out;

  // Read again, no handle is left either: the new line is refused, the drawing saved as it was.
  r = host.run({host.path("out.dxf"), "-s", host.write("one.scr", "LINE 0,0 5,5\n\n"), "-o", host.path("again.dxf")});
  EXPECT_EQ(r.status, 4) << r.transcript;
  EXPECT_NE(r.err.find(kHandlesSpent), std::string::npos) << r.err;
  EXPECT_EQ(count(host.read("again.dxf"), "\nLINE\n"), lines);
  const std::vector<std::string> again = recordHandles(host.read("again.dxf"));
  EXPECT_EQ(std::set<std::string>(again.begin(), again.end()).size(), again.size()) << "no handle repeats";

  // A drawing that needs handles it cannot have (records without one, the seed at the end) is
  // refused, not read with handles in use.
  const std::string noRoom =
      host.write("no-room.dxf", plainDrawing("  9\n$HANDSEED\n  5\nFFFFFFFFFFFFFFFF\n",
                                             "  0\nLINE\n  8\n0\n 10\n0.0\n 20\n0.0\n 11\n1.0\n 21\n1.0\n"
                                             "  0\nLINE\n  8\nWALL\n 10\n0.0\n 20\n0.0\n 11\n2.0\n 21\n2.0\n"));
  r = host.run({noRoom, "-s", host.write("none.scr", "\n")});
  EXPECT_EQ(r.status, 2) << r.transcript;
  EXPECT_NE(r.err.find(kHandlesSpent), std::string::npos) << r.err;
}

TEST(CadHostDrawingLimits, EveryFiniteDoubleIsReadAndWrittenBack) {
  const CadHostRun host("numbers", "cadhost-limits");
  const std::string d = host.dir();
  struct Value {
    const char* variable;
    const char* text;
    const char* python;  // the value as Python reads it
  };
  const std::vector<Value> values = {
      {"$USERR1", "1e308", "1e308"},
      {"$USERR2", "1.7976931348623157e308", "1.7976931348623157e308"},
      {"$USERR3", "-1.7976931348623157E+308", "-1.7976931348623157e308"},
      {"$USERR4", "0.0001e312", "1e308"},
      {"$USERR5", "+2.5", "2.5"},
  };
  std::string header;
  for (const auto& v : values) header += "  9\n" + std::string(v.variable) + "\n 40\n" + v.text + "\n";
  // A number of 309 digits (1e308), and one underflowing to zero.
  header += "  9\n$TEXTSIZE\n 40\n" + std::string(309, '0').replace(0, 1, "1") + "\n";
  header += "  9\n$THICKNESS\n 39\n1e-400\n";
  host.write("in.dxf", plainDrawing(header, "  0\nLINE\n  8\n0\n 10\n0.0\n 20\n0.0\n 11\n1.0\n 21\n1.0\n"));
  auto r = host.runScript("\n", "in.dxf");
  ASSERT_EQ(r.status, 0) << r.transcript;
  std::string check = "import ezdxf\ndoc = ezdxf.readfile('" + d + "/out.dxf')\nh = doc.header\n";
  for (const auto& v : values)
    check += "print('" + std::string(v.variable) + "', h['" + v.variable + "'] == " + v.python + ")\n";
  check += "print('$TEXTSIZE', h['$TEXTSIZE'] == 1e308)\n";
  check += "print('$THICKNESS', h['$THICKNESS'] == 0)\n";
  int status = 0;
  std::string out = RunPython(check, &status);
  ASSERT_EQ(status, 0) << out;
  for (const auto& v : values) EXPECT_NE(out.find(std::string(v.variable) + " True"), std::string::npos) << out;
  EXPECT_NE(out.find("$TEXTSIZE True"), std::string::npos) << out;
  EXPECT_NE(out.find("$THICKNESS True"), std::string::npos) << out;

  // Beyond the largest double: refused, with the line.
  for (const std::string& beyond : {std::string("1.8e308"), std::string("1.7976931348623159e308"),
                                    std::string("-1e309"), "1" + std::string(309, '0')}) {
    SCOPED_TRACE(beyond);
    host.write("beyond.dxf", plainDrawing("  9\n$USERR1\n 40\n" + beyond + "\n", ""));
    r = host.run({host.path("beyond.dxf"), "-s", host.write("none.scr", "\n")});
    EXPECT_EQ(r.status, 2) << r.transcript;
    EXPECT_NE(r.err.find("第 16 行：组码 40 的值"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("不是数字"), std::string::npos) << r.err;
  }
}

TEST(CadHostDrawingLimits, AFileThatIsNoTextIsRefusedAtOnceWithItsOffset) {
  const CadHostRun host("not-text", "cadhost-limits");
  const std::string d = host.dir();
  // A large file of zeros (sparse: it takes no room) is refused by its first bytes.
  const std::string zeros = host.path("zeros.dxf");
  {
    int fd = ::open(zeros.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, (off_t)1536 << 20), 0);
    ::close(fd);
  }
  const std::string whole = plainDrawing("", "  0\nLINE\n  8\n0\n 10\n0.0\n 20\n0.0\n 11\n1.0\n 21\n1.0\n");
  std::string nulInHead = whole;
  nulInHead[100] = '\0';
  // Past the first kilobyte a NUL is a value that is not a number, told without the byte.
  std::string padded;
  for (int i = 0; i < 60; ++i) padded += "  0\nPOINT\n  8\n0\n 10\n" + std::to_string(i) + ".0\n 20\n0.0\n";
  std::string late = plainDrawing("", padded);
  const size_t at = late.find(" 10\n59.0\n") + 4;
  late[at] = '\0';
  ASSERT_GT(at, 1024u);
  struct Case {
    const char* what;
    std::string file, why;
  };
  const std::vector<Case> cases = {
      {"1.5 GB of zeros", zeros, "不是文本文件（偏移 0 处是空字节）"},
      {"a NUL in the first kilobyte", host.write("head.dxf", nulInHead), "不是文本文件（偏移 100 处是空字节）"},
      {"a NUL further on", host.write("late.dxf", late), "不是数字"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto start = std::chrono::steady_clock::now();
    auto r = host.run({c.file, "-s", host.write("none.scr", "\n")});
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(r.status, 2) << r.transcript;
    EXPECT_NE(r.err.find(c.why), std::string::npos) << r.err;
    EXPECT_EQ(r.transcript.find('\0'), std::string::npos) << "no byte of the file is printed";
    EXPECT_LT(seconds, 10.0) << "refused before the file is read";
  }
  // Through a pipe as well.
  CadHostRun::Launch launch;
  launch.input = std::string(4096, '\0');
  auto r = host.run({"/dev/stdin", "-s", host.path("none.scr")}, launch);
  EXPECT_EQ(r.status, 2) << r.transcript;
  EXPECT_NE(r.err.find("不是文本文件（偏移 0 处是空字节）"), std::string::npos) << r.err;
  EXPECT_EQ(r.transcript.find('\0'), std::string::npos);
}

TEST(CadHostDrawingLimits, CharactersGbkLacksAreWrittenAsTheirCodes) {
  const CadHostRun host("code-page", "cadhost-limits");
  const std::string d = host.dir();
  // Windows-1252 text: the euro sign (0x80), u with diaeresis (0xFC), sharp s (0xDF); and the
  // euro sign among characters GBK holds.
  host.write("in.dxf", plainDrawing("",
                                    "  0\nTEXT\n  8\n0\n 10\n0.0\n 20\n0.0\n 40\n1.0\n  1\nPreis 5\x80 Gr\xFC\xDF"
                                    "e\n  0\nTEXT\n  8\n0\n 10\n0.0\n 20\n5.0\n 40\n1.0\n  1\nSumme 7\x80\n",
                                    "ANSI_1252"));
  auto r = host.runScript("\n", "in.dxf");
  ASSERT_EQ(r.status, 0) << r.transcript;
  const std::string saved = host.read("out.dxf");
  EXPECT_EQ(saved.find('\x80'), std::string::npos) << "no byte of another code page";
  EXPECT_NE(saved.find("\\U+20AC"), std::string::npos);
  EXPECT_NE(saved.find("\\U+00DF"), std::string::npos);
  int status = 0;
  std::string out = RunPython(
      "import ezdxf\n"
      "from ezdxf.lldxf.encoding import decode_dxf_unicode\n"
      "data = open('" +
          d +
          "/out.dxf', 'rb').read()\n"
          "data.decode('gbk')\n"  // strict: fails on a byte GBK has not
          "doc = ezdxf.readfile('" +
          d +
          "/out.dxf')\n"
          "t = [decode_dxf_unicode(e.dxf.text) for e in doc.modelspace().query('TEXT')]\n"
          "print('TEXT', t == ['Preis 5\\u20ac Gr\\u00fc\\u00dfe', 'Summe 7\\u20ac'])\n",
      &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("TEXT True"), std::string::npos) << out;
  // The host reads its own escapes back and writes them again.
  r = host.run({host.path("out.dxf"), "-s", host.write("none.scr", "\n"), "-o", host.path("again.dxf")});
  EXPECT_EQ(r.status, 0) << r.transcript;
  EXPECT_NE(host.read("again.dxf").find("\\U+20AC"), std::string::npos);
}
