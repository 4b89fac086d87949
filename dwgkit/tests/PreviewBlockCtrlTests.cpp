// The block preview control in a dialog: what it shows (entities, a block, a drawing file, a
// whole drawing), the mouse (wheel, middle and left drags, right click) and what it owns.
#include <ResourceListing.h>

#include <gtest/gtest.h>
#include <ui/Afxwin.h>
#include <ui/Snapshot.h>
#include <win/AciPalette.h>

#include <cmath>
#include <limits>

#include "CadViewPixels.h"
#include "CPreviewBlockCtrl.h"
#include "DwgkitApp.h"
#include "DwgkitFixture.h"
#include "cad/AcGs.h"

namespace {
constexpr UINT kDialogId = 4900;
constexpr int kPreviewId = 1000;

const ktn::ui::ModuleResources& Templates() {
  static const ktn::ui::ModuleResources r{{{kDialogId,
                                            WS_POPUP | WS_CAPTION | WS_VISIBLE,
                                            0,
                                            0,
                                            0,
                                            160,
                                            120,
                                            L"预览",
                                            nullptr,
                                            9,
                                            {{L"Static", L"", kPreviewId, WS_VISIBLE, 0, 5, 5, 150, 100}}}},
                                          {},
                                          {},
                                          {},
                                          {}};
  return r;
}

// A dialog with the control over its static item; counts the control's right-click messages.
class PreviewDialog : public CDialog {
 public:
  PreviewDialog() : CDialog(kDialogId) {}
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    m_preview.SubclassDlgItem(kPreviewId, this);
    return TRUE;
  }
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg == WM_USER + 222) {
      ++rightClicks;
      if (wParam || lParam) ++rightClicksWithParameters;
      return 0;
    }
    return CDialog::WindowProc(msg, wParam, lParam);
  }
  CPreviewBlockCtrl m_preview;
  int rightClicks = 0, rightClicksWithParameters = 0;
};

bool finite(const AcGePoint3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

class PreviewBlockCtrlTest : public DwgkitTest {
 protected:
  static void SetUpTestSuite() { ktn::ui::RegisterModuleResources(reinterpret_cast<HINSTANCE>(0x4900), &Templates()); }
  void SetUp() override {
    DwgkitTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(dlg.Create(kDialogId));
    ctl().GetClientRect(&client);
    ASSERT_GT(client.Width(), 100);
  }
  void TearDown() override {
    dlg.DestroyWindow();
    DwgkitTest::TearDown();
  }
  CPreviewBlockCtrl& ctl() { return dlg.m_preview; }
  LRESULT send(UINT msg, WPARAM wParam, int x, int y) { return ctl().SendMessage(msg, wParam, MAKELPARAM(x, y)); }
  void drag(UINT down, UINT up, WPARAM key, POINT from, POINT to) {
    send(down, key, from.x, from.y);
    send(WM_MOUSEMOVE, key, (from.x + to.x) / 2, (from.y + to.y) / 2);
    send(WM_MOUSEMOVE, key, to.x, to.y);
    send(up, 0, to.x, to.y);
  }
  LRESULT wheel(short delta) {
    return ctl().SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(delta)), MAKELPARAM(50, 50));
  }
  // Paints the control and reads the pixel where the view puts a world point.
  COLORREF pixelOf(const AcGePoint3d& world) {
    ctl().Invalidate();
    ctl().UpdateWindow();
    const AcGePoint3d d = ctl().View()->worldToDeviceMatrix() * world;
    return ktn::ui::PixelOf(ctl().m_hWnd, static_cast<int>(std::lround(d.x)), static_cast<int>(std::lround(d.y)));
  }
  // Whether the colour shows where the view puts a world point (within a pixel: lines are
  // drawn anti-aliased).
  bool shows(const AcGePoint3d& world, COLORREF colour) {
    ctl().Invalidate();
    ctl().UpdateWindow();
    const AcGePoint3d d = ctl().View()->worldToDeviceMatrix() * world;
    return cadtest::showsNear([&](int x, int y) { return ktn::ui::PixelOf(ctl().m_hWnd, x, y); }, d.x, d.y, colour);
  }
  AcDbObjectId line(AcGePoint3d a, AcGePoint3d b, int color) {
    auto* l = new AcDbLine(a, b);
    l->setColorIndex(static_cast<Adesk::UInt16>(color));
    return add(l);
  }
  PreviewDialog dlg;
  CRect client;
};
}  // namespace

