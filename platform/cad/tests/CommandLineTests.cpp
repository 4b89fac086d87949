// The command line as its users type at it: values of answers, prompts that ask again, LINE and
// CIRCLE, the layer list and colours, UNDO counts, LISP expressions in scripts, selection by
// filters, and errors kept apart from the rest of the output.
#include <cmath>
#include <cstdio>

#include "CadHostFixture.h"
#include "cad/CadInputValue.h"
#include "cad/AcDbStub.h"

using namespace cadtest;

namespace {
// The entities of model space, erased ones included, in the order they were added.
std::vector<AcDbObjectId> modelSpace(AcDbDatabase* db) {
  AcDbBlockTableRecordPointer ms(db->modelSpaceId(), AcDb::kForRead);
  return ms.openStatus() == Acad::eOk ? ms->entityIds() : std::vector<AcDbObjectId>();
}
// The live lines of model space as (start, end).
std::vector<std::pair<AcGePoint3d, AcGePoint3d>> liveLines(AcDbDatabase* db) {
  std::vector<std::pair<AcGePoint3d, AcGePoint3d>> out;
  for (const auto& id : modelSpace(db))
    if (auto* l = AcDbLine::cast(id.stub()->object); l && !id.isErased())
      out.emplace_back(l->startPoint(), l->endPoint());
  return out;
}
size_t count(const std::wstring& s, const std::wstring& part) {
  size_t n = 0;
  for (size_t p = s.find(part); p != std::wstring::npos; p = s.find(part, p + part.size())) ++n;
  return n;
}
std::string narrow(const std::wstring& s) { return CodePage::ToUtf8(s); }
int layerColor(AcDbDatabase* db, const wchar_t* name) {
  AcDbLayerTableRecordPointer r(name, db, AcDb::kForRead);
  return r.openStatus() == Acad::eOk ? r->colorIndex() : -1;
}
}  // namespace

TEST(CadInputValue, NumbersAreDecimalAndFinite) {
  struct Case {
    const wchar_t* text;
    bool ok;
    double value;
  } cases[] = {
      {L"12", true, 12},    {L"-0.5", true, -0.5},   {L".5", true, 0.5},   {L"5.", true, 5},      {L"+2", true, 2},
      {L"1e3", true, 1000}, {L"1E-3", true, 0.001},  {L"nan", false, 0},   {L"NaN", false, 0},    {L"inf", false, 0},
      {L"-inf", false, 0},  {L"infinity", false, 0}, {L"1e400", false, 0}, {L"-1e400", false, 0}, {L"1e-400", false, 0},
      {L"0x10", false, 0},  {L"", false, 0},         {L".", false, 0},     {L"1e", false, 0},     {L"--1", false, 0},
      {L"1,2", false, 0},   {L"12abc", false, 0},    {L" 1", false, 0},
  };
  for (const auto& c : cases) {
    double v = -99;
    EXPECT_EQ(CadInputValue::parseReal(c.text, v), c.ok) << narrow(c.text);
    if (c.ok) EXPECT_DOUBLE_EQ(v, c.value) << narrow(c.text);
    if (!c.ok) EXPECT_EQ(v, -99) << "a refused text leaves the value: " << narrow(c.text);
  }
}

