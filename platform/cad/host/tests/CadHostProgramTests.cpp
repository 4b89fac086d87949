#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "CadHostProgram.h"
#include "TestCommands.h"
#include "cad/CadHostRegistry.h"
#include "TestPaths.h"
#include <win/CodePage.h>
#include <win/Registry.h>

namespace {
std::string run(const std::string& args, int* status) {
  return ktntest::RunCommand(std::string(KTN_BINARY_DIR) + "/bin/cadhost " + args + " </dev/null 2>&1", status);
}
// A folder of the test's own, with the registry store inside it (never the user's).
std::string dir(const std::string& name) {
  std::string d = std::string(KTN_BINARY_DIR) + "/test-tmp/cadhost/" + name;
  std::string c = "rm -rf '" + d + "' && mkdir -p '" + d + "/registry'";
  if (std::system(c.c_str()) != 0) return "/tmp";
  setenv("KTN_REGISTRY_DIR", (d + "/registry").c_str(), 1);
  return d;
}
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
  std::string d = dir("draw");
  std::ofstream(d + "/draw.scr") << "LINE 0,0 100,0 100,50\n\n-LAYER M 墙体\n\nLINE 0,0 0,10\n\n";
  int status = 0;
  std::string out = run("-s " + d + "/draw.scr -o " + d + "/out.dxf", &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("命令: LINE"), std::string::npos) << out;
  std::ifstream f(d + "/out.dxf");
  std::stringstream ss;
  ss << f.rdbuf();
  std::string dxf = ss.str();
  EXPECT_NE(dxf.find("AC1015"), std::string::npos);
  size_t lines = 0;
  for (size_t p = 0; (p = dxf.find("\nLINE\n", p)) != std::string::npos; ++p) ++lines;
  EXPECT_EQ(lines, 3u);
  // Reopened, the drawing is there; without a script the terminal (here empty) ends the run.
  out = run(d + "/out.dxf", &status);
  EXPECT_EQ(status, 0) << out;
  out = run(d + "/missing.dxf", &status);
  EXPECT_NE(status, 0);
  EXPECT_NE(out.find("找不到图形文件"), std::string::npos) << out;
}

TEST(CadHostProgram, PresentsItselfInTheRegistryAndLoadsRegisteredApplications) {
  std::string d = dir("registry-run");
  std::ofstream(d + "/none.scr") << "\n";
  int status = 0;
  std::string out = run("-s " + d + "/none.scr", &status);
  ASSERT_EQ(status, 0) << out;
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
  std::ofstream(d + "/hello.scr") << "HELLOA\n";
  out = run("-s " + d + "/hello.scr", &status);
  ASSERT_EQ(status, 0) << out;
  EXPECT_NE(out.find("INIT A"), std::string::npos) << out;
  EXPECT_NE(out.find("HELLO A"), std::string::npos) << out;
  EXPECT_EQ(text(HKEY_CURRENT_USER, general, L"ACAD"), bin + L"/cadtest;" + bin + L";");
}

