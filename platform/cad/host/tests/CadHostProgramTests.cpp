#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "CadHostProgram.h"
#include "CadHostRun.h"
#include "TestCommands.h"
#include "cad/CadHostRegistry.h"
#include "TestPaths.h"
#include <win/CodePage.h>
#include <win/Registry.h>

namespace {
using cadtest::CadHostRun;
std::wstring text(HKEY root, const std::wstring& path, const wchar_t* name) {
  HKEY k = nullptr;
  if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return L"<missing>";
  wchar_t buf[1024] = {0};
  DWORD type = 0, bytes = sizeof buf;
  RegQueryValueExW(k, name, nullptr, &type, reinterpret_cast<BYTE*>(buf), &bytes);
  RegCloseKey(k);
  return buf;
}
void setText(HKEY root, const std::wstring& path, const wchar_t* name, const std::wstring& v) {
  HKEY k = nullptr;
  RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr);
  RegSetValueExW(k, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(v.c_str()),
                 (DWORD)((v.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(k);
}
}  // namespace

TEST(CadHostProgram, Arguments) {
  CadHostProgram::Options o;
  std::wstring error;
  ASSERT_TRUE(CadHostProgram::ParseArguments({L"-s", L"a.scr", L"-p", L"x;y", L"-l", L"A.arx", L"plan.dxf"}, o, error));
  EXPECT_EQ(o.script, L"a.scr");
  EXPECT_EQ(o.support, (std::vector<std::wstring>{L"x", L"y"}));
  EXPECT_EQ(o.load, (std::vector<std::wstring>{L"A.arx"}));
  EXPECT_EQ(o.drawing, L"plan.dxf");
  EXPECT_FALSE(CadHostProgram::ParseArguments({L"-s"}, o, error));
  EXPECT_FALSE(CadHostProgram::ParseArguments({L"--bogus"}, o, error));
  EXPECT_NE(error.find(L"--bogus"), std::wstring::npos);
}

TEST(CadHostProgram, ScriptDrawsAndSavesAndTheTerminalEndsCleanly) {
  const CadHostRun host("draw");
  auto r = host.runScript("LINE 0,0 100,0 100,50\n\n-LAYER M 墙体\n\nLINE 0,0 0,10\n\n");
  EXPECT_EQ(r.status, 0) << r.transcript;
  EXPECT_NE(r.transcript.find("命令: LINE"), std::string::npos) << r.transcript;
  std::string dxf = host.read("out.dxf");
  EXPECT_NE(dxf.find("AC1015"), std::string::npos);
  size_t lines = 0;
  for (size_t p = 0; (p = dxf.find("\nLINE\n", p)) != std::string::npos; ++p) ++lines;
  EXPECT_EQ(lines, 3u);
  // Reopened, the drawing is there; without a script the terminal (here empty) ends the run.
  r = host.run({host.path("out.dxf")});
  EXPECT_EQ(r.status, 0) << r.transcript;
  r = host.run({host.path("missing.dxf")});
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.transcript.find("找不到图形文件"), std::string::npos) << r.transcript;
}

TEST(CadHostProgram, PresentsItselfInTheRegistryAndLoadsRegisteredApplications) {
  const CadHostRun host("registry-run");
  auto r = host.run({"-s", host.write("none.scr", "\n")});
  ASSERT_EQ(r.status, 0) << r.transcript;
  std::wstring product = CadHostRegistry::ProductPath();
  std::wstring bin = CodePage::FromUtf8(std::string(KTN_BINARY_DIR) + "/bin");
  EXPECT_EQ(text(HKEY_LOCAL_MACHINE, product, L"ProductName"), L"AutoCAD 2009");
  EXPECT_EQ(text(HKEY_LOCAL_MACHINE, product, L"AcadLocation"), bin);
  std::wstring profile = text(HKEY_CURRENT_USER, product + L"\\Profiles", nullptr);
  EXPECT_EQ(profile, L"<<未命名配置>>");
  std::wstring general = product + L"\\Profiles\\" + profile + L"\\General";
  EXPECT_EQ(text(HKEY_CURRENT_USER, general, L"ACAD"), bin + L";");

  // A user's support path is kept; an application registered to load at start is loaded by bare name.
  setText(HKEY_CURRENT_USER, general, L"ACAD", bin + L"/cadtest;" + bin + L";");
  std::wstring app = product + L"\\Applications\\TestApp";
  setText(HKEY_LOCAL_MACHINE, app, L"LOADER", L"CadTestAppA.arx");
  HKEY k = nullptr;
  RegOpenKeyExW(HKEY_LOCAL_MACHINE, app.c_str(), 0, KEY_ALL_ACCESS, &k);
  DWORD two = 2;
  RegSetValueExW(k, L"LOADCTRLS", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&two), sizeof two);
  RegCloseKey(k);
  r = host.run({"-s", host.write("hello.scr", "HELLOA\n")});
  ASSERT_EQ(r.status, 0) << r.transcript;
  EXPECT_NE(r.transcript.find("INIT A"), std::string::npos) << r.transcript;
  EXPECT_NE(r.transcript.find("HELLO A"), std::string::npos) << r.transcript;
  EXPECT_EQ(text(HKEY_CURRENT_USER, general, L"ACAD"), bin + L"/cadtest;" + bin + L";");
}

