// A dialog with Chinese labels, an edit box, a list view and a tree view,
// painted and written to a PNG; the pixels prove text and frames were drawn.
#include <gtest/gtest.h>

#include <ui/Afxwin.h>
#include <ui/Input.h>
#include <ui/Snapshot.h>

#include "TestFiles.h"
#include "TestPaths.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace {

constexpr UINT kDialog = 5100;
enum : int { kLabel = 10, kEdit = 11, kList = 12, kTree = 13, kOk = IDOK };

const ktn::ui::ModuleResources& Templates() {
  static const ktn::ui::ModuleResources r{
      {{kDialog,
        WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE,
        0,
        20,
        20,
        260,
        170,
        L"构件设置",
        nullptr,
        9,
        {{L"Static", L"构件名称：", kLabel, WS_VISIBLE, 0, 7, 9, 50, 10},
         {L"Edit", L"混凝土墙", kEdit, WS_VISIBLE | WS_BORDER | WS_TABSTOP, 0, 60, 7, 120, 14},
         {L"SysListView32", L"", kList, WS_VISIBLE | WS_BORDER | LVS_REPORT, 0, 7, 28, 120, 110},
         {L"SysTreeView32", L"", kTree, WS_VISIBLE | WS_BORDER | TVS_HASBUTTONS | TVS_LINESATROOT, 0, 133, 28, 120,
          110},
         {L"Button", L"确定", kOk, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 203, 147, 50, 14}}}},
      {},
      {},
      {},
      {}};
  return r;
}

// The characters of a text that the DC's font cannot draw.
std::wstring MissingGlyphs(HDC dc, const std::wstring& text) {
  std::vector<WORD> glyphs(text.size());
  if (GetGlyphIndicesW(dc, text.c_str(), static_cast<int>(text.size()), glyphs.data(), GGI_MARK_NONEXISTING_GLYPHS) !=
      text.size())
    return L"(failed)";
  std::wstring missing;
  for (size_t i = 0; i < text.size(); ++i)
    if (glyphs[i] == 0xFFFF) missing += text[i];
  return missing;
}

// How many pixels of the rectangle differ from the colour.
int CountOther(HWND hwnd, const CRect& r, COLORREF background) {
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      if (ktn::ui::PixelOf(hwnd, x, y) != background) ++n;
  return n;
}