TEST(CadInputValue, PointsAbsoluteRelativeAndPolar) {
  const AcGePoint3d last(10, 20, 3);
  struct Case {
    const wchar_t* text;
    bool ok;
    AcGePoint3d p;
  } cases[] = {
      {L"1,2", true, {1, 2, 0}},
      {L"1,2,3", true, {1, 2, 3}},
      {L"@5,-5", true, {15, 15, 3}},
      {L"@1,1,1", true, {11, 21, 4}},
      {L"@", true, {10, 20, 3}},
      {L"100<90", true, {0, 100, 0}},
      {L"@10<180", true, {0, 20, 3}},
      {L"@2<-90", true, {10, 18, 3}},
      {L"1,2,3,4", false, {}},
      {L"1,", false, {}},
      {L",1", false, {}},
      {L"1", false, {}},
      {L"nan,0", false, {}},
      {L"0,inf", false, {}},
      {L"1e400,0", false, {}},
      {L"@nan<0", false, {}},
      {L"10<", false, {}},
      {L"<45", false, {}},
      {L"1<2<3", false, {}},
      {L"@@1,1", false, {}},
  };
  // Sums beyond a double's range are no points either.
  AcGePoint3d p(-1, -1, -1);
  EXPECT_FALSE(CadInputValue::parsePoint(L"@1e308,0", AcGePoint3d(1e308, 0, 0), p));
  EXPECT_FALSE(CadInputValue::parsePoint(L"@1e308<0", AcGePoint3d(1e308, 0, 0), p));
  EXPECT_TRUE(p.isEqualTo({-1, -1, -1})) << "a refused text leaves the point";
  for (const auto& c : cases) {
    AcGePoint3d p(-1, -1, -1);
    ASSERT_EQ(CadInputValue::parsePoint(c.text, last, p), c.ok) << narrow(c.text);
    if (c.ok) EXPECT_TRUE(p.isEqualTo(c.p)) << narrow(c.text) << " gave " << p.x << "," << p.y << "," << p.z;
  }
}

TEST(CadInputValue, ColoursByIndexOrName) {
  struct Case {
    const wchar_t* text;
    bool ok;
    int index;
  } cases[] = {
      {L"1", true, 1},      {L"255", true, 255},     {L"0", true, 0},       {L"256", true, 256}, {L"red", true, 1},
      {L"Yellow", true, 2}, {L"GREEN", true, 3},     {L"cyan", true, 4},    {L"blue", true, 5},  {L"magenta", true, 6},
      {L"white", true, 7},  {L"ByLayer", true, 256}, {L"byblock", true, 0}, {L"红", true, 1},    {L"洋红", true, 6},
      {L"随层", true, 256}, {L"257", false, 0},      {L"-1", false, 0},     {L"1.5", false, 0},  {L"purple", false, 0},
      {L"", false, 0},      {L"2red", false, 0},
  };
  for (const auto& c : cases) {
    int index = -5;
    EXPECT_EQ(CadInputValue::parseColor(c.text, index), c.ok) << narrow(c.text);
    if (c.ok) EXPECT_EQ(index, c.index) << narrow(c.text);
  }
}

// A bad answer is refused with the host's message and the prompt asked again; what follows in the
// script answers that prompt instead of running as commands.
TEST_F(CadHostTest, LineAsksAgainTakesRelativeAndPolarPointsAndUndoesSegments) {
  // CIRCLE leaves its centre as the last point; LINE's relative points start from its own points.
  std::wstring out = script(
      L"CIRCLE 100,100 5\n"
      L"LINE 5,5 @10,0 abc @10<90 U @0,-5 nan 1e400 inf,0 LINE\n\n");
  EXPECT_EQ(count(out, L"需要点或选项关键字。"), 5u) << narrow(out);
  EXPECT_EQ(count(out, L"命令: "), 3u) << "nothing after LINE ran as a command\n" << narrow(out);
  EXPECT_FALSE(contains(out, L"未知命令")) << narrow(out);
  EXPECT_TRUE(contains(out, L"指定下一点或 [闭合(C)/放弃(U)]: U")) << narrow(out);
  auto lines = liveLines(db);
  ASSERT_EQ(lines.size(), 2u) << narrow(out);
  EXPECT_TRUE(lines[0].first.isEqualTo({5, 5, 0}));
  EXPECT_TRUE(lines[0].second.isEqualTo({15, 5, 0}));
  EXPECT_TRUE(lines[1].first.isEqualTo({15, 5, 0})) << "U took back the segment to 15,15";
  EXPECT_TRUE(lines[1].second.isEqualTo({15, 0, 0}));
  std::vector<AcDbObjectId> all = modelSpace(db);
  ASSERT_EQ(all.size(), 4u);
  EXPECT_TRUE(all[2].isErased()) << "the segment taken back is erased";
  EXPECT_EQ(CadHost::instance().commandLine().errorCount(), 5);

  // U with nothing drawn says so and keeps asking; C closes only after two segments.
  out = script(L"LINE 0,0 U C 10,0 C 10,10 C\n");
  EXPECT_TRUE(contains(out, L"所有线段都已放弃。")) << narrow(out);
  lines = liveLines(db);
  ASSERT_EQ(lines.size(), 5u) << narrow(out);
  EXPECT_TRUE(lines[4].second.isEqualTo({0, 0, 0})) << "closed back to the first point";
  // Points handed over by acedCommand that are not finite are refused too.
  ads_point origin = {0, 0, 0}, notFinite = {NAN, 0, 0}, up = {0, 7, 0};
  ASSERT_EQ(acedCommand(RTSTR, L"LINE", RTPOINT, origin, RT3DPOINT, notFinite, RTPOINT, up, RTSTR, L"", RTNONE),
            RTNORM);
  lines = liveLines(db);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_TRUE(lines[5].second.isEqualTo({0, 7, 0}));
}