TEST(CadHostProgram, ApplicationsHearOfSavesAndOfTheCloseBeforeTheyUnload) {
  const CadHostRun host("save-close");
  const std::string d = host.dir();
  host.write("save.scr", "SAVEAS " + d + "/first.dxf\nSAVEAS /nonexistent-folder/x.dxf\n");
  auto r = host.run({"-p", CadHostRun::bin() + "/cadtest", "-l", "CadTestAppA.arx", "-s", host.path("save.scr"), "-o",
                     host.path("last.dxf")});
  const std::string& out = r.transcript;
  EXPECT_EQ(r.status, 4) << "the failed save is an error of the script\n" << out;
  size_t first = out.find("SAVED A " + d + "/first.dxf"), last = out.find("SAVED A " + d + "/last.dxf"),
         closing = out.find("CLOSING A"), unload = out.find("UNLOAD A");
  ASSERT_NE(first, std::string::npos) << out;
  ASSERT_NE(last, std::string::npos) << out;
  ASSERT_NE(closing, std::string::npos) << out;
  ASSERT_NE(unload, std::string::npos) << out;
  EXPECT_LT(first, last);
  EXPECT_LT(last, closing);
  EXPECT_LT(closing, unload);
  EXPECT_EQ(out.find("SAVED A /nonexistent"), std::string::npos) << "a failed save is not told as done";
}

// Both directions through the host program: ezdxf writes, cadhost opens, edits and saves,
// ezdxf reads back what it wrote and what was added.
TEST(CadHostProgram, EzdxfDrawingOpensEditsAndSavesForEzdxf) {
  const CadHostRun host("ezdxf");
  const std::string d = host.dir();
  int status = 0;
  std::string out = ktntest::RunPython(
      "import ezdxf\n"
      "doc = ezdxf.new('R2013')\n"
      "doc.layers.add('轴线', color=5)\n"
      "doc.appids.add('KTN')\n"
      "blk = doc.blocks.new('柱')\n"
      "blk.add_circle((0, 0), 2)\n"
      "msp = doc.modelspace()\n"
      "l = msp.add_line((0, 0), (10, 0), dxfattribs={'layer': '轴线'})\n"
      "l.set_xdata('KTN', [(1000, '轴'), (1040, 1.25), (1070, 3)])\n"
      "msp.add_blockref('柱', (3, 3))\n"
      "msp.add_lwpolyline([(0, 0), (5, 0), (5, 5)], close=True)\n"
      "g = doc.groups.new('G1')\n"
      "g.extend([l])\n"
      "doc.saveas('" +
          d + "/in.dxf')\n",
      &status);
  ASSERT_EQ(status, 0) << out;
  auto r = host.runScript("-LAYER M 新层\n\nLINE 0,20 30,20\n\n", "in.dxf");
  ASSERT_EQ(r.status, 0) << r.transcript;
  out = ktntest::RunPython(
      "import ezdxf, collections\n"
      "doc = ezdxf.readfile('" +
          d +
          "/out.dxf')\n"
          "msp = doc.modelspace()\n"
          "print('KINDS', sorted(collections.Counter(e.dxftype() for e in msp).items()))\n"
          "print('LAYERS', '轴线' in doc.layers, doc.layers.get('轴线').color, '新层' in doc.layers)\n"
          "print('BLOCK', '柱' in doc.blocks, len(doc.blocks.get('柱')))\n"
          "lines = msp.query('LINE')\n"
          "axis = [e for e in lines if e.dxf.layer == '轴线'][0]\n"
          "print('XDATA', [(t.code, t.value) for t in axis.get_xdata('KTN')])\n"
          "print('NEW', [e.dxf.layer for e in lines if e.dxf.layer != '轴线'])\n"
          "print('GROUP', [(n, len(g)) for n, g in doc.groups])\n",
      &status);
  ASSERT_EQ(status, 0) << out;
  EXPECT_NE(out.find("KINDS [('INSERT', 1), ('LINE', 2), ('LWPOLYLINE', 1)]"), std::string::npos) << out;
  EXPECT_NE(out.find("LAYERS True 5 True"), std::string::npos) << out;
  EXPECT_NE(out.find("BLOCK True 1"), std::string::npos) << out;
  EXPECT_NE(out.find("XDATA [(1000, '轴'), (1040, 1.25), (1070, 3)]"), std::string::npos) << out;
  EXPECT_NE(out.find("NEW ['新层']"), std::string::npos) << out;
  EXPECT_NE(out.find("GROUP [('G1', 1)]"), std::string::npos) << out;
}