TEST(Rendering, AChineseDialogWithListAndTreeIsReadable) {
  static CWinApp app(L"RenderTests");
  ktn::ui::RegisterModuleResources(reinterpret_cast<HINSTANCE>(0x5100), &Templates());
  CDialog dlg(kDialog);
  ASSERT_TRUE(dlg.Create(kDialog));
  CListCtrl list;
  ASSERT_TRUE(list.SubclassDlgItem(kList, &dlg));
  list.SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_CHECKBOXES);
  list.InsertColumn(0, L"构件", LVCFMT_LEFT, 90);
  list.InsertColumn(1, L"数量", LVCFMT_LEFT, 60);
  const wchar_t* rows[][2] = {{L"墙", L"12.5"}, {L"柱", L"8"}, {L"梁", L"30"}};
  for (int i = 0; i < 3; ++i) {
    list.InsertItem(i, rows[i][0]);
    list.SetItemText(i, 1, rows[i][1]);
  }
  list.SetCheck(1);
  CTreeCtrl tree;
  ASSERT_TRUE(tree.SubclassDlgItem(kTree, &dlg));
  HTREEITEM root = tree.InsertItem(L"建筑");
  tree.InsertItem(L"墙体", root);
  tree.InsertItem(L"门窗", root);
  tree.InsertItem(L"结构");
  tree.Expand(root, TVE_EXPAND);
  ktn::ui::PumpMessages();

  std::filesystem::path out = std::filesystem::path(KTN_BINARY_DIR) / "snapshots";
  std::filesystem::create_directories(out);
  std::string file = (out / "chinese-dialog.png").string();
  ASSERT_TRUE(ktn::ui::snapshot(dlg, file.c_str()));

  std::string bytes = ktntest::ReadAll(file);
  HBITMAP png = ktn::ui::DecodeImage(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  ASSERT_NE(png, nullptr);
  BITMAP bm{};
  GetObjectW(png, sizeof bm, &bm);
  CRect wr;
  dlg.GetWindowRect(&wr);
  EXPECT_EQ(bm.bmWidth, wr.Width());
  EXPECT_EQ(bm.bmHeight, wr.Height());
  DeleteObject(png);

  // text of the label, the edit, the list rows and the tree items left dark pixels
  auto rectOf = [&](int id) {
    CRect r;
    dlg.GetDlgItem(id)->GetWindowRect(&r);
    dlg.ScreenToClient(&r);
    return r;
  };
  CRect label = rectOf(kLabel);
  EXPECT_GT(CountOther(dlg, label, GetSysColor(COLOR_3DFACE)), 20);
  CRect edit = rectOf(kEdit);
  edit.DeflateRect(2, 2);
  EXPECT_GT(CountOther(dlg, edit, GetSysColor(COLOR_WINDOW)), 20);
  CRect listRows = rectOf(kList);
  listRows.DeflateRect(2, 2);
  listRows.top += 30;
  EXPECT_GT(CountOther(dlg, listRows, GetSysColor(COLOR_WINDOW)), 60);
  CRect treeBox = rectOf(kTree);
  treeBox.DeflateRect(2, 2);
  EXPECT_GT(CountOther(dlg, treeBox, GetSysColor(COLOR_WINDOW)), 60);
  // the borders of the edit and the list are drawn: a frame line differs from the dialog face
  CRect e = rectOf(kEdit);
  EXPECT_NE(ktn::ui::PixelOf(dlg, e.left, (e.top + e.bottom) / 2), GetSysColor(COLOR_3DFACE));
  CRect l = rectOf(kList);
  EXPECT_NE(ktn::ui::PixelOf(dlg, (l.left + l.right) / 2, l.bottom - 1), GetSysColor(COLOR_3DFACE));

  // Dark pixels would also come from missing-glyph boxes: every character
  // shown has a real glyph in the font its control draws with.
  std::vector<std::pair<int, std::wstring>> shown = {{kLabel, L"构件名称："}, {kEdit, L"混凝土墙"}, {kOk, L"确定"}};
  for (int i = 0; i < 3; ++i) shown.emplace_back(kList, std::wstring(list.GetItemText(i, 0)));
  shown.emplace_back(kList, L"构件数量");
  for (const wchar_t* t : {L"建筑", L"墙体", L"门窗", L"结构"}) shown.emplace_back(kTree, t);
  for (const auto& [id, text] : shown) {
    CWnd* ctl = dlg.GetDlgItem(id);
    HDC dc = ::GetDC(*ctl);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(ctl->SendMessage(WM_GETFONT)));
    EXPECT_EQ(MissingGlyphs(dc, text), L"") << CString(text.c_str()).ToUtf8();
    SelectObject(dc, old);
    ::ReleaseDC(*ctl, dc);
  }
  dlg.DestroyWindow();
}