TEST_F(PreviewBlockCtrlTest, ShowsABlockFromADrawingFile) {
  const AcDbObjectId block =
      makeBlock(L"门", {new AcDbLine({0, 0, 0}, {40, 0, 0}), new AcDbLine({0, 0, 0}, {0, 30, 0})});
  // red across, green up
  {
    AcDbBlockTableRecordPointer rec(block, AcDb::kForRead);
    const auto& ids = rec->entityIds();
    AcDbObjectPointer<AcDbLine> a(ids[0], AcDb::kForWrite), b(ids[1], AcDb::kForWrite);
    a->setColorIndex(1);
    b->setColorIndex(3);
  }
  AcDbDatabase* out = nullptr;
  ASSERT_EQ(db->wblock(out, block), Acad::eOk);
  const std::string file = cadtest::tempDir("preview") + "/door.dwg";
  ASSERT_EQ(out->saveAs(cadtest::wide(file).c_str()), Acad::eOk);
  delete out;

  ASSERT_EQ(ctl().Init(cadtest::wide(file).c_str()), 1);
  ASSERT_NE(ctl().View(), nullptr);
  EXPECT_NE(ctl().Database(), db);
  EXPECT_DOUBLE_EQ(ctl().Extents().maxPoint().x, 40);
  EXPECT_DOUBLE_EQ(ctl().View()->fieldWidth(), 40 * 1.05);
  EXPECT_DOUBLE_EQ(ctl().View()->fieldHeight(), 30 * 1.05);
  const COLORREF background = pixelOf({30, 20, 0});
  EXPECT_TRUE(shows({20, 0, 0}, ktn::aci::Color(1)));
  EXPECT_TRUE(shows({0, 20, 0}, ktn::aci::Color(3)));
  EXPECT_NE(background, ktn::aci::Color(1));
  EXPECT_NE(background, ktn::aci::Color(3));
  EXPECT_NE(background, CLR_INVALID);
  // the centre of the picture is the centre of the block
  const AcGePoint3d centre = ctl().View()->worldToDeviceMatrix() * AcGePoint3d(20, 15, 0);
  EXPECT_NEAR(centre.x, client.Width() / 2.0, 1.0);
  EXPECT_NEAR(centre.y, client.Height() / 2.0, 1.0);
  EXPECT_TRUE(ktn::ui::snapshot(dlg.m_hWnd, (cadtest::tempDir("preview") + "/dialog.png").c_str()));

  // a file that cannot be read shows an empty drawing of the control's own
  ASSERT_EQ(ctl().Init(L"/no/such/drawing.dwg"), 1);
  ASSERT_NE(ctl().Database(), nullptr);
  EXPECT_FALSE(ctl().Extents().isValid());
  EXPECT_EQ(pixelOf({0, 0, 0}), background);
  for (POINT p : {POINT{2, 2}, POINT{client.Width() / 2, client.Height() / 2}, POINT{client.Width() - 3, 20}})
    EXPECT_EQ(ktn::ui::PixelOf(ctl().m_hWnd, p.x, p.y), background);
}