// The exit status says whether the script ran cleanly; its errors go to standard error, the rest
// of the command line to standard output; the drawing is saved either way.
TEST(CadHostProgram, ExitStatusSaysWhetherTheScriptRanCleanly) {
  const CadHostRun host("status");
  const std::string d = host.dir();
  struct Case {
    const char* name;
    std::string script;
    int status;
    const char* error;
  } cases[] = {
      {"clean", "LINE 0,0 10,0\n\n-LAYER C red 0\n\n", 0, nullptr},
      {"unknown", "NOSUCHCMD\nLINE 0,0 10,0\n\n", 4, "未知命令“NOSUCHCMD”"},
      {"invalid", "LINE 0,0 abc 10,0\n\n", 4, "需要点或选项关键字。"},
      {"saveas", "LINE 0,0 10,0\n\nSAVEAS " + d + "/no/such/folder/x.dxf\n", 4, "无法写入文件"},
      {"unclosed", "(princ \"a\"\nLINE 0,0 10,0\n\n", 4, "脚本第 1 行"},
  };
  for (const auto& c : cases) {
    const std::string base = c.name;
    auto r = host.run({"-s", host.write(base + ".scr", c.script), "-o", host.path(base + ".dxf")});
    const std::string &out = r.out, &err = r.err;
    EXPECT_EQ(r.status, c.status) << c.name << "\n" << out << err;
    EXPECT_NE(out.find("命令: LINE"), std::string::npos) << c.name << "\n" << out;
    if (c.error) {
      EXPECT_NE(err.find(c.error), std::string::npos) << c.name << "\n" << err;
      EXPECT_EQ(out.find(c.error), std::string::npos) << c.name << ": the error is not on standard output\n" << out;
    } else {
      EXPECT_EQ(err, "") << c.name;
    }
    EXPECT_NE(host.read(base + ".dxf").find("\nLINE\n"), std::string::npos) << c.name << ": saved with its line";
  }
}

// A script that is not a file runs nothing and saves nothing: the target keeps what it held.
TEST(CadHostProgram, ScriptThatIsAFolderIsRefused) {
  const CadHostRun host("script-folder");
  const std::string d = host.dir();
  const std::string target = host.write("keep.dxf", "what was there");
  std::filesystem::create_directories(d + "/scripts.scr");
  struct Case {
    std::string script;
    const char* error;
  } cases[] = {{d + "/scripts.scr", "脚本不是文件"}, {d + "/missing.scr", "找不到脚本文件"}};
  for (const auto& c : cases) {
    auto r = host.run({"-s", c.script, "-o", target});
    EXPECT_EQ(r.status, 2) << r.out << r.err;
    EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("命令:"), std::string::npos) << "nothing ran\n" << r.out;
    EXPECT_EQ(host.read(target), "what was there");
  }
  // An empty script is a script without answers: it runs, and the drawing is saved.
  auto r = host.run({"-s", host.write("empty.scr", ""), "-o", target});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(host.read(target).find("AC1015"), std::string::npos);
}