TEST_F(CadHostTest, CircleAsksAgainForCentreAndRadius) {
  struct Case {
    const wchar_t* script;
    AcGePoint3d center;
    double radius;
    const wchar_t* message;
  } cases[] = {
      {L"CIRCLE abc 1,1 2\n", {1, 1, 0}, 2, L"点无效。"},
      {L"CIRCLE nan,0 2,2 x 3\n", {2, 2, 0}, 3, L"需要数值距离或第二点。"},
      {L"CIRCLE 0,0 inf 1e400 4\n", {0, 0, 0}, 4, L"需要数值距离或第二点。"},
      {L"CIRCLE 0,0 0 -1 5\n", {0, 0, 0}, 5, L"需要正数。"},
      {L"CIRCLE 10,10 @3,4\n", {10, 10, 0}, 5, nullptr},  // a point on the circle, from the centre
  };
  for (const auto& c : cases) {
    std::wstring out = script(c.script);
    if (c.message) EXPECT_TRUE(contains(out, c.message)) << narrow(out);
    EXPECT_FALSE(contains(out, L"未知命令")) << narrow(out);
    std::vector<AcDbObjectId> ids = modelSpace(db);
    ASSERT_FALSE(ids.empty()) << narrow(c.script);
    auto* circle = AcDbCircle::cast(ids.back().stub()->object);
    ASSERT_NE(circle, nullptr) << narrow(c.script);
    EXPECT_TRUE(circle->center().isEqualTo(c.center)) << narrow(c.script);
    EXPECT_DOUBLE_EQ(circle->radius(), c.radius) << narrow(c.script);
  }
  EXPECT_EQ(modelSpace(db).size(), std::size(cases)) << "one circle each, none from a refused answer";
}

// The prompts of applications refuse non-finite numbers as well.
TEST_F(CadHostTest, ApplicationPromptsRefuseNonFiniteNumbers) {
  static double real = 0, dist = 0;
  static int r1 = 0, r2 = 0;
  acedRegCmds()->addCommand(L"TEST", L"ASKREAL", L"ASKREAL", ACRX_CMD::kMODAL, [] {
    r1 = acedGetReal(L"\n数值: ", &real);
    r2 = acedGetDist(nullptr, L"\n距离: ", &dist);
  });
  std::wstring out = script(L"ASKREAL nan inf 1e400 2.5 -1e999 0x10 7\n");
  EXPECT_EQ(r1, RTNORM);
  EXPECT_DOUBLE_EQ(real, 2.5);
  EXPECT_EQ(r2, RTNORM);
  EXPECT_DOUBLE_EQ(dist, 7);
  EXPECT_EQ(count(out, L"需要数值。"), 3u) << narrow(out);
  EXPECT_EQ(count(out, L"需要数值距离或两点。"), 2u) << narrow(out);
  acedRegCmds()->removeGroup(L"TEST");
}