TEST(Rendering, TheGlyphCheckTellsARealGlyphFromTheMissingGlyphBox) {
  HDC mem = CreateCompatibleDC(nullptr);
  // a character no face has (an unassigned code point) is reported...
  EXPECT_EQ(MissingGlyphs(mem, L"墙\u0378柱"), L"\u0378");
  WORD plain[1];
  ASSERT_EQ(GetGlyphIndicesW(mem, L"\u0378", 1, plain, 0), 1u);
  EXPECT_EQ(plain[0], 0);  // without the flag: the box's glyph
  // ...and it is drawn as the box, which real glyphs are not.
  auto ink = [&](const wchar_t* text) {
    HBITMAP bmp = CreateBitmap(40, 40, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(mem, bmp);
    RECT all{0, 0, 40, 40};
    FillRect(mem, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    HFONT font = CreateFontW(-24, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, L"宋体");
    HGDIOBJ oldFont = SelectObject(mem, font);
    TextOutW(mem, 4, 4, text, 1);
    std::vector<COLORREF> px;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x) px.push_back(GetPixel(mem, x, y));
    SelectObject(mem, oldFont);
    DeleteObject(font);
    SelectObject(mem, old);
    DeleteObject(bmp);
    return px;
  };
  auto box = ink(L"\u0378");
  EXPECT_NE(std::count(box.begin(), box.end(), RGB(255, 255, 255)), static_cast<long>(box.size()));
  for (const wchar_t* real : {L"墙", L"柱", L"梁"}) EXPECT_NE(ink(real), box);
  DeleteDC(mem);
}

TEST(Rendering, FillsKeepToTheClipAndMonochromeBitmapsTakeBlackOrWhite) {
  HDC mem = CreateCompatibleDC(nullptr);
  HBITMAP bmp = CreateBitmap(10, 10, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(mem, bmp);
  RECT all{0, 0, 10, 10};
  FillRect(mem, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  IntersectClipRect(mem, 2, 2, 6, 6);
  ExcludeClipRect(mem, 3, 3, 4, 4);
  HBRUSH red = CreateSolidBrush(RGB(200, 0, 0));
  FillRect(mem, &all, red);
  for (POINT p : {POINT{2, 2}, POINT{5, 5}, POINT{3, 5}, POINT{5, 3}})
    EXPECT_EQ(GetPixel(mem, p.x, p.y), RGB(200, 0, 0));
  SelectClipRgn(mem, nullptr);
  for (POINT p : {POINT{3, 3}, POINT{1, 1}, POINT{6, 6}, POINT{9, 0}})
    EXPECT_EQ(GetPixel(mem, p.x, p.y), RGB(255, 255, 255));
  // a brush that is not a solid colour still fills through the raster operation
  HBRUSH hatch = CreateHatchBrush(HS_CROSS, RGB(0, 0, 0));
  SetBkColor(mem, RGB(0, 200, 0));
  FillRect(mem, &all, hatch);
  EXPECT_EQ(GetPixel(mem, 4, 0), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(mem, 0, 0), RGB(0, 200, 0));
  SelectObject(mem, old);
  DeleteObject(bmp);
  HBITMAP mono = CreateBitmap(8, 8, 1, 1, nullptr);
  SelectObject(mem, mono);
  HBRUSH light = CreateSolidBrush(RGB(200, 200, 200));
  RECT left{0, 0, 4, 8};
  FillRect(mem, &left, light);
  EXPECT_EQ(GetPixel(mem, 1, 1), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(mem, 5, 1), RGB(0, 0, 0));
  SelectObject(mem, old);
  DeleteObject(mono);
  for (HBRUSH b : {red, hatch, light}) DeleteObject(b);
  DeleteDC(mem);
}

TEST(Rendering, ThreeDimensionalFramesLightTheTopLeftAndShadeTheBottomRight) {
  HDC mem = CreateCompatibleDC(nullptr);
  HBITMAP bmp = CreateBitmap(10, 10, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(mem, bmp);
  CDC dc;
  dc.Attach(mem);
  const COLORREF white = RGB(255, 255, 255), light = RGB(255, 0, 0), shade = RGB(0, 0, 255);
  dc.FillSolidRect(0, 0, 10, 10, white);
  dc.Draw3dRect(CRect(1, 1, 7, 7), light, shade);
  for (int i = 1; i < 6; ++i) {
    EXPECT_EQ(GetPixel(mem, i, 1), light) << i;  // top
    EXPECT_EQ(GetPixel(mem, 1, i), light) << i;  // left
  }
  for (int i = 1; i < 7; ++i) {
    EXPECT_EQ(GetPixel(mem, 6, i), shade) << i;  // right, its top pixel included
    EXPECT_EQ(GetPixel(mem, i, 6), shade) << i;  // bottom, its left pixel included
  }
  for (POINT p : {POINT{0, 0}, POINT{3, 3}, POINT{7, 7}, POINT{7, 1}, POINT{1, 7}})
    EXPECT_EQ(GetPixel(mem, p.x, p.y), white);
  dc.Detach();
  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteDC(mem);
}

TEST(Rendering, InvalidatingAParentReachesTheVisibleChildrenUnderTheArea) {
  CWnd parent, inside, outside, hidden;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, L"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
  ASSERT_TRUE(inside.Create(nullptr, L"", WS_VISIBLE, CRect(10, 10, 60, 60), &parent, 1));
  ASSERT_TRUE(outside.Create(nullptr, L"", WS_VISIBLE, CRect(200, 100, 250, 150), &parent, 2));
  ASSERT_TRUE(hidden.Create(nullptr, L"", 0, CRect(20, 20, 40, 40), &parent, 3));
  ktn::ui::PumpMessages();
  for (CWnd* w : {&parent, &inside, &outside, &hidden}) ValidateRect(*w, nullptr);
  RECT area{0, 0, 100, 100};
  InvalidateRect(parent, &area, TRUE);
  RECT r{};
  EXPECT_TRUE(GetUpdateRect(inside, &r, FALSE));
  EXPECT_EQ(CRect(r), CRect(0, 0, 50, 50));  // the whole child, not just the part under the area
  EXPECT_FALSE(GetUpdateRect(outside, nullptr, FALSE));
  EXPECT_FALSE(GetUpdateRect(hidden, nullptr, FALSE));
  // what the parent paints there covers the child: it paints again after the parent
  ValidateRect(inside, nullptr);
  PAINTSTRUCT ps;
  ASSERT_NE(BeginPaint(parent, &ps), nullptr);
  EXPECT_EQ(CRect(ps.rcPaint), CRect(area));
  EndPaint(parent, &ps);
  EXPECT_TRUE(GetUpdateRect(inside, nullptr, FALSE));
  EXPECT_FALSE(GetUpdateRect(outside, nullptr, FALSE));
  EXPECT_FALSE(GetUpdateRect(hidden, nullptr, FALSE));
  parent.DestroyWindow();
}

// A child that paints itself red.
class RedChild : public CWnd {
 public:
  void OnPaint() override {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(m_hWnd, &ps);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT c;
    ::GetClientRect(m_hWnd, &c);
    FillRect(dc, &c, red);
    DeleteObject(red);
    EndPaint(m_hWnd, &ps);
  }
};

// A framed window repainted, its frame with it: the frame's painting keeps out of the client
// area, so what its children painted stays whether they paint again or not.
TEST(Rendering, RepaintingAFramedWindowAndItsFrameKeepsItsChildrensPictures) {
  for (DWORD clip : {DWORD{WS_CLIPCHILDREN}, DWORD{0}}) {
    SCOPED_TRACE(clip ? "clipping its children" : "painting over its children");
    CWnd dlg;
    RedChild child;
    ASSERT_TRUE(dlg.CreateEx(0, nullptr, L"框", WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_VISIBLE | clip,
                             CRect(0, 0, 300, 200), nullptr, 0));
    ASSERT_TRUE(child.Create(nullptr, L"", WS_VISIBLE, CRect(10, 10, 60, 60), &dlg, 1));
    ktn::ui::PumpMessages();
    ASSERT_EQ(RGB(255, 0, 0), ktn::ui::PixelOf(child, 5, 5));
    // something drawn over the caption and the client area
    HDC dc = GetWindowDC(dlg);
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    RECT all{0, 0, 300, 200};
    FillRect(dc, &all, blue);
    DeleteObject(blue);
    ReleaseDC(dlg, dc);
    ASSERT_EQ(RGB(0, 0, 255), ktn::ui::PixelOf(child, 5, 5));
    // the frame and the client area again: everything painted as before
    RedrawWindow(dlg, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
    ktn::ui::PumpMessages();
    EXPECT_EQ(RGB(255, 0, 0), ktn::ui::PixelOf(child, 5, 5));
    RECT w;
    GetWindowRect(dlg, &w);
    POINT caption{w.left + 100, w.top + 10};
    ScreenToClient(dlg, &caption);
    EXPECT_NE(RGB(0, 0, 255), ktn::ui::PixelOf(dlg, caption.x, caption.y)) << "the caption painted again";
    // the window alone painted again with its frame: the child keeps its picture
    RedrawWindow(dlg, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_NOCHILDREN | RDW_UPDATENOW);
    if (clip) EXPECT_EQ(RGB(255, 0, 0), ktn::ui::PixelOf(child, 5, 5));
    ktn::ui::PumpMessages();
    EXPECT_EQ(RGB(255, 0, 0), ktn::ui::PixelOf(child, 5, 5));
    dlg.DestroyWindow();
  }
}

}  // namespace