// A drag loop of an application reads its mouse and key events from the script, or from the
// terminal after it; Esc and the end of the input both end it, and the command line goes on.
TEST(CadHostProgram, DragEventsComeFromTheScriptAndTheTerminal) {
  const CadHostRun host("grread");
  const std::vector<std::string> load{"-p", CadHostRun::bin() + "/cadtest", "-l", "CadTestAppA.arx"};
  const std::string drag =
      host.write("drag.scr", "TRACKA\nmove 1,2\nkey W\npick @2,2\nright\nP\n\n\x1b\nHELLOA\nTRACKA\nmove 9,9\n");
  auto r = host.run({load[0], load[1], load[2], load[3], "-s", drag});
  std::string out = r.transcript;
  EXPECT_EQ(r.status, 0) << out;
  const char* expected[] = {"EVENT 5 1,2,0", "EVENT 2 87", "EVENT 3 3,4,0", "EVENT 25 3,4,0", "EVENT 2 80",
                            "EVENT 2 13",    "END -5002",  "HELLO A",       "EVENT 5 9,9,0",  "END -5002"};
  size_t at = 0;
  for (const char* e : expected) {
    size_t p = out.find(e, at);
    ASSERT_NE(p, std::string::npos) << e << " after " << at << "\n" << out;
    at = p + 1;
  }

  // At the terminal the same lines are typed; a mistyped one is refused and the loop reads on.
  CadHostRun::Launch typed;
  typed.input = "TRACKA\nmove 5,5\npick x\npick 6,6\n";
  r = host.run(load, typed);
  out = r.transcript;
  EXPECT_EQ(r.status, 4) << out;
  // (the refusal goes to standard error and the events to standard output: how the two
  // interleave in the transcript depends on when the test reads them)
  EXPECT_NE(r.out.find("EVENT 5 5,5,0\nEVENT 3 6,6,0\nEND -5002"), std::string::npos) << out;
  EXPECT_NE(r.err.find("无效的输入: pick x"), std::string::npos) << out;
}

TEST(CadHostProgram, ScriptSelectsByWindowsAsTheViewShowsTheDrawing) {
  const CadHostRun host("windows");
  // A crossing window inside the circle's box but off its curve erases nothing; one across the
  // curve erases it. After the ZOOM the long line runs out of view: a window around its visible
  // part selects it, and MOVE takes that previous selection.
  auto r = host.runScript(
      "CIRCLE 50,50 20\nLINE 0,0 30,0\n\nLINE 100,0 400,0\n\n"
      "ZOOM W -10,-10 200,100\n"
      "ERASE C 66,66 80,80\n\n"
      "ERASE C 62,62 75,75\n\n"
      "SELECT W -5,-5 250,5\n\n"
      "MOVE P\n\n0,0 0,500\n");
  const std::string& out = r.transcript;
  EXPECT_EQ(r.status, 0) << out;
  size_t found0 = out.find("找到 0 个"), found1 = out.find("找到 1 个"), found2 = out.find("找到 2 个");
  EXPECT_NE(found0, std::string::npos) << out;
  EXPECT_NE(found1, std::string::npos) << out;
  EXPECT_NE(found2, std::string::npos) << out;
  EXPECT_TRUE(found0 < found1 && found1 < found2) << out;
  std::string dxf = host.read("out.dxf");
  EXPECT_EQ(dxf.find("\nCIRCLE\n"), std::string::npos) << "the crossed circle is erased";
  size_t lines = 0;
  for (size_t p = 0; (p = dxf.find("\nLINE\n", p)) != std::string::npos; ++p) ++lines;
  EXPECT_EQ(lines, 2u);
  EXPECT_NE(dxf.find("\n500.0"), std::string::npos) << "both lines moved up";
}

// A module's monitor follows the "move" lines of a script and of the terminal while a point is
// asked; the point then answers the prompt.
TEST(CadHostProgram, MonitorsFollowMoveLinesAtAPointPrompt) {
  const CadHostRun host("monitor");
  const std::vector<std::string> load{"-p", CadHostRun::bin() + "/cadtest", "-l", "CadTestAppA.arx"};
  // A transparent command between the moves runs and the prompt goes on following the mouse.
  const std::string watch = host.write("watch.scr", "WATCHA\nmove 1,2\nmove @3,0\n'HELLOA\nmove 2,2\n9,9\nWATCHA\n10,10\n");
  auto r = host.run({load[0], load[1], load[2], load[3], "-s", watch});
  std::string out = r.transcript;
  EXPECT_EQ(r.status, 0) << out;
  const char* expected[] = {
      "MOVED 1,2", "MOVED 4,2", "HELLO A", "MOVED 2,2", "POINT 9,9,0 PREVIEW 1", "POINT 10,10,0 PREVIEW 1"};
  size_t at = 0;
  for (const char* e : expected) {
    size_t p = out.find(e, at);
    ASSERT_NE(p, std::string::npos) << e << " after " << at << "\n" << out;
    at = p + 1;
  }
  EXPECT_EQ(out.find("MOVED", out.find("POINT 9,9")), std::string::npos) << "no move at the second prompt\n" << out;

  CadHostRun::Launch typed;
  typed.input = "WATCHA\nmove 5,5\n6,6\n";
  out = host.run(load, typed).transcript;
  EXPECT_NE(out.find("MOVED 5,5"), std::string::npos) << out;
  EXPECT_NE(out.find("POINT 6,6"), std::string::npos) << out;
}
