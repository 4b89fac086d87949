// Entity tables: the layout of rows and columns, the edge lines, merged cells, text and block
// contents and the refusals of the setters.
#include <algorithm>
#include <cmath>
#include <set>

#include "SharedkitFixture.h"
#include "SmartTable.h"

namespace {
std::wstring num(double v) {
  wchar_t b[32];
  swprintf(b, 32, L"%g", std::round(v * 1e6) / 1e6 + 0.0);
  return b;
}
std::wstring xy(const AcGePoint3d& p) { return num(p.x) + L"," + num(p.y); }

// What CreateEntities made, read back: lines as "x,y-x,y", texts, references.
struct Made {
  std::vector<std::wstring> lines;
  std::vector<AcDbObjectId> texts, refs;
  int others = 0;
};
Made read(const AcDbObjectIdArray& ids) {
  Made m;
  for (const AcDbObjectId& id : ids) {
    AcDbObjectPointer<AcDbEntity> e(id, AcDb::kForRead);
    if (e.openStatus() != Acad::eOk) {
      ++m.others;
      continue;
    }
    if (auto* l = AcDbLine::cast(e.object()))
      m.lines.push_back(xy(l->startPoint()) + L"-" + xy(l->endPoint()));
    else if (AcDbText::cast(e.object()))
      m.texts.push_back(id);
    else if (AcDbBlockReference::cast(e.object()))
      m.refs.push_back(id);
    else
      ++m.others;
  }
  return m;
}

CSmartTable table(int rows, int cols, AcGePoint3d ll, AcGePoint3d ur) {
  CSmartTable t;
  t.m_nRows = rows;
  t.m_nCols = cols;
  t.m_ptLowerLeft = ll;
  t.m_ptUpperRight = ur;
  return t;
}

// Whether a segment lies on another (the same line, within it).
bool covers(const std::wstring& line, double x0, double y0, double x1, double y1) {
  double a, b, c, d;
  if (swscanf(line.c_str(), L"%lf,%lf-%lf,%lf", &a, &b, &c, &d) != 4) return false;
  auto on = [&](double x, double y) {
    double cross = (c - a) * (y - b) - (d - b) * (x - a);
    double dot = (x - a) * (c - a) + (y - b) * (d - b);
    double len = (c - a) * (c - a) + (d - b) * (d - b);
    return std::fabs(cross) < 1e-9 && dot >= -1e-9 && dot <= len + 1e-9;
  };
  return on(x0, y0) && on(x1, y1);
}
}  // namespace

class SmartTableTest : public SharedkitTest {};

TEST_F(SmartTableTest, FiveBySevenTableWithAMergedTitle) {
  CSmartTable t = table(5, 7, AcGePoint3d(0, 0, 0), AcGePoint3d(70, 50, 0));
  AcGePoint3d ll, ur;
  t.GetCellRect(0, 0, ll, ur);
  EXPECT_EQ(xy(ll) + L" " + xy(ur), L"0,40 10,50");
  t.GetCellRect(6, 4, ll, ur);
  EXPECT_EQ(xy(ll) + L" " + xy(ur), L"60,0 70,10");

  ASSERT_TRUE(t.MergeCells(0, 0, 6, 0));
  ASSERT_TRUE(t.SetCellText(0, 0, L"标题栏"));
  AcDbObjectIdArray ids;
  ids.append(AcDbObjectId());  // emptied first
  int n = t.CreateEntities(ids);
  EXPECT_EQ(n, ids.length());
  Made m = read(ids);
  // The title: left, top and right; the 28 cells below: left and top each, 4 right edges and 7
  // bottom edges.
  EXPECT_EQ(m.lines.size(), 3u + 56 + 4 + 7);
  EXPECT_EQ(m.others, 0);
  // The title's lines come first: left, top, right.
  EXPECT_EQ(m.lines[0], L"0,40-0,50");
  EXPECT_EQ(m.lines[1], L"0,50-70,50");
  EXPECT_EQ(m.lines[2], L"70,50-70,40");
  // No line runs between the title's cells; every inner edge of the grid below comes once.
  for (const auto& l : m.lines)
    for (int x = 10; x < 70; x += 10) EXPECT_FALSE(covers(l, x, 41, x, 49)) << l;
  std::set<std::wstring> unique(m.lines.begin(), m.lines.end());
  EXPECT_EQ(unique.size(), m.lines.size());

  ASSERT_EQ(m.texts.size(), 1u);
  AcDbObjectPointer<AcDbText> text(m.texts[0], AcDb::kForRead);
  ASSERT_EQ(text.openStatus(), Acad::eOk);
  EXPECT_STREQ(text->textStringConst(), L"标题栏");
  EXPECT_EQ(xy(text->alignmentPoint()), L"35,45");
  EXPECT_DOUBLE_EQ(text->height(), 5.0);
  EXPECT_EQ(text->horizontalMode(), AcDb::kTextCenter);
  EXPECT_EQ(text->ownerId(), db->modelSpaceId());
}