TEST(CadHostProgram, ApplicationsHearOfSavesAndOfTheCloseBeforeTheyUnload) {
  std::string d = dir("save-close");
  std::ofstream(d + "/save.scr") << "SAVEAS " << d << "/first.dxf\nSAVEAS /nonexistent-folder/x.dxf\n";
  int status = 0;
  std::string bin = std::string(KTN_BINARY_DIR) + "/bin/cadtest";
  std::string out = run("-p " + bin + " -l CadTestAppA.arx -s " + d + "/save.scr -o " + d + "/last.dxf", &status);
  EXPECT_EQ(WEXITSTATUS(status), 4) << "the failed save is an error of the script\n" << out;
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
  std::string d = dir("ezdxf");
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
  std::ofstream(d + "/edit.scr") << "-LAYER M 新层\n\nLINE 0,20 30,20\n\n";
  out = run(d + "/in.dxf -s " + d + "/edit.scr -o " + d + "/out.dxf", &status);
  ASSERT_EQ(status, 0) << out;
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

namespace {
// Runs cadhost with standard output and standard error kept apart; status is its exit status.
std::string runApart(const std::string& args, const std::string& errorFile, int* status) {
  int raw = 0;
  std::string out = ktntest::RunCommand(
      std::string(KTN_BINARY_DIR) + "/bin/cadhost " + args + " </dev/null 2>'" + errorFile + "'", &raw);
  *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return out;
}
std::string fileText(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}
}  // namespace

// The exit status says whether the script ran cleanly; its errors go to standard error, the rest
// of the command line to standard output; the drawing is saved either way.
TEST(CadHostProgram, ExitStatusSaysWhetherTheScriptRanCleanly) {
  std::string d = dir("status");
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
    std::string base = d + "/" + c.name;
    std::ofstream(base + ".scr") << c.script;
    int status = -1;
    std::string out = runApart("-s " + base + ".scr -o " + base + ".dxf", base + ".err", &status);
    std::string err = fileText(base + ".err");
    EXPECT_EQ(status, c.status) << c.name << "\n" << out << err;
    EXPECT_NE(out.find("命令: LINE"), std::string::npos) << c.name << "\n" << out;
    if (c.error) {
      EXPECT_NE(err.find(c.error), std::string::npos) << c.name << "\n" << err;
      EXPECT_EQ(out.find(c.error), std::string::npos) << c.name << ": the error is not on standard output\n" << out;
    } else {
      EXPECT_EQ(err, "") << c.name;
    }
    EXPECT_NE(fileText(base + ".dxf").find("\nLINE\n"), std::string::npos) << c.name << ": saved with its line";
  }
}

// A script that is not a file runs nothing and saves nothing: the target keeps what it held.
TEST(CadHostProgram, ScriptThatIsAFolderIsRefused) {
  std::string d = dir("script-folder");
  std::string target = d + "/keep.dxf";
  std::ofstream(target) << "what was there";
  std::system(("mkdir -p '" + d + "/scripts.scr'").c_str());
  struct Case {
    std::string script;
    const char* error;
  } cases[] = {{d + "/scripts.scr", "脚本不是文件"}, {d + "/missing.scr", "找不到脚本文件"}};
  for (const auto& c : cases) {
    int status = -1;
    std::string out = runApart("-s " + c.script + " -o " + target, d + "/err.txt", &status);
    std::string err = fileText(d + "/err.txt");
    EXPECT_EQ(status, 2) << out << err;
    EXPECT_NE(err.find(c.error), std::string::npos) << err;
    EXPECT_EQ(out.find("命令:"), std::string::npos) << "nothing ran\n" << out;
    EXPECT_EQ(fileText(target), "what was there");
  }
  // An empty script is a script without answers: it runs, and the drawing is saved.
  std::ofstream(d + "/empty.scr") << "";
  int status = -1;
  std::string out = runApart("-s " + d + "/empty.scr -o " + target, d + "/err.txt", &status);
  EXPECT_EQ(status, 0) << out << fileText(d + "/err.txt");
  EXPECT_NE(fileText(target).find("AC1015"), std::string::npos);
}

// A drag loop of an application reads its mouse and key events from the script, or from the
// terminal after it; Esc and the end of the input both end it, and the command line goes on.
TEST(CadHostProgram, DragEventsComeFromTheScriptAndTheTerminal) {
  std::string d = dir("grread");
  std::string bin = std::string(KTN_BINARY_DIR) + "/bin";
  std::string load = "-p " + bin + "/cadtest -l CadTestAppA.arx ";
  std::ofstream(d + "/drag.scr") << "TRACKA\nmove 1,2\nkey W\npick @2,2\nright\nP\n\n\x1b\nHELLOA\nTRACKA\nmove 9,9\n";
  int status = -1;
  std::string out = run(load + "-s " + d + "/drag.scr", &status);
  EXPECT_EQ(status, 0) << out;
  const char* expected[] = {"EVENT 5 1,2,0", "EVENT 2 87", "EVENT 3 3,4,0", "EVENT 25 3,4,0", "EVENT 2 80",
                            "EVENT 2 13",    "END -5002",  "HELLO A",       "EVENT 5 9,9,0",  "END -5002"};
  size_t at = 0;
  for (const char* e : expected) {
    size_t p = out.find(e, at);
    ASSERT_NE(p, std::string::npos) << e << " after " << at << "\n" << out;
    at = p + 1;
  }

  // At the terminal the same lines are typed; a mistyped one is refused and the loop reads on.
  std::string cmd = "printf 'TRACKA\\nmove 5,5\\npick x\\npick 6,6\\n' | " + bin + "/cadhost " + load + "2>&1";
  out = ktntest::RunCommand(cmd, &status);
  EXPECT_EQ(WEXITSTATUS(status), 4) << out;
  EXPECT_NE(out.find("EVENT 5 5,5,0"), std::string::npos) << out;
  EXPECT_NE(out.find("无效的输入: pick x"), std::string::npos) << out;
  EXPECT_NE(out.find("EVENT 3 6,6,0\nEND -5002"), std::string::npos) << out;
}

