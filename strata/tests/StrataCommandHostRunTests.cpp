// Every layer command run by the host program through a script on the drawing the tests make:
// ezdxf reads the saved drawing and finds exactly the changes the command should make; the same
// script followed by one U gives back the drawing as it was.
#include <gtest/gtest.h>

#include "StrataHostRun.h"

namespace {

using stratatest::Changed;
using Changes = std::vector<std::pair<std::string, std::string>>;

// Window selections of the fixture's entities (each ends the selection).
const std::string kLineA = "W -1,-1 11,1\n\n";
const std::string kLineB = "W -1,19 11,21\n\n";
const std::string kLinesE = "W -1,59 11,66\n\n";
const std::string kText = "W -1,79 5,85\n\n";
const std::string kHatch = "W 99,-1 111,11\n\n";
const std::string kEsc = "\x1b\n";
// In a layout: the first viewport of Layout1, and its second (locked) one.
const std::string kLayout = "SETVAR TILEMODE 0\n";
const std::string kViewport1 = "W 29,29 71,71\n\n";
const std::string kViewport2 = "W 129,29 171,71\n\n";

std::string Layer(const std::string& name, const std::string& on, const std::string& frozen, const std::string& locked,
                  int color = 2) {
  return "LAYER " + name + " " + on + " " + frozen + " " + locked + " " + std::to_string(color) + " None";
}

// Every layer but those named, as it was and with one state changed.
Changes AllLayersBut(const std::vector<std::string>& keep, const std::string& from, const std::string& to) {
  const std::vector<std::string> lines = {
      Layer("0", "on", "thawed", "unlocked", 7), Layer("A", "on", "thawed", "unlocked"),
      Layer("B", "on", "thawed", "unlocked"),    Layer("C", "off", "thawed", "unlocked"),
      Layer("D", "on", "frozen", "unlocked"),    Layer("Defpoints", "on", "thawed", "unlocked", 7),
      Layer("E", "on", "thawed", "locked"),      Layer("F", "on", "thawed", "unlocked"),
      Layer("G", "on", "thawed", "unlocked"),    Layer("H", "on", "thawed", "unlocked"),
      Layer("VIEWPORTS", "on", "thawed", "unlocked", 7)};
  Changes changes;
  for (const std::string& line : lines) {
    bool kept = false;
    for (const std::string& k : keep) kept = kept || line.rfind("LAYER " + k + " ", 0) == 0;
    const size_t at = line.find(" " + from + " ");
    if (kept || at == std::string::npos) continue;
    std::string changed = line;
    changed.replace(at + 1, from.size(), to);
    changes.emplace_back(line, changed);
  }
  return changes;
}

struct Case {
  const char* name;
  std::string script;
  Changes changes;
  const char* printed = "";
  // What one U leaves changed, for scripts of more than one command.
  Changes afterUndo = {};
};

const std::string kOrder = "ORDER HATCH:H LINE:B LINE:C LINE:D LINE:E LINE:E TEXT:A INSERT:B LINE:A";

std::vector<Case> Cases() {
  return {
      {"QKTC", "KTN_QKTC\n", {{Layer("C", "off", "thawed", "unlocked"), Layer("C", "on", "thawed", "unlocked")}}},
      // The current layer stays thawed: the host refuses to freeze it.
      {"QDTC", "KTN_QDTC\n", AllLayersBut({"0"}, "thawed", "frozen")},
      {"QJTC", "KTN_QJTC\n", {{Layer("E", "on", "thawed", "locked"), Layer("E", "on", "thawed", "unlocked")}}},
      {"SGQB",
       "KTN_SGQB\n",
       {{Layer("C", "off", "thawed", "unlocked"), Layer("C", "on", "thawed", "unlocked")},
        {Layer("D", "on", "frozen", "unlocked"), Layer("D", "on", "thawed", "unlocked")},
        {Layer("E", "on", "thawed", "locked"), Layer("E", "on", "thawed", "unlocked")}}},
      {"GBTC",
       "KTN_GBTC\n" + kLineA + kLineB + kEsc,
       {{Layer("A", "on", "thawed", "unlocked"), Layer("A", "off", "thawed", "unlocked")},
        {Layer("B", "on", "thawed", "unlocked"), Layer("B", "off", "thawed", "unlocked")}}},
      {"DJTC", "KTN_DJTC\n" + kLineA, {{Layer("A", "on", "thawed", "unlocked"), Layer("A", "on", "frozen", "unlocked")}}},
      {"SDTC", "KTN_SDTC\n" + kLineA, {{Layer("A", "on", "thawed", "unlocked"), Layer("A", "on", "thawed", "locked")}}},
      {"HSTC",
       "KTN_HSTC\n" + kLineA,
       {{Layer("A", "on", "thawed", "unlocked"), Layer("A", "on", "thawed", "locked")},
        {"ENT model LINE A 256 0 BYLAYER -1", "ENT model LINE A 8 0 BYLAYER -1"}}},
      // Isolating turns the current layer off too.
      {"GLTC", "KTN_GLTC\n" + kLineA, AllLayersBut({"A"}, "on", "off")},
      // Isolating by freezing makes the picked layer current first: the former one freezes.
      {"GLD",
       "KTN_GLD\n" + kLineA,
       [] {
         Changes c = AllLayersBut({"A"}, "thawed", "frozen");
         c.emplace_back("CLAYER 0", "CLAYER A");
         return c;
       }()},
      // The current layer among the picked ones stays current and thawed.
      {"GLD current", "SETVAR CLAYER B\nKTN_GLD\n" + kLineB,
       [] {
         Changes c = AllLayersBut({"B"}, "thawed", "frozen");
         c.emplace_back("CLAYER 0", "CLAYER B");
         return c;
       }(),
       "",
       {{"CLAYER 0", "CLAYER B"}}},
      {"GLS", "KTN_GLS\n" + kLineA, AllLayersBut({"A", "E"}, "unlocked", "locked")},
      {"TCTY", "KTN_TCTY\n" + kLineA, {}, "提取了 1 个图层,选中了 2 个对象."},
      {"TYGC",
       "KTN_TYGC\n" + kLineB,
       {{"ENT model LINE B 256 0 BYLAYER -1", "ENT model LINE 0 256 0 BYLAYER -1"},
        {"ENT model INSERT B 256 0 BYLAYER -1", "ENT model INSERT 0 256 0 BYLAYER -1"},
        {kOrder, "ORDER HATCH:H LINE:0 LINE:C LINE:D LINE:E LINE:E TEXT:A INSERT:0 LINE:A"}}},
      // The two lines on the locked layer stay as they are and are counted.
      {"TYSC",
       std::string("KTN_TYSC\nW -1,59 11,85\n\n"),
       {{"ENT model TEXT A 3 0 DASHED 50", "ENT model TEXT A 256 0 BYLAYER -1"}},
       "有2个图元没有成功"},
      {"TYYC", "KTN_TYYC\n" + kLineA, {{"ENT model LINE A 256 0 BYLAYER -1", "ENT model LINE A 256 1 BYLAYER -1"}}},
      // Hidden on a layer locked afterwards: shown again, and the layer stays locked.
      {"TYHF",
       "KTN_TYYC\n" + kLineB + "LAYER\nLO\nB\n\nKTN_TYHF\n",
       {{Layer("B", "on", "thawed", "unlocked"), Layer("B", "on", "thawed", "locked")}},
       "",
       {{Layer("B", "on", "thawed", "unlocked"), Layer("B", "on", "thawed", "locked")},
        {"ENT model LINE B 256 0 BYLAYER -1", "ENT model LINE B 256 1 BYLAYER -1"}}},
      {"TYZC", "KTN_TYZC\n" + kLineB, {{"CLAYER 0", "CLAYER B"}}},
      {"TCPP",
       "KTN_TCPP\n" + kLineB + kLineA + kText + kEsc,
       {{"ENT model LINE A 256 0 BYLAYER -1", "ENT model LINE B 256 0 BYLAYER -1"},
        {"ENT model TEXT A 3 0 DASHED 50", "ENT model TEXT B 3 0 DASHED 50"},
        {kOrder, "ORDER HATCH:H LINE:B LINE:C LINE:D LINE:E LINE:E TEXT:B INSERT:B LINE:B"}}},
      // Only the viewports of the layout shown; Layout2's stays as it is.
      {"SKQS", kLayout + "KTN_SKQS\n", {{"VIEWPORT Layout1 50 unlocked", "VIEWPORT Layout1 50 locked"}}},
      {"SKQJ", kLayout + "KTN_SKQJ\n", {{"VIEWPORT Layout1 150 locked", "VIEWPORT Layout1 150 unlocked"}}},
      {"SKSD", kLayout + "KTN_SKSD\n" + kViewport1 + kEsc,
       {{"VIEWPORT Layout1 50 unlocked", "VIEWPORT Layout1 50 locked"}}},
      {"SKJS", kLayout + "KTN_SKJS\n" + kViewport2, {{"VIEWPORT Layout1 150 locked", "VIEWPORT Layout1 150 unlocked"}}},
      {"TCQZ", "KTN_TCQZ\n" + kHatch + kEsc, {{kOrder, "ORDER LINE:B LINE:C LINE:D LINE:E LINE:E TEXT:A INSERT:B LINE:A HATCH:H"}}},
      {"TCHZ", "KTN_TCQZ\nALL\n\n" + kEsc + "KTN_TCHZ\n" + kHatch + kEsc, {}, "",
       {{kOrder, "ORDER LINE:B LINE:C LINE:D LINE:E LINE:E TEXT:A INSERT:B LINE:A HATCH:H"}}},
      {"XCQZ", "KTN_XCQZ\n" + kLineB + kEsc,
       {{kOrder, "ORDER HATCH:H LINE:C LINE:D LINE:E LINE:E TEXT:A LINE:A LINE:B INSERT:B"}}},
      {"XCHZ", "KTN_XCHZ\n" + kLineA + kEsc,
       {{kOrder, "ORDER TEXT:A LINE:A HATCH:H LINE:B LINE:C LINE:D LINE:E LINE:E INSERT:B"}}},
  };
}

TEST(StrataCommandHostRun, EveryCommandChangesWhatItShouldAndOneUGivesTheDrawingBack) {
  const stratatest::StrataHostRun run("commands");
  const std::vector<std::string> before = run.State("in.dxf");
  ASSERT_FALSE(before.empty());
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    cadtest::CadHostRun::Result r = run.Run(c.script);
    ASSERT_EQ(r.status, 0) << r.transcript;
    if (*c.printed) EXPECT_NE(r.transcript.find(c.printed), std::string::npos) << r.transcript;
    const std::vector<std::string> after = run.State("out.dxf");
    EXPECT_EQ(Changed(before, c.changes), after) << r.transcript;
    EXPECT_EQ("MISSING []", after.empty() ? "" : after.back());

    r = run.Run(c.script + "U\n");
    ASSERT_EQ(r.status, 0) << r.transcript;
    EXPECT_EQ(Changed(before, c.afterUndo), run.State("out.dxf")) << r.transcript;
  }
}

}  // namespace