TEST_F(PreviewBlockCtrlTest, WheelZoomsMiddleDragPansLeftDragOrbitsRightClickTellsTheParent) {
  AcDbObjectIdArray ids;
  ids.append(line({0, 0, 0}, {100, 0, 0}, 1));
  ids.append(line({0, 0, 0}, {0, 50, 0}, 3));
  ASSERT_EQ(ctl().Init(ids), 1);
  AcGsView* v = ctl().View();
  const double width = v->fieldWidth();
  EXPECT_DOUBLE_EQ(width, 105);

  EXPECT_TRUE(wheel(120));
  EXPECT_DOUBLE_EQ(v->fieldWidth(), width / 1.5);
  EXPECT_TRUE(wheel(-120));
  EXPECT_DOUBLE_EQ(v->fieldWidth(), width / 1.5 / 0.5);
  ctl().ZoomE();

  // a middle drag carries the drawing with the mouse, across and down
  const AcGePoint3d before = v->worldToDeviceMatrix() * AcGePoint3d(50, 0, 0);
  drag(WM_MBUTTONDOWN, WM_MBUTTONUP, MK_MBUTTON, {60, 40}, {72, 49});
  EXPECT_FALSE(ctl().IsPanning());
  const AcGePoint3d after = v->worldToDeviceMatrix() * AcGePoint3d(50, 0, 0);
  EXPECT_NEAR(after.x - before.x, 12, 1e-6);
  EXPECT_NEAR(after.y - before.y, 9, 1e-6);
  EXPECT_TRUE(shows({50, 0, 0}, ktn::aci::Color(1)));
  EXPECT_EQ(CWnd::GetCapture(), nullptr);

  // a left drag across turns the drawing about the screen's up axis: the view looks from aside
  ctl().ZoomE();
  drag(WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON, {client.Width() / 2, client.Height() / 2},
       {client.Width() / 2 + 30, client.Height() / 2});
  EXPECT_FALSE(ctl().IsOrbiting());
  const AcGeVector3d look = v->position() - v->target();
  EXPECT_TRUE(finite(v->position()));
  EXPECT_GT(std::fabs(look.x), 1e-3);
  EXPECT_NEAR(look.y, 0, 1e-9);
  EXPECT_EQ(CWnd::GetCapture(), nullptr);

  send(WM_RBUTTONDOWN, MK_RBUTTON, 10, 10);
  EXPECT_EQ(dlg.rightClicks, 1);
  EXPECT_EQ(dlg.rightClicksWithParameters, 0);
  // the control takes the mouse wherever a static would let it through
  EXPECT_EQ(ctl().SendMessage(WM_NCHITTEST, 0, 0), HTCLIENT);
}

TEST_F(PreviewBlockCtrlTest, WithoutUserInputOrOrbitTheMouseChangesNothingItMustNot) {
  AcDbObjectIdArray ids;
  ids.append(line({0, 0, 0}, {10, 10, 0}, 1));
  ASSERT_EQ(ctl().Init(ids, false), 1);
  AcGsView* v = ctl().View();
  const AcGePoint3d position = v->position();
  // orbit not allowed: the left button does nothing, the middle one still pans
  drag(WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON, {20, 20}, {60, 30});
  EXPECT_EQ(v->position(), position);
  drag(WM_MBUTTONDOWN, WM_MBUTTONUP, MK_MBUTTON, {20, 20}, {60, 30});
  EXPECT_NE(v->position(), position);

  ctl().EnableUserInput(false);
  const AcGePoint3d moved = v->position();
  const double width = v->fieldWidth();
  EXPECT_TRUE(wheel(120));  // still answered as handled
  EXPECT_EQ(v->fieldWidth(), width);
  send(WM_MBUTTONDOWN, MK_MBUTTON, 20, 20);
  EXPECT_FALSE(ctl().IsPanning());
  send(WM_MOUSEMOVE, MK_MBUTTON, 80, 80);
  send(WM_MBUTTONUP, 0, 80, 80);
  EXPECT_EQ(v->position(), moved);
  EXPECT_EQ(CWnd::GetCapture(), nullptr);
}