TEST(CadHostProgram, ScriptSelectsByWindowsAsTheViewShowsTheDrawing) {
  std::string d = dir("windows");
  // A crossing window inside the circle's box but off its curve erases nothing; one across the
  // curve erases it. After the ZOOM the long line runs out of view: a window around its visible
  // part selects it, and MOVE takes that previous selection.
  std::ofstream(d + "/windows.scr") << "CIRCLE 50,50 20\nLINE 0,0 30,0\n\nLINE 100,0 400,0\n\n"
                                       "ZOOM W -10,-10 200,100\n"
                                       "ERASE C 66,66 80,80\n\n"
                                       "ERASE C 62,62 75,75\n\n"
                                       "SELECT W -5,-5 250,5\n\n"
                                       "MOVE P\n\n0,0 0,500\n";
  int status = 0;
  std::string out = run("-s " + d + "/windows.scr -o " + d + "/out.dxf", &status);
  EXPECT_EQ(status, 0) << out;
  size_t found0 = out.find("找到 0 个"), found1 = out.find("找到 1 个"), found2 = out.find("找到 2 个");
  EXPECT_NE(found0, std::string::npos) << out;
  EXPECT_NE(found1, std::string::npos) << out;
  EXPECT_NE(found2, std::string::npos) << out;
  EXPECT_TRUE(found0 < found1 && found1 < found2) << out;
  std::ifstream f(d + "/out.dxf");
  std::stringstream ss;
  ss << f.rdbuf();
  std::string dxf = ss.str();
  EXPECT_EQ(dxf.find("\nCIRCLE\n"), std::string::npos) << "the crossed circle is erased";
  size_t lines = 0;
  for (size_t p = 0; (p = dxf.find("\nLINE\n", p)) != std::string::npos; ++p) ++lines;
  EXPECT_EQ(lines, 2u);
  EXPECT_NE(dxf.find("\n500.0"), std::string::npos) << "both lines moved up";
}

// A module's monitor follows the "move" lines of a script and of the terminal while a point is
// asked; the point then answers the prompt.
TEST(CadHostProgram, MonitorsFollowMoveLinesAtAPointPrompt) {
  std::string d = dir("monitor");
  std::string bin = std::string(KTN_BINARY_DIR) + "/bin";
  std::string load = "-p " + bin + "/cadtest -l CadTestAppA.arx ";
  // A transparent command between the moves runs and the prompt goes on following the mouse.
  std::ofstream(d + "/watch.scr") << "WATCHA\nmove 1,2\nmove @3,0\n'HELLOA\nmove 2,2\n9,9\nWATCHA\n10,10\n";
  int status = -1;
  std::string out = run(load + "-s " + d + "/watch.scr", &status);
  EXPECT_EQ(status, 0) << out;
  const char* expected[] = {
      "MOVED 1,2", "MOVED 4,2", "HELLO A", "MOVED 2,2", "POINT 9,9,0 PREVIEW 1", "POINT 10,10,0 PREVIEW 1"};
  size_t at = 0;
  for (const char* e : expected) {
    size_t p = out.find(e, at);
    ASSERT_NE(p, std::string::npos) << e << " after " << at << "\n" << out;
    at = p + 1;
  }
  EXPECT_EQ(out.find("MOVED", out.find("POINT 9,9")), std::string::npos) << "no move at the second prompt\n" << out;

  std::string cmd = "printf 'WATCHA\\nmove 5,5\\n6,6\\n' | " + bin + "/cadhost " + load + "2>&1";
  out = ktntest::RunCommand(cmd, &status);
  EXPECT_NE(out.find("MOVED 5,5"), std::string::npos) << out;
  EXPECT_NE(out.find("POINT 6,6"), std::string::npos) << out;
}
