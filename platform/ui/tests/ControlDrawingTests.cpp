// Details of how text and controls are drawn: "&" underlines in texts,
// statics and buttons.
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

}  // namespace
