// The host's command line and view as CAD users know them, headless: Enter with nothing typed
// repeats the last command, a drawing opens at the view it kept (or its extents) and keeps the
// view it is saved at, the lines typed come back with Up and Down, the history holds the whole
// session, paths read as this system writes them, listings are in a fixed-width font.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <ui/WinGdi.h>
#include <win/CodePage.h>

#include "CadHistoryLines.h"
#include "CadHostRun.h"
#include "CadInputRecall.h"
#include "cad/CadPathText.h"

namespace {

using cadtest::CadHostRun;

size_t count(const std::string& s, const std::string& part) {
  size_t n = 0;
  for (size_t at = s.find(part); at != std::string::npos; at = s.find(part, at + part.size())) ++n;
  return n;
}

// A small DXF file: an *ACTIVE viewport with the groups given (none: no tables at all), and a
// line from (1000,1000) to (1100,1050) unless told not to.
std::string drawing(const std::vector<std::pair<int, std::string>>* vport, bool line = true) {
  std::string t;
  auto add = [&](int code, const std::string& v) { t += std::to_string(code) + "\n" + v + "\n"; };
  if (vport) {
    for (auto [c, v] : std::vector<std::pair<int, std::string>>{
             {0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"}, {2, "VPORT"}, {70, "1"}, {0, "VPORT"}, {2, "*ACTIVE"}, {70, "0"}})
      add(c, v);
    for (auto [c, v] : *vport) add(c, v);
    add(0, "ENDTAB");
    add(0, "ENDSEC");
  }
  add(0, "SECTION");
  add(2, "ENTITIES");
  if (line)
    for (auto [c, v] : std::vector<std::pair<int, std::string>>{{0, "LINE"}, {8, "0"}, {10, "1000"}, {20, "1000"},
                                                                {30, "0"}, {11, "1100"}, {21, "1050"}, {31, "0"}})
      add(c, v);
  add(0, "ENDSEC");
  add(0, "EOF");
  return t;
}

// The view the host shows, as VIEWCTR and VIEWSIZE print it.
const char* kShowView = "(princ (getvar \"VIEWCTR\"))\n(princ (getvar \"VIEWSIZE\"))\n";

// Whether a run printed that view (kShowView's answers).
bool shows(const std::string& transcript, const std::string& center, const std::string& size) {
  return transcript.find("\n" + center + "\n") != std::string::npos &&
         transcript.find("\n" + size + "\n") != std::string::npos;
}

// The values of the *Active viewport record of a saved file: the groups 12, 22, 40, 41 as written.
std::vector<std::string> activeViewport(const std::string& dxf) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < dxf.size()) {
    size_t nl = dxf.find('\n', at);
    std::string l = dxf.substr(at, nl == std::string::npos ? std::string::npos : nl - at);
    while (!l.empty() && (l.back() == '\r' || l.back() == ' ')) l.pop_back();
    l.erase(0, l.find_first_not_of(' '));
    lines.push_back(l);
    if (nl == std::string::npos) break;
    at = nl + 1;
  }
  std::vector<std::string> out;
  for (size_t i = 0; i + 1 < lines.size(); i += 2) {
    if (lines[i] != "2" || (lines[i + 1] != "*Active" && lines[i + 1] != "*ACTIVE")) continue;
    for (size_t j = i + 2; j + 1 < lines.size() && lines[j] != "0"; j += 2)
      if (lines[j] == "12" || lines[j] == "22" || lines[j] == "40" || lines[j] == "41")
        // (the proportions to four places)
        out.push_back(lines[j] + "=" + (lines[j] == "41" ? lines[j + 1].substr(0, 6) : lines[j + 1]));
    break;
  }
  return out;
}

// Enter (or a blank) with nothing typed at the command prompt runs the last command again, at the
// terminal as on the desktop; a script's empty line does not.
TEST(CadHostCommandLine, AnEmptyAnswerAtTheCommandPromptRepeatsTheLastCommand) {
  const CadHostRun host("repeat", "cadhost-command-line");
  struct Case {
    const char* name;
    std::string typed;   // at the terminal
    std::string script;  // or a script file
    size_t lines;        // LINE entities saved
    size_t lineStarts;   // times LINE started
  } cases[] = {
      {"Enter", "LINE\n0,0\n10,0\n\n\n20,0\n30,0\n\n", "", 2, 2},
      // a blank ends an answer, the next one with nothing before it answers as Enter
      {"a blank", "LINE 0,0 10,0   20,0 30,0  \n", "", 2, 3},
      {"nothing before the first command", "\n\nLINE 0,0 10,0\n\n", "", 1, 1},
      {"an unknown command is not repeated", "LINE 0,0 1,0\n\nNOSUCH\n\n5,5\n6,6\n\n", "", 2, 2},
      {"an expression is not repeated", "LINE 0,0 1,0\n\n(setq a 1)\n\n5,5\n6,6\n\n", "", 2, 2},
      {"the command as typed, prefixes and all", "_.line 0,0 1,0\n\n\n5,5\n6,6\n\n", "", 2, 2},
      {"a script's empty line repeats nothing", "", "LINE 0,0 10,0\n\n\n\nU\n\n\n", 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args{"-o", host.path("out.dxf")};
    CadHostRun::Launch launch;
    if (!c.script.empty()) {
      args.insert(args.end(), {"-s", host.write("run.scr", c.script)});
    } else {
      launch.input = c.typed;
    }
    std::remove(host.path("out.dxf").c_str());
    const auto r = host.run(args, launch);
    EXPECT_EQ(count(host.read("out.dxf"), "\nLINE\n"), c.lines) << r.transcript;
    // Each start of LINE asks for its first point once. (A message on the error output may come
    // into the transcript anywhere among the lines of the standard output around it.)
    EXPECT_EQ(count(r.transcript, "指定第一个点"), c.lineStarts) << r.transcript;
    if (std::string(c.name).find("unknown") != std::string::npos)
      EXPECT_EQ(r.status, 4) << r.transcript;
    else
      EXPECT_EQ(r.status, 0) << r.transcript;
  }
}

// A drawing opens at the view its active viewport kept; without one (or with the empty record a
// drawing is made with, or one that is no view) at its extents; an empty drawing at the start view.
TEST(CadHostCommandLine, ADrawingOpensAtItsKeptViewOrItsExtents) {
  const CadHostRun host("open-view", "cadhost-command-line");
  using Groups = std::vector<std::pair<int, std::string>>;
  const Groups kept{{12, "100"}, {22, "50"}, {40, "40"}, {41, "1.5"}};
  const Groups wide{{12, "100"}, {22, "50"}, {40, "40"}, {41, "4"}};  // wider than the screen
  const Groups empty{{12, "0"}, {22, "0"}, {40, "1"}, {41, "1"}};
  const Groups noView{{12, "100"}, {22, "50"}, {40, "0"}, {41, "0"}};
  const Groups negative{{12, "100"}, {22, "50"}, {40, "-5"}, {41, "1"}};
  struct Case {
    const char* name;
    std::string dxf;
    const char* center;  // VIEWCTR and VIEWSIZE as printed
    const char* size;
  } cases[] = {
      {"kept view", drawing(&kept), "(100.0 50.0 0.0)", "40.0"},
      {"kept view wider than the screen", drawing(&wide), "(100.0 50.0 0.0)", "90.0"},
      {"no tables: the extents", drawing(nullptr), "(1050.0 1025.0 0.0)", "56.25"},
      {"the empty record: the extents", drawing(&empty), "(1050.0 1025.0 0.0)", "56.25"},
      {"a record of no size: the extents", drawing(&noView), "(1050.0 1025.0 0.0)", "56.25"},
      {"a negative height: the extents", drawing(&negative), "(1050.0 1025.0 0.0)", "56.25"},
      {"nothing drawn: the start view", drawing(nullptr, false), "(210.0 148.5 0.0)", "297.0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto r = host.run({host.write("in.dxf", c.dxf), "-s", host.write("view.scr", kShowView)});
    EXPECT_EQ(r.status, 0) << r.transcript;
    EXPECT_TRUE(shows(r.transcript, c.center, c.size)) << r.transcript;
  }
}

// The view is kept in the drawing when it is saved: a drawing saved as it opened keeps its record
// to the byte, a view moved is written, and the drawing opens there again.
TEST(CadHostCommandLine, SavingKeepsTheViewTheDrawingWasLeftAt) {
  const CadHostRun host("save-view", "cadhost-command-line");
  const std::vector<std::pair<int, std::string>> kept{{12, "100"}, {22, "50"}, {40, "40"}, {41, "1.5"}};
  host.write("in.dxf", drawing(&kept));
  // opened and saved as it was: the record as it was read, and the next save the same bytes
  auto r = host.run({host.path("in.dxf"), "-s", host.write("none.scr", ""), "-o", host.path("a.dxf")});
  ASSERT_EQ(r.status, 0) << r.transcript;
  EXPECT_EQ(activeViewport(host.read("a.dxf")), (std::vector<std::string>{"12=100.0", "22=50.0", "40=40.0", "41=1.5"}));
  r = host.run({host.path("a.dxf"), "-s", host.path("none.scr"), "-o", host.path("b.dxf")});
  ASSERT_EQ(r.status, 0) << r.transcript;
  EXPECT_EQ(host.read("a.dxf"), host.read("b.dxf"));

  // a zoom and a pan: the view they leave is saved (by -o and by SAVE alike), and shown at the next open
  for (const char* how : {"-o", "SAVE"}) {
    SCOPED_TRACE(how);
    const std::string moved = "ZOOM 2x\n-PAN 0,0 10,-5\n";
    if (std::string(how) == "-o")
      r = host.run({host.path("a.dxf"), "-s", host.write("zoom.scr", moved), "-o", host.path("c.dxf")});
    else
      r = host.run({host.path("a.dxf"), "-s", host.write("zoom.scr", moved + "SAVEAS " + host.path("c.dxf") + "\n")});
    ASSERT_EQ(r.status, 0) << r.transcript;
    EXPECT_EQ(activeViewport(host.read("c.dxf")),
              (std::vector<std::string>{"12=90.0", "22=55.0", "40=20.0", "41=1.7777"}));
    r = host.run({host.path("c.dxf"), "-s", host.write("view.scr", kShowView)});
    EXPECT_TRUE(shows(r.transcript, "(90.0 55.0 0.0)", "20.0")) << r.transcript;
  }
  // A new drawing keeps the start view it was drawn in.
  r = host.run({"-s", host.write("line.scr", "LINE 0,0 10,0\n\n"), "-o", host.path("new.dxf")});
  ASSERT_EQ(r.status, 0) << r.transcript;
  EXPECT_EQ(activeViewport(host.read("new.dxf")),
            (std::vector<std::string>{"12=210.0", "22=148.5", "40=297.0", "41=1.7777"}));
}

// Up brings back the line typed before the one shown, Down the one after it and, past the newest,
// what was being typed.
TEST(CadHostCommandLine, UpAndDownBringBackTheLinesTyped) {
  CadInputRecall recall;
  std::wstring out = L"unchanged";
  EXPECT_FALSE(recall.older(L"", out)) << "nothing typed yet";
  EXPECT_FALSE(recall.newer(out));
  EXPECT_EQ(out, L"unchanged");
  for (const wchar_t* line : {L"LINE", L"0,0", L"", L"0,0", L"CIRCLE"}) recall.add(line);
  EXPECT_EQ(recall.size(), 3u) << "empty lines and a line typed twice in a row are kept once";
  struct Step {
    const char* key;
    bool moves;
    const wchar_t* shown;
  } steps[] = {{"up", true, L"CIRCLE"}, {"up", true, L"0,0"},   {"up", true, L"LINE"},     {"up", false, L"LINE"},
               {"down", true, L"0,0"},  {"down", true, L"CIRCLE"}, {"down", true, L"CIR"}, {"down", false, L"CIR"}};
  std::wstring shown = L"CIR";  // being typed when Up is first pressed
  for (const auto& s : steps) {
    SCOPED_TRACE(std::string(s.key) + " to " + CodePage::ToUtf8(s.shown));
    std::wstring next;
    const bool moved = std::string(s.key) == "up" ? recall.older(shown, next) : recall.newer(next);
    EXPECT_EQ(moved, s.moves);
    if (moved) shown = next;
    EXPECT_EQ(shown, s.shown);
  }
  // a line given starts the recall again from the newest
  recall.older(L"", out);
  recall.add(L"ZOOM");
  ASSERT_TRUE(recall.older(L"", out));
  EXPECT_EQ(out, L"ZOOM");
}

// The history's lines follow the transcript as it grows: only the last line and those after it
// change, tabs go to columns of eight, and a transcript cleared starts them again.
TEST(CadHostCommandLine, TheHistoryHoldsEveryLineOfTheSession) {
  CadHistoryLines lines;
  std::wstring t = L"命令: ";
  EXPECT_EQ(lines.update(t), 0u);
  EXPECT_EQ(lines.lines(), (std::vector<std::wstring>{L"命令: "}));
  t += L"-LAYER\r\n名称\t开\t颜色\n0\t开\t7\n";
  EXPECT_EQ(lines.update(t), 0u);
  EXPECT_EQ(lines.lines(), (std::vector<std::wstring>{L"命令: -LAYER", L"名称    开      颜色", L"0       开      7", L""}));
  for (int i = 0; i < 500; ++i) t += L"line " + std::to_wstring(i) + L"\n";
  EXPECT_EQ(lines.update(t), 3u) << "the lines before the last are as they were";
  EXPECT_EQ(lines.lines().size(), 504u) << "every line of the session, none dropped";
  EXPECT_EQ(lines.lines()[3], L"line 0");
  EXPECT_EQ(lines.update(t), 503u) << "nothing new";
  EXPECT_EQ(lines.update(L"x"), 0u);
  EXPECT_EQ(lines.lines(), (std::vector<std::wstring>{L"x"}));
}

// Paths read as this system writes them: '/' between names, a drive's path as its folder.
TEST(CadHostCommandLine, PathsAreShownAsThisSystemWritesThem) {
  const CadHostRun host("paths", "cadhost-command-line");
  setenv("KTN_DRIVE_Q", (host.dir() + "/q").c_str(), 1);
  struct Case {
    std::wstring given, shown;
  } cases[] = {
      {L"plan.dxf", L"plan.dxf"},
      {L"sub\\plan.dxf", L"sub/plan.dxf"},
      {L"sub\\\\deeper//plan.dxf", L"sub/deeper/plan.dxf"},
      {L"/tmp/plan.dxf", L"/tmp/plan.dxf"},
      {L"Q:\\图纸\\plan.dxf", CodePage::FromUtf8(host.dir()) + L"/q/图纸/plan.dxf"},
      {L"", L""},
  };
  for (const auto& c : cases) EXPECT_EQ(CadPathText::shown(c.given), c.shown) << CodePage::ToUtf8(c.given);
  unsetenv("KTN_DRIVE_Q");
  // an application that cannot be found is named by its path as the system writes it
  auto r = host.run({"-l", "apps\\nothere.arx", "-s", host.write("none.scr", "")});
  EXPECT_NE(r.transcript.find("找不到应用程序 apps/nothere.arx"), std::string::npos) << r.transcript;
  EXPECT_EQ(r.transcript.find("apps\\nothere"), std::string::npos) << r.transcript;
  // SAVEAS offers the drawing's name as the system writes it
  host.write("sub/plan.dxf", drawing(nullptr));
  r = host.run({host.path("sub") + "\\plan.dxf", "-s", host.write("saveas.scr", "SAVEAS\n\x1b")});
  EXPECT_NE(r.transcript.find("<" + host.dir() + "/sub/plan.dxf>"), std::string::npos) << r.transcript;
}

// Listings line up: the fixed-width font gives every Latin character one width and a Chinese one
// two of them.
TEST(CadHostCommandLine, TheFixedWidthFontLinesUpColumns) {
  HDC dc = CreateCompatibleDC(nullptr);
  HFONT fixed = CreateFontW(-13, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET, 0, 0, 0, FIXED_PITCH, L"新宋体");
  HFONT proportional = CreateFontW(-13, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET, 0, 0, 0, 0, L"宋体");
  auto width = [&](HFONT f, const wchar_t* s) {
    HGDIOBJ old = SelectObject(dc, f);
    SIZE size{};
    GetTextExtentPoint32W(dc, s, static_cast<int>(wcslen(s)), &size);
    SelectObject(dc, old);
    return size.cx;
  };
  const LONG one = width(fixed, L"iiii");
  EXPECT_GT(one, 0);
  EXPECT_EQ(width(fixed, L"WWWW"), one);
  EXPECT_EQ(width(fixed, L"    "), one);
  // a Chinese character between others takes the place of two others (at the line's very ends
  // the font's spacing falls short by a pixel or two, which moves no column)
  EXPECT_EQ(width(fixed, L"0图层0"), width(fixed, L"0iiii0"));
  EXPECT_EQ(width(fixed, L"开  是  否 "), width(fixed, L"1234567890a"));
  EXPECT_NE(width(proportional, L"iiii"), width(proportional, L"WWWW")) << "the other font is proportional";
  // the stock fixed font is fixed too
  EXPECT_EQ(width(static_cast<HFONT>(GetStockObject(ANSI_FIXED_FONT)), L"iiii"),
            width(static_cast<HFONT>(GetStockObject(ANSI_FIXED_FONT)), L"WWWW"));
  DeleteObject(fixed);
  DeleteObject(proportional);
  DeleteDC(dc);
}

}  // namespace