TEST_F(PreviewBlockCtrlTest, APointLikeEntityStillFitsAUnitField) {
  AcDbObjectIdArray ids;
  ids.append(add(new AcDbPoint(AcGePoint3d(7, 8, 0))));
  ASSERT_EQ(ctl().Init(ids), 1);
  EXPECT_DOUBLE_EQ(ctl().View()->fieldWidth(), 1.05);
  EXPECT_DOUBLE_EQ(ctl().View()->fieldHeight(), 1.05);
  EXPECT_TRUE(ctl().View()->target().isEqualTo(AcGePoint3d(7, 8, 0)));
}

TEST_F(PreviewBlockCtrlTest, TheOrbitNeverTurnsTheViewIntoNotANumber) {
  AcDbObjectIdArray ids;
  ids.append(line({0, 0, 0}, {10, 10, 0}, 1));
  ASSERT_EQ(ctl().Init(ids), 1);
  AcGsView* v = ctl().View();
  // drags along the rim of the ball and far outside it, where the turn's cosine rounds past 1
  const POINT drags[][2] = {{{0, 0}, {client.Width() - 1, client.Height() - 1}},
                            {{-4000, 3}, {4000, -3}},
                            {{client.Width() - 1, 0}, {0, client.Height() - 1}},
                            {{5, 5}, {5, 5}}};
  for (const auto& d : drags) {
    drag(WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON, d[0], d[1]);
    EXPECT_TRUE(finite(v->position()));
    EXPECT_TRUE(std::isfinite(v->upVector().x) && std::isfinite(v->upVector().y));
  }
  // a control of no size has no ball to turn on
  ctl().MoveWindow(0, 0, 0, 0);
  drag(WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON, {0, 0}, {3, 3});
  EXPECT_TRUE(finite(v->position()));
}

TEST_F(PreviewBlockCtrlTest, OnlyADrawingTheControlWasGivenIsDeleted) {
  // a document's drawing is never taken: the control shows a copy of its model space
  line({0, 0, 0}, {10, 0, 0}, 1);
  ASSERT_EQ(ctl().Init(db), 1);
  EXPECT_NE(ctl().Database(), db);
  EXPECT_DOUBLE_EQ(ctl().Extents().maxPoint().x, 10);
  ctl().Clear();
  EXPECT_EQ(ctl().Database(), nullptr);
  AcDbBlockTableRecordPointer ms(db->modelSpaceId(), AcDb::kForRead);
  ASSERT_EQ(ms.openStatus(), Acad::eOk);
  EXPECT_EQ(ms->entityIds().size(), 1u);
  ms.close();

  // a drawing of no document becomes the control's, deleted by Clear (leak checkers see it)
  auto* given = new AcDbDatabase(true, true);
  cadtest::add(*given, new AcDbCircle({0, 0, 0}, AcGeVector3d::kZAxis, 3));
  ASSERT_EQ(ctl().Init(given), 1);
  EXPECT_EQ(ctl().Database(), given);
  EXPECT_DOUBLE_EQ(ctl().Extents().minPoint().x, -3);
  ctl().Clear();
  EXPECT_EQ(ctl().Database(), nullptr);
  EXPECT_EQ(ctl().View(), nullptr);
  // null: a new drawing of the control's own
  ASSERT_EQ(ctl().Init(static_cast<AcDbDatabase*>(nullptr)), 1);
  EXPECT_NE(ctl().Database(), nullptr);
}

