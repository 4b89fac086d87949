// Details of how text and controls are drawn: "&" underlines in texts,
// statics and buttons; the alignment of list-view columns and their grid
// lines; the lines of a tree.
#include <gtest/gtest.h>

#include <ui/Afxwin.h>
#include <ui/Input.h>
#include <ui/Snapshot.h>

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);

// The rows of a window's client area (or a memory DC's bitmap) holding ink,
// as a picture of one character per pixel row: '#' ink, '.' none.
std::string InkRows(const std::function<COLORREF(int, int)>& pixel, const CRect& r, COLORREF background) {
  std::string rows;
  for (int y = r.top; y < r.bottom; ++y) {
    bool ink = false;
    for (int x = r.left; x < r.right && !ink; ++x) ink = pixel(x, y) != background;
    rows += ink ? '#' : '.';
  }
  return rows;
}

// Draws a text with DrawText into a white 80 by 30 bitmap; the rows with ink.
std::string DrawnRows(const wchar_t* text, UINT format) {
  HDC mem = CreateCompatibleDC(nullptr);
  HBITMAP bmp = CreateBitmap(80, 30, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(mem, bmp);
  RECT all{0, 0, 80, 30};
  FillRect(mem, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  DrawTextW(mem, text, -1, &all, format | DT_SINGLELINE);
  std::string rows = InkRows([&](int x, int y) { return GetPixel(mem, x, y); }, CRect(0, 0, 80, 30), kWhite);
  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteDC(mem);
  return rows;
}

TEST(PrefixUnderline, TheCharacterAfterAnAmpersandIsUnderlined) {
  std::string plain = DrawnRows(L"Tx", DT_NOPREFIX);
  std::string marked = DrawnRows(L"&Tx", 0);
  ASSERT_EQ(plain.size(), marked.size());
  // the same glyphs, and an underline below them
  size_t last = plain.find_last_of('#');
  ASSERT_NE(last, std::string::npos);
  EXPECT_EQ(marked.substr(0, last + 1), plain.substr(0, last + 1));
  EXPECT_NE(marked.find('#', last + 1), std::string::npos) << marked;
  // "&&" is an ampersand; DT_HIDEPREFIX drops the line; DT_NOPREFIX shows the "&"
  EXPECT_EQ(DrawnRows(L"&&", 0), DrawnRows(L"&", DT_NOPREFIX));
  EXPECT_EQ(DrawnRows(L"&Tx", DT_HIDEPREFIX), plain);
  EXPECT_NE(DrawnRows(L"&Tx", DT_NOPREFIX), marked);
}

TEST(PrefixUnderline, StaticsAndButtonsUnderlineTheirAccessKey) {
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, L"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
  struct Case {
    const wchar_t* cls;
    DWORD style;
  } cases[] = {{L"Static", SS_LEFT}, {L"Button", BS_PUSHBUTTON}, {L"Button", BS_AUTOCHECKBOX}};
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.cls).ToUtf8() + " " + std::to_string(c.style));
    auto rows = [&](const wchar_t* text, DWORD extra) {
      CWnd ctl;
      EXPECT_TRUE(
          ctl.CreateEx(0, c.cls, text, WS_CHILD | WS_VISIBLE | c.style | extra, CRect(10, 10, 110, 40), &parent, 1));
      ktn::ui::snapshot(parent.m_hWnd, "/dev/null");
      CRect r;
      ctl.GetClientRect(&r);
      r.DeflateRect(3, 3);
      COLORREF bk = ktn::ui::PixelOf(ctl.m_hWnd, r.right - 1, r.top);
      std::string ink = InkRows([&](int x, int y) { return ktn::ui::PixelOf(ctl.m_hWnd, x, y); }, r, bk);
      ctl.DestroyWindow();
      return ink;
    };
    EXPECT_NE(rows(L"名称(&N)", 0), rows(L"名称(N)", 0));
  }
}

// The columns of a window's client area holding ink within some rows.
std::pair<int, int> InkColumns(HWND hwnd, int left, int right, int top, int bottom, COLORREF background) {
  int first = -1, last = -1;
  for (int x = left; x < right; ++x)
    for (int y = top; y < bottom; ++y)
      if (ktn::ui::PixelOf(hwnd, x, y) != background) {
        if (first < 0) first = x;
        last = x;
        break;
      }
  return {first, last};
}