TEST_F(CadHostTest, LayerListsLayersAndTakesColourNames) {
  addLayer(*db, L"墙体", 1);
  addLayer(*db, L"轴线", 7);
  addLayer(*db, L"柱", 7);
  script(L"-LAYER F 轴线 LO 轴线 OFF 轴线\n\n");
  std::wstring out = script(L"-LAYER ? 墙*,轴线\n\n");
  EXPECT_TRUE(contains(out, L"输入要列出的图层名 <*>: ")) << narrow(out);
  size_t wall = out.find(L"\n墙体 "), axis = out.find(L"\n轴线 ");
  ASSERT_NE(wall, std::wstring::npos) << narrow(out);
  ASSERT_NE(axis, std::wstring::npos) << narrow(out);
  std::wstring wallRow = out.substr(wall + 1, out.find(L'\n', wall + 1) - wall - 1);
  std::wstring axisRow = out.substr(axis + 1, out.find(L'\n', axis + 1) - axis - 1);
  EXPECT_TRUE(contains(wallRow, L" 开 ") && contains(wallRow, L"1 (红)") && contains(wallRow, L"Continuous"))
      << narrow(wallRow);
  EXPECT_TRUE(contains(axisRow, L" 关 ") && count(axisRow, L" 是 ") == 2) << "off, frozen, locked: " << narrow(axisRow);
  EXPECT_FALSE(contains(out, L"\n柱 ")) << "not among the names asked for";
  EXPECT_TRUE(contains(out, L"共 2 个图层。"));
  out = script(L"-LAYER ?\n\n\n");
  EXPECT_TRUE(contains(out, L"\n柱 ") && contains(out, L"\n0 ") && contains(out, L"共 4 个图层。")) << narrow(out);
  EXPECT_EQ(CadHost::instance().commandLine().errorCount(), 0);

  // Colour names in English or Chinese; BYLAYER and numbers out of range are asked again.
  out = script(L"-LAYER C yellow 墙体 C 蓝 轴线 C bylayer 300 red6 Magenta 柱\n\n");
  EXPECT_EQ(layerColor(db, L"墙体"), 2);
  EXPECT_EQ(layerColor(db, L"轴线"), 5);
  EXPECT_EQ(layerColor(db, L"柱"), 6);
  EXPECT_TRUE(contains(out, L"图层的颜色不能是 BYLAYER 或 BYBLOCK。")) << narrow(out);
  EXPECT_EQ(count(out, L"需要 1 到 255 之间的整数或颜色名。"), 2u) << narrow(out);
  EXPECT_FALSE(contains(out, L"未知命令")) << narrow(out);
  // The current colour takes the same names, BYLAYER and BYBLOCK included.
  resbuf v = {nullptr, RTSTR, {}};
  for (auto [text, index] : {std::pair{L"red", 1}, {L"ByBlock", 0}, {L"随层", 256}, {L"12", 12}}) {
    v.resval.rstring = const_cast<ACHAR*>(text);
    ASSERT_EQ(acedSetVar(L"CECOLOR", &v), RTNORM) << narrow(text);
    EXPECT_EQ(db->cecolor().colorIndex(), index) << narrow(text);
  }
  for (const wchar_t* bad : {L"1abc", L"purple", L"300"}) {
    v.resval.rstring = const_cast<ACHAR*>(bad);
    EXPECT_EQ(acedSetVar(L"CECOLOR", &v), RTERROR) << narrow(bad);
  }
  EXPECT_EQ(db->cecolor().colorIndex(), 12);
}

TEST_F(CadHostTest, UndoRefusesCountsBelowOne) {
  script(L"LINE 0,0 10,0\n\nLINE 0,0 0,10\n\n");
  ASSERT_EQ(liveLines(db).size(), 2u);
  for (const wchar_t* count : {L"0", L"-3", L"1.5", L"-0"}) {
    std::wstring out = script(L"UNDO " + std::wstring(count) + L"\n");
    EXPECT_TRUE(contains(out, L"需要正的非零整数或选项关键字。")) << narrow(out);
    EXPECT_EQ(liveLines(db).size(), 2u) << "nothing undone by UNDO " << narrow(count);
  }
  // Asked again, a good count is taken.
  std::wstring out = script(L"UNDO -3 1\n");
  EXPECT_EQ(liveLines(db).size(), 1u) << narrow(out);
  script(L"UNDO 5\n");
  EXPECT_TRUE(liveLines(db).empty());
}