TEST_F(SmartTableTest, EdgeLinesOfTablesAndRanges) {
  struct Case {
    const char* name;
    int rows, cols;
    std::vector<std::array<int, 4>> merged;
    size_t lines;
  } cases[] = {
      {"2x2: two per cell, two right and two bottom edges", 2, 2, {}, 12},
      {"1x1", 1, 1, {}, 4},
      {"3x3 with its middle column merged", 3, 3, {{1, 0, 1, 2}}, 3 + 12 + 3 + 2},
      {"2x2 all merged", 2, 2, {{0, 0, 1, 1}}, 4},
      {"no rows", 0, 3, {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CSmartTable t = table(c.rows, c.cols, AcGePoint3d(0, 0, 0), AcGePoint3d(30, 30, 0));
    for (const auto& r : c.merged) ASSERT_TRUE(t.MergeCells(r[0], r[1], r[2], r[3]));
    AcDbObjectIdArray ids;
    Made m = read((t.CreateEntities(ids), ids));
    EXPECT_EQ(m.lines.size(), c.lines);
    std::set<std::wstring> unique(m.lines.begin(), m.lines.end());
    EXPECT_EQ(unique.size(), m.lines.size());
  }
}

TEST_F(SmartTableTest, StoredColumnWidthsLeaveTheRestToTheOthers) {
  CSmartTable t = table(1, 12, AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 10, 0));
  ASSERT_TRUE(t.SetColWidth(0, 0.0625));
  ASSERT_TRUE(t.SetColWidth(1, 0.0625));
  EXPECT_DOUBLE_EQ(t.GetColRelWidth(1), 0.0625);
  for (int c = 2; c < 12; ++c) EXPECT_NEAR(t.GetColRelWidth(c), 0.0875, 1e-12) << c;
  AcGePoint3d ll, ur;
  t.GetCellRect(2, 0, ll, ur);
  EXPECT_EQ(num(ll.x) + L"-" + num(ur.x), L"125-212.5");
  t.GetCellRect(11, 0, ll, ur);
  EXPECT_EQ(num(ur.x), L"1000");

  // Every column sized: nothing is left to share, and nothing divides by zero.
  for (int c = 0; c < 12; ++c) t.SetColWidth(c, 1.0 / 12);
  t.m_nCols = 10;  // a smaller table keeps what the larger one stored
  for (int c = 0; c < 10; ++c) EXPECT_TRUE(std::isfinite(t.GetColRelWidth(c))) << c;
}

TEST_F(SmartTableTest, SettersRefuseWhatLiesOutsideTheTable) {
  CSmartTable t = table(5, 7, AcGePoint3d(0, 0, 0), AcGePoint3d(70, 50, 0));
  CStringArray row;
  row.Add(_T("a"));
  struct Case {
    const char* name;
    bool ok;
  } cases[] = {
      {"width of column -1", t.SetColWidth(-1, 0.5)},
      {"width of column 7", t.SetColWidth(7, 0.5)},
      {"merge last column before first", t.MergeCells(2, 0, 1, 0)},
      {"merge last row before first", t.MergeCells(0, 2, 0, 1)},
      {"merge past the last column", t.MergeCells(0, 0, 7, 0)},
      {"merge past the last row", t.MergeCells(0, 0, 0, 5)},
      {"merge from column -1", t.MergeCells(-1, 0, 0, 0)},
      {"text in column 7", t.SetCellText(7, 0, L"x")},
      {"text in row -1", t.SetCellText(0, -1, L"x")},
      {"number in row 5", t.SetCellText(0, 5, 3)},
      {"block in column -1", t.SetCellBlock(-1, 0, db->modelSpaceId())},
      {"row 5", t.SetRowText(5, row)},
      {"row -1", t.SetRowText(-1, row)},
  };
  for (const auto& c : cases) EXPECT_FALSE(c.ok) << c.name;
  // Nothing was stored: the plain 5 x 7 grid and no content.
  EXPECT_DOUBLE_EQ(t.GetColRelWidth(0), 1.0 / 7);
  AcDbObjectIdArray ids;
  Made m = read((t.CreateEntities(ids), ids));
  EXPECT_EQ(m.lines.size(), 70u + 12u);
  EXPECT_TRUE(m.texts.empty());
}

TEST_F(SmartTableTest, CellContentsAreReplacedAndRowsRewritten) {
  AcDbObjectId box = makeBox(L"箱", 10, 2);
  CSmartTable t = table(2, 3, AcGePoint3d(0, 0, 0), AcGePoint3d(90, 12, 0));
  ASSERT_TRUE(t.SetCellBlock(0, 0, box));
  ASSERT_TRUE(t.SetCellText(1, 0, 42));
  ASSERT_TRUE(t.SetCellText(2, 0, L"旧"));
  ASSERT_TRUE(t.SetCellText(2, 0, L"新"));  // replaces
  ASSERT_TRUE(t.SetCellText(0, 1, L""));    // empty: nothing made
  ASSERT_TRUE(t.SetCellBlock(1, 1, box));
  ASSERT_TRUE(t.SetCellText(1, 1, L"替"));  // a text replaces the block
  AcDbObjectIdArray ids;
  Made m = read((t.CreateEntities(ids), ids));
  ASSERT_EQ(m.refs.size(), 1u);
  std::vector<std::wstring> texts;
  for (const auto& id : m.texts) {
    AcDbObjectPointer<AcDbText> tx(id, AcDb::kForRead);
    texts.push_back(tx->textStringConst());
  }
  EXPECT_EQ(texts, (std::vector<std::wstring>{L"42", L"新", L"替"}));

  // The row written anew drops the block; texts past the last column are never drawn.
  CStringArray row;
  for (const wchar_t* s : {L"甲", L"乙", L"丙", L"丁"}) row.Add(s);
  ASSERT_TRUE(t.SetRowText(0, row));
  m = read((t.CreateEntities(ids), ids));
  EXPECT_TRUE(m.refs.empty());
  texts.clear();
  for (const auto& id : m.texts) {
    AcDbObjectPointer<AcDbText> tx(id, AcDb::kForRead);
    texts.push_back(tx->textStringConst());
  }
  EXPECT_EQ(texts, (std::vector<std::wstring>{L"甲", L"乙", L"丙", L"替"}));
}

// A block is scaled to two thirds of its cell, as far as the tighter direction allows, and its
// extents centred in the cell; a flat block keeps scale 1; a block that is gone gives nothing.
TEST_F(SmartTableTest, BlockCellsAreScaledAndCentred) {
  AcDbObjectId box = makeBox(L"箱", 10, 2);
  AcDbObjectId flat = makeBlock(L"线", {new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0))});
  AcDbObjectId gone = makeBox(L"废", 1, 1);
  {
    AcDbObjectPointer<AcDbBlockTableRecord> g(gone, AcDb::kForWrite);
    ASSERT_EQ(g->erase(), Acad::eOk);
  }
  struct Case {
    const char* name;
    AcDbObjectId block;
    double scale;  // -1: no reference
  } cases[] = {{"10 x 2 in 30 x 6", box, 2.0}, {"flat", flat, 1.0}, {"erased", gone, -1}, {"null", AcDbObjectId(), -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // One cell of 30 x 6 whose midpoint is (115, 23).
    CSmartTable t = table(1, 1, AcGePoint3d(100, 20, 0), AcGePoint3d(130, 26, 0));
    ASSERT_TRUE(t.SetCellBlock(0, 0, c.block));
    AcDbObjectIdArray ids;
    Made m = read((t.CreateEntities(ids), ids));
    EXPECT_EQ(m.lines.size(), 4u);
    if (c.scale < 0) {
      EXPECT_TRUE(m.refs.empty());
      EXPECT_EQ(ids.length(), 4);
      continue;
    }
    ASSERT_EQ(m.refs.size(), 1u);
    EXPECT_EQ(ids[4], m.refs[0]) << "the reference comes after the cell's lines";
    AcDbObjectPointer<AcDbBlockReference> ref(m.refs[0], AcDb::kForRead);
    ASSERT_EQ(ref.openStatus(), Acad::eOk);
    EXPECT_NEAR(ref->scaleFactors().x, c.scale, 1e-9);
    EXPECT_NEAR(ref->scaleFactors().y, c.scale, 1e-9);
    EXPECT_NEAR(ref->scaleFactors().z, 1.0, 1e-9);
    AcDbExtents e;
    ASSERT_EQ(ref->getGeomExtents(e), Acad::eOk);
    EXPECT_EQ(xy(AcGePoint3d((e.minPoint().x + e.maxPoint().x) / 2, (e.minPoint().y + e.maxPoint().y) / 2, 0)),
              L"115,23");
  }
}