struct ControlHost : ::testing::Test {
  CWnd parent;
  void SetUp() override {
    ASSERT_TRUE(parent.CreateEx(0, nullptr, L"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
  }
  void TearDown() override { parent.DestroyWindow(); }
};

using ListViewDrawing = ControlHost;

TEST_F(ListViewDrawing, ColumnsAlignTheirTextAsAskedAndGridLinesDrawTheCells) {
  CListCtrl list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 360, 200), &parent, 1));
  // The first column stays left aligned whatever it asks, as the system keeps it.
  list.InsertColumn(0, L"名称", LVCFMT_RIGHT, 120);
  list.InsertColumn(1, L"数量", LVCFMT_RIGHT, 120);
  list.InsertColumn(2, L"单位", LVCFMT_CENTER, 120);
  list.InsertItem(0, L"墙");
  list.SetItemText(0, 1, L"12");
  list.SetItemText(0, 2, L"米");
  ktn::ui::snapshot(parent.m_hWnd, "/dev/null");
  // rows as tall as the font and 4 pixels, the header one row
  HDC dc = ::GetDC(list.m_hWnd);
  HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));  // the list's, as it has none of its own
  TEXTMETRICW tm;
  GetTextMetricsW(dc, &tm);
  SelectObject(dc, oldFont);
  ::ReleaseDC(list.m_hWnd, dc);
  CRect row(0, tm.tmHeight + 4, 360, 2 * (tm.tmHeight + 4));
  const COLORREF bk = GetSysColor(COLOR_WINDOW);
  auto [l0, r0] = InkColumns(list.m_hWnd, 0, 118, row.top, row.bottom - 1, bk);
  EXPECT_LE(l0, 8);  // left
  auto [l1, r1] = InkColumns(list.m_hWnd, 121, 238, row.top, row.bottom - 1, bk);
  EXPECT_GE(r1, 240 - 8);  // right
  EXPECT_GT(l1, 180);
  auto [l2, r2] = InkColumns(list.m_hWnd, 241, 350, row.top, row.bottom - 1, bk);
  EXPECT_NEAR((l2 + r2) / 2, 300, 3);  // centred
  // The header follows its column.
  auto [h1l, h1r] = InkColumns(list.m_hWnd, 124, 234, 3, row.top - 3, GetSysColor(COLOR_3DFACE));
  EXPECT_GT(h1l, 180);

  // Without grid lines the cells run into each other; with them a line ends
  // every column and every row, the empty rows below the items too.
  const COLORREF grid = GetSysColor(COLOR_3DLIGHT);
  EXPECT_NE(ktn::ui::PixelOf(list.m_hWnd, 119, row.bottom + 40), grid);
  list.SetExtendedStyle(LVS_EX_GRIDLINES);
  ktn::ui::snapshot(parent.m_hWnd, "/dev/null");
  for (int x : {119, 239}) EXPECT_EQ(ktn::ui::PixelOf(list.m_hWnd, x, row.bottom + 40), grid) << x;
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(ktn::ui::PixelOf(list.m_hWnd, 60, row.top + k * row.Height() - 1), grid) << k;
  EXPECT_NE(ktn::ui::PixelOf(list.m_hWnd, 60, row.top + row.Height() / 2 + 40), grid);
}

using TreeDrawing = ControlHost;

TEST_F(TreeDrawing, LinesJoinItemsToTheirParentsAndSiblings) {
  // 建筑 (墙体, 门窗), 结构 at the root, lines at the root: the rows are 0, 1, 2, 3.
  auto rowsWithDots = [&](DWORD style, int column) {
    CTreeCtrl tree;
    EXPECT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | style, CRect(0, 0, 200, 150), &parent, 2));
    HTREEITEM a = tree.InsertItem(L"建筑");
    tree.InsertItem(L"墙体", a);
    HTREEITEM last = tree.InsertItem(L"门窗", a);
    tree.InsertItem(L"结构");
    tree.Expand(a, TVE_EXPAND);
    ktn::ui::snapshot(parent.m_hWnd, "/dev/null");
    RECT r{};
    *reinterpret_cast<HTREEITEM*>(&r) = last;
    EXPECT_TRUE(tree.SendMessage(TVM_GETITEMRECT, FALSE, reinterpret_cast<LPARAM>(&r)));
    int rh = r.bottom - r.top;
    // per row: whether its top half and its bottom half hold a dot in the column
    std::string rows;
    for (int row = 0; row < 4; ++row)
      for (int half = 0; half < 2; ++half) {
        bool dot = false;
        for (int y = row * rh + half * rh / 2; y < row * rh + (half + 1) * rh / 2 && !dot; ++y)
          dot = ktn::ui::PixelOf(tree.m_hWnd, column, y) == GetSysColor(COLOR_GRAYTEXT);
        rows += dot ? '|' : ' ';
      }
    tree.DestroyWindow();
    return rows;
  };
  // The root column (x 11): from the first root's middle down to the last root's middle.
  EXPECT_EQ(rowsWithDots(TVS_HASLINES | TVS_LINESATROOT, 11), " |||||| ");
  // The children's column (x 30): from the first child's top down to the last child's middle.
  EXPECT_EQ(rowsWithDots(TVS_HASLINES | TVS_LINESATROOT, 30), "  |||   ");
  // Without TVS_LINESATROOT the roots have no lines; without TVS_HASLINES nothing has.
  EXPECT_EQ(rowsWithDots(TVS_HASLINES, 11), "  |||   ");
  EXPECT_EQ(rowsWithDots(0, 30), "        ");
}

}  // namespace