// An expression is read to its closing parenthesis over several lines; one that is never closed
// is reported with its line and dropped with that line only, and the script goes on.
TEST_F(CadHostTest, UnclosedExpressionDoesNotSwallowTheScript) {
  std::wstring out = script(
      L"LINE 0,0 10,0\n\n"
      L"(load \"a.lsp\"\n"
      L"LINE 0,5 10,5\n\n");
  EXPECT_TRUE(contains(out, L"脚本第 3 行")) << narrow(out);
  EXPECT_TRUE(contains(out, L"缺少右括号")) << narrow(out);
  EXPECT_EQ(liveLines(db).size(), 2u) << "the line after the expression was drawn\n" << narrow(out);
  EXPECT_TRUE(CadHost::instance().lisp().log().empty()) << "the unclosed expression is not evaluated";
  EXPECT_EQ(CadHost::instance().commandLine().errorCount(), 1);

  // Closed on a later line, it is one expression; an unclosed quote is as unclosed.
  out = script(L"(load\n  \"b.lsp\")\nLINE 0,9 1,9\n\n(princ \"a)\nCIRCLE 0,0 1\n");
  ASSERT_EQ(CadHost::instance().lisp().log().size(), 1u) << narrow(out);
  EXPECT_EQ(CadHost::instance().lisp().log()[0], L"(load\n  \"b.lsp\")");
  EXPECT_TRUE(contains(out, L"脚本第 5 行")) << narrow(out);
  EXPECT_EQ(modelSpace(db).size(), 4u) << "the line and the circle after both expressions";

  // The terminal may close an expression on its next line.
  std::vector<std::wstring> lines = {L"(load\n", L"\"c.lsp\")\n"};
  size_t next = 0;
  CadHost::instance().commandLine().setInputProvider([&](std::wstring& more) {
    if (next >= lines.size()) return false;
    more = lines[next++];
    return true;
  });
  out = script(L"");
  ASSERT_EQ(CadHost::instance().lisp().log().size(), 2u) << narrow(out);
  EXPECT_EQ(CadHost::instance().lisp().log()[1], L"(load\n\"c.lsp\")");
  CadHost::instance().commandLine().setInputProvider(nullptr);
}