TEST_F(PreviewBlockCtrlTest, AShownBlockThatIsErasedOrWhoseDrawingEndsLeavesNothingBehind) {
  const AcDbObjectId here = makeBlock(L"B", {new AcDbLine({0, 0, 0}, {10, 0, 0})});
  ASSERT_EQ(ctl().Init(here), 1);
  EXPECT_EQ(ctl().Database(), nullptr);  // the record stays in its own drawing
  EXPECT_TRUE(shows({5, 0, 0}, ktn::aci::Color(7)));
  {
    AcDbBlockTableRecordPointer rec(here, AcDb::kForWrite);
    ASSERT_EQ(rec->erase(), Acad::eOk);
  }
  const COLORREF background = pixelOf({5, 2, 0});
  EXPECT_EQ(pixelOf({5, 0, 0}), background);

  auto* other = new AcDbDatabase(true, true);
  const AcDbObjectId there = cadtest::makeBlock(*other, L"C", {new AcDbLine({0, 0, 0}, {10, 0, 0})});
  ASSERT_EQ(ctl().Init(there), 1);
  delete other;
  EXPECT_EQ(ctl().View()->numDrawables(), 0);
  EXPECT_EQ(pixelOf({5, 0, 0}), background);
  ctl().Clear();

  EXPECT_EQ(ctl().Init(AcDbObjectId()), 0);
  EXPECT_EQ(ctl().View(), nullptr);
}

TEST_F(PreviewBlockCtrlTest, TheCursorsAreResourcesOfTheLibrary) {
  AcDbObjectIdArray ids;
  ids.append(line({0, 0, 0}, {10, 10, 0}, 1));
  ASSERT_EQ(ctl().Init(ids), 1);
  for (int id :
       {CPreviewBlockCtrl::kNormalCursorId, CPreviewBlockCtrl::kOrbitCursorId, CPreviewBlockCtrl::kPanCursorId}) {
    HCURSOR c = LoadCursorW(DwgkitDLL.hModule, MAKEINTRESOURCEW(id));
    ASSERT_NE(c, nullptr) << id;
    SIZE size{};
    ASSERT_TRUE(GetIconSize(c, &size));
    EXPECT_EQ(size.cx, 32);
    EXPECT_EQ(size.cy, 32);
  }
  send(WM_MBUTTONDOWN, MK_MBUTTON, 20, 20);
  EXPECT_EQ(GetCursor(), LoadCursorW(DwgkitDLL.hModule, MAKEINTRESOURCEW(CPreviewBlockCtrl::kPanCursorId)));
  send(WM_MBUTTONUP, 0, 20, 20);
  EXPECT_EQ(GetClassLongPtrW(ctl().m_hWnd, GCLP_HCURSOR),
            reinterpret_cast<ULONG_PTR>(
                LoadCursorW(DwgkitDLL.hModule, MAKEINTRESOURCEW(CPreviewBlockCtrl::kNormalCursorId))));
}

// The cursor files' bytes (their hot spots with them) and the pictures the cursors load as, against
// those recorded from their first, drawn versions.
TEST_F(PreviewBlockCtrlTest, TheCursorsAreTheOnesRecordedFromTheirDrawing) {
  AcDbObjectIdArray ids;
  ids.append(line({0, 0, 0}, {10, 10, 0}, 1));
  ASSERT_EQ(ctl().Init(ids), 1);
  struct Case {
    int id;
    uint64_t bytes;
    ktntest::PictureSum picture;
  } cases[] = {
      {CPreviewBlockCtrl::kNormalCursorId, 0x44807BCA9FB37C8Bull, {32, 32, 0xA1CE7C10CB8E5965ull}},
      {CPreviewBlockCtrl::kOrbitCursorId, 0xC5FE0DED00DE50D5ull, {32, 32, 0x6F9EAA455030129Cull}},
      {CPreviewBlockCtrl::kPanCursorId, 0xE811783D0C64D97Eull, {32, 32, 0x593550A8E6A6DF2Cull}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const ktn::ui::DataResource* file = ktn::ui::FindCursor(DwgkitDLL.hModule, c.id);
    ASSERT_NE(file, nullptr);
    const auto p = ktntest::IconPicture(LoadCursorW(DwgkitDLL.hModule, MAKEINTRESOURCEW(c.id)));
    EXPECT_EQ(ktntest::BytesChecksum(file->data, file->size), c.bytes);
    EXPECT_EQ(p, c.picture);
  }
}