TEST_F(CadHostTest, SelectAndEraseTakeFiltersFromAScript) {
  AcDbObjectId wall = addLayer(*db, L"墙体"), axis = addLayer(*db, L"轴线");
  auto on = [&](AcDbEntity* e, AcDbObjectId layer, int color = 256) {
    e->setLayer(layer);
    e->setColorIndex((Adesk::UInt16)color);
    return add(*db, e);
  };
  AcDbObjectId wallLine = on(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0)), wall);
  AcDbObjectId axisLine = on(new AcDbLine(AcGePoint3d(0, 50, 0), AcGePoint3d(10, 50, 0)), axis);
  AcDbObjectId wallCircle = on(new AcDbCircle(AcGePoint3d(20, 20, 0), AcGeVector3d::kZAxis, 2), wall);
  AcDbObjectId redCircle = on(new AcDbCircle(AcGePoint3d(80, 80, 0), AcGeVector3d::kZAxis, 2), axis, 1);

  std::wstring out = script(L"SELECT (ssget \"_X\" '((-4 . \"<OR\") (0 . \"LINE\") (62 . 1) (-4 . \"OR>\")))\n\n");
  EXPECT_EQ(CadHost::instance().selectionSets().previousSelection(),
            (std::vector<AcDbObjectId>{wallLine, axisLine, redCircle}))
      << narrow(out);
  // A window's corners are asked again until they are points.
  out = script(L"SELECT W abc -1,-1 nan,0 30,30\n\n");
  EXPECT_EQ(CadHost::instance().selectionSets().previousSelection(), (std::vector<AcDbObjectId>{wallLine, wallCircle}))
      << narrow(out);
  EXPECT_EQ(count(out, L"点无效。"), 2u) << narrow(out);
  EXPECT_EQ(CadHost::instance().commandLine().errorCount(), 2);
  out = script(L"SELECT (ssget \"W\" '(-1 -1) '(30 30) (quote ((0 . \"CIRCLE\"))))\n\n");
  EXPECT_EQ(CadHost::instance().selectionSets().previousSelection(), (std::vector<AcDbObjectId>{wallCircle}))
      << narrow(out);
  out = script(L"ERASE (ssget \"X\" '((0 . \"LINE\") (8 . \"墙*\")))\n\n");
  EXPECT_TRUE(wallLine.isErased()) << narrow(out);
  EXPECT_FALSE(axisLine.isErased() || wallCircle.isErased() || redCircle.isErased());
  // Without a method the selection prompt is asked with the filter.
  out = script(L"ERASE (ssget '((8 . \"轴线\"))) ALL\n\n\n");
  EXPECT_TRUE(axisLine.isErased() && redCircle.isErased()) << narrow(out);
  EXPECT_FALSE(wallCircle.isErased());
  EXPECT_EQ(CadHost::instance().commandLine().errorCount(), 2) << narrow(out);  // the two corners only

  // Expressions that are not sound are refused, the prompt asked again, nothing erased.
  const wchar_t* bad[] = {
      L"(ssget \"X\" '((0 \"CIRCLE\")))",
      L"(ssget \"X\" '((62 . \"red\")))",
      L"(ssget \"X\" '((40 . \"big\")))",
      L"(ssget \"X\" '((0 . \"CIRCLE\"))",
      L"(ssget \"Q\")",
      L"(ssget \"W\" '(0 0))",
      L"(ssget \"X\" '((0 . \"CIRCLE\")) 1)",
      L"(ssget \"X\" '((1e99 . \"A\")))",
      L"(ssget \"X\" '((62 . 1.5)))",
      L"(ssget \"X\" '((0 . CIRCLE)))",
  };
  // Nor are lists nested without end, or a selection prompt asked from within itself.
  std::vector<std::wstring> refused(std::begin(bad), std::end(bad));
  refused.push_back(L"(ssget \"X\" " + std::wstring(100000, L'(') + std::wstring(100000, L')') + L")");
  refused.push_back(L"(ssget) (ssget)");
  for (const std::wstring& expr : refused) {
    int before = CadHost::instance().commandLine().errorCount();
    out = script(L"ERASE " + expr + L"\n\n");
    EXPECT_GT(CadHost::instance().commandLine().errorCount(), before) << narrow(expr);
    EXPECT_TRUE(contains(out, L"; 错误: ")) << narrow(out);
    EXPECT_FALSE(wallCircle.isErased()) << narrow(expr);
  }
}

// Errors go to the error file and are counted; the rest of the command line to the echo file.
TEST_F(CadHostTest, ErrorsAreWrittenApartAndCounted) {
  char *normalText = nullptr, *errorText = nullptr;
  size_t normalSize = 0, errorSize = 0;
  FILE* normal = open_memstream(&normalText, &normalSize);
  FILE* errors = open_memstream(&errorText, &errorSize);
  CadCommandLine& line = CadHost::instance().commandLine();
  line.setEchoFile(normal);
  line.setErrorFile(errors);
  script(L"FOO\nLINE 0,0 abc 1,1\n\nSAVEAS /nonexistent-folder/x.dxf\n(load \"nothere.lsp\")\n");
  line.setEchoFile(nullptr);
  line.setErrorFile(nullptr);
  std::fclose(normal);
  std::fclose(errors);
  std::string n(normalText, normalSize), e(errorText, errorSize);
  std::free(normalText);
  std::free(errorText);
  EXPECT_NE(n.find("命令: LINE"), std::string::npos) << n;
  for (const char* message : {"未知命令“FOO”", "需要点或选项关键字。", "LOAD 失败"}) {
    EXPECT_NE(e.find(message), std::string::npos) << message << "\n" << e;
    EXPECT_EQ(n.find(message), std::string::npos) << message << "\n" << n;
  }
  EXPECT_EQ(line.errorCount(), 4) << "unknown command, refused point, failed save, failed load\n" << e;
  EXPECT_EQ(n.find("命令: "), 1u) << "prompts stay on the normal output";
}
